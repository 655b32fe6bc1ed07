// The gradient text label: its colour operations, and its rendering checked on the pixels read
// back from its window (background, shadow, text gradient, alignment, autosize, hover), against
// masks of the same text drawn plainly.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEnterEvent>
#include <QImage>
#include <QMouseEvent>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "elements/image/ThiGLabel.h"
#include "platform/gfx/internal/bitmap_qt.h"
#include "platform/gui/form.h"
#include "platform/gui/internal/window_qt.h"
#include "runtime/runtime.h"
#include "tests/support/probes.h"

namespace {

using platform::Bitmap;
using platform::Color;
using platform::MakeColor;
using platform::Point;
using platform::Rect;

constexpr Color kBlack = MakeColor(0, 0, 0), kWhite = MakeColor(255, 255, 255);
constexpr Color kCyan = MakeColor(0, 255, 255), kBlue = MakeColor(0, 0, 255);

// The font of both tag labels as the label makes it: "Courier New" 20 bold.
platform::FontSpec tagFont(bool underline = false) {
  platform::FontSpec f;
  f.family = platform::mapFontFamily("Courier New");
  f.pixelHeight = -FontHeight(20);
  f.bold = true;
  f.underline = underline;
  return f;
}

// Where the text's pixels are in a w x h picture when its line box starts at `at`: drawn plainly
// in white over black (the picture clips it).
Bitmap textMask(std::string_view text, const platform::FontSpec& font, int w, int h, Point at) {
  Bitmap mask(w, h);
  platform::drawText(mask, Rect{at.x, at.y, w - at.x, h - at.y}, text, font, kWhite);
  return mask;
}

bool inMask(const Bitmap& mask, int x, int y) { return mask.pixel(x, y) == kWhite; }

// The line at position i of n in a gradient from `first` to `second`.
Color gradientAt(Color first, Color second, int i, int n) {
  if (n <= 1) return first;
  auto mix = [&](int a, int b) { return static_cast<std::uint8_t>((a * (n - 1 - i) + b * i + (n - 1) / 2) / (n - 1)); };
  return MakeColor(mix(platform::RedOf(first), platform::RedOf(second)),
                   mix(platform::GreenOf(first), platform::GreenOf(second)),
                   mix(platform::BlueOf(first), platform::BlueOf(second)));
}

// The label window's client area as it shows, read back through the window model.
Bitmap readBack(const ThiGLabel& label) {
  platform::Window* w = label.window();
  Bitmap out(w->clientWidth(), w->clientHeight());
  EXPECT_TRUE(platform::copyWindowRect(w->handle(), 0, 0, out.width(), out.height(), out, 0, 0));
  return out;
}

bool samePixels(const Bitmap& a, const Bitmap& b) {
  if (a.width() != b.width() || a.height() != b.height()) return false;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) return false;
  return true;
}

int countColour(const Bitmap& b, Color c) {
  int n = 0;
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x) n += b.pixel(x, y) == c;
  return n;
}

// A black borderless form, as the display window is, to put labels on.
class GLabel : public probes::GateTest {
 protected:
  void SetUp() override {
    probes::GateTest::SetUp();
    form_ = std::make_unique<platform::Form>();
    form_->setBounds(0, 0, 700, 240);
    form_->setColor(0);
  }
  void TearDown() override {
    labels_.clear();
    form_.reset();
    probes::GateTest::TearDown();
  }

  // A label with the tag labels' properties (Left 400, Top 30, Width 50, Height 15, "Courier New"
  // 20 bold Cyrillic, black, the Part's label values), not yet set up.
  ThiGLabel& tagLabel(Color fontColour, int top = 30) {
    labels_.push_back(std::make_unique<ThiGLabel>(form_.get()));
    ThiGLabel& l = *labels_.back();
    l.Left = 400;
    l.Top = top;
    l.FWidth = 50;
    l.FHeight = 15;
    l.Font = MakeFont("Courier New", 20, 1, fontColour, 204);
    l.Color = 0;
    l.Visible = 0;
    return l;
  }

