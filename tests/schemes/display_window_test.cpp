// The display window on an offscreen screen, driven through its boundary as the control window
// drives it: pictures go to doShowPicture, the thirteen data points are stood in by sources. What
// the Screen shows is checked against the effect functions' own results.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "effects/blur.h"
#include "effects/glow.h"
#include "effects/negative.h"
#include "elements/flow/THIRandom.h"
#include "platform/core/resources.h"
#include "platform/gfx/bitmap.h"
#include "platform/gui/form.h"
#include "platform/gui/window.h"
#include "resources/embedded.h"
#include "runtime/runtime.h"
#include "schemes/display_window.h"
#include "tests/media/tag_fixtures.h"
#include "tests/support/probes.h"
#include "tests/support/reference_random.h"
#include "tests/support/test_support.h"

namespace {

using namespace std::chrono_literals;
using probes::Source;
using Display = TClassChildFormEx_1FD9970;
using platform::Bitmap;
using platform::Color;
using test_support::kStateCeiling;

using Data = Display::Data;
using enum Display::Data;

constexpr Color kFill = platform::MakeColor(1, 2, 3);

// The display container in a scheme of its own, owned by a form as the control window owns it.
class DisplayScheme : public TScheme {
 public:
  DisplayScheme() {
    platform::installResources(resources::embeddedResources());
    Owner = std::make_unique<platform::Form>();
    Box = make<THIMultiElementEx>(Owner.get(), this, 0, Display::kFace);
    // The control window's values at start, with the moving pictures off unless a test wants them.
    const std::array<TData, kDataCount> initial = {
        IntData(0),   IntData(0),     IntData(5),   IntData(0),   IntData(0),  IntData(0), IntData(0),
        IntData(10000), IntData(0), IntData(200), IntData(200), IntData(10), IntData(1)};
    for (int i = 0; i < kDataCount; ++i) {
      In[i] = make<Source>(initial[static_cast<std::size_t>(i)]);
      Box->Data[static_cast<std::size_t>(i)] = to<&Source::Value>(In[i]);
    }
    Box->setFactory(MultiFactory<Display>);
  }

  Display& inner() { return *static_cast<Display*>(Box->Current->Instance); }
  platform::Form& form() { return *inner().DisplayForm->form(); }
  platform::Handle screenHandle() { return inner().Screen->window()->handle(); }
  Bitmap& surface() { return *platform::windowSurface(screenHandle()); }
  void clearScreen() { platform::fillRect(surface(), {0, 0, surface().width(), surface().height()}, kFill); }
  void set(Data d, std::int32_t v) { In[d]->Answer = IntData(v); }

  void show(const Bitmap& picture, int x, int y) {
    set(kPictureX, x);
    set(kPictureY, y);
    TData v = BitmapData(const_cast<Bitmap*>(&picture));
    FireEvent(to<&THIMultiElementEx::doCall>(Box, Display::kShowPicture), v);
  }
  void startTags(const std::string& file) {
    TData v = TextData(file);
    FireEvent(to<&THIMultiElementEx::doCall>(Box, Display::kStartTags), v);
  }
  std::int32_t var(Display::Var i) {
    TData v;
    return ReadInteger(v, to<&THIMultiElementEx::Value>(Box, i), -1);
  }

  std::unique_ptr<platform::Form> Owner;
  THIMultiElementEx* Box;
  std::array<Source*, kDataCount> In{};
};

// Whether the form is maximised over the screen's available area (a window system may place it
// some time after the request).
bool coversAvailableArea(platform::Form& f) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  return f.state() == 2 && f.left() == area.x() && f.top() == area.y() && f.width() == area.width() &&
         f.height() == area.height();
}

// Whether the form is restored to 300 x 300 in the middle of the screen.
bool restoredInTheMiddle(platform::Form& f) {
  return f.state() == 0 && f.width() == 300 && f.height() == 300 && f.left() == (platform::screenWidth() - 300) / 2 &&
         f.top() == (platform::screenHeight() - 300) / 2;
}

