// The temporary-file stream: what it writes, under which name and permissions, and when the file
// goes again.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "elements/media/THITempFileStream.h"
#include "platform/core/stream.h"
#include "platform/core/temp_files.h"
#include "runtime/runtime.h"
#include "runtime/view_stream.h"
#include "tests/media/sound_fixtures.h"
#include "tests/support/probes.h"
#include "tests/support/scoped_resources.h"

namespace {

using sound_fixtures::readBytes;
using sound_fixtures::ScopedTmpdir;
namespace fs = std::filesystem;

// The cast keeps the value modulo 256. The step of 7 alone would repeat every 256 bytes, so i /
// 251 shifts it: with seed 3, byte 0 is 3 but byte 256 is 4. A copy that repeats, drops or swaps a
// buffer-sized chunk therefore fails the comparison.
std::vector<std::uint8_t> pattern(std::size_t n, std::uint8_t seed) {
  std::vector<std::uint8_t> out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(seed + i * 7 + i / 251);
  return out;
}

// Member order matters. dir is built before Track and destroyed after it, so the folder still
// exists when Track removes its file. Created is declared last, yet the constructor body may take
// its address because members are initialised before the body runs.
class TempFileStreamTest : public probes::GateTest {
 protected:
  TempFileStreamTest() {
    Track.Prefix = "tmp";
    Track.Extension = "mp3";
    Track.onCreate = probes::toRecorder(&Created);
  }
  void create(TData value = TData{}) { probes::send<&THITempFileStream::doCreate>(Track, value); }
  // Asks the element itself through its FileName point, which fills v. The result is empty while
  // there is no file.
  std::string fileName() {
    TData v;
    Track.FileName(v, 0);
    return v.Text.str();
  }

