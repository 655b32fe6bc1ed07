// Ctrl+C and SIGTERM end the real program's run in order: the loop returns 130 or 143, the scheme
// is destroyed, the process exits with that code and no temporary file is left behind.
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
    if (posix_spawn(&pid_, MIRELVAXTO_TERMINATION_HELPER, &actions, nullptr, argv, envp.data()) != 0) pid_ = -1;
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

class TerminationTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/mirel-termination-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_;
};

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

INSTANTIATE_TEST_SUITE_P(Signals, TerminationTest, ::testing::Values(SIGINT, SIGTERM),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(info.param == SIGINT ? "SIGINT" : "SIGTERM");
                         });

}  // namespace
