// The top level at work, driven through its controls and windows: the start with and without an
// audio output, frames from the timer or from sound disturbances through the mosaic to the
// display window, the preview size, the background sources, loading a JPEG picture, the hide key
// and closing.
#include <stdlib.h>

#include <QColor>
#include <QImage>
#include <QString>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/loop.h"
#include "platform/core/resources.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/jpeg.h"
#include "platform/gui/controls.h"
#include "schemes/source_selector.h"
#include "schemes/tag_display.h"
#include "schemes/video.h"
#include "schemes/video_buffer.h"
#include "tests/schemes/control_window_fixture.h"
#include "tests/support/test_support.h"

namespace control_window {
namespace {

using platform::Bitmap;
using platform::Color;
using test_support::kStateCeiling;

// The picture a window shows, read back as the frame grab reads it.
Bitmap shown(platform::Window& w) {
  Bitmap out(w.clientWidth(), w.clientHeight());
  EXPECT_TRUE(platform::copyWindowRect(w.handle(), 0, 0, out.width(), out.height(), out, 0, 0));
  return out;
}

// The first pixel where two pictures differ, or "" when they are alike.
std::string firstDifference(const Bitmap& got, const Bitmap& want) {
  if (got.width() != want.width() || got.height() != want.height())
    return "size " + std::to_string(got.width()) + "x" + std::to_string(got.height()) + ", want " +
           std::to_string(want.width()) + "x" + std::to_string(want.height());
  for (int y = 0; y < want.height(); ++y)
    for (int x = 0; x < want.width(); ++x)
      if ((got.pixel(x, y) & 0xFFFFFF) != (want.pixel(x, y) & 0xFFFFFF))
        return "at " + std::to_string(x) + "," + std::to_string(y);
  return "";
}

bool nearColor(Color c, int r, int g, int b) {
  return std::abs(platform::RedOf(c) - r) <= 8 && std::abs(platform::GreenOf(c) - g) <= 8 &&
         std::abs(platform::BlueOf(c) - b) <= 8;
}

class ControlWindowRunTest : public ControlWindowTest {
 protected:
  TClassChildPanelEx_36C5A10& panel() {
    return *static_cast<TClassChildPanelEx_36C5A10*>(scheme->SourcePanel->Current->Instance);
  }
  TClassMultiElementEx_1FD8A50& video() {
    return *static_cast<TClassMultiElementEx_1FD8A50*>(scheme->Video->Current->Instance);
  }
  TClassChildFormEx_36C5F90& buffer() {
    return *static_cast<TClassChildFormEx_36C5F90*>(scheme->VideoBuffer->Current->Instance);
  }
  void choose(THIRadioButton* TClassChildPanelEx_36C5A10::*button) { (panel().*button)->radio()->click(); }
  static void click(THICheckBox* box) { box->box()->click(); }
  // The video has started and its buffer copies it into the preview.
  bool videoCopying() {
    return test_support::runLoopUntil([&] { return buffer().CopyTimer->Timer.enabled(); }, kStateCeiling);
  }
  TClassMultiElementEx_1FDA520& tagShow() {
    return *static_cast<TClassMultiElementEx_1FDA520*>(display().TagShow->Current->Instance);
  }
  bool outputHasSound() {
    for (std::int16_t s : test_support::readSamples(disk.output()))
      if (s != 0) return true;
    return false;
  }
  void TearDown() override {
    unsetenv("MIRELVAXTO_RECORDING_DEVICE");
    ControlWindowTest::TearDown();
  }
};

TEST_F(ControlWindowRunTest, StartWithWorkingAudioShowsNoBoxPlaysTheTrackAndStartsTheVideo) {
  build();
  start();
  EXPECT_TRUE(boxes().empty());
  EXPECT_TRUE(platform::audio::outputOpen());
  // The video source was dispatched: the built-in video is written out, plays in the buffer
  // window and, about 2 s later, the buffer copies it into the preview.
  EXPECT_FALSE(video().VideoFile->FFileName.empty());
  ASSERT_TRUE(videoCopying());
  EXPECT_FALSE(buffer().BufferForm->window()->children().empty()) << "the video's window in the buffer";
  ASSERT_TRUE(test_support::runLoopUntil([&] { return music().TrackStream->Handle != 0; }, kStateCeiling));
  EXPECT_TRUE(boxes().empty());
}

TEST_F(ControlWindowRunTest, AnOutputThatCannotOpenShowsOneBoxAndTheRestRuns) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  build();
  start();
  EXPECT_EQ(boxes(), std::vector<std::string>{"Error BASS initialization"});
  // The video background still starts and the timer still makes frames.
  EXPECT_FALSE(video().VideoFile->FFileName.empty());
  ASSERT_TRUE(waitFrames(5));
  ASSERT_TRUE(videoCopying());
  EXPECT_EQ(boxes().size(), 1u);
}

// A recording input that cannot be opened: exactly the one box, and the rest of the start goes on.
// The input is loud, so a counter that moved would show it.
TEST_F(ControlWindowRunTest, ARecordingInputThatCannotOpenShowsOneBoxAndTheMusicStillPlays) {
  setRecordingInput(threeDisturbances());
  setenv("MIRELVAXTO_RECORDING_DEVICE", "no device is called this", 1);
  build();
  start();
  EXPECT_EQ(boxes(), std::vector<std::string>{"InitRecord failed!"});  // titled "Error"
  EXPECT_TRUE(platform::audio::outputOpen());
  ASSERT_TRUE(test_support::runLoopUntil([&] { return music().TrackStream->Handle != 0; }, kStateCeiling));
  // Long enough for the input's three bursts to have been counted, were it open.
  test_support::runLoopFor(1500ms);
  EXPECT_TRUE(outputHasSound());
  EXPECT_NE(music().TrackStream->Handle, 0u);
  EXPECT_EQ(scheme->CounterEdit->window()->text(), "0");
  EXPECT_EQ(boxes().size(), 1u);
}

// The built-in track starts the tag display: its title and artist (from its ID3v2 tag, so with no
// zero bytes to cut the framing short) appear between two blanks on each side on the display
// window's two labels.
TEST_F(ControlWindowRunTest, AtStartTheBuiltInTracksTitleAndArtistAppearOnTheDisplay) {
  build();
  ThiGLabel& upper = *display().UpperTag;
  ThiGLabel& lower = *display().LowerTag;
  EXPECT_EQ(upper.shownText(), "GLabel");
  EXPECT_EQ(lower.shownText(), "GLabel");
  start();
  ASSERT_TRUE(test_support::runLoopUntil([&] { return upper.shownText() != "GLabel"; }, kStateCeiling));
  EXPECT_EQ(upper.shownText(), "  Огни над озером  ");
  EXPECT_EQ(lower.shownText(), "  Mirelvaxto  ");
  EXPECT_EQ(tagShow().TagVisibility->State, 1);
  EXPECT_TRUE(upper.window()->isVisible());
  EXPECT_TRUE(lower.window()->isVisible());
}

// With the built-in photograph in the preview, a timer frame reaches the display's screen as the
// preview's pixels stretched to the display, once the mosaic sends whole frames and the moving
// pictures are off.
TEST_F(ControlWindowRunTest, TimerFramesShowThePreviewStretchedOnTheDisplay) {
  build();
  start();
  ASSERT_TRUE(videoCopying());
  choose(&TClassChildPanelEx_36C5A10::PictureRadio);
  EXPECT_FALSE(buffer().CopyTimer->Timer.enabled()) << "the still picture stops the video's copying";

  // The preview shows the photograph, stretched with halftone averaging.
  const std::span<const std::uint8_t> jpeg = platform::findResource("STREAM2", platform::kResourceData);
  Bitmap photo;
  ASSERT_TRUE(platform::decodeJpeg(jpeg, photo));
  Bitmap inPreview(200, 200);
  platform::stretchCopy(inPreview, photo, platform::StretchMode::Halftone);
  EXPECT_EQ(firstDifference(shown(preview()), inPreview), "");

  click(scheme->RandomSamplingCheck);
  click(scheme->TwoPicturesCheck);
  ASSERT_TRUE(waitFrames(2));
  const Bitmap grabbed = shown(preview());
  Bitmap want(displayForm().width(), displayForm().height());
  platform::stretchCopy(want, grabbed, platform::StretchMode::ColorOnColor);
  EXPECT_EQ(firstDifference(screen(), want), "");
}

TEST_F(ControlWindowRunTest, CheckedFrameSourceMakesOneFramePerDisturbanceAndNoneFromTheTimer) {
  setRecordingInput(threeDisturbances());
  build();
  bool framesOnMain = true;  // the disturbances arise on worker threads
  const auto grab = Frames->Action;
  Frames->Action = [&, grab](TData& v, std::uint16_t i) {
    framesOnMain = framesOnMain && platform::isMainThread();
    grab(v, i);
  };
  click(scheme->FrameSourceCheck);
  start();
  ASSERT_TRUE(test_support::runLoopUntil([&] { return scheme->CounterEdit->window()->text() == "3"; }, kStateCeiling))
      << scheme->CounterEdit->window()->text();
  // The timer goes on ticking, into nothing. Counted from the third count: the third disturbance
  // is handed over just after its count, and the ticks since the start may all be behind us.
  const std::uint64_t ticksAtThree = timerRelay().FrameTimer->Timer.tickCount();
  ASSERT_TRUE(test_support::runLoopUntil([&] { return timerRelay().FrameTimer->Timer.tickCount() >= ticksAtThree + 5; }, kStateCeiling));
  EXPECT_EQ(frames(), 3u);
  EXPECT_TRUE(framesOnMain);
  EXPECT_EQ(scheme->CounterEdit->window()->text(), "3");
}

TEST_F(ControlWindowRunTest, UncheckedFrameSourceCountsDisturbancesButFramesComeFromTheTimer) {
  setRecordingInput(threeDisturbances());
  build();
  const std::uint64_t ticksBefore = timerRelay().FrameTimer->Timer.tickCount();
  start();
  ASSERT_TRUE(test_support::runLoopUntil([&] { return scheme->CounterEdit->window()->text() == "3"; }, kStateCeiling))
      << scheme->CounterEdit->window()->text();
  ASSERT_TRUE(test_support::runLoopUntil([&] { return timerRelay().FrameTimer->Timer.tickCount() >= ticksBefore + 5; }, kStateCeiling));
  EXPECT_EQ(frames(), timerRelay().FrameTimer->Timer.tickCount() - ticksBefore);
}

TEST_F(ControlWindowRunTest, EditsSetThePreviewSizeAndTheTimerPeriod) {
  build();
  start();
  ASSERT_TRUE(waitFrames(1));
  scheme->SourceWidthEdit->edit()->setText("100");
  EXPECT_EQ(preview().width(), 100);
  EXPECT_EQ(preview().height(), 200);
  ASSERT_TRUE(waitFrames(2));
  ASSERT_NE(scheme->FrameGrab->FResult.get(), nullptr);
  EXPECT_EQ(scheme->FrameGrab->FResult.get()->width(), 100);
  EXPECT_EQ(scheme->FrameGrab->FResult.get()->height(), 200);

  scheme->SourceHeightEdit->edit()->setText("150");
  EXPECT_EQ(preview().height(), 150);
  // A letter in a number is refused: the size stays.
  scheme->SourceHeightEdit->edit()->setText("15x");
  EXPECT_EQ(scheme->SourceHeightEdit->edit()->text(), "150");
  EXPECT_EQ(preview().height(), 150);

  scheme->TimerPeriodEdit->edit()->setText("40");
  EXPECT_EQ(timerRelay().FrameTimer->Timer.interval(), 40);
}

// The camera branch connects the camera once however often it is chosen; the still picture and
// the video branches disconnect it. With no device the capture window stays empty.
TEST_F(ControlWindowRunTest, CameraConnectsOnceAndOtherSourcesDisconnectIt) {
  setenv("MIRELVAXTO_CAMERA", "v4l2:/dev/no-such-camera", 1);
  build();
  start();
  const auto captures = [&] { return preview().children().size(); };
  EXPECT_EQ(captures(), 0u);
  const struct {
    THIRadioButton* TClassChildPanelEx_36C5A10::*button;
    bool connected;
  } steps[] = {{&TClassChildPanelEx_36C5A10::CameraRadio, true},
               {&TClassChildPanelEx_36C5A10::CameraRadio, true},
               {&TClassChildPanelEx_36C5A10::PictureRadio, false},
               {&TClassChildPanelEx_36C5A10::CameraRadio, true},
               {&TClassChildPanelEx_36C5A10::VideoRadio, false}};
  const platform::CaptureWindow* first = nullptr;
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    choose(steps[i].button);
    EXPECT_EQ(scheme->WebCamera->captureWindow() != nullptr, steps[i].connected);
    EXPECT_EQ(captures(), steps[i].connected ? 1u : 0u);
    if (i == 1) {
      EXPECT_EQ(scheme->WebCamera->captureWindow(), first) << "the second choice reuses the window";
    }
    first = scheme->WebCamera->captureWindow();
    if (steps[i].connected) {
      const platform::Window* capture = preview().children().front();
      EXPECT_EQ(capture->left(), 0);
      EXPECT_EQ(capture->top(), 0);
      EXPECT_EQ(capture->width(), 200);
      EXPECT_EQ(capture->height(), 200);
    }
  }
}

