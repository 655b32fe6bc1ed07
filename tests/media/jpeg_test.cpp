// Still pictures: the built-in photograph and chosen files decoded as libjpeg decodes them with the
// program's settings, once per load, and every file that does not decode leaving the previous
// picture in place.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "elements/media/THIJpeg.h"
#include "platform/core/stream.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/jpeg.h"
#include "resources/embedded.h"
#include "runtime/runtime.h"
#include "runtime/view_stream.h"
#include "tests/media/jpeg_fixtures.h"
#include "tests/media/tag_fixtures.h"
#include "tests/support/probes.h"
#include "tests/support/scoped_resources.h"

namespace {

using jpeg_fixtures::Bytes;
using probes::Recorder;

// Every pixel differs from its neighbours: smooth ramps with a checker of detail.
void colourPixel(int x, int y, std::uint8_t* s) {
  s[0] = static_cast<std::uint8_t>(x * 4);
  s[1] = static_cast<std::uint8_t>(y * 3 + ((x / 4 + y / 4) % 2) * 60);
  s[2] = static_cast<std::uint8_t>(200 - x - y);
}
void greyPixel(int x, int y, std::uint8_t* s) { s[0] = static_cast<std::uint8_t>(x * 5 + y * 2 + ((x ^ y) & 8) * 4); }

class JpegTest : public probes::GateTest {
 protected:
  void SetUp() override {
    GateTest::SetUp();
    jpeg.onPicture = probes::toRecorder(&pictures);
  }

  void loadBuiltIn() {
    jpeg.loadFromStream(*ResourceViewStream("STREAM2"));  // as the control window loads it
  }
  void loadFile(const std::string& path) { probes::send<&THIJpeg::doLoadFile>(jpeg, TextData(path)); }
  // Sends the picture; the one that came, or nullptr when nothing came.
  platform::Bitmap* send() {
    const std::size_t before = pictures.count();
    probes::send<&THIJpeg::doSendPicture>(jpeg, EmptyData());
    if (pictures.count() == before) return nullptr;
    EXPECT_EQ(pictures.count(), before + 1);
    EXPECT_EQ(pictures.last().Kind, kBitmap);
    return pictures.last().bitmap();
  }
  std::string file(const std::string& name, const Bytes& bytes) { return folder.file(name, bytes); }

  const test_support::ScopedResources resources_{resources::embeddedResources()};
  tag_fixtures::TempFolder folder;
  THIJpeg jpeg;
  Recorder pictures;
};

// The grey level of every pixel against libjpeg's colour map entry for the same place.
void expectGreysAsLibjpeg(const platform::Bitmap& b, const jpeg_fixtures::Decoded& ref) {
  ASSERT_EQ(b.format(), platform::PixelFormat::Indexed8);
  ASSERT_EQ(b.width(), ref.width);
  ASSERT_EQ(b.height(), ref.height);
  ASSERT_EQ(ref.components, 1);
  int mismatches = 0;
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x) {
      const std::uint8_t g = ref.greys.at(ref.samples[static_cast<std::size_t>(y * ref.width + x)]);
      if (b.pixel(x, y) != platform::MakeColor(g, g, g) && ++mismatches <= 5)
        ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << b.pixel(x, y) << " instead of grey " << int{g};
    }
  EXPECT_EQ(mismatches, 0);
}

void expectRgbAsLibjpeg(const platform::Bitmap& b, const jpeg_fixtures::Decoded& ref) {
  ASSERT_EQ(b.format(), platform::PixelFormat::Bgr24);
  ASSERT_EQ(b.width(), ref.width);
  ASSERT_EQ(b.height(), ref.height);
  ASSERT_EQ(ref.components, 3);
  int mismatches = 0;
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x) {
      const std::uint8_t* s = &ref.samples[static_cast<std::size_t>((y * ref.width + x) * 3)];
      if (b.pixel(x, y) != platform::MakeColor(s[0], s[1], s[2]) && ++mismatches <= 5)
        ADD_FAILURE() << "pixel " << x << "," << y;
    }
  EXPECT_EQ(mismatches, 0);
}

TEST_F(JpegTest, BuiltInPhotographIsA640x800PaletteBitmapWithLibjpegsGreyLevels) {
  loadBuiltIn();
  EXPECT_EQ(pictures.count(), 0u) << "nothing is sent until asked";
  const platform::Bitmap* b = send();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->width(), 640);
  EXPECT_EQ(b->height(), 800);
  const auto ref = jpeg_fixtures::decode(platform::findResource("STREAM2", platform::kResourceData));
  EXPECT_EQ(ref.greys.size(), 236u);
  expectGreysAsLibjpeg(*b, ref);
  // The palette is the decoder's colour map, the rest black.
  for (std::size_t i = 0; i < 256; ++i) {
    const std::uint8_t g = i < ref.greys.size() ? ref.greys[i] : 0;
    EXPECT_EQ(b->palette()[i], platform::MakeColor(g, g, g)) << i;
  }
}

