// The tag display driven through its boundary as the display window drives it: the labels are
// stood in by a recorder of the slide and visibility events and by a probe that reads both texts
// whenever it is told to.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "runtime/runtime.h"
#include "schemes/tag_display.h"
#include "tests/media/tag_fixtures.h"
#include "tests/support/probes.h"
#include "tests/support/test_support.h"

namespace {

using namespace tag_fixtures;
using namespace std::chrono_literals;
using probes::Recorder;
using probes::Source;
using test_support::kStateCeiling;

// Reads UpperText and LowerText on every onTexts, as the two labels do.
class LabelTexts : public TElement {
 public:
  void doRead(TData&, std::uint16_t) {
    TData empty;
    Upper.push_back(ReadText(empty, UpperText, ByteString()).str());
    Lower.push_back(ReadText(empty, LowerText, ByteString()).str());
  }
  TEventLink UpperText, LowerText;
  std::vector<std::string> Upper, Lower;
};

// What a label shows of a text: up to its first zero byte.
std::string shown(const std::string& text) { return text.substr(0, text.find('\0')); }

class DisplayScheme : public TScheme {
 public:
  explicit DisplayScheme(const std::string& delay) {
    TagShow = make<THIMultiElementEx>(nullptr, this, 0, TClassMultiElementEx_1FDA520::kFace);
    Slide = make<Recorder>("slide");
    Visible = make<Recorder>("visible");
    Texts = make<LabelTexts>();
    Delay = make<Source>(TextData(delay));
    TagShow->onEvent[TClassMultiElementEx_1FDA520::kSlide] = to<&Recorder::doRecord>(Slide);
    TagShow->onEvent[TClassMultiElementEx_1FDA520::kVisible] = to<&Recorder::doRecord>(Visible);
    TagShow->onEvent[TClassMultiElementEx_1FDA520::kTexts] = to<&LabelTexts::doRead>(Texts);
    TagShow->Data[TClassMultiElementEx_1FDA520::kDelay] = to<&Source::Value>(Delay);
    Texts->UpperText = to<&THIMultiElementEx::Value>(TagShow, TClassMultiElementEx_1FDA520::kUpperText);
    Texts->LowerText = to<&THIMultiElementEx::Value>(TagShow, TClassMultiElementEx_1FDA520::kLowerText);
    TagShow->setFactory(MultiFactory<TClassMultiElementEx_1FDA520>);
  }
  void start(const std::string& file) { probes::send<&THIMultiElementEx::doCall>(*TagShow, TextData(file)); }
  void step(int times = 1) {
    for (int i = 0; i < times; ++i) {
      TData v;
      FireEvent(to<&THIMultiElementEx::doCall>(TagShow, TClassMultiElementEx_1FDA520::kStep), v);
    }
  }
  THIMultiElementEx* TagShow;
  Recorder* Slide;
  Recorder* Visible;
  LabelTexts* Texts;
  Source* Delay;
};

class TagDisplayTest : public probes::GateTest {
 protected:
  TempFolder dir;
  std::string tagged(const std::string& title, const std::string& artist) {
    Bytes file = mpegFrames(2);
    append(file, id3v1(title, artist, "", "", "", 0));
    return dir.file(title + ".mp3", file);
  }
};

TEST_F(TagDisplayTest, ATaggedTrackShowsFramedTextsAndSlidesFrom398To12) {
  DisplayScheme s("10000");
  s.start(tagged("Song", "Band"));
  ASSERT_EQ(s.Texts->Upper.size(), 1u);
  // The whole field, then the two blanks; shown up to the first zero byte.
  EXPECT_EQ(s.Texts->Upper[0].size(), 2u + 30u + 2u);
  EXPECT_EQ(shown(s.Texts->Upper[0]), "  Song");
  EXPECT_EQ(shown(s.Texts->Lower[0]), "  Band");
  EXPECT_EQ(s.Visible->ints(), (std::vector<std::int32_t>{1}));
  EXPECT_EQ(s.Slide->count(), 0u) << "no position before the first picture";

  s.step(194);
  std::vector<std::int32_t> want;
  for (int x = 398; x >= 12; x -= 2) want.push_back(x);
  EXPECT_EQ(s.Slide->ints(), want);
  s.step();  // the 195th picture ends the slide where it is
  s.step(10);
  EXPECT_EQ(s.Slide->count(), 194u);
  EXPECT_EQ(s.Visible->count(), 1u);
}

TEST_F(TagDisplayTest, TheLabelsHideAfterTheDelayReadAtTheStart) {
  DisplayScheme s("80");
  s.start(tagged("Song", "Band"));
  s.Delay->Answer = TextData("100000");  // a change now counts from the next start only
  ASSERT_TRUE(test_support::runLoopUntil([&] { return s.Visible->count() == 2; }, kStateCeiling));
  EXPECT_EQ(s.Visible->ints(), (std::vector<std::int32_t>{1, 0}));
  EXPECT_EQ(s.Delay->Reads, 1);
}

TEST_F(TagDisplayTest, ASecondStartWithinTheDelayHidesAtOnceAndRestartsTheSlide) {
  DisplayScheme s("100000");
  const std::string song = tagged("Song", "Band");
  s.start(song);
  s.step(5);
  s.start(song);
  EXPECT_EQ(s.Visible->ints(), (std::vector<std::int32_t>{1, 0}));
  s.step();
  EXPECT_EQ(s.Slide->ints().back(), 398);
  s.start(song);  // the third start shows them again
  EXPECT_EQ(s.Visible->ints(), (std::vector<std::int32_t>{1, 0, 1}));
}

TEST_F(TagDisplayTest, AnUntaggedTrackKeepsTheEarlierTextsButStillSlides) {
  DisplayScheme s("100000");
  s.start(tagged("Song", "Band"));
  s.start(dir.file("untagged.mp3", mpegFrames(2)));  // hides (second start)
  s.start(dir.file("untagged.mp3", mpegFrames(2)));  // shows again
  EXPECT_EQ(s.Texts->Upper.size(), 1u) << "the labels were not told to re-read";
  TData none;
  EXPECT_EQ(shown(ReadText(none, s.Texts->UpperText, ByteString()).str()), "  Song");
  EXPECT_EQ(s.Visible->ints(), (std::vector<std::int32_t>{1, 0, 1}));
  s.step(2);
  EXPECT_EQ(s.Slide->ints(), (std::vector<std::int32_t>{398, 396}));
}

TEST_F(TagDisplayTest, NoStartNoSlide) {
  DisplayScheme s("100000");
  s.step(3);
  EXPECT_EQ(s.Slide->count(), 0u);
  EXPECT_EQ(s.Visible->count(), 0u);
}

}  // namespace