  // Sends a text to doSetText as a linked event does.
  static void setText(ThiGLabel& label, ByteString text) {
    TData v = TextData(std::move(text));
    FireEvent(to<&ThiGLabel::doSetText>(&label), v);
  }

  static void sendHover(ThiGLabel& label, bool inside) {
    QWidget* w = platform::qtWidget(*label.window());
    if (inside) {
      QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
      QCoreApplication::sendEvent(w, &enter);
    } else {
      QEvent leave(QEvent::Leave);
      QCoreApplication::sendEvent(w, &leave);
    }
  }

  std::unique_ptr<platform::Form> form_;
  std::vector<std::unique_ptr<ThiGLabel>> labels_;
};

// ---- Colour operations ------------------------------------------------------------------------

TEST(GLabelColours, LightenAndDarkenWorkOnEachChannel) {
  struct Case {
    const char* what;
    Color got;
    Color want;
  };
  const Case cases[] = {
      {"cyan lightened by 20", glabel::Lighten(kCyan, 20), MakeColor(51, 255, 255)},
      {"white lightened by 20", glabel::Lighten(kWhite, 20), kWhite},
      {"lightened by 0 keeps the colour", glabel::Lighten(MakeColor(10, 100, 200), 0), MakeColor(10, 100, 200)},
      {"lightened by 100 is white", glabel::Lighten(MakeColor(10, 100, 200), 100), kWhite},
      {"lightening truncates", glabel::Lighten(MakeColor(1, 2, 3), 1), MakeColor(3, 4, 5)},
      {"a system colour is resolved first", glabel::Lighten(platform::SystemColor(255), 20), MakeColor(51, 51, 51)},
      {"cyan darkened by 100", glabel::Darken(kCyan, 100), MakeColor(0, 155, 155)},
      {"white darkened by 100", glabel::Darken(kWhite, 100), MakeColor(155, 155, 155)},
      {"darkening stops at 0", glabel::Darken(MakeColor(99, 100, 101), 100), MakeColor(0, 0, 1)},
      {"darkened by 250", glabel::Darken(kWhite, 250), MakeColor(5, 5, 5)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.want, c.got) << c.what;
}

TEST(GLabelColours, TwoColourFillPutsTheLightEndTopLeftUnlessReversed) {
  const Color base = MakeColor(200, 100, 0), dark = MakeColor(0, 0, 90);
  const Color light = glabel::Lighten(base, 30);  // level 70
  struct Case {
    bool gradient, reverse, horizontal;
    Color first, last;  // top (or left) line and bottom (or right) line
  };
  const Case cases[] = {
      {true, false, false, light, dark},
      {true, true, false, dark, light},
      {true, false, true, light, dark},
      {true, true, true, dark, light},
      {false, false, false, base, base},
      {false, true, true, base, base},
  };
  for (const Case& c : cases) {
    Bitmap b(6, 5);
    glabel::TwoColourFill(b, Rect{0, 0, 6, 5}, c.gradient, c.reverse, c.horizontal, dark, base, 70);
    const int n = c.horizontal ? 6 : 5;
    for (int i = 0; i < n; ++i) {
      const Color want = gradientAt(c.first, c.last, i, n);
      // Every pixel of a line has the line's colour.
      for (int k = 0; k < (c.horizontal ? 5 : 6); ++k)
        ASSERT_EQ(want, c.horizontal ? b.pixel(i, k) : b.pixel(k, i))
            << "gradient " << c.gradient << " reverse " << c.reverse << " horizontal " << c.horizontal << " line " << i;
    }
  }
}

// ---- The two tag labels ------------------------------------------------------------------------

// The look of the tag labels, pixel by pixel: a black box exactly the text's size, the shadow in
// blue 4 pixels right and below (cut at the box), the text filled top to bottom from
// Lighten(font colour, 20) to Darken(font colour, 100); read back from the label's window.
TEST_F(GLabel, TagLabelsShowTheirTextWithShadowAndGradient) {
  struct Case {
    const char* name;
    Color font, light, dark;
  };
  const Case cases[] = {
      {"UpperTag", kCyan, MakeColor(51, 255, 255), MakeColor(0, 155, 155)},
      {"LowerTag", kWhite, kWhite, MakeColor(155, 155, 155)},
  };
  const std::string text = "  Sunrise over the lake  ";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ThiGLabel& label = tagLabel(c.font);
    label.setup();
    EXPECT_EQ("GLabel", label.shownText());
    setText(label, text);

    const platform::TextSize size = platform::measureText(text, tagFont());
    ASSERT_GT(size.width, 50);
    EXPECT_EQ(size.width, label.window()->width());
    EXPECT_EQ(size.height, label.window()->height());
    EXPECT_EQ(400, label.window()->left());
    EXPECT_EQ(30, label.window()->top());

    // The strip holds the gradient with both ends exact.
    ASSERT_EQ(size.height, label.strip().height());
    EXPECT_EQ(c.light, label.strip().pixel(0, 0));
    EXPECT_EQ(c.dark, label.strip().pixel(0, size.height - 1));

    const Bitmap shown = readBack(label);
    ASSERT_TRUE(samePixels(label.face(), shown));
    const Bitmap glyphs = textMask(text, tagFont(), size.width, size.height, Point{0, 0});
    const Bitmap shadow = textMask(text, tagFont(), size.width, size.height, Point{4, 4});
    int textPixels = 0, shadowPixels = 0;
    for (int y = 0; y < size.height; ++y) {
      const Color rowColour = gradientAt(c.light, c.dark, y, size.height);
      for (int x = 0; x < size.width; ++x) {
        Color want = kBlack;
        if (inMask(glyphs, x, y)) want = rowColour, ++textPixels;
        else if (inMask(shadow, x, y)) want = kBlue, ++shadowPixels;
        ASSERT_EQ(want, shown.pixel(x, y)) << "at " << x << "," << y;
      }
    }
    EXPECT_GT(textPixels, 100);
    EXPECT_GT(shadowPixels, 50);
  }
}