TEST_F(JpegTest, SendsWithoutALoadDecodeOnceAndSendTheSamePicture) {
  loadBuiltIn();
  platform::Bitmap* first = send();
  ASSERT_NE(first, nullptr);
  const std::uint8_t original = first->row(0)[0];
  first->row(0)[0] = static_cast<std::uint8_t>(original + 1);  // a mark a second decoding would undo
  platform::Bitmap* second = send();
  EXPECT_EQ(second, first);
  EXPECT_EQ(second->row(0)[0], static_cast<std::uint8_t>(original + 1));
  // A new load is decoded anew, into a new picture.
  loadBuiltIn();
  platform::Bitmap* third = send();
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->row(0)[0], original);
  EXPECT_EQ(pictures.count(), 3u);
}

TEST_F(JpegTest, NothingIsSentBeforeAnythingDecodes) {
  EXPECT_EQ(send(), nullptr);
  loadFile(folder.path("missing.jpg"));
  EXPECT_EQ(send(), nullptr);
  loadFile(file("text.jpg", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'}));
  EXPECT_EQ(send(), nullptr);
}

TEST_F(JpegTest, ChosenFileReplacesThePictureAndFileNameLinkGivesTheName) {
  loadBuiltIn();
  ASSERT_NE(send(), nullptr);
  const Bytes colour = jpeg_fixtures::encode({48, 40}, colourPixel);
  const std::string path = file("colour.jpg", colour);
  probes::Source name(TextData(path));
  jpeg.FileName = to<&probes::Source::Value>(&name);
  probes::send<&THIJpeg::doLoadFile>(jpeg, TextData(folder.path("missing.jpg")));  // FileName wins
  EXPECT_EQ(name.Reads, 1);
  const platform::Bitmap* b = send();
  ASSERT_NE(b, nullptr);
  expectRgbAsLibjpeg(*b, jpeg_fixtures::decode(colour));
}

// Each bad input, loaded after a good picture, leaves that picture: the next send sends it again.
TEST_F(JpegTest, BadInputsKeepThePreviousPicture) {
  const Bytes good = jpeg_fixtures::encode({48, 40}, colourPixel);
  Bytes truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
  Bytes headerOnly(good.begin(), good.begin() + 200);
  Bytes endedEarly = truncated;  // the data cut short by the end marker
  endedEarly.push_back(0xFF);
  endedEarly.push_back(0xD9);
  Bytes twelveBit = good;  // a sample precision this libjpeg does not decode: it reports an error
  for (std::size_t i = 2; i + 4 < twelveBit.size(); ++i)
    if (twelveBit[i] == 0xFF && twelveBit[i + 1] == 0xC0) {
      twelveBit[i + 4] = 12;
      break;
    }
  // One greyscale row too many for the limit: a valid file that must not be decoded.
  const Bytes huge = jpeg_fixtures::encode(jpeg_fixtures::Spec(8001, 8000, JCS_GRAYSCALE).atQuality(10),
                                           [](int, int, std::uint8_t* s) { s[0] = 128; });
  ASSERT_GT(std::int64_t{8001} * 8000, platform::kJpegMaxPixels);
  ASSERT_LE(std::int64_t{8000} * 8000, platform::kJpegMaxPixels);
  const std::string pipe = folder.path("pipe.jpg");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string dir = folder.path("folder.jpg");
  ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);

  const struct {
    const char* what;
    std::string path;
  } cases[] = {
      {"not a JPEG", file("text.jpg", Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0})},
      {"truncated in the data", file("half.jpg", truncated)},
      {"truncated in the header", file("header.jpg", headerOnly)},
      {"ended early by the end marker", file("ended.jpg", endedEarly)},
      {"12-bit samples", file("twelve.jpg", twelveBit)},
      {"empty", file("empty.jpg", Bytes{})},
      {"a directory", dir},
      {"a named pipe", pipe},
      {"over 64 megapixels", file("huge.jpg", huge)},
      {"missing", folder.path("missing.jpg")},
  };
  loadFile(file("good.jpg", good));
  platform::Bitmap* previous = send();
  ASSERT_NE(previous, nullptr);
  const platform::Bitmap kept = *previous;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    loadFile(c.path);
    const platform::Bitmap* now = send();
    ASSERT_EQ(now, previous);
    EXPECT_EQ(now->width(), kept.width());
    EXPECT_EQ(now->height(), kept.height());
    EXPECT_EQ(now->palette().size(), kept.palette().size());
    EXPECT_TRUE(std::equal(now->bits(), now->bits() + now->sizeInBytes(), kept.bits(), kept.bits() + kept.sizeInBytes()));
  }
  // A good file still loads after them.
  const Bytes grey = jpeg_fixtures::encode({33, 17, JCS_GRAYSCALE}, greyPixel);
  loadFile(file("grey.jpg", grey));
  const platform::Bitmap* after = send();
  ASSERT_NE(after, nullptr);
  expectGreysAsLibjpeg(*after, jpeg_fixtures::decode(grey));
}

