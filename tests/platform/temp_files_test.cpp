// Temporary files: their names and folder, exclusive owner-only creation that never follows a
// symbolic link, and removal one by one and all at once.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/internal/temp_names.h"
#include "platform/core/temp_files.h"

namespace fs = std::filesystem;

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// This process's id and an underscore: what every name made here carries after its prefix.
std::string owned() { return std::to_string(getpid()) + "_"; }

// <prefix>, our process id, "_", six letters or digits, <extension>.
bool hasNameForm(const std::string& path, const std::string& prefix, const std::string& extension) {
  const std::string name = fs::path(path).filename().string();
  const std::string head = prefix + owned();
  if (name.size() != head.size() + 6 + extension.size()) return false;
  if (name.compare(0, head.size(), head) != 0 || name.compare(head.size() + 6, extension.size(), extension) != 0)
    return false;
  return std::all_of(name.begin() + static_cast<long>(head.size()), name.begin() + static_cast<long>(head.size() + 6),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

std::span<const std::uint8_t> bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Each test runs with TMPDIR on a fresh folder of its own, and puts the environment back.
class TempFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("TMPDIR")) oldTmpdir_ = old;
    char pattern[] = "/tmp/mirel-tempfiles-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    setenv("TMPDIR", dir_.c_str(), 1);
  }
  void TearDown() override {
    platform::setTempNameSource(nullptr);
    platform::removeAllTempFiles();
    if (oldTmpdir_) setenv("TMPDIR", oldTmpdir_->c_str(), 1); else unsetenv("TMPDIR");
    fs::remove_all(dir_);
  }

  // The names the next calls will use, in order.
  void nameSequence(std::vector<std::string> names) {
    platform::setTempNameSource([names, i = std::size_t{0}]() mutable {
      return i < names.size() ? names[i++] : std::string("overrun");
    });
  }

  std::string dir_;
  std::optional<std::string> oldTmpdir_;
};

TEST_F(TempFilesTest, NameFolderContentsAndMode) {
  const mode_t oldMask = umask(0);  // the mode must not depend on a permissive umask
  const std::string path = platform::createTempFile("tmp", "mp3", bytes("ID3 and more"));
  umask(oldMask);
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(fs::path(path).parent_path(), fs::path(dir_));
  EXPECT_TRUE(hasNameForm(path, "tmp", "mp3")) << path;
  EXPECT_EQ(readFile(path), "ID3 and more");
  struct stat st {};
  ASSERT_EQ(lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(st.st_uid, geteuid());

  // Another call, another name; an empty prefix and extension are allowed.
  const std::string second = platform::createTempFile("tmp", "mp3", bytes(""));
  EXPECT_NE(second, path);
  const std::string bare = platform::createTempFile("", "", bytes("x"));
  EXPECT_TRUE(hasNameForm(bare, "", "")) << bare;
}

TEST_F(TempFilesTest, TempFolderFollowsTmpdir) {
  struct Case {
    const char* tmpdir;  // nullptr: unset
    const char* folder;
  };
  for (const Case& c : {Case{"/var/tmp", "/var/tmp"}, Case{"/var/tmp/", "/var/tmp"}, Case{"", "/tmp"},
                        Case{nullptr, "/tmp"}}) {
    SCOPED_TRACE(c.tmpdir ? c.tmpdir : "(unset)");
    if (c.tmpdir) setenv("TMPDIR", c.tmpdir, 1); else unsetenv("TMPDIR");
    EXPECT_EQ(platform::tempFolder(), c.folder);
  }
}

// Whatever already stands under a name (a symbolic link to a file elsewhere, a dangling link, a
// file of someone else) is left alone and the next name is taken.
TEST_F(TempFilesTest, ExistingEntriesAreNeverOpened) {
  const fs::path victim = fs::path(dir_) / "victim";
  std::ofstream(victim) << "keep me";
  const fs::path link = fs::path(dir_) / ("tmp" + owned() + "LINK01mp3");
  const fs::path dangling = fs::path(dir_) / ("tmp" + owned() + "DANGLEmp3");
  const fs::path taken = fs::path(dir_) / ("tmp" + owned() + "TAKEN1mp3");
  fs::create_symlink(victim, link);
  fs::create_symlink(fs::path(dir_) / "nowhere", dangling);
  std::ofstream(taken) << "theirs";
  nameSequence({"LINK01", "DANGLE", "TAKEN1", "FREE01"});

  const std::string path = platform::createTempFile("tmp", "mp3", bytes("ours"));
  EXPECT_EQ(path, (fs::path(dir_) / ("tmp" + owned() + "FREE01mp3")).string());
  EXPECT_EQ(readFile(path), "ours");
  EXPECT_EQ(readFile(victim), "keep me");
  EXPECT_FALSE(fs::exists(fs::path(dir_) / "nowhere"));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(readFile(taken.string()), "theirs");

  // Removing everything ours removes none of theirs.
  platform::removeAllTempFiles();
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_TRUE(fs::is_symlink(dangling));
  EXPECT_EQ(readFile(taken.string()), "theirs");
  EXPECT_EQ(readFile(victim), "keep me");
}

TEST_F(TempFilesTest, FailuresGiveNoNameAndLeaveNoFile) {
  // Every name taken: it gives up instead of looping for ever.
  const std::string same = "tmp" + owned() + "SAME01mp3";
  std::ofstream(fs::path(dir_) / same) << "theirs";
  platform::setTempNameSource([] { return std::string("SAME01"); });
  EXPECT_EQ(platform::createTempFile("tmp", "mp3", bytes("x")), "");
  platform::setTempNameSource(nullptr);

  // The writer fails: the half-written file goes.
  EXPECT_EQ(platform::createTempFile("tmp", "mp3",
                                     [](int fd) {
                                       EXPECT_EQ(write(fd, "half", 4), 4);
                                       return false;
                                     }),
            "");
  // A folder that is not there.
  setenv("TMPDIR", (dir_ + "/missing").c_str(), 1);
  EXPECT_EQ(platform::createTempFile("tmp", "mp3", bytes("x")), "");

  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir_)) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{same});
}

