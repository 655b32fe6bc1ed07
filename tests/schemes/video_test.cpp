// The video container driven through its boundary as the control window drives it, with a hidden
// white 400 x 400 window standing in for the video buffer window.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/resources.h"
#include "resources/embedded.h"
#include "runtime/runtime.h"
#include "schemes/video.h"
#include "tests/media/sound_fixtures.h"
#include "tests/media/video_fixtures.h"
#include "tests/support/audio_pcm.h"
#include "tests/support/probes.h"
#include "tests/support/scoped_resources.h"
#include "tests/support/test_support.h"
#include "tests/support/video_files.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using probes::Recorder;
using sound_fixtures::ScopedTmpdir;
using Video = TClassMultiElementEx_1FD8A50;
namespace fs = std::filesystem;
using test_support::kStateCeiling;

// Container is the piece under test: Parent feeds it the window handle, Started records its start
// reports, and Inner gives the tests direct sight of the player inside it.
class VideoScheme : public TScheme {
 public:
  // The links are set before setFactory, so the inner container has its parent window and its
  // event target from the moment it is built. Inner can be read only after setFactory, because
  // Current->Instance comes from there, and it is a plain pointer that must not be used once the
  // scheme is gone.
  explicit VideoScheme(platform::Handle parent) {
    Parent = make<probes::Source>(IntData(parent));
    Container = make<THIMultiElementEx>(nullptr, this, 0, Video::kFace);
    Started = make<Recorder>("started");
    Container->onEvent[Video::kVideoStarted] = probes::toRecorder(Started);
    Container->Data[Video::kVideoParent] = to<&probes::Source::Value>(Parent);
    Container->setFactory(MultiFactory<Video>);
    Inner = static_cast<Video*>(Container->Current->Instance);
  }
  void call(Video::Work point) {
    TData v;
    FireEvent(to<&THIMultiElementEx::doCall>(Container, point), v);
  }
  platform::VideoPlayer& player() { return Inner->Player->Player; }

  probes::Source* Parent;
  THIMultiElementEx* Container;
  Recorder* Started;
  Video* Inner;
};

// Members are destroyed in reverse order, so the resources and the folders outlive the window and
// the scheme.
class VideoSchemeTest : public probes::GateTest {
 protected:
  void SetUp() override {
    GateTest::SetUp();
    test_support::resetDialogs();
    // The parent window comes first because the scheme is built with its handle.
    parent = video_fixtures::whiteParent();
    scheme = std::make_unique<VideoScheme>(parent->handle());
  }
  void TearDown() override {
    // The scheme goes while the window it plays into and the embedded resources still exist. A
    // test that has already reset it does no harm, since resetting an empty pointer does nothing.
    scheme.reset();
    GateTest::TearDown();
  }
  // n counts all starts since the scheme was built, not the further ones: a test that has seen one
  // start waits for 2 next.
  bool waitForStarts(std::size_t n) {
    return test_support::runLoopUntil([&] { return scheme->Started->count() >= n; }, kStateCeiling);
  }
  // The size alone is not enough: a timestamp of 0 or more is asked for as well, so that a picture
  // is really being shown.
  bool waitForNativeSize(int width) {
    return test_support::runLoopUntil(
        [&] { return scheme->player().nativeSize().width == width && scheme->player().shownTimestamp() >= 0; }, kStateCeiling);
  }
  // The file written for the built-in video (there is exactly one).
  std::string writtenFile() {
    const std::vector<std::string> entries = dir.entries();
    // EXPECT lets the function go on and return a value, so the empty case is caught below before
    // entries[0] is touched.
    EXPECT_EQ(entries.size(), 1u);
    return entries.empty() ? std::string() : dir.path() + "/" + entries[0];
  }

  ScopedTmpdir dir;  // TMPDIR: the temporary video file
  // Its folder has a fixed place of its own and does not follow TMPDIR, so what a test puts there
  // is not counted among the entries of dir.
  test_support::DiskAudio disk;
  const test_support::ScopedResources resources_{resources::embeddedResources()};
  std::unique_ptr<platform::Form> parent;
  std::unique_ptr<VideoScheme> scheme;
};