TEST_F(GLabel, TagLabelsStartWithTheirTextHiddenAndMoveAndShowThroughTheBasePoints) {
  ThiGLabel& label = tagLabel(kCyan);
  label.setup();
  EXPECT_FALSE(label.window()->isVisible());
  EXPECT_EQ(platform::measureText("GLabel", tagFont()).width, label.window()->width());
  const Bitmap before = readBack(label);

  TData left = IntData(398);
  FireEvent(to<&THIWin::doSetLeft>(&label), left);
  TData one = IntData(1);
  FireEvent(to<&THIWin::doSetVisible>(&label), one);
  EXPECT_EQ(398, label.window()->left());
  EXPECT_EQ(30, label.window()->top());
  EXPECT_TRUE(label.window()->isVisible());
  // Moving does not change the picture; the form shows it at the new place.
  EXPECT_TRUE(samePixels(before, readBack(label)));
  Bitmap onForm(before.width(), before.height());
  platform::copyWindowRect(form_->handle(), 398, 30, before.width(), before.height(), onForm, 0, 0);
  EXPECT_TRUE(samePixels(before, onForm));
}

// ---- Texts --------------------------------------------------------------------------------------

TEST_F(GLabel, AnEmptyTextShowsAsOneSpace) {
  ThiGLabel& label = tagLabel(kWhite);
  label.setup();
  const int space = platform::measureText(" ", tagFont()).width;
  ASSERT_GT(space, 0);
  for (const ByteString& text : {ByteString(""), ByteString(std::string_view("\0\0abc", 5))}) {
    setText(label, "wide text first");
    setText(label, text);
    EXPECT_EQ(" ", label.shownText());
    EXPECT_EQ(space, label.window()->width());
    EXPECT_EQ(space, label.face().width());
    // Only the background and the shadow of a blank: nothing of the text's colours.
    EXPECT_EQ(label.face().width() * label.face().height(), countColour(label.face(), kBlack));
  }
  // The text property itself: an empty one becomes one space.
  setText(label, "");
  EXPECT_EQ(" ", label.FText);
  ThiGLabel& unset = tagLabel(kWhite, 80);
  unset.FText = "";
  unset.setup();
  EXPECT_EQ(" ", unset.FText);
  EXPECT_EQ(space, unset.window()->width());
}

