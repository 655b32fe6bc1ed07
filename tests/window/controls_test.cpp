// Labels, buttons, check boxes, radio groups and panel bevels.
#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "elements/window/THIButton.h"
#include "elements/window/THICheckBox.h"
#include "elements/window/THILabel.h"
#include "elements/window/THIPanel.h"
#include "elements/window/THIRadioButton.h"
#include "tests/window/window_fixture.h"

namespace {
using namespace wintest;

// Fixture with one shown host form. Elements are locals of the test bodies, so they are destroyed
// before host, which lives as long as the fixture.
class ControlsTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    host.setBounds(0, 0, 400, 300);
    host.setVisible(true);
  }
  // Works on whatever element has these four fields. It only stores numbers and touches no window,
  // so the tests call it before setup().
  template <class T>
  static void place(T& c, int l, int t, int w, int h) {
    c.Left = l;
    c.Top = t;
    c.FWidth = w;
    c.FHeight = h;
  }
  platform::Form host;
};

TEST_F(ControlsTest, RadioButtonsFormOneGroupPerParent) {
  THIPanel panelA(&host), panelB(&host);
  place(panelA, 0, 0, 200, 100);
  place(panelB, 200, 0, 200, 100);
  panelA.setup();
  panelB.setup();
  // The buttons differ by parent window, not by place: a1 and b1 have the same coordinates, each
  // inside its own panel.
  THIRadioButton a1(panelA.window()), a2(panelA.window()), b1(panelB.window()), b2(panelB.window());
  place(a1, 5, 5, 80, 20);
  place(a2, 5, 30, 80, 20);
  place(b1, 5, 5, 80, 20);
  place(b2, 5, 30, 80, 20);
  a1.Caption = "видео";
  a2.Caption = "камера";
  b1.Caption = "видео";
  b2.Caption = "картинка";
  a1.StartChecked = 1;
  b1.StartChecked = 1;
  for (THIRadioButton* r : {&a1, &a2, &b1, &b2}) r->setup();
  Recorder clicks;
  // Linked after setup(), so the start states set through StartChecked cannot add to the count;
  // only the click below can.
  a2.onClick = toRecorder(&clicks);

  // Reads the state as a linked element would: the Checked data point fills in an empty TData.
  auto checked = [](THIRadioButton& r) {
    TData d;
    r.Checked(d, 0);
    return d.Int;
  };
  EXPECT_EQ(checked(a1), 1);
  EXPECT_EQ(checked(b1), 1);

  // The point is in the button's own coordinates: near the left edge, halfway down its 20 pixels.
  // Without it QTest clicks the centre, which a short caption may not reach.
  QTest::mouseClick(platform::qtWidget(*a2.window()), Qt::LeftButton, {}, QPoint(7, 10));
  EXPECT_EQ(checked(a2), 1);
  EXPECT_EQ(checked(a1), 0);  // cleared: same parent
  EXPECT_EQ(checked(b1), 1);  // untouched: another parent
  EXPECT_EQ(checked(b2), 0);
  ASSERT_EQ(clicks.count(), 1u);
  EXPECT_EQ(clicks.Calls[0].value.Kind, kNone);

  // The same click in the other group: b1 gives way to b2, and a2 must keep the state it got
  // above.
  QTest::mouseClick(platform::qtWidget(*b2.window()), Qt::LeftButton, {}, QPoint(7, 10));
  EXPECT_EQ(checked(b2), 1);
  EXPECT_EQ(checked(b1), 0);
  EXPECT_EQ(checked(a2), 1);
}

TEST_F(ControlsTest, CheckBoxFiresBothEventsWithNewState) {
  THICheckBox box(&host);
  place(box, 5, 5, 120, 20);
  box.Caption = "свечение";
  box.Color = 0x00808000;  // teal
  box.setup();
  // The box is 120 x 20, so (118, 1) lies near its top right corner, clear of the indicator and
  // the caption.
  EXPECT_EQ(platform::windowPixel(box.window()->handle(), 118, 1), 0x00808000u);
  Recorder events;
  // Both events go to one recorder. Two clicks, on and then off, give 1, 1, 0, 0: each event
  // carries the state after the click. The list does not show which of the two fired first.
  box.onClick = toRecorder(&events);
  box.onCheck = toRecorder(&events);
  QWidget* w = platform::qtWidget(*box.window());
  EXPECT_EQ(static_cast<QCheckBox*>(w)->text().toStdString(), "свечение");
  QTest::mouseClick(w, Qt::LeftButton);
  QTest::mouseClick(w, Qt::LeftButton);
  EXPECT_EQ(events.ints(), (std::vector<std::int32_t>{1, 1, 0, 0}));
  TData d;
  box.Checked(d, 0);
  EXPECT_EQ(d.Int, 0);
}