TEST_F(JpegTest, ProgressiveFilesDecodeAsLibjpegDecodesThem) {
  const struct {
    const char* what;
    jpeg_fixtures::Spec spec;
    jpeg_fixtures::PixelFn pixel;
  } cases[] = {
      {"colour", jpeg_fixtures::Spec(61, 45).progressiveScans(), colourPixel},
      {"greyscale", jpeg_fixtures::Spec(70, 23, JCS_GRAYSCALE).progressiveScans(), greyPixel},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes bytes = jpeg_fixtures::encode(c.spec, c.pixel);
    loadFile(file("progressive.jpg", bytes));
    const platform::Bitmap* b = send();
    ASSERT_NE(b, nullptr);
    const auto ref = jpeg_fixtures::decode(bytes);
    if (c.spec.input == JCS_GRAYSCALE)
      expectGreysAsLibjpeg(*b, ref);
    else
      expectRgbAsLibjpeg(*b, ref);
  }
}

// Four-ink files: a 32-bit picture whose colours are the inks as stored with an Adobe marker
// (255 no ink, as libjpeg's compressor and Adobe's programs write them), YCCK files likewise.
TEST_F(JpegTest, CmykAndYcckFilesDecodeTo32BitColour) {
  // Four bands: cyan ink, magenta ink, yellow and black ink at half, no ink.
  auto bands = [](int x, int, std::uint8_t* s) {
    const int band = x / 16;
    s[0] = band == 0 ? 0 : 255;
    s[1] = band == 1 ? 0 : 255;
    s[2] = band == 2 ? 0 : 255;
    s[3] = band == 2 ? 128 : 255;
  };
  for (J_COLOR_SPACE stored : {JCS_CMYK, JCS_YCCK}) {
    SCOPED_TRACE(stored == JCS_CMYK ? "CMYK" : "YCCK");
    const Bytes bytes =
        jpeg_fixtures::encode(jpeg_fixtures::Spec(64, 16, JCS_CMYK).storedAs(stored).atQuality(100), bands);
    loadFile(file("cmyk.jpg", bytes));
    const platform::Bitmap* b = send();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->format(), platform::PixelFormat::Device);
    const auto ref = jpeg_fixtures::decode(bytes);
    ASSERT_EQ(ref.components, 4);
    ASSERT_TRUE(ref.adobe);
    ASSERT_EQ(b->width(), 64);
    ASSERT_EQ(b->height(), 16);
    // Every pixel: each channel is its ink times black over 255, rounded; the fourth byte 255.
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 64; ++x) {
        const std::uint8_t* s = &ref.samples[static_cast<std::size_t>((y * 64 + x) * 4)];
        auto mix = [&](int ink) { return static_cast<std::uint8_t>((s[ink] * s[3] + 127) / 255); };
        ASSERT_EQ(b->pixel(x, y), platform::MakeColor(mix(0), mix(1), mix(2))) << x << "," << y;
        ASSERT_EQ(b->row(y)[x * 4 + 3], 0xFF);
      }
    // The bands in their colours: cyan, magenta, dark yellow, white.
    auto near = [](platform::Color c, int r, int g, int bl) {
      return std::abs(platform::RedOf(c) - r) <= 8 && std::abs(platform::GreenOf(c) - g) <= 8 &&
             std::abs(platform::BlueOf(c) - bl) <= 8;
    };
    EXPECT_TRUE(near(b->pixel(8, 8), 0, 255, 255));
    EXPECT_TRUE(near(b->pixel(24, 8), 255, 0, 255));
    EXPECT_TRUE(near(b->pixel(40, 8), 128, 128, 0));
    EXPECT_TRUE(near(b->pixel(56, 8), 255, 255, 255));
  }
}

TEST_F(JpegTest, OrientationTagIsIgnored) {
  // Wider than high, red on the left half, blue on the right; the tag says "turn 90 degrees".
  const Bytes bytes = jpeg_fixtures::encode(
      jpeg_fixtures::Spec(64, 32).withMarker(JPEG_APP0 + 1, jpeg_fixtures::exifOrientation(6)),
      [](int x, int, std::uint8_t* s) {
        s[0] = x < 32 ? 255 : 0;
        s[1] = 0;
        s[2] = x < 32 ? 0 : 255;
      });
  loadFile(file("turned.jpg", bytes));
  const platform::Bitmap* b = send();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->width(), 64);
  EXPECT_EQ(b->height(), 32);
  EXPECT_GT(platform::RedOf(b->pixel(4, 16)), 200);
  EXPECT_GT(platform::BlueOf(b->pixel(60, 16)), 200);
  expectRgbAsLibjpeg(*b, jpeg_fixtures::decode(bytes));
}

}  // namespace