// The tag texts come from fixed-size fields: what follows the first zero byte is not shown.
TEST_F(GLabel, TheTextEndsAtItsFirstZeroByte) {
  ThiGLabel& cut = tagLabel(kCyan);
  ThiGLabel& plain = tagLabel(kCyan, 80);
  cut.setup();
  plain.setup();
  setText(cut, ByteString(std::string_view("  Title\0\0\0\0  ", 13)));
  setText(plain, "  Title");
  EXPECT_EQ("  Title", cut.shownText());
  EXPECT_EQ(plain.window()->width(), cut.window()->width());
  EXPECT_TRUE(samePixels(readBack(plain), readBack(cut)));
}

// Tag bytes that are not UTF-8 are CP1251: a Cyrillic title shows as the same title given in
// UTF-8 does; a text that is valid UTF-8 is not reinterpreted.
TEST_F(GLabel, BytesThatAreNotUtf8ShowAsCp1251) {
  ThiGLabel& cp1251 = tagLabel(kCyan);
  ThiGLabel& utf8 = tagLabel(kCyan, 80);
  cp1251.setup();
  utf8.setup();
  setText(cp1251, "  \xC2\xEE\xF1\xF5\xEE\xE4 \xED\xE0\xE4 \xEE\xE7\xE5\xF0\xEE\xEC \xB9" "5");
  setText(utf8, "  Восход над озером №5");
  EXPECT_EQ("  Восход над озером №5", cp1251.shownText());
  EXPECT_EQ("  Восход над озером №5", utf8.shownText());
  EXPECT_EQ(utf8.window()->width(), cp1251.window()->width());
  EXPECT_TRUE(samePixels(readBack(utf8), readBack(cp1251)));
}

TEST_F(GLabel, DoSetTextReadsItsDataPointBeforeTheEventValue) {
  ThiGLabel& label = tagLabel(kWhite);
  label.setup();
  probes::Source source(TextData("from the point"));
  label.Text = to<&probes::Source::Value>(&source);
  setText(label, "from the event");
  EXPECT_EQ("from the point", label.shownText());
  label.Text = TEventLink{};
  setText(label, "from the event");
  EXPECT_EQ("from the event", label.shownText());
}

// ---- Shadow, plain text and alignment -----------------------------------------------------------

// Without the text gradient the text is plain in its colour; the shadow lies ShadowOffset right
// of and below it in ShadowColor, within the client rectangle moved by the offset.
TEST_F(GLabel, PlainTextAndShadowLieWhereTheAlignmentPutsThem) {
  const std::string text = "Ab";
  const platform::TextSize size = platform::measureText(text, tagFont());
  const int w = size.width + 40, h = size.height + 20;
  struct Case {
    std::uint8_t hAlign, vAlign;
    Point at;
  };
  const Case cases[] = {
      {0, 1, Point{0, 0}},
      {1, 2, Point{w - size.width, h - size.height}},
      {2, 0, Point{(w - size.width) / 2, (h - size.height) / 2}},
  };
  const Color green = MakeColor(0, 200, 0), shadowColour = MakeColor(200, 40, 10);
  const Color back = MakeColor(30, 30, 60);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "HAlign " << int(c.hAlign) << " VAlign " << int(c.vAlign));
    ThiGLabel& label = tagLabel(green);
    label.AutoSize = 0;
    label.FWidth = w;
    label.FHeight = h;
    label.Color = back;
    label.BackGradient = 0;
    label.TextGradient = 0;
    label.ShadowOffset = 6;
    label.ShadowColor = shadowColour;
    label.HAlign = c.hAlign;
    label.VAlign = c.vAlign;
    label.FText = text;
    label.setup();
    ASSERT_EQ(w, label.window()->width());

    const Bitmap shown = readBack(label);
    const Bitmap glyphs = textMask(text, tagFont(), w, h, c.at);
    const Bitmap shadow = textMask(text, tagFont(), w, h, Point{c.at.x + 6, c.at.y + 6});
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const Color want = inMask(glyphs, x, y) ? green : inMask(shadow, x, y) ? shadowColour : back;
        ASSERT_EQ(want, shown.pixel(x, y)) << "at " << x << "," << y;
      }
    EXPECT_GT(countColour(shown, shadowColour), 20);
  }
}

