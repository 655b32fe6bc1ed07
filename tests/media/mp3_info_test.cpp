// The tag reader: ID3v1 read exactly as stored, ID3v2 through FFmpeg's reader when there is no
// ID3v1 tag, and an empty list for everything else, without ever blocking on odd files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "elements/media/THIMP3_Info.h"
#include "platform/core/resources.h"
#include "platform/media/song_tags.h"
#include "resources/embedded.h"
#include "runtime/runtime.h"
#include "tests/media/tag_fixtures.h"
#include "tests/support/probes.h"
#include "tests/support/scoped_resources.h"

namespace {

using namespace tag_fixtures;
using Items = std::vector<std::string>;

// The list as the tag display sees it: Count, then Get item 0 .. Count-1.
Items readList(THIMP3_Info& reader) {
  // The whole walk goes through the array record: Count and GetItem are handed a->Element as their
  // first argument, so the test asks for items in the same way as a consumer that holds only the
  // record.
  TData array;
  reader.Tags(array, 0);
  EXPECT_EQ(array.Kind, kArray);
  TArrayAccess* a = array.array();
  Items items;
  const std::int32_t n = a->Count(a->Element);
  for (std::int32_t i = 0; i < n; ++i) {
    TData index = IntData(i), item;
    EXPECT_TRUE(a->GetItem(a->Element, index, item));
    EXPECT_EQ(item.Kind, kString);
    items.push_back(item.Text.str());
  }
  // Index n is one past the last item, or the first index when the list is empty. It must be
  // refused, and the marker text would show a write even where the call returns false.
  TData past = IntData(n), untouched = TextData("untouched");
  EXPECT_FALSE(a->GetItem(a->Element, past, untouched));
  EXPECT_EQ(untouched.Text.str(), "untouched");
  return items;
}

// The list is read straight after doRead, with no loop run in between, so the read has to be
// finished when doRead returns. The strings handed back are copies and outlive the next read.
Items readFile(THIMP3_Info& reader, const std::string& path) {
  probes::send<&THIMP3_Info::doRead>(reader, TextData(path));
  return readList(reader);
}

// Pads with zero bytes: field("Song", 30) is 4 letters and 26 zeros. The string comparison counts
// those zeros, so a reader that trimmed them would fail. Text longer than the length is cut.
std::string field(const std::string& text, std::size_t length) {
  std::string f = text;
  f.resize(length, '\0');
  return f;
}

class Mp3InfoTest : public probes::GateTest {
 protected:
  // Declared before the reader, so the folder is removed only after the reader is destroyed.
  TempFolder dir;
  THIMP3_Info reader;
};

TEST_F(Mp3InfoTest, Id3v1FieldsAreKeptWholeWithTheirZeroBytesAndBlanks) {
  Bytes file = mpegFrames(3);
  // The tag goes on last because ID3v1 is the final 128 bytes of a file. The blank in "Band " is
  // there to show that trailing blanks survive as well as zeros.
  append(file, id3v1("Song", "Band ", "Album", "1999", "Comment", 12));
  const Items items = readFile(reader, dir.file("v1.mp3", file));
  ASSERT_EQ(items.size(), 6u);
  EXPECT_EQ(items[0], field("Song", 30));
  EXPECT_EQ(items[0].size(), 30u);
  EXPECT_EQ(items[1], field("Band ", 30));
  EXPECT_EQ(items[2], field("Album", 30));
  // Four digits fill the year field exactly, so there is no padding to expect.
  EXPECT_EQ(items[3], "1999");
  EXPECT_EQ(items[4], field("Comment", 30));
  // The genre is one byte in the tag but a decimal text in the list: byte 12 becomes "12".
  EXPECT_EQ(items[5], "12");
}

TEST_F(Mp3InfoTest, Id3v1BytesAreTakenAsTheyStand) {
  // cp1251 "Песня" and a genre of 255; no conversion is made.
  const std::string cp1251 = "\xCF\xE5\xF1\xED\xFF";
  const Items items = readFile(reader, dir.file("cp1251.mp3", id3v1(cp1251, "", "", "", "", 255)));
  ASSERT_EQ(items.size(), 6u);
  EXPECT_EQ(items[0], field(cp1251, 30));
  // An empty ID3v1 field is still its full width in zero bytes, not an empty string. A field
  // missing from ID3v2 does give an empty string.
  EXPECT_EQ(items[1], std::string(30, '\0'));
  EXPECT_EQ(items[3], std::string(4, '\0'));
  // The byte is read unsigned; as a signed char it would come out as "-1".
  EXPECT_EQ(items[5], "255");
}

TEST_F(Mp3InfoTest, ShortOddOrMissingFilesGiveAnEmptyList) {
  Bytes tail127 = id3v1("Song", "Band", "", "", "", 1);
  tail127.erase(tail127.begin());  // 127 bytes: "AG..." no tag
  const std::string fifo = dir.path("pipe.mp3");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // nobody writes: opening it to read would block
  struct Case {
    const char* what;
    std::string path;
  } cases[] = {
      {"0 bytes", dir.file("empty.mp3", {})},
      {"127 bytes", dir.file("short.mp3", tail127)},
      {"no tag", dir.file("plain.mp3", mpegFrames(4))},
      {"lower-case tag", dir.file("lower.mp3", [] { Bytes b = id3v1("Song", "", "", "", "", 1); b[0] = 't'; return b; }())},
      {"a directory", dir.path("")},
      {"a named pipe", fifo},
      {"a missing file", dir.path("missing.mp3")},
      {"an empty name", ""},
  };
  // None of these files holds an ID3v2 tag either, so the second reader has nothing to offer. The
  // lower-case file differs from a good tag in one byte, 't' for 'T', which pins the match as
  // case-sensitive.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A tagged file first, so an empty list shows that the read cleared it.
    EXPECT_EQ(readFile(reader, dir.file("tagged.mp3", id3v1("A", "B", "", "", "", 0))).size(), 6u);
    EXPECT_TRUE(readFile(reader, c.path).empty());
  }
}

