/*
 * Checks the runtime's font height, path and resource stream helpers, and the platform's memory
 * stream beneath them. Expected paths are put together from the platform's own folder functions,
 * so no folder of a particular machine is written into the tests. Each test sets up what it needs;
 * the resource test installs a table of its own through a scoped object.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/core/folders.h"
#include "platform/core/resources.h"
#include "platform/core/stream.h"
#include "platform/gfx/fonts.h"
#include "runtime/runtime.h"
#include "runtime/view_stream.h"
#include "tests/support/scoped_resources.h"

namespace {

// The character heights at the usual screen resolutions: points * dpi / 72 to the nearest pixel,
// negated.
TEST(Helpers, FontHeightFollowsTheScreenResolution) {
  // For example, 8 points at 96 dpi is 10.67, hence -11, and 10 points is 13.33, hence -13.
  const struct {
    int dpi, points, height;
  } rows[] = {
      {72, 8, -8},    {72, 10, -10},  {72, 12, -12},  {72, 36, -36},  {96, 8, -11},   {96, 9, -12},
      {96, 10, -13},  {96, 12, -16},  {96, 20, -27},  {96, 36, -48},  {120, 8, -13},  {120, 10, -17},
      {120, 12, -20}, {120, 36, -60}, {144, 8, -16},  {144, 10, -20}, {144, 12, -24}, {144, 36, -72},
      {192, 8, -21},  {192, 10, -27}, {192, 12, -32}, {192, 36, -96},
  };
  const int dpi = platform::screenDpiY();
  // Only rows for the running screen's dpi can be compared; the count makes a screen without rows,
  // say 110 dpi, fail instead of passing with nothing checked.
  int checked = 0;
  for (const auto& r : rows) {
    if (r.dpi != dpi) continue;
    EXPECT_EQ(FontHeight(r.points), r.height) << r.points << " points at " << dpi << " dpi";
    ++checked;
  }
  EXPECT_GT(checked, 0) << "no expected heights for a screen of " << dpi << " dpi";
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
  // The invocation name may carry a directory, so only its last part is looked up.
  EXPECT_TRUE(std::filesystem::exists(folder + std::filesystem::path(program_invocation_name).filename().string()));
  EXPECT_EQ(FullPath("pic.jpg"), folder + "pic.jpg");
  EXPECT_EQ(FullPath("%tmpdir%pic.jpg"), platform::temporaryFolder() + "pic.jpg");
  EXPECT_EQ(FullPath("/home/u/pic.jpg"), "/home/u/pic.jpg");
}

TEST(Helpers, ResourceViewStream) {
  static const std::uint8_t bytes[] = {1, 2, 3, 4};
  static const platform::ResourceEntry table[] = {
      {"STREAM9", platform::kResourceData, bytes, sizeof bytes},
      {"PICTURE", platform::kResourceBitmap, bytes, 2},
  };
  const test_support::ScopedResources installed(table);
  auto s = ResourceViewStream("STREAM9");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->size(), 4);
  EXPECT_EQ(s->position(), 0);
  EXPECT_EQ(s->bytes().data(), bytes);  // the resource's own bytes, no copy
  // An unknown name gives an empty stream, not null.
  EXPECT_EQ(ResourceViewStream("NOSUCH")->size(), 0);
  EXPECT_EQ(ResourceViewStream("PICTURE")->size(), 0);  // only data resources are streams
  EXPECT_EQ(ResourceViewStream("stream9")->size(), 0);
}

TEST(Helpers, MemoryStreamReadWriteSeek) {
  platform::MemoryStream s;
  EXPECT_EQ(s.write("abcdef", 6), 6u);
  s.seek(2);
  char buf[8] = {};
  // From position 2 of 6 only four bytes remain of the eight asked for; the zeroed buffer supplies
  // the terminator EXPECT_STREQ needs.
  EXPECT_EQ(s.read(buf, 8), 4u);
  EXPECT_STREQ(buf, "cdef");
  // Seeks past either end are clamped: -5 gives 0, 99 gives 6.
  s.seek(-5);
  EXPECT_EQ(s.position(), 0);
  s.seek(99);
  EXPECT_EQ(s.position(), 6);
  EXPECT_EQ(s.read(buf, 1), 0u);
}

}  // namespace