// A horizontal gradient on right-aligned text: column j of the strip goes to column
// (width - text width + j), so the ends land on the text's own first and last columns.
TEST_F(GLabel, HorizontalGradientColumnsFollowRightAlignedText) {
  const std::string text = "MW";
  const platform::TextSize size = platform::measureText(text, tagFont());
  const int w = size.width + 31, h = size.height;
  ThiGLabel& label = tagLabel(kCyan);
  label.AutoSize = 0;
  label.FWidth = w;
  label.FHeight = h;
  label.HorizontalGradient = 1;
  label.HAlign = 1;
  label.ShadowColor = 0;  // out of sight on black
  label.FText = text;
  label.setup();

  const Color light = MakeColor(51, 255, 255), dark = MakeColor(0, 155, 155);
  EXPECT_EQ(light, label.strip().pixel(0, 0));
  EXPECT_EQ(dark, label.strip().pixel(size.width - 1, 0));
  const Bitmap shown = readBack(label);
  const int x0 = w - size.width;
  const Bitmap glyphs = textMask(text, tagFont(), w, h, Point{x0, 0});
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Color want = inMask(glyphs, x, y) ? gradientAt(light, dark, x - x0, size.width) : kBlack;
      ASSERT_EQ(want, shown.pixel(x, y)) << "at " << x << "," << y;
    }
}

TEST_F(GLabel, GradientPerLetterRunsOneGradientAcrossEachLetter) {
  ThiGLabel& label = tagLabel(kWhite);
  label.HorizontalGradient = 1;
  label.GradientPerLetter = 1;
  label.FText = "Жук";
  label.setup();
  // Each letter's gradient starts where the widths of the letters before it end.
  int s = 0;
  for (std::string_view letter : {"Ж", "у", "к"}) {
    SCOPED_TRACE(letter);
    const int w = platform::measureText(letter, tagFont()).width;
    ASSERT_GT(w, 1);
    EXPECT_EQ(kWhite, label.strip().pixel(s, 0));
    EXPECT_EQ(MakeColor(155, 155, 155), label.strip().pixel(s + w - 1, 0));
    s += w;
  }
}

// The gradient replaces exactly the pixels in the dark text colour: a shadow in that same colour
// takes the gradient colour of its row too.
TEST_F(GLabel, AShadowInTheDarkTextColourTakesTheGradient) {
  const std::string text = "Ab";
  ThiGLabel& label = tagLabel(kCyan);
  label.ShadowColor = MakeColor(0, 155, 155);
  label.FText = text;
  label.setup();
  const int w = label.face().width(), h = label.face().height();
  const Bitmap glyphs = textMask(text, tagFont(), w, h, Point{0, 0});
  const Bitmap shadow = textMask(text, tagFont(), w, h, Point{4, 4});
  const Bitmap shown = readBack(label);
  int shadowPixels = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (inMask(glyphs, x, y) || !inMask(shadow, x, y)) continue;
      ASSERT_EQ(gradientAt(MakeColor(51, 255, 255), MakeColor(0, 155, 155), y, h), shown.pixel(x, y));
      ++shadowPixels;
    }
  EXPECT_GT(shadowPixels, 20);
}

// With antialiasing the edge pixels of the glyphs are blends of the dark colour with the black
// background; they are not the dark colour itself, so they keep their blended colours.
TEST_F(GLabel, AntialiasedEdgesKeepTheirBlendedColours) {
  ThiGLabel& label = tagLabel(kCyan);
  label.Antialias = 1;
  label.ShadowColor = 0;
  label.FText = "Rose";
  label.setup();
  const Bitmap& face = label.face();
  const int h = face.height();
  std::set<Color> gradient;
  for (int y = 0; y < h; ++y) gradient.insert(gradientAt(MakeColor(51, 255, 255), MakeColor(0, 155, 155), y, h));
  int blended = 0, graded = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < face.width(); ++x) {
      const Color c = face.pixel(x, y);
      if (c == kBlack) continue;
      if (gradient.count(c)) {
        ++graded;
        continue;
      }
      // A blend of (0, 155, 155) with black.
      EXPECT_EQ(0, platform::RedOf(c));
      EXPECT_EQ(platform::GreenOf(c), platform::BlueOf(c));
      EXPECT_LT(platform::GreenOf(c), 155);
      ++blended;
    }
  EXPECT_GT(graded, 50);
  EXPECT_GT(blended, 10);
}

