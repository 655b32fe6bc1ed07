// The table of embedded files: every name the program asks for, with the bytes of the committed
// media, reached through ResourceViewStream and the icon reader as the program reaches them.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/core/resources.h"
#include "platform/core/stream.h"
#include "resources/embedded.h"
#include "runtime/view_stream.h"
#include "tests/support/scoped_resources.h"

namespace {

// gtest builds a new fixture for each test, so the embedded table is handed to ScopedResources
// before a body runs, and that object lives until the body has ended.
class EmbeddedResources : public ::testing::Test {
 protected:
  const test_support::ScopedResources resources_{resources::embeddedResources()};
};

struct Expected {
  const char* name;
  int type;
  const char* file;
};
// One row per embedded file: the name it is looked up by, its resource type and the committed file
// it must equal. The number of rows is also the expected number of names in the table, so
// embedding another file needs a row here.
const Expected kExpected[] = {
    {"STREAM0", platform::kResourceData, "stream0.mp3"},   {"STREAM1", platform::kResourceData, "stream1.avi"},
    {"STREAM2", platform::kResourceData, "stream2.jpg"},   {"BITMAP0", platform::kResourceBitmap, "bitmap0.bmp"},
    {"BITMAP1", platform::kResourceBitmap, "bitmap1.bmp"}, {"ASMA", platform::kResourceIconGroup, "asma.ico"},
};

// A file that cannot be opened gives an empty vector instead of an error, so the caller has to
// check for that. Binary mode keeps the bytes as they are on disk.
std::vector<std::uint8_t> committedFile(const char* file) {
  std::ifstream in(std::filesystem::path(MIRELVAXTO_MEDIA_DIR) / file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(EmbeddedResources, TableHoldsExactlyTheCommittedMedia) {
  const auto table = resources::embeddedResources();
  std::set<std::string> names;
  for (const auto& e : table) names.insert(e.name);
  // The set folds repeated names, so this compares distinct names. Together with the lookups
  // below, which must find each of the six, it rules out an extra name.
  EXPECT_EQ(names.size(), std::size(kExpected));
  std::size_t total = 0;
  for (const Expected& e : kExpected) {
    const auto bytes = platform::findResource(e.name, e.type);
    const std::vector<std::uint8_t> file = committedFile(e.file);
    // Without this check a missing file and a resource that was not found would both be empty and
    // compare as equal.
    ASSERT_FALSE(file.empty()) << e.file;
    // The form of std::equal with both ends also compares the lengths, so a truncated resource
    // does not pass as a matching prefix.
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), file.begin(), file.end())) << e.name << " differs from " << e.file;
    total += bytes.size();
  }
  EXPECT_LT(total, 30u * 1024 * 1024) << "the media should stay small enough for a repository";
}

// The files are part of the program image itself, not read from beside it: their bytes lie in
// the same loaded object as this test's own code.
TEST_F(EmbeddedResources, BytesLieInsideTheProgramImage) {
  Dl_info self{};
  // dladdr returns 0 on failure, unlike most C calls. The function's address serves only as a
  // known point inside this test's own object.
  ASSERT_NE(dladdr(reinterpret_cast<const void*>(&committedFile), &self), 0);
  for (const Expected& e : kExpected) {
    const auto bytes = platform::findResource(e.name, e.type);
    ASSERT_FALSE(bytes.empty()) << e.name;
    Dl_info where{};
    ASSERT_NE(dladdr(bytes.data(), &where), 0) << e.name << " is not in a loaded object";
    // The load base identifies the mapped object, so equal bases mean that the bytes and the code
    // were loaded together.
    EXPECT_EQ(where.dli_fbase, self.dli_fbase) << e.name;
    EXPECT_STREQ(where.dli_fname, self.dli_fname) << e.name;
  }
}

TEST_F(EmbeddedResources, ResourceViewStreamGivesANewStreamOverTheBytesAtPositionZero) {
  for (const char* name : {"STREAM0", "STREAM1", "STREAM2"}) {
    const auto bytes = platform::findResource(name, platform::kResourceData);
    ASSERT_FALSE(bytes.empty()) << name;
    const auto stream = ResourceViewStream(name);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->position(), 0);
    ASSERT_EQ(stream->size(), static_cast<std::int64_t>(bytes.size()));
    EXPECT_EQ(stream->bytes().data(), bytes.data()) << name << ": the embedded bytes themselves, not a copy";
    std::vector<char> whole(bytes.size());
    ASSERT_EQ(stream->read(whole.data(), whole.size()), bytes.size()) << name;
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), whole.begin(), whole.end(),
                           [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }))
        << name;
    stream->seek(0);
    // Each call makes its own stream: reading one leaves another at 0.
    const auto second = ResourceViewStream(name);
    char head[4];
    stream->read(head, sizeof head);
    EXPECT_EQ(second->position(), 0);
  }
}

// Resident kilobytes of the mapping that holds the address, from /proc/self/smaps.
long residentKbAround(const void* address) {
  std::ifstream smaps("/proc/self/smaps");
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  bool inside = false;
  for (std::string line; std::getline(smaps, line);) {
    unsigned long begin = 0, end = 0;
    if (std::sscanf(line.c_str(), "%lx-%lx ", &begin, &end) == 2 && line.find('-') < line.find(' ')) {
      inside = at >= begin && at < end;
    } else if (inside && line.rfind("Rss:", 0) == 0) {
      return std::atol(line.c_str() + 4);
    }
  }
  return -1;
}