  ScopedTmpdir dir;
  THITempFileStream Track;
  probes::Recorder Created{"created"};
};

TEST_F(TempFileStreamTest, WritesTheWholeStreamToANewOwnerOnlyFileNamedPrefixUniqueExtension) {
  // Bigger than the copy's buffer, and read from wherever it was left: the source is rewound.
  const std::vector<std::uint8_t> bytes = pattern(200000, 3);
  // A ViewStream refers to bytes it does not own, so the vector has to outlive each create() that
  // reads it.
  Track.FStream = std::make_unique<ViewStream>(bytes);
  Track.FStream->seek(12345);
  create();

  ASSERT_EQ(Created.count(), 1u);
  const std::string path = Created.last().Text.str();
  EXPECT_EQ(fileName(), path);
  EXPECT_EQ(fs::path(path).parent_path(), fs::path(dir.path()));
  EXPECT_TRUE(sound_fixtures::isTempName(fs::path(path).filename().string(), "tmp", "mp3")) << path;
  struct stat st {};
  // lstat does not follow a symbolic link, so a link in place of the file would fail the S_ISREG
  // check.
  ASSERT_EQ(::lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(readBytes(path), bytes);
}

TEST_F(TempFileStreamTest, EachWriteReplacesThePreviousFileUnderANewName) {
  const std::vector<std::uint8_t> bytes = pattern(1000, 9);
  Track.FStream = std::make_unique<ViewStream>(bytes);
  create();
  create();
  create();
  ASSERT_EQ(Created.count(), 3u);
  EXPECT_NE(Created.Calls[0].value.Text, Created.Calls[1].value.Text);
  EXPECT_NE(Created.Calls[1].value.Text, Created.Calls[2].value.Text);
  // Exactly one entry, the current name, proves that the two earlier files are gone.
  EXPECT_EQ(dir.entries(), std::vector<std::string>{fs::path(fileName()).filename().string()});
}

TEST_F(TempFileStreamTest, ThePropertyWinsOverTheEventsStreamWhichServesWhenItIsUnset) {
  // Different seeds and lengths show which of the two sources was written.
  const std::vector<std::uint8_t> own = pattern(100, 1), given = pattern(300, 2);
  platform::MemoryStream event(given);
  create(StreamData(&event));  // no property: the event's stream
  ASSERT_EQ(Created.count(), 1u);
  EXPECT_EQ(readBytes(fileName()), given);

  Track.FStream = std::make_unique<ViewStream>(own);
  // The event still carries its stream here, so this checks precedence and not merely that the
  // property works.
  create(StreamData(&event));
  ASSERT_EQ(Created.count(), 2u);
  EXPECT_EQ(readBytes(fileName()), own);
}

TEST_F(TempFileStreamTest, NoStreamOrAnEmptyOneWritesNothingAndKeepsTheFileThere) {
  create();  // none at all
  EXPECT_EQ(Created.count(), 0u);
  EXPECT_TRUE(dir.entries().empty());

  const std::vector<std::uint8_t> bytes = pattern(10, 4);
  Track.FStream = std::make_unique<ViewStream>(bytes);
  create();
  const std::string first = fileName();
  // The property is set but has zero bytes, a different case from the unset property above.
  Track.FStream = std::make_unique<ViewStream>(std::span<const std::uint8_t>());
  create();
  EXPECT_EQ(Created.count(), 1u);
  EXPECT_EQ(fileName(), first);
  EXPECT_TRUE(fs::exists(first)) << "an empty source does not delete the earlier file";
}

TEST_F(TempFileStreamTest, DeleteRemovesTheFileAndForgetsItsNameAndIsHarmlessAgain) {
  const std::vector<std::uint8_t> bytes = pattern(10, 5);
  Track.FStream = std::make_unique<ViewStream>(bytes);
  create();
  // Taken before the delete, because the element no longer knows the name afterwards.
  const std::string path = fileName();
  probes::send<&THITempFileStream::doDelete>(Track, TData{});
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(fileName(), "");
  probes::send<&THITempFileStream::doDelete>(Track, TData{});
  EXPECT_TRUE(dir.entries().empty());
}

TEST_F(TempFileStreamTest, TheElementTakesItsFileAlongWhenItGoes) {
  const std::vector<std::uint8_t> bytes = pattern(10, 6);
  std::string path;
  {
    // A local element, since the fixture's Track outlives the test body and its destruction could
    // not be observed here.
    THITempFileStream track;
    track.Prefix = "tmp";
    track.Extension = "avi";
    track.FStream = std::make_unique<ViewStream>(bytes);
    probes::send<&THITempFileStream::doCreate>(track, TData{});
    TData v;
    track.FileName(v, 0);
    path = v.Text.str();
    // Without this check the final one would also pass for a file that was never created.
    ASSERT_TRUE(fs::exists(path));
    EXPECT_EQ(path.substr(path.size() - 3), "avi");
  }
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(TempFileStreamTest, AFolderThatCannotTakeTheFileFiresNothing) {
  const std::vector<std::uint8_t> bytes = pattern(10, 7);
  Track.FStream = std::make_unique<ViewStream>(bytes);
  // Track already exists at this point, so the test relies on the folder being looked up at each
  // create. The subfolder is never made, so no file can be opened in it.
  setenv("TMPDIR", (dir.path() + "/missing").c_str(), 1);
  create();
  EXPECT_EQ(Created.count(), 0u);
  EXPECT_EQ(fileName(), "");
}

TEST_F(TempFileStreamTest, TheBuiltInTrackStreamIsAViewOfTheEmbeddedBytes) {
  static const std::uint8_t kBlob[] = {'I', 'D', '3', 4, 0, 0, 1, 2, 3};
  const platform::ResourceEntry table[] = {{"STREAM0", platform::kResourceData, kBlob, sizeof kBlob}};
  std::unique_ptr<ViewStream> view;
  {
    // The table is registered only within this block. The view is checked after it ends, and stays
    // valid because kBlob is static.
    const test_support::ScopedResources resources(table);
    view = ResourceViewStream("STREAM0");
  }
  EXPECT_EQ(view->bytes().data(), kBlob) << "a view, not a copy";
  EXPECT_EQ(view->size(), static_cast<std::int64_t>(sizeof kBlob));
  // An unknown name yields an empty stream and not a null pointer, so the result can be
  // dereferenced directly.
  EXPECT_EQ(ResourceViewStream("STREAM9")->size(), 0);
}

}  // namespace