// A box lower than the text: the text is centred on the box and cut by it, and the gradient
// runs over the box's own rows, from the light end on its top row to the dark end on its bottom.
TEST_F(GLabel, ABoxLowerThanTheTextTakesTheWholeGradient) {
  ThiGLabel& label = tagLabel(kCyan);
  label.AutoSize = 0;  // 50 x 15, as the tag labels are made
  label.ShadowColor = 0;
  label.FText = "Hg";
  label.setup();
  ASSERT_EQ(15, label.window()->height());
  ASSERT_GT(platform::measureText("Hg", tagFont()).height, 15);
  const Color light = MakeColor(51, 255, 255), dark = MakeColor(0, 155, 155);
  EXPECT_EQ(light, label.strip().pixel(0, 0));
  EXPECT_EQ(dark, label.strip().pixel(0, 14));
  const Bitmap shown = readBack(label);
  int textPixels = 0;
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 50; ++x) {
      if (shown.pixel(x, y) == kBlack) continue;
      ASSERT_EQ(gradientAt(light, dark, y, 15), shown.pixel(x, y)) << "at " << x << "," << y;
      ++textPixels;
    }
  EXPECT_GT(textPixels, 30);
}

// ---- Size ---------------------------------------------------------------------------------------

// AutoSize by alignment: none takes the text's size, top and bottom its height, left and right
// its width (the parent's layout gives the other side), client changes nothing.
TEST_F(GLabel, AutoSizeFollowsTheAlignment) {
  const std::string text = "Size";
  const platform::TextSize size = platform::measureText(text, tagFont());
  struct Case {
    std::uint8_t align;
    int width, height;
  };
  const int fw = form_->clientWidth(), fh = form_->clientHeight();
  const Case cases[] = {
      {0, size.width, size.height}, {2, fw, size.height}, {4, fw, size.height},
      {1, size.width, fh},          {3, size.width, fh},  {5, fw, fh},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "Align " << int(c.align));
    labels_.clear();
    ThiGLabel& label = tagLabel(kWhite);
    label.Visible = 1;  // the parent lays out only the children it shows
    label.Align = c.align;
    label.FText = text;
    label.setup();
    EXPECT_EQ(c.width, label.window()->width());
    EXPECT_EQ(c.height, label.window()->height());
    EXPECT_EQ(c.width, label.face().width());
    EXPECT_EQ(c.height, label.face().height());
  }
}

// A size change from outside renders the label again: without AutoSize the face takes the new
// size; with it the label goes back to its text's size.
TEST_F(GLabel, ASizeChangeRendersAgain) {
  ThiGLabel& fixed = tagLabel(kWhite);
  fixed.AutoSize = 0;
  fixed.Color = MakeColor(0, 0, 80);
  fixed.BackGradient = 0;
  fixed.setup();
  TData width = IntData(260);
  FireEvent(to<&THIWin::doSetWidth>(&fixed), width);
  EXPECT_EQ(260, fixed.face().width());
  const Bitmap shown = readBack(fixed);
  EXPECT_EQ(260, shown.width());
  EXPECT_EQ(MakeColor(0, 0, 80), shown.pixel(259, 0));

  ThiGLabel& sized = tagLabel(kWhite, 80);
  sized.setup();
  const int textWidth = sized.window()->width();
  TData wider = IntData(textWidth + 100);
  FireEvent(to<&THIWin::doSetWidth>(&sized), wider);
  EXPECT_EQ(textWidth, sized.window()->width());
  EXPECT_EQ(textWidth, sized.face().width());
}

// ---- Hover and click ----------------------------------------------------------------------------