TEST_F(TempFilesTest, RemovingOneAndAll) {
  const std::string a = platform::createTempFile("tmp", "mp3", bytes("a"));
  const std::string b = platform::createTempFile("tmp", "avi", bytes("b"));
  const std::string c = platform::createTempFile("tmp", "mp3", bytes("c"));
  ASSERT_FALSE(a.empty() || b.empty() || c.empty());

  EXPECT_TRUE(platform::removeTempFile(a));
  EXPECT_FALSE(fs::exists(a));
  EXPECT_FALSE(platform::removeTempFile(a));  // not there any more

  // A file not made here is not ours to remove, even when asked by name.
  const std::string foreign = dir_ + "/foreign.mp3";
  std::ofstream(foreign) << "theirs";
  EXPECT_FALSE(platform::removeTempFile(foreign));
  EXPECT_TRUE(fs::exists(foreign));

  // A file someone else deleted meanwhile: reported as not there, and forgotten.
  fs::remove(c);
  EXPECT_FALSE(platform::removeTempFile(c));

  platform::removeAllTempFiles();
  EXPECT_FALSE(fs::exists(b));
  EXPECT_TRUE(fs::exists(foreign));
  EXPECT_FALSE(platform::removeTempFile(b));  // forgotten too

  // The registry starts over: a file made afterwards is removed by the next call.
  const std::string d = platform::createTempFile("tmp", "mp3", bytes("d"));
  platform::removeAllTempFiles();
  EXPECT_FALSE(fs::exists(d));
}

}  // namespace

namespace {

// The id of a process that has ended and been waited for: no process has it now.
pid_t endedProcessId() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

}  // namespace

// What a killed run leaves is removed at the next start: only plain files of this user named by
// the program's own pattern whose process has ended. Links, folders, live processes' files, other
// users' files and every name of another form stay.
TEST_F(TempFilesTest, StaleFilesOfEndedProcessesAreRemoved) {
  const std::string dead = std::to_string(endedProcessId());
  const std::string self = std::to_string(getpid()), parent = std::to_string(getppid());
  const platform::TempFileKind kinds[] = {{"tmp", "mp3"}, {"tmp2", "avi"}};
  const fs::path victim = fs::path(dir_) / "victim";
  std::ofstream(victim) << "keep me";

  enum Type { kFile, kLink, kFolder, kOtherUsersFile };
  struct Entry {
    std::string name;
    Type type;
    bool removed;
  };
  std::vector<Entry> entries = {
      {"tmp" + dead + "_Ab3dE9mp3", kFile, true},     // an ended run's track
      {"tmp2" + dead + "_zZ09xYavi", kFile, true},    // and its video
      {"tmp" + self + "_Ab3dE9mp3", kFile, false},    // ours: this process lives
      {"tmp2" + parent + "_Ab3dE9avi", kFile, false}, // a live process's
      {"tmp" + dead + "_Ab3dE9txt", kFile, false},    // another extension
      {"xtmp" + dead + "_Ab3dE9mp3", kFile, false},   // another prefix
      {"tmp" + dead + "_Ab3dEmp3", kFile, false},     // five random characters
      {"tmp" + dead + "_Ab3dE9Xmp3", kFile, false},   // seven
      {"tmp" + dead + "_Ab-dE9mp3", kFile, false},    // not a letter or digit
      {"tmp" + dead + "Ab3dE9mp3", kFile, false},     // no underscore
      {"tmp_Ab3dE9mp3", kFile, false},                // no process id
      {"tmp0" + dead + "_Ab3dE9mp3", kFile, false},   // a leading zero
      {"tmp99999999999_Ab3dE9mp3", kFile, false},     // beyond any process id
      {"tmp" + dead + "_Ab3dE9mp3.bak", kFile, false},
      {"tmp" + dead + "_Link01mp3", kLink, false},    // a link with a matching name, to the victim
      {"tmp2" + dead + "_Fold01avi", kFolder, false},
  };
  // Another user's file needs root to make.
  if (geteuid() == 0) entries.push_back({"tmp" + dead + "_Other1mp3", kOtherUsersFile, false});
  for (const Entry& e : entries) {
    const fs::path path = fs::path(dir_) / e.name;
    switch (e.type) {
      case kFile: std::ofstream(path) << "left"; break;
      case kLink: fs::create_symlink(victim, path); break;
      case kFolder: fs::create_directory(path); break;
      case kOtherUsersFile:
        std::ofstream(path) << "theirs";
        ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
        break;
    }
  }

  EXPECT_EQ(platform::removeStaleTempFiles(kinds), 2);
  for (const Entry& e : entries) {
    struct stat st {};
    EXPECT_EQ(lstat((fs::path(dir_) / e.name).c_str(), &st) != 0, e.removed) << e.name;
  }
  EXPECT_EQ(readFile(victim.string()), "keep me");

  // Nothing left to remove the second time; a folder that is not there is no error.
  EXPECT_EQ(platform::removeStaleTempFiles(kinds), 0);
  setenv("TMPDIR", (dir_ + "/missing").c_str(), 1);
  EXPECT_EQ(platform::removeStaleTempFiles(kinds), 0);
}