class DisplayWindowTest : public probes::GateTest {
 protected:
  void SetUp() override {
    GateTest::SetUp();
    random_sequence::restart();
  }
  // Builds the display and runs the start-up list, which shows the form.
  std::unique_ptr<DisplayScheme> started() {
    auto s = std::make_unique<DisplayScheme>();
    RunStartupList();
    EXPECT_TRUE(test_support::runLoopUntil([&] { return coversAvailableArea(s->form()); }, kStateCeiling));
    test_support::runLoopFor(50ms);
    s->clearScreen();
    return s;
  }
};

// A 24-bit picture of noise with smooth parts, so that blur, glow and negative all change it.
Bitmap noisy(int width, int height, std::uint32_t seed) {
  Bitmap b(width, height, platform::PixelFormat::Bgr24);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const int r = static_cast<int>(seed >> 24);
      b.setPixel(x, y, platform::MakeColor(r, (x * 255) / width, (y * 7 + r / 2) & 255));
    }
  return b;
}

// What the filter stage makes of a picture: blurred with sigma, then glow and negative as switched.
Bitmap filtered(const Bitmap& picture, int sigma, bool glow, bool negative) {
  Bitmap out;
  effects::ParallelGaussianBlur(picture, out, sigma);
  if (glow) {
    Bitmap g;
    effects::GlowPicture(out, g, 1, platform::MakeColor(255, 255, 255));
    out = g;
  }
  if (negative) {
    Bitmap n;
    effects::NegativePicture(out, n);
    out = n;
  }
  return out;
}

// The first place where the surface at (x, y) differs from the picture, or "" when none does.
std::string differs(const Bitmap& surface, const Bitmap& picture, int x, int y) {
  for (int j = 0; j < picture.height(); ++j)
    for (int i = 0; i < picture.width(); ++i) {
      const int sx = x + i, sy = y + j;
      if (sx < 0 || sy < 0 || sx >= surface.width() || sy >= surface.height()) continue;
      if (surface.pixel(sx, sy) != picture.pixel(i, j))
        return "at " + std::to_string(i) + "," + std::to_string(j);
    }
  return "";
}

// Whether every pixel of the surface outside the rectangle still has the fill colour.
bool untouchedOutside(const Bitmap& surface, int x, int y, int w, int h) {
  for (int j = 0; j < surface.height(); ++j)
    for (int i = 0; i < surface.width(); ++i) {
      const bool inside = i >= x && i < x + w && j >= y && j < y + h;
      if (!inside && surface.pixel(i, j) != kFill) return false;
    }
  return true;
}

TEST_F(DisplayWindowTest, TheFormIsBorderlessCaptionedMaximisedOverTheAvailableAreaAndActive) {
  auto s = started();
  platform::Form& f = s->form();
  EXPECT_EQ(f.borderStyle(), 0);
  EXPECT_EQ(f.caption(), "Mirelvaxto");
  EXPECT_TRUE(f.hasIcon());
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(f.opacity(), 255);
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_TRUE(coversAvailableArea(f));
  // The Screen fills the client area; FormWidth and FormHeight give the form's size.
  EXPECT_EQ(s->inner().Screen->window()->width(), area.width());
  EXPECT_EQ(s->inner().Screen->window()->height(), area.height());
  EXPECT_EQ(s->var(Display::kFormWidth), area.width());
  EXPECT_EQ(s->var(Display::kFormHeight), area.height());
  EXPECT_TRUE(test_support::runLoopUntil([&] { return platform::activeWindow() == f.handle(); }, kStateCeiling));
  // The labels exist, hidden, at their tops.
  EXPECT_FALSE(s->inner().UpperTag->window()->isVisible());
  EXPECT_FALSE(s->inner().LowerTag->window()->isVisible());
  EXPECT_EQ(s->inner().UpperTag->window()->top(), 30);
  EXPECT_EQ(s->inner().LowerTag->window()->top(), 80);
}