TEST_F(Mp3InfoTest, ExactlyOneTagOf128BytesIsATag) {
  // The smallest file that can hold a tag: it starts at offset 0 and no audio comes before it.
  // ID3v1 needs no music around it, while a lone ID3v2 tag gives an empty list.
  const Items items = readFile(reader, dir.file("only.mp3", id3v1("Song", "Band", "", "", "", 0)));
  ASSERT_EQ(items.size(), 6u);
  EXPECT_EQ(items[0], field("Song", 30));
}

TEST_F(Mp3InfoTest, TagsBeforeAnyReadIsAnEmptyArrayAndStaysTheSameRecord) {
  TData first, second;
  reader.Tags(first, 0);
  TArrayAccess* a = first.array();
  ASSERT_NE(a, nullptr);
  // The record exists before any read and counts 0, so a consumer may ask for it at any time.
  EXPECT_EQ(a->Count(a->Element), 0);
  TData index = IntData(0), item;
  EXPECT_FALSE(a->GetItem(a->Element, index, item));
  readFile(reader, dir.file("t.mp3", id3v1("Song", "", "", "", "", 0)));
  reader.Tags(second, 0);
  // The record taken before the read now serves the new list, so a consumer can keep the pointer
  // across reads. The checks below use the old pointer for that reason.
  EXPECT_EQ(second.array(), a);
  // The index conversion: a numeric text and a real name items too.
  TData text = TextData("1"), real = RealData(0.4), bad = TextData("x");
  EXPECT_TRUE(a->GetItem(a->Element, text, item));
  // 0.4 becomes index 0, which is why the title comes back.
  EXPECT_TRUE(a->GetItem(a->Element, real, item));
  EXPECT_EQ(item.Text.str(), field("Song", 30));
  // A text that is no number is refused, not taken as index 0, which would have returned the
  // title.
  EXPECT_FALSE(a->GetItem(a->Element, bad, item));
}

