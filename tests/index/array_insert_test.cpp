/*
 * Fires events at THIArrayRW and THIInsert and checks what reaches a recorder linked behind them.
 * Each scheme class wires a small network in its constructor; a test then sets fields or links on
 * the elements and fires one event. The event value goes along the links by address, so some tests
 * compare addresses as well as contents. The helpers compare the recorder's count before and after
 * the event, so that an answer left from an earlier call is not taken for a new one.
 */
#include <gtest/gtest.h>

#include "elements/flow/THIMemory.h"
#include "elements/index/THIArrayRW.h"
#include "elements/index/THIInsert.h"
#include "runtime/runtime.h"
#include "tests/support/probes.h"

namespace {

using probes::ArraySource;
using probes::Recorder;
using probes::Show;
using probes::Source;
using probes::toRecorder;

class ItemScheme : public TScheme {
 public:
  // Six items make 0 to 5 the valid indexes. The last item is an integer among texts, which shows
  // that an item is sent with its own kind.
  ItemScheme() {
    Tags = make<ArraySource>(std::vector<TData>{TextData("Title"), TextData("Artist"), TextData("Album"),
                                                TextData("Year"), TextData("Comment"), IntData(12)});
    Item = make<THIArrayRW>();
    Item->Array = to<&ArraySource::Array>(Tags);
    Out = make<Recorder>();
    Item->onItem = toRecorder(Out);
  }
  // The value is copied into the member Caller because the tests need an address that outlives the
  // call: they compare it with the address the recorder saw.
  std::string read(TData value = TData{}) {
    Caller = value;
    const std::size_t before = Out->count();
    FireEvent(to<&THIArrayRW::doRead>(Item), Caller);
    return Out->count() > before ? Show(Out->last()) : "nothing";
  }
  TData Caller;
  ArraySource* Tags;
  THIArrayRW* Item;
  Recorder* Out;
};

using ArrayRWTest = probes::GateTest;

TEST_F(ArrayRWTest, ReadsTheItemNamedByTheIndexProperty) {
  ItemScheme s;
  s.Item->FIndex = IntData(0);  // a value of kind integer: set, so it wins over the event value
  EXPECT_EQ(s.read(TextData("ignored")), "str Title");
  // The item arrives in the caller's own TData, not in a temporary.
  EXPECT_EQ(s.Out->Calls[0].address, &s.Caller);
  s.Item->FIndex = IntData(1);
  // The event value 0 would give Title; the property 1 gives Artist.
  EXPECT_EQ(s.read(IntData(0)), "str Artist");
  EXPECT_EQ(Show(s.Item->Item), "str Artist");
  s.Item->FIndex = IntData(5);
  EXPECT_EQ(s.read(), "int 12");
}

// 6 is the first index past the six items and -1 the last one below them. Item must still hold
// what index 1 gave.
TEST_F(ArrayRWTest, AnIndexOutOfRangeSendsNothingAndKeepsTheLastItem) {
  ItemScheme s;
  s.Item->FIndex = IntData(1);
  s.read();
  s.Item->FIndex = IntData(6);
  EXPECT_EQ(s.read(), "nothing");
  s.Item->FIndex = IntData(-1);
  EXPECT_EQ(s.read(), "nothing");
  EXPECT_EQ(Show(s.Item->Item), "str Artist");
}

// FIndex stays unset here, so the event value 2 picks Album. Once Index is linked, its text "3" is
// turned into a number and picks Year, although the event value is still 2.
TEST_F(ArrayRWTest, WithoutAnIndexPropertyTheEventValueIsTheIndexAndALinkWins) {
  ItemScheme s;
  EXPECT_EQ(s.read(IntData(2)), "str Album");
  Source index(TextData("3"));
  s.Item->Index = to<&Source::Value>(&index);
  EXPECT_EQ(s.read(IntData(2)), "str Year");
}

// Two cases: a link that answers with a text instead of an array, and no link at all. The caller's
// value must stay as it was, here empty.
TEST_F(ArrayRWTest, NoArrayMeansNothingHappens) {
  ItemScheme s;
  s.Item->FIndex = IntData(0);
  Source notAnArray(TextData("Title"));
  s.Item->Array = to<&Source::Value>(&notAnArray);
  EXPECT_EQ(s.read(), "nothing");
  s.Item->Array = TEventLink{};
  EXPECT_EQ(s.read(), "nothing");
  EXPECT_EQ(Show(s.Caller), "empty");
}

TEST_F(ArrayRWTest, TheItemGoesOnAsACopyWithoutItsLinks) {
  ItemScheme s;
  const TData stray = IntData(0);
  s.Tags->Items[0].Next = &stray;  // an owner that leaves a following item in its answer
  s.Item->FIndex = IntData(0);
  // The target overwrites the value it receives. If Item shared its contents with that value, the
  // check on Item below would see -1.
  s.Out->Action = [](TData& v, std::uint16_t) { v = IntData(-1); };
  s.read();
  EXPECT_EQ(s.Out->Calls[0].value.Next, nullptr);
  EXPECT_EQ(Show(s.Item->Item), "str Title");  // the target's change did not reach Item
}

class InsertScheme : public TScheme {
 public:
  InsertScheme() {
    Insert = make<THIInsert>();
    Out = make<Recorder>();
    Insert->onResult = toRecorder(Out);
  }
  // The parameter is a copy, so tests that compare addresses fire the event themselves with their
  // own variable.
  std::string insert(TData value) {
    const std::size_t before = Out->count();
    FireEvent(to<&THIInsert::doInsert>(Insert), value);
    return Out->count() > before ? Show(Out->last()) : "nothing";
  }
  THIInsert* Insert;
  Recorder* Out;
};

using InsertTest = probes::GateTest;

// Positions count from 1: in "AB" position 2 is between A and B, and 3 is after B. Smaller numbers
// than 1 mean the front, larger ones than 3 the end. With FromEnd 1 the count is mirrored, so 1 is
// after B and 3 before A. The INT32_MIN and INT32_MAX rows guard the arithmetic: length plus 2
// minus INT32_MIN does not fit in 32 bits.
TEST_F(InsertTest, PutsThePieceBeforeTheCharacterAtPosition) {
  struct Case {
    const char* text;
    const char* piece;
    std::int32_t position;
    std::uint8_t fromEnd;
    const char* expected;
  };
  const Case cases[] = {
      {"AB", "  ", 0, 0, "str   AB"},
      {"AB", "  ", 0, 1, "str AB  "},
      {"AB", "  ", 1, 0, "str   AB"},
      {"AB", "-", 2, 0, "str A-B"},
      {"AB", "-", 3, 0, "str AB-"},
      {"AB", "-", 99, 0, "str AB-"},
      {"AB", "-", -5, 0, "str -AB"},
      {"AB", "-", INT32_MIN, 0, "str -AB"},
      {"AB", "-", 1, 1, "str AB-"},   // 1 from the end: after the last character
      {"AB", "-", 2, 1, "str A-B"},
      {"AB", "-", 3, 1, "str -AB"},
      {"AB", "-", INT32_MIN, 1, "str AB-"},
      {"AB", "-", INT32_MAX, 1, "str -AB"},
      {"AB", "-", 0, 2, "str -AB"},   // only FromEnd 1 counts from the end
      {"AB", "", 2, 0, "str AB"},
      // Characters of a UTF-8 text are whole characters (Zhe, Ya); other texts count bytes.
      {"\xD0\x96\xD0\xAF", "-", 2, 0, "str \xD0\x96-\xD0\xAF"},
      {"\xD0\x96\xD0\xAF", "-", 2, 1, "str \xD0\x96-\xD0\xAF"},
      {"\xC6\xDF", "-", 2, 0, "str \xC6-\xDF"},
  };
  for (const Case& c : cases) {
    // A new scheme for each row keeps fields and recorded calls of one case out of the next.
    InsertScheme s;
    s.Insert->FPiece = c.piece;
    s.Insert->FPosition = c.position;
    s.Insert->FromEnd = c.fromEnd;
    EXPECT_EQ(s.insert(TextData(c.text)), c.expected) << c.text << " at " << c.position << " from end " << int(c.fromEnd);
  }
}

// The piece is not empty, so inserting into an empty text would send two blanks; nothing may be
// sent instead. With FText set, an empty event value no longer matters.
TEST_F(InsertTest, AnEmptyTextSendsNothing) {
  InsertScheme s;
  s.Insert->FPiece = "  ";
  EXPECT_EQ(s.insert(TextData("")), "nothing");
  EXPECT_EQ(s.insert(TData{}), "nothing");
  s.Insert->FText = "set";
  EXPECT_EQ(s.insert(TData{}), "str   set");
}

TEST_F(InsertTest, TheIncomingTextGetsThePieceAndLinksWin) {
  InsertScheme s;
  s.Insert->FPiece = "*";
  s.Insert->FPosition = 0;
  TData value = IntData(15);  // turned into its text
  FireEvent(to<&THIInsert::doInsert>(s.Insert), value);
  EXPECT_EQ(Show(s.Out->last()), "str *15");
  EXPECT_EQ(s.Out->Calls[0].address, &value);

  Source piece(TextData("+"));
  Source position(IntData(2));
  // The fields still hold "*" and 0, which would give "*abc". The links give "+" and 2, so the
  // piece goes before b.
  s.Insert->Piece = to<&Source::Value>(&piece);
  s.Insert->Position = to<&Source::Value>(&position);
  EXPECT_EQ(s.insert(TextData("abc")), "str a+bc");
}

// The tag joiner: blanks before, blanks after, kept in a memory.
class JoinerScheme : public TScheme {
 public:
  JoinerScheme() {
    Lead = make<THIInsert>();
    Lead->FPiece = "  ";
    Tail = make<THIInsert>();
    Tail->FPiece = "  ";
    // Lead and Tail differ only in this field: with the position left alone, 0 puts the piece in
    // front and 1 puts it at the end.
    Tail->FromEnd = 1;
    Joined = make<THIMemory>();
    Out = make<Recorder>();
    // Each result feeds the next element: "Song" becomes "  Song" in Lead, then "  Song  " in
    // Tail, and is then stored.
    Lead->onResult = to<&THIInsert::doInsert>(Tail);
    Tail->onResult = to<&THIMemory::doStore>(Joined);
    Joined->onStored = toRecorder(Out);
  }
  THIInsert* Lead;
  THIInsert* Tail;
  THIMemory* Joined;
  Recorder* Out;
};

TEST_F(InsertTest, TheJoinerFramesATitleWithBlanks) {
  JoinerScheme s;
  TData title = TextData("Song");
  FireEvent(to<&THIInsert::doInsert>(s.Lead), title);
  EXPECT_EQ(Show(s.Out->last()), "str   Song  ");
  EXPECT_EQ(Show(s.Joined->FStored), "str   Song  ");
  // One TData passes through both inserts and the memory to the recorder.
  EXPECT_EQ(s.Out->Calls[0].address, &title);

  TData none;  // no title: nothing reaches the memory
  FireEvent(to<&THIInsert::doInsert>(s.Lead), none);
  // Lead stops at the empty text, so the count stays at the one call made for the title.
  EXPECT_EQ(s.Out->count(), 1u);
}

}  // namespace