TEST_F(ControlWindowRunTest, LoadJpgShowsTheChosenPictureWhicheverSourceRuns) {
  const std::string red = tmp.path() + "/red.jpg";
  QImage image(64, 48, QImage::Format_RGB32);
  image.fill(QColor(250, 10, 10));
  ASSERT_TRUE(image.save(QString::fromStdString(red), "JPG", 100));
  build();
  start();
  ASSERT_TRUE(videoCopying());
  choose(&TClassChildPanelEx_36C5A10::PictureRadio);
  const Bitmap photo = shown(preview());

  // Cancelled: nothing changes.
  test_support::scriptedDialogs().queueOpenFile(std::nullopt);
  scheme->LoadJpgButton->button()->click();
  EXPECT_EQ(firstDifference(shown(preview()), photo), "");
  // A name that leads to no file: the photograph is shown again.
  test_support::scriptedDialogs().queueOpenFile(tmp.path() + "/missing.jpg");
  scheme->LoadJpgButton->button()->click();
  EXPECT_EQ(firstDifference(shown(preview()), photo), "");

  test_support::scriptedDialogs().queueOpenFile(red);
  scheme->LoadJpgButton->button()->click();
  const std::vector<platform::OpenFileRequest> asked = test_support::scriptedDialogs().openFileRequests();
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0].filter, "*.jpg");
  EXPECT_EQ(asked[0].title, "Open Dialog");
  EXPECT_EQ(asked[0].startFolder, ".");
  EXPECT_TRUE(nearColor(shown(preview()).pixel(100, 100), 250, 10, 10));

  // Under the video the picture is drawn into the preview too, and the still-picture source shows
  // it from now on.
  choose(&TClassChildPanelEx_36C5A10::VideoRadio);
  test_support::scriptedDialogs().queueOpenFile(red);
  scheme->LoadJpgButton->button()->click();
  EXPECT_TRUE(nearColor(shown(preview()).pixel(100, 100), 250, 10, 10));
  choose(&TClassChildPanelEx_36C5A10::PictureRadio);
  test_support::runLoopFor(300ms);
  EXPECT_TRUE(nearColor(shown(preview()).pixel(10, 190), 250, 10, 10));
}

