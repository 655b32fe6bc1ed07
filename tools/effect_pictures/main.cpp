// mirelvaxto-effect-pictures: the documentation pictures of the picture effects.
//
//   mirelvaxto-effect-pictures <media-folder> <docs-folder>
//
// Reads bitmap0.bmp and bitmap1.bmp from the media folder and writes effect-rotate.png and
// effect-alpha-shadow.png into the docs folder. Every picture goes through the element kinds the
// moving pictures use: stretched to 200 x 200 colour-on-colour, key colour read at the corner,
// turned, keyed, drawn with its alpha. It also reads the docs folder's video-first-frame.png and
// writes effect-blur.png, effect-glow.png and effect-negative.png: the display window's filters
// with their settings there (blur strength 10, glow divisor 1 keyed on white).
#include <QImage>
#include <QString>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "elements/image/THIAlphaShadow.h"
#include "elements/image/THIGlow.h"
#include "elements/image/THIImg_AlphaBmp.h"
#include "elements/image/THIImg_GetPoint.h"
#include "elements/image/THIImg_Rotate.h"
#include "elements/image/THINegative.h"
#include "elements/image/THIPBlur.h"
#include "elements/image/THIResize.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/bitmap_resource.h"
#include "platform/gfx/internal/bitmap_qt.h"
#include "runtime/runtime.h"

namespace {

using platform::Bitmap;
using platform::Color;
using platform::MakeColor;

template <auto Op, class E>
void send(E& element, TData value) {
  FireEvent(to<Op>(&element), value);
}

std::unique_ptr<Bitmap> loadBmp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto picture = platform::decodeBmp32(bytes);
  if (!picture) std::fprintf(stderr, "effect-pictures: cannot read %s\n", path.c_str());
  return picture;
}

