/*
 * Checks where an element's data point gets its value. A linked point takes the far side's answer;
 * an unlinked one, or one whose far side answers kNoValue, takes the fallback if one is set and
 * otherwise the event value. Taking the event value uses it up, so the order of reads within one
 * call matters: the next read finds the next item or nothing. Array and forwarding reads have no
 * fallback, and a closed gate changes what a linked read gives.
 */
#include <gtest/gtest.h>

#include "runtime/runtime.h"
#include "tests/runtime/probes.h"

namespace {

class Reads : public probes::GateTest {
 protected:
  TEventLink linkTo(probes::Source& s) { return to<&probes::Source::Value>(&s); }
};

TEST_F(Reads, LinkedAnswerWinsOverFallbackAndLeavesEventValue) {
  probes::Source src(TextData("12"));
  TData ev = IntData(7);
  EXPECT_EQ(ReadInteger(ev, linkTo(src), 5), 12);
  EXPECT_EQ(ev.Kind, kInteger);
  EXPECT_EQ(ev.Int, 7);
}

TEST_F(Reads, NoValueFromFarSideFallsBack) {
  probes::Source src;
  src.Answer.Kind = kNoValue;
  TData ev = IntData(7);
  // The fallback comes before the event value, which therefore stays whole for the next read. An
  // integer fallback of 0 counts as not set, as the second read shows.
  EXPECT_EQ(ReadInteger(ev, linkTo(src), 5), 5);
  EXPECT_EQ(ev.Int, 7);
  EXPECT_EQ(ev.Kind, kInteger);
  // With no fallback the event value is taken instead.
  EXPECT_EQ(ReadInteger(ev, linkTo(src), 0), 7);
  EXPECT_EQ(ev.Kind, kNone);
}

TEST_F(Reads, EmptyLinkedAnswerConvertsToZeroNotFallback) {
  probes::Source src;  // answers the empty value
  TData ev = IntData(7);
  // An empty answer is still an answer, unlike kNoValue: it is converted, to 0 here, and the
  // fallback is not looked at.
  EXPECT_EQ(ReadInteger(ev, linkTo(src), 9), 0);
  EXPECT_EQ(ReadText(ev, linkTo(src), "x").str(), "");
  EXPECT_EQ(ReadReal(ev, linkTo(src), 1.5), 0.0);
}

TEST_F(Reads, FirstUnlinkedReadConsumesTheEventValue) {
  probes::TwoReads r;
  TData ev = IntData(7);
  r.doRead(ev, 0);
  EXPECT_EQ(r.first, 7);
  // The first read took the 7, so the second converts an empty value and gets 0.
  EXPECT_EQ(r.second, 0);
  EXPECT_EQ(ev.Kind, kNone);
}

TEST_F(Reads, SetFallbackWinsOverEventValueWithoutConsumingIt) {
  probes::TwoReads r;
  r.fallbackA = 3;
  TData ev = IntData(7);
  r.doRead(ev, 0);
  EXPECT_EQ(r.first, 3);
  EXPECT_EQ(r.second, 7);  // the second data point still finds the event value
}

TEST_F(Reads, ScalarReadsConvertTheEventValue) {
  TData ev = TextData("2.5");
  EXPECT_EQ(ReadReal(ev, TEventLink{}, 0.0), 2.5);
  TData empty;
  EXPECT_EQ(ReadText(empty, TEventLink{}, ByteString()).str(), "");
  TData n = IntData(-4);
  EXPECT_EQ(ReadText(n, TEventLink{}, ByteString()).str(), "-4");
  TData r = RealData(3.5);
  EXPECT_EQ(ReadInteger(r, TEventLink{}, 0), 4);
}

TEST_F(Reads, MultiItemValueGivesItsItemsInTurn) {
  TData second = TextData("b");
  TData ev = IntData(1);
  // Items are linked through Next; reading one moves the following item into its place, until the
  // value is empty.
  ev.Next = &second;
  EXPECT_EQ(ReadInteger(ev, TEventLink{}, 0), 1);
  EXPECT_EQ(ReadText(ev, TEventLink{}, ByteString()).str(), "b");
  EXPECT_EQ(ev.Kind, kNone);
}

TEST_F(Reads, StreamAndBitmapReads) {
  // Only the addresses of these integers are compared; nothing may use them as real streams or
  // bitmaps.
  int streamObject = 0, bitmapObject = 0, other = 0;
  auto* s = reinterpret_cast<platform::Stream*>(&streamObject);
  auto* b = reinterpret_cast<platform::Bitmap*>(&bitmapObject);
  auto* fb = reinterpret_cast<platform::Bitmap*>(&other);

  TData ev = StreamData(s);
  // Unlike numbers and texts, streams and bitmaps are not converted, so a value of another kind is
  // left for a later read.
  EXPECT_EQ(ReadBitmap(ev, TEventLink{}, nullptr), nullptr);  // wrong kind: the fallback, value kept
  EXPECT_EQ(ev.Kind, kStream);
  EXPECT_EQ(ReadStream(ev, TEventLink{}, nullptr), s);
  EXPECT_EQ(ev.Kind, kNone);

  TData bev = BitmapData(b);
  EXPECT_EQ(ReadBitmap(bev, TEventLink{}, fb), fb);  // a set fallback wins
  EXPECT_EQ(bev.Kind, kBitmap);

  probes::Source src(IntData(5));
  // A linked answer of the wrong kind gives null even though a fallback is set; only kNoValue lets
  // the read go on to the fallback or the event value.
  EXPECT_EQ(ReadBitmap(bev, to<&probes::Source::Value>(&src), fb), nullptr);  // linked, wrong kind
  src.Answer = BitmapData(b);
  EXPECT_EQ(ReadBitmap(bev, to<&probes::Source::Value>(&src), nullptr), b);
  src.Answer.Kind = kNoValue;
  EXPECT_EQ(ReadBitmap(bev, to<&probes::Source::Value>(&src), nullptr), b);  // falls back to the event value
  EXPECT_EQ(bev.Kind, kNone);
}

TEST_F(Reads, ReadValuePrecedence) {
  probes::Source src(IntData(5));
  TData fallback = TextData("fb");
  TData out;

  TData ev = IntData(1);
  // The link wins over both the fallback and the event value, and neither is used up.
  ReadValue(ev, to<&probes::Source::Value>(&src), &fallback, out);
  EXPECT_EQ(out.Kind, kInteger);
  EXPECT_EQ(out.Int, 5);
  EXPECT_EQ(ev.Kind, kInteger);

  ReadValue(ev, TEventLink{}, &fallback, out);
  EXPECT_EQ(out.Text.str(), "fb");
  EXPECT_EQ(ev.Kind, kInteger);

  TData emptyFallback;
  ReadValue(ev, TEventLink{}, &emptyFallback, out);  // an empty fallback counts as none
  EXPECT_EQ(out.Kind, kInteger);
  EXPECT_EQ(out.Int, 1);
  EXPECT_EQ(ev.Kind, kNone);

  src.Answer.Kind = kNoValue;
  TData ev2 = TextData("ev");
  ReadValue(ev2, to<&probes::Source::Value>(&src), nullptr, out);
  EXPECT_EQ(out.Text.str(), "ev");
  // The result is a single item, with no link to further ones.
  EXPECT_EQ(out.Next, nullptr);
}

TEST_F(Reads, ReadArrayAndForwardRead) {
  TArrayAccess arr;
  probes::Source src(ArrayData(&arr));
  EXPECT_EQ(ReadArray(to<&probes::Source::Value>(&src)), &arr);
  EXPECT_EQ(ReadArray(TEventLink{}), nullptr);
  src.Answer = IntData(3);
  EXPECT_EQ(ReadArray(to<&probes::Source::Value>(&src)), nullptr);
  // The array slots nobody filled do nothing.
  TData idx, item;
  // A fresh TArrayAccess has slots that can be called without a null check: GetItem reports
  // failure and Count gives 0.
  EXPECT_FALSE(arr.GetItem(arr.Element, idx, item));
  EXPECT_EQ(arr.Count(arr.Element), 0);

  TData dest = IntData(8);
  // ForwardRead replaces whatever dest held. Without a link it leaves kNoValue, the same answer
  // that makes a reading element turn to its own fallback.
  ForwardRead(dest, TEventLink{});
  EXPECT_EQ(dest.Kind, kNoValue);
  ForwardRead(dest, to<&probes::Source::Value>(&src));
  EXPECT_EQ(dest.Kind, kInteger);
  EXPECT_EQ(dest.Int, 3);
}

TEST(ReadsGateClosed, LinkedReadGivesEmptyAnswerNotFallback) {
  CloseGate();
  probes::Source src(IntData(12));
  TData ev = IntData(7);
  // With the gate closed the source is never asked, and the read sees an empty answer rather than
  // kNoValue. It therefore gives 0 instead of the fallback 9, and the event value is kept.
  EXPECT_EQ(ReadInteger(ev, to<&probes::Source::Value>(&src), 9), 0);
  EXPECT_EQ(ReadText(ev, to<&probes::Source::Value>(&src), "x").str(), "");
  EXPECT_EQ(ev.Int, 7);
}

}  // namespace