// The digit key 1 shows the control window and the video buffer window, then hides both again.
TEST_F(ControlWindowRunTest, HideKeySends255Then0ToBothWindows) {
  build();
  start();
  platform::Form& control = *scheme->ControlWindow->form();
  platform::Form& bufferForm = *buffer().BufferForm->form();
  for (int opacity : {255, 0}) {
    SCOPED_TRACE(opacity);
    sendKey(QEvent::KeyPress, Qt::Key_1);
    ASSERT_TRUE(test_support::runLoopUntil([&] { return control.opacity() == opacity; }, kStateCeiling));
    sendKey(QEvent::KeyRelease, Qt::Key_1);
    EXPECT_EQ(bufferForm.opacity(), opacity);
    // Held no more, nothing flips at the next poll.
    test_support::runLoopFor(1200ms);
    EXPECT_EQ(control.opacity(), opacity);
  }
}

// Closing the control window closes the display window it owns, stops the music and deletes its
// temporary track file, and closes the event gate; destroying the scheme leaves no file behind.
TEST_F(ControlWindowRunTest, ClosingDeletesTheTemporaryTrackFile) {
  build();
  start();
  ASSERT_TRUE(test_support::runLoopUntil([&] { return music().TrackStream->Handle != 0; }, kStateCeiling));
  const std::string track = music().TrackFile->FFileName.str();
  ASSERT_TRUE(std::filesystem::exists(track));
  EXPECT_EQ(std::filesystem::path(track).parent_path(), tmp.path());
  ASSERT_TRUE(displayForm().isVisible());

  scheme->ControlWindow->form()->close();
  EXPECT_FALSE(std::filesystem::exists(track));
  EXPECT_EQ(music().TrackStream->Handle, 0u);
  EXPECT_FALSE(displayForm().isVisible());
  EXPECT_FALSE(IsGateOpen());
  const std::size_t framesAtClose = frames();
  test_support::runLoopFor(300ms);
  EXPECT_EQ(frames(), framesAtClose) << "nothing fires once the gate is closed";

  scheme.reset();
  EXPECT_TRUE(tmp.entries().empty());
}

}  // namespace
}  // namespace control_window