// Every setting of the four switches: what reaches the Screen is the picture as given, or its
// blurred copy with glow and negative as switched.
TEST_F(DisplayWindowTest, TheFilterSwitchesRouteEachPicture) {
  auto s = started();
  const Bitmap picture = noisy(61, 47, 7);
  int drawn = 0;
  for (int filters = 0; filters < 2; ++filters)
    for (int glow = 0; glow < 2; ++glow)
      for (int negative = 0; negative < 2; ++negative) {
        // The coin only matters with random filters on; here it is off, or filters are off.
        for (int random = 0; random < (filters ? 1 : 2); ++random) {
          s->set(kFiltersOn, filters);
          s->set(kGlowOn, glow);
          s->set(kNegativeOn, negative);
          s->set(kRandomFilters, random);
          s->set(kBlurStrength, 3);
          s->clearScreen();
          s->show(picture, 20, 30);
          ++drawn;
          const Bitmap want = filters ? filtered(picture, 3, glow, negative) : picture;
          SCOPED_TRACE("filters " + std::to_string(filters) + " glow " + std::to_string(glow) + " negative " +
                       std::to_string(negative) + " random " + std::to_string(random));
          EXPECT_EQ(differs(s->surface(), want, 20, 30), "");
          EXPECT_TRUE(untouchedOutside(s->surface(), 20, 30, picture.width(), picture.height()));
        }
      }
  // The blur's own result, not the picture, reaches the Screen when filters are on.
  EXPECT_NE(differs(filtered(picture, 3, false, false), picture, 0, 0), "");
  EXPECT_EQ(drawn, 12);
}

// With random filters on, a coin from the program's generator decides for each picture: 1 sends
// it through the filters, 0 draws it as given.
TEST_F(DisplayWindowTest, RandomFiltersTossACoinForEveryPicture) {
  auto s = started();
  s->set(kFiltersOn, 1);
  s->set(kRandomFilters, 1);
  s->set(kGlowOn, 1);
  s->set(kNegativeOn, 1);
  s->set(kBlurStrength, 2);
  constexpr std::uint32_t kSeed = 20261215u;
  random_sequence::restart(kSeed);
  probes::ReferenceSequence coins{kSeed};
  constexpr int kTiles = 12;
  int plain = 0, filteredCount = 0;
  for (int t = 0; t < kTiles; ++t) {
    const Bitmap tile = noisy(40, 30, 100u + static_cast<std::uint32_t>(t));
    const int x = (t % 6) * 50, y = (t / 6) * 40;
    s->show(tile, x, y);
    const bool coin = coins.nextNumber(0, 1) == 1;
    (coin ? filteredCount : plain)++;
    const Bitmap want = coin ? filtered(tile, 2, true, true) : tile;
    EXPECT_EQ(differs(s->surface(), want, x, y), "") << "tile " << t << " coin " << coin;
  }
  // The seed gives both kinds of tile.
  EXPECT_GT(plain, 0);
  EXPECT_GT(filteredCount, 0);
}

TEST_F(DisplayWindowTest, APictureLeftOfTheScreenShowsOnlyItsInsidePart) {
  auto s = started();
  const Bitmap picture = noisy(40, 30, 3);
  s->show(picture, -10, 5);
  Bitmap inside(30, 30);
  platform::blockCopy(inside, {0, 0, 30, 30}, picture, {10, 0});
  EXPECT_EQ(differs(s->surface(), inside, 0, 5), "");
  EXPECT_TRUE(untouchedOutside(s->surface(), 0, 5, 30, 30));
  // Above and beyond the bottom right too.
  const int w = s->surface().width(), h = s->surface().height();
  s->clearScreen();
  s->show(picture, w - 15, h - 10);
  Bitmap corner(15, 10);
  platform::blockCopy(corner, {0, 0, 15, 10}, picture, {0, 0});
  EXPECT_EQ(differs(s->surface(), corner, w - 15, h - 10), "");
  EXPECT_TRUE(untouchedOutside(s->surface(), w - 15, h - 10, 15, 10));
}