TEST_F(GLabel, HoverColourAndUnderlineLastWhileTheMouseIsOver) {
  const Color red = MakeColor(255, 0, 0);
  ThiGLabel& label = tagLabel(kWhite);
  label.TextGradient = 0;
  label.ShadowColor = 0;
  label.HoverColor = red;
  label.UnderlineOnHover = 1;
  label.FText = "Hi";
  label.setup();
  const Bitmap before = readBack(label);
  EXPECT_EQ(0, countColour(before, red));

  // The same text with an underlined font shows what hovering must look like.
  ThiGLabel& underlined = tagLabel(red, 80);
  underlined.TextGradient = 0;
  underlined.ShadowColor = 0;
  underlined.Font.Style |= 4;
  underlined.FText = "Hi";
  underlined.setup();

  sendHover(label, true);
  EXPECT_EQ(red, label.TextColor);
  EXPECT_TRUE(samePixels(readBack(underlined), readBack(label)));
  EXPECT_GT(countColour(readBack(label), red), countColour(before, kWhite));  // the underline adds pixels

  sendHover(label, false);
  EXPECT_EQ(kWhite, label.TextColor);
  EXPECT_TRUE(samePixels(before, readBack(label)));
}

TEST_F(GLabel, WithoutHoverSettingsTheMouseChangesNothing) {
  ThiGLabel& label = tagLabel(kWhite);
  label.setup();
  const Bitmap before = readBack(label);
  sendHover(label, true);
  EXPECT_EQ(kWhite, label.TextColor);
  EXPECT_TRUE(samePixels(before, readBack(label)));
}

TEST_F(GLabel, AClickFiresOnClickWithAnEmptyValue) {
  ThiGLabel& label = tagLabel(kWhite);
  probes::Recorder clicks;
  label.onClick = probes::toRecorder(&clicks);
  label.setup();
  QWidget* w = platform::qtWidget(*label.window());
  const QPointF at(3, 3), global = w->mapToGlobal(QPointF(3, 3));
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &press);
  QCoreApplication::sendEvent(w, &release);
  EXPECT_EQ(std::vector<std::string>{"empty"}, clicks.shown());
}

// ---- The picture in docs/ -----------------------------------------------------------------------

// Both tag labels over black as the display window shows them after a slide, with a Cyrillic
// title read as CP1251 bytes. With MIRELVAXTO_TAG_PICTURE set, the picture is saved there as PNG.
TEST_F(GLabel, TagLabelsOverBlack) {
  form_->setBounds(0, 0, 560, 140);
  ThiGLabel& upper = tagLabel(kCyan, 30);
  ThiGLabel& lower = tagLabel(kWhite, 80);
  lower.setup();
  upper.setup();
  // Framed as the tag display frames the 30-byte fields.
  setText(upper, ByteString(std::string_view("  \xC2\xEE\xF1\xF5\xEE\xE4 \xED\xE0\xE4 \xEE\xE7\xE5\xF0\xEE\xEC\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0  ", 34)));
  setText(lower, ByteString(std::string_view("  Mirelvaxto\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0  ", 34)));
  for (ThiGLabel* l : {&upper, &lower}) {
    TData x = IntData(12);
    FireEvent(to<&THIWin::doSetLeft>(l), x);
    TData on = IntData(1);
    FireEvent(to<&THIWin::doSetVisible>(l), on);
  }
  Bitmap picture(560, 140);
  ASSERT_TRUE(platform::copyWindowRect(form_->handle(), 0, 0, 560, 140, picture, 0, 0));
  for (ThiGLabel* l : {&upper, &lower}) {
    Bitmap part(l->face().width(), l->face().height());
    platform::blockCopy(part, Rect{0, 0, part.width(), part.height()}, picture, Point{12, l->window()->top()});
    EXPECT_TRUE(samePixels(l->face(), part));
  }
  EXPECT_EQ(kBlack, picture.pixel(5, 5));
  if (const char* path = std::getenv("MIRELVAXTO_TAG_PICTURE")) {
    EXPECT_TRUE(platform::toQImage(picture).convertToFormat(QImage::Format_RGB888).save(QString::fromUtf8(path)));
  }
}

}  // namespace