// Read through once (as the video is, to write its temporary file), the embedded bytes leave the
// program's memory and read again they are the same; bytes a stream views elsewhere stay put.
TEST_F(EmbeddedResources, BytesReadThroughLeaveTheProgramsMemoryAndComeBackTheSame) {
  const auto bytes = platform::findResource("STREAM1", platform::kResourceData);
  ASSERT_GT(bytes.size(), 16u << 20);
  const auto sum = [](std::span<const std::uint8_t> b) {
    std::uint64_t s = 0;
    for (std::size_t i = 0; i < b.size(); ++i) s = s * 31 + b[i];
    return s;
  };
  const std::uint64_t whole = sum(bytes);  // every page in memory now
  const long before = residentKbAround(bytes.data());
  ASSERT_GT(before, 16 << 10);
  ViewStream stream(bytes);
  std::vector<std::uint8_t> chunk(64 * 1024);
  while (stream.read(chunk.data(), chunk.size()) > 0) {
  }
  EXPECT_LT(residentKbAround(bytes.data()), before - (15 << 10)) << "the read pages stayed";
  EXPECT_EQ(sum(bytes), whole);
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), committedFile("stream1.avi").begin()));

  std::vector<std::uint8_t> own(1 << 20);
  for (std::size_t i = 0; i < own.size(); ++i) own[i] = static_cast<std::uint8_t>(i * 7 + 1);
  const std::vector<std::uint8_t> copy = own;
  ViewStream ownStream(own);
  while (ownStream.read(chunk.data(), chunk.size()) > 0) {
  }
  EXPECT_EQ(own, copy);
}

TEST_F(EmbeddedResources, UnknownNamesAndOtherTypesGiveEmptyStreams) {
  for (const char* name : {"STREAM3", "", "stream0", "BITMAP0", "ASMA"}) {
    const auto stream = ResourceViewStream(name);
    ASSERT_NE(stream, nullptr) << name;
    EXPECT_EQ(stream->size(), 0) << name;
    EXPECT_EQ(stream->position(), 0) << name;
  }
}

TEST_F(EmbeddedResources, IconHoldsTwoSizesThatQtReads) {
  const auto bytes = platform::findResource("ASMA", platform::kResourceIconGroup);
  ASSERT_FALSE(bytes.empty());
  // fromRawData does not copy: the array points into the resource's bytes, which must stay valid
  // while the buffer and the reader use them.
  QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
  QImageReader reader(&buffer, "ico");
  std::set<int> sizes;
  // The reader starts at the first image, so it reads before it jumps; jumpToNextImage returns
  // false after the last one.
  do {
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(image.width(), image.height());
    EXPECT_TRUE(image.hasAlphaChannel());
    // Rounded corners are transparent, the middle is opaque.
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 255);
    sizes.insert(image.width());
  } while (reader.jumpToNextImage());
  EXPECT_EQ(sizes, (std::set<int>{16, 48}));
}

// The desktop's icons (installed under share/icons) are the program's own icon, size for size:
// each PNG pixel equals the icon entry's stored colour and alpha (32-bit rows, bottom row first).
TEST_F(EmbeddedResources, DesktopIconsAreTheProgramIcon) {
  const auto ico = platform::findResource("ASMA", platform::kResourceIconGroup);
  // Reads a little-endian 32-bit number, as ICO files store them: the bytes 40, 1, 0, 0 give 40 +
  // 256 = 296.
  auto u32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(ico[at] | ico[at + 1] << 8 | ico[at + 2] << 16 | ico[at + 3] << 24);
  };
  ASSERT_GE(ico.size(), 6u);
  const int entries = ico[4] | ico[5] << 8;
  ASSERT_EQ(entries, 2);
  for (int e = 0; e < entries; ++e) {
    // The directory follows a 6-byte header in entries of 16 bytes, so the two start at 6 and 22.
    // An entry's first byte is its width, and its bytes 12 to 15 hold the offset of its image.
    const std::size_t dir = 6 + 16 * static_cast<std::size_t>(e);
    const int size = ico[dir];
    const std::size_t pixels = u32(dir + 12) + 40;  // past the entry's info header
    // Four bytes a pixel: 1024 for size 16 and 9216 for size 48. This keeps the pixel loop below
    // inside the resource.
    ASSERT_LE(pixels + static_cast<std::size_t>(size * size * 4), ico.size());
    const std::string path =
        (std::filesystem::path(MIRELVAXTO_DESKTOP_DIR) / ("mirelvaxto-" + std::to_string(size) + ".png")).string();
    // ARGB32 is not premultiplied, so colours under partial alpha stay comparable with the stored
    // ones. A PNG that fails to load stays null through the conversion and is caught next.
    const QImage png = QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(png.isNull()) << path;
    ASSERT_EQ(png.width(), size) << path;
    ASSERT_EQ(png.height(), size) << path;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        // Turns the row over: at size 16 the top left pixel (0, 0) lies (15 * 16 + 0) * 4 = 960
        // bytes into the pixels.
        const std::size_t at = pixels + (static_cast<std::size_t>(size - 1 - y) * size + x) * 4;
        // The icon stores blue, green, red, alpha, while qRgba takes red first.
        const QRgb stored = qRgba(ico[at + 2], ico[at + 1], ico[at], ico[at + 3]);
        ASSERT_EQ(png.pixel(x, y), stored) << path << " at " << x << ", " << y;
      }
  }
}

}  // namespace
