#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/core/folders.h"
#include "platform/core/resources.h"
#include "platform/core/stream.h"
#include "platform/gfx/fonts.h"
#include "runtime/runtime.h"
#include "tests/support/scoped_resources.h"

namespace {

TEST(Helpers, FontHeightFollowsTheScreenResolution) {
  const int dpi = platform::screenDpiY();
  for (int size : {8, 10, 12, 36}) EXPECT_EQ(FontHeight(size), (size * dpi + 36) / -72) << size;
  if (dpi == 96) {
    EXPECT_EQ(FontHeight(8), -11);
    EXPECT_EQ(FontHeight(10), -13);
  }
}

TEST(Helpers, ExpandPathReplacesPlaceholdersCaseExactly) {
  const std::string tmp = platform::temporaryFolder();
  ASSERT_FALSE(tmp.empty());
  EXPECT_EQ(tmp.back(), '/');
  EXPECT_EQ(ExpandPath("%tmpdir%a.mp3"), tmp + "a.mp3");
  EXPECT_EQ(ExpandPath("%tmpdir%x%tmpdir%"), tmp + "x" + tmp);
  EXPECT_EQ(ExpandPath("%TMPDIR%a"), "%TMPDIR%a");
  EXPECT_EQ(ExpandPath("%windir%w"), platform::systemDataFolder() + "w");
  EXPECT_EQ(ExpandPath("%sysdir%s"), platform::systemLibraryFolder() + "s");
}

TEST(Helpers, FullPathPutsBareNamesInTheProgramFolder) {
  const std::string folder = platform::programFolder();
  EXPECT_EQ(folder.back(), '/');
  EXPECT_TRUE(std::filesystem::exists(folder + std::filesystem::path(program_invocation_name).filename().string()));
  EXPECT_EQ(FullPath("pic.jpg"), folder + "pic.jpg");
  EXPECT_EQ(FullPath("%tmpdir%pic.jpg"), platform::temporaryFolder() + "pic.jpg");
  EXPECT_EQ(FullPath("/home/u/pic.jpg"), "/home/u/pic.jpg");
}

TEST(Helpers, LoadResourceStream) {
  static const std::uint8_t bytes[] = {1, 2, 3, 4};
  static const platform::ResourceEntry table[] = {
      {"STREAM9", platform::kResourceData, bytes, sizeof bytes},
      {"PICTURE", platform::kResourceBitmap, bytes, 2},
  };
  const test_support::ScopedResources installed(table);
  auto s = LoadResourceStream("STREAM9");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->size(), 4);
  EXPECT_EQ(s->position(), 0);
  EXPECT_EQ(s->bytes(), (std::vector<std::uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(LoadResourceStream("NOSUCH")->size(), 0);
  EXPECT_EQ(LoadResourceStream("PICTURE")->size(), 0);  // only data resources are streams
  EXPECT_EQ(LoadResourceStream("stream9")->size(), 0);
}

TEST(Helpers, MemoryStreamReadWriteSeek) {
  platform::MemoryStream s;
  EXPECT_EQ(s.write("abcdef", 6), 6u);
  s.seek(2);
  char buf[8] = {};
  EXPECT_EQ(s.read(buf, 8), 4u);
  EXPECT_STREQ(buf, "cdef");
  s.seek(-5);
  EXPECT_EQ(s.position(), 0);
  s.seek(99);
  EXPECT_EQ(s.position(), 6);
  EXPECT_EQ(s.read(buf, 1), 0u);
}

}  // namespace
