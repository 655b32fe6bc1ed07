// Ctrl+C and SIGTERM end the real program's run in order, also when they come at its very start:
// the loop returns 130 or 143, the scheme is destroyed, the process exits with that code and no
// temporary file is left behind. A reader of its output that has gone does not kill it.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/signal_handlers.h"

extern char** environ;

namespace {

// The helper program running with its stdout on a pipe we read line by line.
class Helper {
 public:
  explicit Helper(const std::string& tmpdir) {
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // The helper starts with SIGPIPE's default action, as from a shell, whatever this process does
    // with it: only the program's own setup may ignore it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    std::vector<std::string> env = {"TMPDIR=" + tmpdir, "QT_QPA_PLATFORM=offscreen"};
    for (char** e = environ; *e; ++e) {
      const std::string entry(*e);
      if (entry.rfind("TMPDIR=", 0) != 0 && entry.rfind("QT_QPA_PLATFORM=", 0) != 0) env.push_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    char name[] = "termination_helper";
    char* argv[] = {name, nullptr};
    if (posix_spawn(&pid_, MIRELVAXTO_TERMINATION_HELPER, &actions, &attributes, argv, envp.data()) != 0) pid_ = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    output_ = fdopen(out[0], "r");
  }
  ~Helper() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (output_) fclose(output_);
  }

  bool started() const { return pid_ > 0 && output_; }
  // The next line without its line end; empty at the end of the output.
  std::string line() {
    char buffer[4096];
    if (!output_ || !fgets(buffer, sizeof buffer, output_)) return {};
    std::string s(buffer);
    if (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
  }
  void signal(int sig) { kill(pid_, sig); }
  // True once the helper has handlers of its own for SIGINT and SIGTERM.
  bool catchesTerminationSignals() const { return test_support::catchesTerminationSignals(pid_); }
  // Stops reading: the helper's next line goes to a pipe without a reader.
  void closeOutput() {
    if (output_) fclose(output_);
    output_ = nullptr;
  }
  // The process's wait status once it has ended.
  int wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }

 private:
  pid_t pid_ = -1;
  FILE* output_ = nullptr;
};

class TempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/mirel-termination-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_;
};

class TerminationTest : public TempFolderTest, public ::testing::WithParamInterface<int> {};

TEST_P(TerminationTest, SignalEndsTheRunInOrderAndLeavesNoTemporaryFile) {
  const int sig = GetParam();
  Helper helper(dir_);
  ASSERT_TRUE(helper.started());
  std::vector<std::string> made;
  for (int i = 0; i < 2; ++i) {
    const std::string l = helper.line();
    ASSERT_EQ(l.rfind("made " + dir_ + "/tmp", 0), 0u) << l;
    made.push_back(l.substr(5));
    EXPECT_TRUE(std::filesystem::is_regular_file(made.back())) << made.back();
  }
  ASSERT_EQ(helper.line(), "running");  // the loop runs

  helper.signal(sig);
  EXPECT_EQ(helper.line(), "closed");     // the main form closed as the user closes it
  EXPECT_EQ(helper.line(), "destroyed");  // the scheme went the normal way
  EXPECT_EQ(helper.line(), "");
  const int status = helper.wait();
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 128 + sig);
  for (const std::string& path : made) EXPECT_FALSE(std::filesystem::exists(path)) << path;
  // Nothing else of ours either (Qt may leave its runtime folder there).
  for (const auto& entry : std::filesystem::directory_iterator(dir_))
    EXPECT_TRUE(entry.is_directory()) << entry.path();
}

// A signal at the very start, as soon as the handlers are in place (before the application object
// and the scheme): the start still completes, and the run then ends at once in the same order.
TEST_P(TerminationTest, SignalAtTheStartEndsTheRunInOrder) {
  const int sig = GetParam();
  Helper helper(dir_);
  ASSERT_TRUE(helper.started());
  for (int i = 0; i < 20000 && !helper.catchesTerminationSignals(); ++i) usleep(500);
  ASSERT_TRUE(helper.catchesTerminationSignals());
  helper.signal(sig);
  std::vector<std::string> lines, made;
  for (std::string l = helper.line(); !l.empty(); l = helper.line()) {
    if (l.rfind("made ", 0) == 0) made.push_back(l.substr(5));
    else lines.push_back(l);
  }
  EXPECT_EQ(made.size(), 2u);
  // "running" is posted before the loop, which the signal ends: it may or may not come first.
  std::erase(lines, "running");
  EXPECT_EQ(lines, (std::vector<std::string>{"closed", "destroyed"}));
  const int status = helper.wait();
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 128 + sig);
  for (const std::string& path : made) EXPECT_FALSE(std::filesystem::exists(path)) << path;
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminationTest, ::testing::Values(SIGINT, SIGTERM),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(info.param == SIGINT ? "SIGINT" : "SIGTERM");
                         });

// The reader of the program's output has gone: the program's writes fail instead of killing it
// (SIGPIPE is ignored), so the close after SIGTERM still runs to its end.
TEST_F(TempFolderTest, AWriteToAPipeWithoutReaderDoesNotEndTheProgram) {
  Helper helper(dir_);
  ASSERT_TRUE(helper.started());
  std::vector<std::string> made;
  for (int i = 0; i < 2; ++i) made.push_back(helper.line().substr(5));
  ASSERT_EQ(helper.line(), "running");
  helper.closeOutput();

  helper.signal(SIGTERM);  // the helper then reports "closed" and "destroyed" into the broken pipe
  const int status = helper.wait();
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 143);
  for (const std::string& path : made) EXPECT_FALSE(std::filesystem::exists(path)) << path;
}

}  // namespace