TEST_F(ControlsTest, ButtonFiresDataAndWrapsCaption) {
  THIButton b(&host);
  place(b, 5, 5, 60, 40);
  b.Caption = "загрузка и старт проигрывания";
  b.Data = IntData(5);
  b.setup();
  Recorder clicks;
  b.onClick = toRecorder(&clicks);
  auto* w = static_cast<QPushButton*>(platform::qtWidget(*b.window()));
  EXPECT_TRUE(w->text().contains('\n'));  // too long for 60 pixels: wrapped
  // The element's button keeps the caption as given; the line breaks exist only in the Qt widget's
  // text.
  EXPECT_EQ(b.button()->text(), "загрузка и старт проигрывания");
  QTest::mouseClick(w, Qt::LeftButton);
  ASSERT_EQ(clicks.count(), 1u);
  EXPECT_EQ(clicks.Calls[0].value.Kind, kInteger);
  EXPECT_EQ(clicks.Calls[0].value.Int, 5);
  EXPECT_FALSE(w->autoDefault());
  // A new size wraps the same caption anew.
  for (int width : {100, 45, 300}) {
    b.window()->setSize(width, 40);
    QString shown = w->text();
    // Turning each break back into a space must give the caption again, so a break may only
    // replace a space. One inside a word would leave an extra space here, even at 45 pixels.
    EXPECT_EQ(shown.replace('\n', ' ').toStdString(), "загрузка и старт проигрывания") << width;
  }
}

TEST_F(ControlsTest, LabelSizesItselfToItsText) {
  THILabel l(&host);
  // The 10 x 10 size is deliberately too small: the place must be kept, while the width must grow
  // to fit the text.
  place(l, 50, 60, 10, 10);
  l.Caption = "Источник фонового изображения";
  // Red is in the lowest byte: 0x0000FFFF is red 255, green 255, blue 0.
  l.Color = 0x0000FFFF;  // yellow
  l.setup();
  auto* w = static_cast<QLabel*>(platform::qtWidget(*l.window()));
  EXPECT_EQ(w->x(), 50);
  EXPECT_EQ(w->y(), 60);
  EXPECT_GT(w->width(), 100);
  EXPECT_EQ(w->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
  // Its background colour reads back at a corner (no glyph there).
  EXPECT_EQ(platform::windowPixel(l.window()->handle(), 0, 0), 0x0000FFFFu);
}

TEST_F(ControlsTest, DoSetVisibleUsesTheTruthTest) {
  THILabel l(&host);
  l.Caption = "x";
  l.setup();
  // Only the integer 0 hides here; the text "0" and an empty value both show. A 0 row before each
  // true row hides the label first, so a call that did nothing would fail.
  const struct {
    TData v;
    bool visible;
  } rows[] = {{IntData(0), false}, {IntData(2), true}, {IntData(0), false}, {TextData("0"), true},
              {IntData(0), false}, {TData{}, true}};
  for (auto r : rows) {
    l.doSetVisible(r.v, 0);
    EXPECT_EQ(l.window()->isVisible(), r.visible);
  }
}

// Panel frame: outer bevel, border in the panel colour, inner bevel, then the face.
TEST_F(ControlsTest, PanelBevelPixels) {
  const platform::Color face = 0x00336699;
  const platform::Color dark = platform::resolveColor(platform::SystemColor(16));
  const platform::Color light = platform::resolveColor(platform::SystemColor(20));
  // With equal colours the checks below could not tell a raised bevel from a lowered one.
  ASSERT_NE(dark, light);
  THIPanel p(&host);
  // Columns run 0 to 19 and rows 0 to 15. Outer bevel, border and inner bevel take one pixel each,
  // 3 a side, which leaves the face columns 3 to 16 and rows 3 to 12.
  place(p, 10, 10, 20, 16);
  p.Color = face;
  p.BevelOuter = 2;  // raised: light upper-left
  p.BorderWidth = 1;
  p.BevelInner = 1;  // lowered: dark upper-left
  p.BevelWidth = 1;
  p.setup();
  const platform::Handle h = p.window()->handle();
  auto px = [&](int x, int y) { return platform::windowPixel(h, x, y); };
  // Outer ring (raised).
  EXPECT_EQ(px(0, 0), light);
  EXPECT_EQ(px(10, 0), light);
  EXPECT_EQ(px(0, 8), light);
  EXPECT_EQ(px(19, 0), dark);  // top-right corner belongs to the right column
  EXPECT_EQ(px(19, 8), dark);
  EXPECT_EQ(px(0, 15), dark);  // bottom-left corner belongs to the bottom row
  EXPECT_EQ(px(10, 15), dark);
  // Border ring in the panel colour.
  EXPECT_EQ(px(1, 1), face);
  EXPECT_EQ(px(18, 14), face);
  // Inner ring (lowered).
  EXPECT_EQ(px(2, 2), dark);
  EXPECT_EQ(px(10, 2), dark);
  // The inner ring spans columns 2 to 17 and rows 2 to 13 and shares out its corners like the
  // outer one: top right to the right column, bottom left to the bottom row.
  EXPECT_EQ(px(17, 2), light);
  EXPECT_EQ(px(2, 13), light);
  EXPECT_EQ(px(17, 13), light);
  // Face.
  EXPECT_EQ(px(3, 3), face);
  EXPECT_EQ(px(16, 12), face);
}

}  // namespace