TEST_F(VideoSchemeTest, TheBuiltInVideoPlaysAfterASecondStartsOverAfterTwoThenReportsTheStart) {
  const Clock::time_point start = Clock::now();
  scheme->call(Video::kStartVideo);
  // Read without running the loop in between: the file has to be written during the call itself,
  // while the player starts only later.
  const std::string file = writtenFile();
  EXPECT_TRUE(sound_fixtures::isTempName(fs::path(file).filename().string(), "tmp", "avi")) << file;
  EXPECT_TRUE(fs::path(file).filename().string().starts_with("tmp2"));
  struct stat st {};
  // lstat looks at the entry itself, so a symbolic link would not pass for the file it points to.
  ASSERT_EQ(::lstat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const auto embedded = platform::findResource("STREAM1", platform::kResourceData);
  EXPECT_EQ(sound_fixtures::readBytes(file), std::vector<std::uint8_t>(embedded.begin(), embedded.end()));
  EXPECT_FALSE(scheme->player().active());

  // The first play, a second later.
  ASSERT_TRUE(test_support::runLoopUntil([&] { return scheme->player().active(); }, kStateCeiling));
  // The bound is 100 ms under the nominal second to leave room for clock rounding; lateness is
  // limited only by kStateCeiling.
  EXPECT_GE(Clock::now() - start, 900ms);
  ASSERT_TRUE(waitForNativeSize(880));
  const platform::Handle firstWindow = scheme->player().videoWindow();
  EXPECT_NE(firstWindow, 0);
  // The first play must get to 0.5 s, otherwise the check below for less than 0.5 could not tell a
  // new beginning from the same play going on.
  ASSERT_TRUE(test_support::runLoopUntil([&] { return scheme->player().shownTimestamp() >= 0.5; }, kStateCeiling));

  // A second later it starts over in a new window; then the start is reported.
  ASSERT_TRUE(waitForStarts(1));
  EXPECT_GE(Clock::now() - start, 1900ms);
  EXPECT_NE(scheme->player().videoWindow(), firstWindow);
  EXPECT_EQ(platform::findWindow(firstWindow), nullptr);
  EXPECT_LT(scheme->player().shownTimestamp(), 0.5) << "the video starts over from its beginning";
  ASSERT_TRUE(test_support::runLoopUntil([&] { return scheme->player().shownTimestamp() >= 0.2; }, kStateCeiling));

  // The picture fills rows 41 to 358 of the hidden window, with white above and below.
  const platform::Bitmap shown = video_fixtures::readBack(parent->handle());
  // Taken right after the picture, with no loop run by the test in between, so that the reference
  // is made for the frame that was read back.
  const double at = scheme->player().shownTimestamp();
  EXPECT_FALSE(parent->isVisible());
  // An 880 x 700 video fitted to a width of 400 is 700 * 400 / 880 = 318 rows high, and (400 -
  // 318) / 2 = 41 rows stay white above it. The end row is not included in the range.
  EXPECT_TRUE(video_fixtures::rowsWhite(shown, 0, 41));
  EXPECT_TRUE(video_fixtures::rowHasNoWhite(shown, 41));
  EXPECT_TRUE(video_fixtures::rowHasNoWhite(shown, 358));
  EXPECT_TRUE(video_fixtures::rowsWhite(shown, 359, 400));
  const platform::Bitmap reference = test_support::referencePicture(file, at, 400, 318);
  ASSERT_FALSE(reference.empty());
  EXPECT_LT(video_fixtures::compareArea(shown, 0, 41, reference).mean, 0.5);
  EXPECT_EQ(scheme->Started->count(), 1u);
}

TEST_F(VideoSchemeTest, ASecondStartReusesTheWrittenFileAndTheFileGoesWithTheScheme) {
  scheme->call(Video::kStartVideo);
  const std::string file = writtenFile();
  struct stat first {};
  ASSERT_EQ(::stat(file.c_str(), &first), 0);
  ASSERT_TRUE(waitForStarts(1));
  scheme->call(Video::kStartVideo);
  EXPECT_FALSE(scheme->player().active()) << "a start stops the video first";
  ASSERT_TRUE(waitForStarts(2));
  EXPECT_EQ(writtenFile(), file);
  struct stat second {};
  ASSERT_EQ(::stat(file.c_str(), &second), 0);
  // The inode shows that the file was not replaced by a new one, and the modification time that it
  // was not written again in place.
  EXPECT_EQ(second.st_ino, first.st_ino);
  EXPECT_EQ(second.st_mtim.tv_sec, first.st_mtim.tv_sec);
  EXPECT_EQ(second.st_mtim.tv_nsec, first.st_mtim.tv_nsec);
  EXPECT_TRUE(waitForNativeSize(880));

  // Destroyed here rather than in TearDown, so that the folder can be checked while dir still
  // exists.
  scheme.reset();
  EXPECT_TRUE(dir.entries().empty());
}

TEST_F(VideoSchemeTest, AChosenFilePlaysThroughTheStartPathAndTheNextStartPlaysTheBuiltInVideo) {
  const std::string chosen = disk.folder() + "/chosen.avi";
  // At 50 frames a second, 250 frames last 5 s, longer than the second of play before the video
  // starts over.
  ASSERT_TRUE(test_support::writeTestVideo(chosen, {.width = 64, .height = 48, .frames = 250}));
  scheme->call(Video::kStartVideo);
  ASSERT_TRUE(waitForStarts(1));

  // The answer is queued before the call because the dialog is asked for and answered within it;
  // the request is read straight afterwards.
  test_support::scriptedDialogs().queueOpenFile(chosen);
  const Clock::time_point chosenAt = Clock::now();
  scheme->call(Video::kChooseVideo);
  EXPECT_FALSE(scheme->player().active()) << "choosing stops the video";
  const auto requests = test_support::scriptedDialogs().openFileRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].title, "Open Dialog");
  EXPECT_EQ(requests[0].filter, "*.avi");
  EXPECT_EQ(requests[0].startFolder, ".");

  ASSERT_TRUE(waitForNativeSize(64));
  EXPECT_GE(Clock::now() - chosenAt, 900ms);
  ASSERT_TRUE(waitForStarts(2));
  EXPECT_GE(Clock::now() - chosenAt, 1900ms);
  // 64 x 48 in 400 x 400: rows 50 to 349, the chosen file's own colour.
  ASSERT_TRUE(test_support::runLoopUntil([&] { return scheme->player().shownTimestamp() >= 0.1; }, kStateCeiling));
  const platform::Bitmap shown = video_fixtures::readBack(parent->handle());
  // 64 x 48 at a width of 400 is 300 rows high, which leaves (400 - 300) / 2 = 50 rows above and
  // below.
  EXPECT_TRUE(video_fixtures::rowsWhite(shown, 0, 50));
  EXPECT_TRUE(video_fixtures::rowHasNoWhite(shown, 50));
  EXPECT_TRUE(video_fixtures::rowsWhite(shown, 350, 400));
  // Timestamp to frame number at 50 frames a second: 0.1 s is frame 5. Rounding keeps a value such
  // as 0.0999 from falling to frame 4.
  const int frame = static_cast<int>(std::lround(scheme->player().shownTimestamp() * 50));
  EXPECT_TRUE(video_fixtures::near(shown.pixel(200, 200), test_support::testVideoColor(frame)));

  scheme->call(Video::kStartVideo);
  ASSERT_TRUE(waitForNativeSize(880));
  ASSERT_TRUE(waitForStarts(3));
  // Asked again after the third report, because by then the video has started over and the second
  // play must be the built-in one too.
  EXPECT_TRUE(waitForNativeSize(880)) << "the start after a choice plays the built-in video";
  EXPECT_EQ(dir.entries().size(), 1u);
}

TEST_F(VideoSchemeTest, ACancelledChoiceStartsNothing) {
  scheme->call(Video::kStartVideo);
  ASSERT_TRUE(waitForStarts(1));
  test_support::scriptedDialogs().queueOpenFile(std::nullopt);
  scheme->call(Video::kChooseVideo);
  EXPECT_EQ(test_support::scriptedDialogs().openFileRequests().size(), 1u);
  // A full start takes about two seconds, so 2.5 s would be enough for a wrongly begun one to show
  // up as a play, a report or a child window.
  test_support::runLoopFor(2500ms);
  EXPECT_FALSE(scheme->player().active());
  EXPECT_EQ(scheme->Started->count(), 1u);
  EXPECT_TRUE(parent->children().empty());

  scheme->call(Video::kStartVideo);
  ASSERT_TRUE(waitForStarts(2));
  EXPECT_TRUE(waitForNativeSize(880));
}

}  // namespace
