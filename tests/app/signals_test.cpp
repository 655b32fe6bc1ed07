// Ctrl+C and SIGTERM end the real program in order from whatever it is doing: while it starts,
// while it runs, with the file dialog open, with a start-up box shown and with the information
// box. Files of a killed run are removed by the next start, and nothing else is.
#include <sys/stat.h>

#include <filesystem>

#include "tests/app/running_program.h"
#include "tests/support/signal_handlers.h"
#include "tests/support/state_ceiling.h"

namespace {
using namespace xvfb;
using test_support::kStateCeiling;

std::string describe(int status) {
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  return "wait status " + std::to_string(status);
}

enum class State { StartBegun, StartWaits, Running, FileDialog, Box, InfoBox };

struct Case {
  const char* name;
  State state;
  int signal;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class SignalsTest : public RunningProgram {
 protected:
  // Brings a fresh program into the state.
  void enter(State state) {
    switch (state) {
      case State::StartBegun:
        // As soon as its handlers are in place: before its windows and its files.
        ASSERT_NO_FATAL_FAILURE(begin());
        ASSERT_TRUE(eventually([&] { return test_support::catchesTerminationSignals(pid_); }, kStateCeiling, 2ms))
            << "no handlers";
        return;
      case State::StartWaits:
        // Its windows have just come up: the music's one-second wait and the video's two are on.
        ASSERT_NO_FATAL_FAILURE(start());
        return;
      case State::Running:
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_TRUE(eventually([&] { return folder_.tempFiles().size() == 2; }, kStateCeiling)) << "no track and video files";
        std::this_thread::sleep_for(2s);  // past the video's start over
        return;
      case State::FileDialog:
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_NO_FATAL_FAILURE(showControlWindow());
        click(screenX(570 + 50), screenY(520 + 12));  // "загрузка mp3"
        ASSERT_TRUE(waitForWindow(pid_, "Open Dialog")) << "no file dialog";
        return;
      case State::Box:
        // An audio driver that cannot open: the start shows its box and waits for it.
        ASSERT_NO_FATAL_FAILURE(begin({"SDL_AUDIODRIVER=mirelvaxto-no-such-driver"}));
        ASSERT_TRUE(waitForWindow(pid_, "Error")) << "no box";
        return;
      case State::InfoBox:
        // "/ih": the information box alone, nothing built.
        pid_ = launch({MIRELVAXTO_EXE, "/ih"}, {"TMPDIR=" + folder_.tmp()});
        ASSERT_GT(pid_, 0);
        ASSERT_TRUE(waitForWindow(pid_, "ZoZor Info")) << "no information box";
        return;
    }
  }

  // The program's end after a signal: its wait status, within the limit.
  std::optional<int> ended(std::chrono::milliseconds limit) {
    const std::optional<int> status = waitStatus(pid_, limit);
    if (status) pid_ = -1;
    return status;
  }
};

class SignalInStateTest : public SignalsTest, public ::testing::WithParamInterface<Case> {};

TEST_P(SignalInStateTest, EndsInOrderWithItsStatusAndNoFileLeft) {
  const Case c = GetParam();
  ASSERT_NO_FATAL_FAILURE(enter(c.state));
  ASSERT_EQ(kill(pid_, c.signal), 0);
  const std::optional<int> status = ended(10s);
  ASSERT_TRUE(status) << "still running 10 s after the signal";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 128 + c.signal) << describe(*status);
  EXPECT_EQ(folder_.tempFiles(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(States, SignalInStateTest,
                         ::testing::Values(Case{"StartBegun_SIGINT", State::StartBegun, SIGINT},
                                           Case{"StartBegun_SIGTERM", State::StartBegun, SIGTERM},
                                           Case{"StartWaits_SIGINT", State::StartWaits, SIGINT},
                                           Case{"StartWaits_SIGTERM", State::StartWaits, SIGTERM},
                                           Case{"Running_SIGINT", State::Running, SIGINT},
                                           Case{"Running_SIGTERM", State::Running, SIGTERM},
                                           Case{"FileDialog_SIGINT", State::FileDialog, SIGINT},
                                           Case{"FileDialog_SIGTERM", State::FileDialog, SIGTERM},
                                           Case{"Box_SIGINT", State::Box, SIGINT},
                                           Case{"Box_SIGTERM", State::Box, SIGTERM},
                                           Case{"InfoBox_SIGINT", State::InfoBox, SIGINT},
                                           Case{"InfoBox_SIGTERM", State::InfoBox, SIGTERM}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// More signals while the close runs change nothing: the first one's status, no file left.
TEST_F(SignalsTest, FurtherSignalsDuringTheCloseChangeNothing) {
  ASSERT_NO_FATAL_FAILURE(enter(State::Running));
  ASSERT_EQ(kill(pid_, SIGTERM), 0);
  for (int i = 0; i < 20; ++i) {
    std::this_thread::sleep_for(5ms);
    kill(pid_, i % 2 ? SIGTERM : SIGINT);
  }
  const std::optional<int> status = ended(10s);
  ASSERT_TRUE(status) << "still running 10 s after the signals";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 143) << describe(*status);
  EXPECT_EQ(folder_.tempFiles(), std::vector<std::string>{});
}

// A killed run leaves its track and video behind; the next start removes exactly those. A file of
// the same form whose process lives (this test's), and one of another form stay.
TEST_F(SignalsTest, TheNextStartRemovesTheFilesOfAKilledRun) {
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_TRUE(eventually([&] { return folder_.tempFiles().size() == 2; }, kStateCeiling)) << "no track and video files";
  const pid_t killed = pid_;
  ASSERT_EQ(kill(killed, SIGKILL), 0);
  ASSERT_TRUE(ended(10s));
  std::vector<std::string> left = folder_.tempFiles();
  ASSERT_EQ(left.size(), 2u);
  // tmp<pid>_<6>mp3 and tmp2<pid>_<6>avi: the killed process's id is in both names.
  if (left[0].ends_with("avi")) std::swap(left[0], left[1]);
  EXPECT_TRUE(left[0].starts_with("tmp" + std::to_string(killed) + "_") && left[0].ends_with("mp3")) << left[0];
  EXPECT_TRUE(left[1].starts_with("tmp2" + std::to_string(killed) + "_") && left[1].ends_with("avi")) << left[1];

  const std::string live = "tmp" + std::to_string(getpid()) + "_AbCd12mp3";
  const std::string other = "notes.txt";
  ASSERT_TRUE(test_support::writeFile(folder_.tmp() + "/" + live, std::vector<std::uint8_t>{1, 2, 3}));
  ASSERT_TRUE(test_support::writeFile(folder_.tmp() + "/" + other, std::vector<std::uint8_t>{4}));

  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_TRUE(eventually([&] { return folder_.tempFiles().size() == 4; }, kStateCeiling));
  for (const std::string& name : left) EXPECT_FALSE(fs::exists(folder_.tmp() + "/" + name)) << name;
  ASSERT_EQ(kill(pid_, SIGTERM), 0);
  const std::optional<int> status = ended(10s);
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 143) << describe(*status);
  std::vector<std::string> kept = folder_.tempFiles();
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{other, live}));
}

}  // namespace