namespace {
using namespace wintest;

class WindowBaseTest : public WindowTest {};

TEST_F(WindowBaseTest, DoubleClickReportsTheButton) {
  platform::Form host;
  host.setBounds(0, 0, 200, 200);
  host.setVisible(true);
  THIPanel panel(&host);
  panel.FWidth = 100;
  panel.FHeight = 100;
  panel.setup();
  Recorder clicks;
  panel.onDoubleClick = toRecorder(&clicks);
  QWidget* w = platform::qtWidget(*panel.window());
  QTest::mouseDClick(w, Qt::LeftButton);
  QTest::mouseDClick(w, Qt::RightButton);
  QTest::mouseDClick(w, Qt::MiddleButton);
  // Left, right and middle are reported as 0, 1 and 2, which are not Qt's own button values (1, 2
  // and 4).
  EXPECT_EQ(clicks.ints(), (std::vector<std::int32_t>{0, 1, 2}));
}

TEST_F(WindowBaseTest, FontsMapToInstalledFaces) {
  // Style bit 1 is bold; 2, 4 and 8 together give italic, underline and strike-out. Impact is bold
  // with style 0, so there the weight comes from the face mapping.
  struct Row {
    const char* name;
    std::uint8_t style;
    const char* family;
    bool bold, italic, underline, strikeOut;
  } rows[] = {
      {"MS Sans Serif", 0, "Liberation Sans", false, false, false, false},
      {"Impact", 0, "Liberation Sans Narrow", true, false, false, false},
      {"Courier New", 1, "Liberation Mono", true, false, false, false},
      {"Tahoma", 2 | 4 | 8, "DejaVu Sans", false, true, true, true},
  };
  platform::Form host;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    THILabel label(&host);
    label.Font = MakeFont(r.name, 12, r.style, 0x00FF0000, 204);
    label.Caption = "Шрифт";
    label.setup();
    const QFont f = platform::qtWidget(*label.window())->font();
    // QFont only repeats the family asked for, so this would pass even without the font installed;
    // the QFontInfo check below needs the real one.
    EXPECT_EQ(f.family().toStdString(), r.family);
    EXPECT_EQ(f.pointSize(), 12);
    EXPECT_EQ(f.bold(), r.bold);
    EXPECT_EQ(f.italic(), r.italic);
    EXPECT_EQ(f.underline(), r.underline);
    EXPECT_EQ(f.strikeOut(), r.strikeOut);
    // The face resolves to an installed font of that family.
    EXPECT_EQ(QFontInfo(f).family().toStdString(), r.family);
    const QColor text = platform::qtWidget(*label.window())->palette().color(QPalette::WindowText);
    // 0x00FF0000 has 255 in the blue byte, hence pure blue and not red.
    EXPECT_EQ(text, QColor(0, 0, 255));
  }
}

}  // namespace