// An empty picture stops on the filter path: nothing drawn, no moving pictures, no tag step. One
// that reaches the draw directly is not drawn, but the moving pictures and the tag step run.
TEST_F(DisplayWindowTest, AnEmptyPictureStepsOnlyWhenItReachesTheDrawDirectly) {
  auto s = started();
  tag_fixtures::TempFolder dir;
  tag_fixtures::Bytes track = tag_fixtures::mpegFrames(2);
  tag_fixtures::append(track, tag_fixtures::id3v1("Title", "Artist", "", "", "", 0));
  s->startTags(dir.file("track.mp3", track));
  ThiGLabel& upper = *s->inner().UpperTag;
  ThiGLabel& lower = *s->inner().LowerTag;
  ASSERT_TRUE(upper.window()->isVisible());
  // The first step places the labels; later ones slide them by 2 pixels.
  const Bitmap empty;
  s->set(kPicturesOn, 1);
  s->set(kFiltersOn, 0);
  s->show(empty, 0, 0);
  const int left = upper.window()->left();
  EXPECT_FALSE(untouchedOutside(s->surface(), 0, 0, 0, 0)) << "the moving pictures were drawn";

  // A seed whose first coin is 1, so that the random path also sends the picture to the filters.
  std::uint32_t seed = 1;
  while (probes::ReferenceSequence{seed}.nextNumber(0, 1) != 1) ++seed;
  s->set(kFiltersOn, 1);
  for (int random : {0, 1}) {
    s->set(kRandomFilters, random);
    random_sequence::restart(seed);
    s->clearScreen();
    s->show(empty, 0, 0);
    EXPECT_TRUE(untouchedOutside(s->surface(), 0, 0, 0, 0)) << "random " << random;
    EXPECT_EQ(upper.window()->left(), left) << "random " << random;
  }

  s->set(kFiltersOn, 0);
  s->clearScreen();
  s->show(empty, 0, 0);
  EXPECT_EQ(upper.window()->left(), left - 2);
  EXPECT_EQ(lower.window()->left(), left - 2);
  EXPECT_FALSE(untouchedOutside(s->surface(), 0, 0, 0, 0));
}

// The first double click restores the form to 300 x 300 in the middle of the screen, the second
// maximises it again; each new size shows the Screen black.
TEST_F(DisplayWindowTest, DoubleClicksRestoreAndMaximise) {
  auto s = started();
  Display& d = s->inner();
  const Bitmap picture = noisy(50, 50, 9);
  s->show(picture, 10, 10);
  TData button = IntData(0);
  FireEvent(d.Screen->onDoubleClick, button);
  ASSERT_TRUE(test_support::runLoopUntil([&] { return restoredInTheMiddle(s->form()); }, kStateCeiling));
  test_support::runLoopFor(50ms);
  EXPECT_TRUE(restoredInTheMiddle(s->form()));
  EXPECT_EQ(s->var(Display::kFormWidth), 300);
  EXPECT_EQ(s->var(Display::kFormHeight), 300);
  EXPECT_EQ(s->surface().width(), 300);
  EXPECT_EQ(s->surface().pixel(20, 20), platform::MakeColor(0, 0, 0));

  s->show(picture, 10, 10);
  button = IntData(0);
  FireEvent(d.Screen->onDoubleClick, button);
  ASSERT_TRUE(test_support::runLoopUntil([&] { return coversAvailableArea(s->form()); }, kStateCeiling));
  test_support::runLoopFor(50ms);
  EXPECT_TRUE(coversAvailableArea(s->form()));
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(s->surface().width(), area.width());
  EXPECT_EQ(s->surface().pixel(20, 20), platform::MakeColor(0, 0, 0));

  // And round again.
  button = IntData(0);
  FireEvent(d.Screen->onDoubleClick, button);
  EXPECT_TRUE(test_support::runLoopUntil([&] { return restoredInTheMiddle(s->form()); }, kStateCeiling));
}

}  // namespace