TEST_F(Mp3InfoTest, Id3v2FillsTheSameItemsInEveryVersionAndEncoding) {
  struct Case {
    const char* what;
    int version;
    Encoding encoding;
    std::string genre;
    std::string wantGenre;
  } cases[] = {
      {"2.3 Latin-1", 3, Encoding::Latin1, "(17)", "17"},
      {"2.3 UTF-16", 3, Encoding::Utf16Bom, "(52)Electronic", "52"},
      {"2.4 Latin-1", 4, Encoding::Latin1, "13", "13"},
      {"2.4 UTF-16", 4, Encoding::Utf16Bom, "Synthpop", "147"},
      {"2.4 UTF-16BE", 4, Encoding::Utf16Be, "Chiptune", "255"},
      {"2.4 UTF-8", 4, Encoding::Utf8, "", "255"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool latin = c.encoding == Encoding::Latin1;
    // Latin-1 has no Cyrillic letters, hence the two titles. The é is the single byte E9 in the
    // Latin-1 frame and is expected back as UTF-8, so ID3v2 text is converted where ID3v1 text is
    // not.
    const std::string title = latin ? "Café" : "Огни над озером";
    // Version 2.3 keeps the year in TYER and 2.4 a full date in TDRC; "2026-12-15" must be cut
    // down to "2026" so that both give the same item.
    std::vector<Frame> frames = {{"TIT2", textPayload(c.encoding, title)},
                                 {"TPE1", textPayload(c.encoding, "Mirelvaxto")},
                                 {"TALB", textPayload(c.encoding, "Album")},
                                 {c.version == 3 ? "TYER" : "TDRC", textPayload(c.encoding, c.version == 3 ? "2026" : "2026-12-15")},
                                 {"COMM", commentPayload(c.encoding, "Note")}};
    // An empty genre means no TCON frame at all. That gives 255, as does a name outside the genre
    // list such as "Chiptune"; "(52)Electronic" gives the number in its brackets.
    if (!c.genre.empty()) frames.push_back({"TCON", textPayload(c.encoding, c.genre)});
    Bytes file = id3v2(c.version, frames);
    append(file, mpegFrames(4));
    const Items items = readFile(reader, dir.file("v2.mp3", file));
    EXPECT_EQ(items, (Items{title, "Mirelvaxto", "Album", "2026", "Note", c.wantGenre}));
  }
}

TEST_F(Mp3InfoTest, Id3v2MissingFieldsAreEmptyAndVersion22Reads) {
  // Version 2.2 has three-letter frame names, three-byte sizes and no flag bytes, so it takes a
  // different path through the frame parser than 2.3 and 2.4.
  Bytes v22 = id3v2(2, {{"TT2", textPayload(Encoding::Latin1, "Old")}, {"TP1", textPayload(Encoding::Latin1, "Timer")}});
  append(v22, mpegFrames(4));
  EXPECT_EQ(readFile(reader, dir.file("v22.mp3", v22)), (Items{"Old", "Timer", "", "", "", "255"}));
}

TEST_F(Mp3InfoTest, Id3v2IsFoundBehindALargePictureFrameButATagAloneIsNoSong) {
  // Two megabytes of cover picture before the texts.
  Bytes picture{0};
  appendText(picture, "image/png");
  // These end the MIME type, give the picture type and end an empty description; the picture data
  // follows.
  picture.insert(picture.end(), {0, 3, 0});
  picture.resize(picture.size() + (2u << 20), 0x5A);
  // The title stands after the picture, so it is found only by a reader that gets past two
  // megabytes of tag.
  Bytes file = id3v2(3, {{"APIC", picture}, {"TIT2", textPayload(Encoding::Latin1, "Covered")}});
  append(file, mpegFrames(4));
  EXPECT_EQ(readFile(reader, dir.file("cover.mp3", file)), (Items{"Covered", "", "", "", "", "255"}));

  const Bytes bare = id3v2(3, {{"TIT2", textPayload(Encoding::Latin1, "Alone")}});
  EXPECT_TRUE(readFile(reader, dir.file("bare.mp3", bare)).empty());
}

TEST_F(Mp3InfoTest, Id3v1WinsOverId3v2) {
  Bytes file = id3v2(3, {{"TIT2", textPayload(Encoding::Latin1, "From v2")}});
  append(file, mpegFrames(4));
  // Both tags are valid, one at each end of the file. The zero padding and genre 3 expected below
  // can come only from this one.
  append(file, id3v1("From v1", "", "", "", "", 3));
  const Items items = readFile(reader, dir.file("both.mp3", file));
  ASSERT_EQ(items.size(), 6u);
  EXPECT_EQ(items[0], field("From v1", 30));
  EXPECT_EQ(items[5], "3");
}

TEST_F(Mp3InfoTest, LyingSizesNeitherCrashNorReadOn) {
  // The header claims 256 MB; a frame claims more than the tag holds.
  Bytes huge = id3v2(3, {{"TIT2", textPayload(Encoding::Latin1, "Huge")}}, (256u << 20) - 1);
  append(huge, mpegFrames(2));
  Bytes frameLie = id3v2(4, {{"TIT2", textPayload(Encoding::Latin1, "Lie")}});
  // Offset 10 skips the tag header and 4 the frame's name, which lands on the highest size byte.
  // With 7 bits a byte, 0x7F there adds 127 << 21, about 266 million bytes.
  frameLie[10 + 4] = 0x7F;  // the frame's size: far past the end
  append(frameLie, mpegFrames(2));
  for (const Bytes& file : {huge, frameLie}) {
    const Items items = readFile(reader, dir.file("lie.mp3", file));
    // Either outcome will do, an empty list or a full one, but never a partial list. The main
    // point is that the read returns.
    EXPECT_TRUE(items.empty() || items.size() == 6u);
  }
}

TEST_F(Mp3InfoTest, SecondReadReplacesTheFirst) {
  EXPECT_EQ(readFile(reader, dir.file("a.mp3", id3v1("First", "", "", "", "", 0)))[0], field("First", 30));
  EXPECT_EQ(readFile(reader, dir.file("b.mp3", id3v1("Second", "", "", "", "", 0)))[0], field("Second", 30));
  // An untagged file must clear the list, not leave "Second" standing.
  EXPECT_TRUE(readFile(reader, dir.file("c.mp3", mpegFrames(2))).empty());
}

TEST_F(Mp3InfoTest, TheBuiltInTrackNamesItsTitleAndArtist) {
  // Has to stay alive while the track is looked up and copied, since findResource searches the
  // resources it installs.
  const test_support::ScopedResources embedded(resources::embeddedResources());
  const auto track = platform::findResource("STREAM0", platform::kResourceData);
  ASSERT_FALSE(track.empty());
  const Items items = readFile(reader, dir.file("track.mp3", Bytes(track.begin(), track.end())));
  // No item is padded with zeros, so these values come from an ID3v2 tag.
  EXPECT_EQ(items, (Items{"Огни над озером", "Mirelvaxto", "", "", "", "255"}));
}

TEST(GenreNumber, NumbersAndNamesOfTheGenreList) {
  struct Case {
    const char* text;
    int want;
  } cases[] = {{"(0)", 0},   {"17", 17},         {"(255)", 255},  {"(256)", 255}, {"Blues", 0},
               {"rock", 17}, {"Psybient", 191}, {"Synthpop", 147}, {"", 255},     {"Chiptune", 255},
               {"-1", 255},  {"(12", 255}};
  // 255 is also the answer for whatever is not a known genre: a number above the range, a negative
  // one, an unclosed bracket, an unknown name or no text. Names match without regard to case, as
  // "rock" shows.
  for (const Case& c : cases) EXPECT_EQ(platform::genreNumber(c.text), c.want) << c.text;
}

}  // namespace