bool savePng(const Bitmap& picture, const std::string& path) {
  if (!platform::toQImage(picture).save(QString::fromStdString(path), "PNG")) {
    std::fprintf(stderr, "effect-pictures: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

// A built-in picture stretched as the moving pictures stretch it (colour-on-colour).
class Stretched {
 public:
  Stretched(Bitmap& built, int size) {
    resize_.FWidth = resize_.FHeight = size;
    send<&THIResize::doResize>(resize_, BitmapData(&built));
  }
  Bitmap& picture() { return *resize_.FResult.get(); }

 private:
  THIResize resize_;
};

// The colour a key point reads at (x, 0) of a picture, as an integer: all bits set (-1) outside.
std::int32_t readKey(Bitmap& picture, std::int32_t x) {
  THIImg_GetPoint point;
  point.DrawSource = 0;
  point.FX = x;
  send<&THIImg_GetPoint::doGetColor>(point, BitmapData(&picture));
  return static_cast<std::int32_t>(point.FColor);
}

// A backdrop for the alpha pictures: a dusk gradient under a faint checkerboard, so that
// transparency and the shadow's soft edge both show.
Bitmap backdrop(int w, int h) {
  Bitmap b(w, h);
  platform::gradientFill(b, {0, 0, w, h}, MakeColor(40, 60, 120), MakeColor(230, 150, 90),
                         platform::GradientDirection::Vertical);
  for (int y = 0; y < h; y += 20)
    for (int x = (y / 20) % 2 * 20; x < w; x += 40) {
      Bitmap cell(20, 20);
      platform::fillRect(cell, {0, 0, 20, 20}, 0xFFFFFF);
      platform::alphaBlend(b, {x, y, 20, 20}, cell, {0, 0, 20, 20}, 40, platform::AlphaMode::Constant);
    }
  return b;
}

// The picture turned by the angle, with the background colour in the uncovered corners.
Bitmap turnedCopy(const Bitmap& picture, double angle, std::int32_t back) {
  THIImg_Rotate rotate;
  rotate.FAngle = angle;
  rotate.FBackColor = static_cast<std::uint32_t>(back);
  Bitmap copy = picture;  // the turn converts its source in place
  send<&THIImg_Rotate::doRotate>(rotate, BitmapData(&copy));
  return rotate.FResult;
}

// Turns the picture by each angle with the key colour as background and lays the results out
// in a row from (x, y); returns the height used.
int rotationRow(Bitmap& canvas, Bitmap& picture, std::int32_t back, const std::vector<double>& angles, int x, int y) {
  int tallest = 0;
  for (double angle : angles) {
    const Bitmap turned = turnedCopy(picture, angle, back);
    platform::blockCopy(canvas, {x, y, turned.width(), turned.height()}, turned, {0, 0});
    x += turned.width() + 16;
    tallest = std::max(tallest, turned.height());
  }
  return tallest;
}

// Keys the picture and draws it with its alpha at (x, y) through the drawing kind.
void drawKeyed(Bitmap& canvas, Bitmap& picture, std::int32_t key, double blur, int shift, int opacity, int x, int y) {
  THIAlphaShadow keying;
  keying.FKeyColor = static_cast<std::uint32_t>(key);
  keying.FBlur = blur;
  keying.FShiftX = keying.FShiftY = shift;
  keying.FOpacity = opacity;
  send<&THIAlphaShadow::doShadow>(keying, BitmapData(&picture));
  THIImg_AlphaBmp draw;
  draw.DrawSource = 0;
  draw.ConstantAlpha = 255;
  draw.PerPixelAlpha = 1;
  draw.FX = x;
  draw.FY = y;
  draw.Picture = to<&THIAlphaShadow::Result>(&keying);
  send<&THIImg_AlphaBmp::doDraw>(draw, BitmapData(&canvas));
}

// Takes the picture an effect passes on.
class Take : public TElement {
 public:
  void doTake(TData& v, std::uint16_t) { picture = v.bitmap(); }
  platform::Bitmap* picture = nullptr;
};

// Runs one filter of the display window over the picture and saves what it passes on.
template <auto Op, class Filter>
bool filterPicture(Filter& filter, Bitmap& picture, const std::string& path) {
  Take take;
  filter.onResult = to<&Take::doTake>(&take);
  send<Op>(filter, BitmapData(&picture));
  return take.picture && savePng(*take.picture, path);
}

bool filterPictures(const std::string& docs) {
  QImage frame;
  if (!frame.load(QString::fromStdString(docs + "/video-first-frame.png"))) {
    std::fprintf(stderr, "effect-pictures: cannot read %s/video-first-frame.png\n", docs.c_str());
    return false;
  }
  Bitmap picture = platform::fromQImage(frame);
  picture.convert(platform::PixelFormat::Device);
  THIPBlur blur;
  blur.FStrength = 10;
  THIGlow glow;
  glow.Divisor = 1;
  glow.KeyColor = MakeColor(255, 255, 255);
  THINegative negative;
  bool ok = filterPicture<&THIPBlur::doBlur>(blur, picture, docs + "/effect-blur.png");
  ok &= filterPicture<&THIGlow::doGlow>(glow, picture, docs + "/effect-glow.png");
  ok &= filterPicture<&THINegative::doNegative>(negative, picture, docs + "/effect-negative.png");
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mirelvaxto-effect-pictures <media-folder> <docs-folder>\n");
    return 2;
  }
  const std::string media = argv[1], docs = argv[2];
  auto bitmap0 = loadBmp(media + "/bitmap0.bmp");
  auto bitmap1 = loadBmp(media + "/bitmap1.bmp");
  if (!bitmap0 || !bitmap1) return 1;
  OpenGate();
  Stretched first(*bitmap0, 200), second(*bitmap1, 200);
  // The second key point reads at x = the first key colour, far outside: -1, which is black.
  const std::int32_t key1 = readKey(first.picture(), 0);
  const std::int32_t key2 = readKey(second.picture(), key1);

  // Turning: the first picture as the first moving picture turns (anticlockwise steps), the second
  // clockwise; the uncovered corners take the key colours (the second's, -1, is black).
  Bitmap turns(6 * 302, 2 * 302 + 16);
  platform::fillRect(turns, {0, 0, turns.width(), turns.height()}, MakeColor(128, 128, 128));
  const int used = rotationRow(turns, first.picture(), key1, {0, 353, 329, 315, 270.4, 185}, 8, 8);
  rotationRow(turns, second.picture(), key2, {6, 30, 45, 89.6, 135, 200}, 8, 8 + used + 16);

  // Keying and alpha drawing: as the program keys (no shadow), turned and keyed, and with shadows.
  Bitmap scene = backdrop(4 * 250 + 20, 520);
  drawKeyed(scene, first.picture(), key1, 0, 0, 255, 20, 20);
  {
    Bitmap turned = turnedCopy(first.picture(), 329, key1);
    drawKeyed(scene, turned, key1, 0, 0, 255, 260, 10);
  }
  drawKeyed(scene, first.picture(), key1, 4, 12, 170, 520, 20);
  drawKeyed(scene, second.picture(), key2, 0, 0, 255, 20, 280);
  {
    Bitmap turned = turnedCopy(second.picture(), 30, key2);
    drawKeyed(scene, turned, key2, 0, 0, 255, 260, 260);
  }
  drawKeyed(scene, second.picture(), key2, 6, 14, 220, 520, 280);
  drawKeyed(scene, first.picture(), key1, 2, -8, 255, 780, 150);
  bool ok = filterPictures(docs);
  CloseGate();

  ok &= savePng(turns, docs + "/effect-rotate.png");
  ok &= savePng(scene, docs + "/effect-alpha-shadow.png");
  return ok ? 0 : 1;
}
