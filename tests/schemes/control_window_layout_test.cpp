// The control window as it is built: every control at its place with its colours, font, text or
// state and tooltip; and what the window holds before the user touches anything.
#include <string>
#include <vector>

#include "platform/gui/controls.h"
#include "platform/gui/tooltips.h"
#include "schemes/source_selector.h"
#include "tests/schemes/control_window_fixture.h"

namespace control_window {
namespace {

using platform::MakeColor;

// The control classes the rows tell apart. The kind picks the class hasKind looks for and which of
// the checks on size, text, font and state apply to a row.
enum class Kind { PictureBox, Label, Edit, CheckBox, Button };

// Background colours as the windows store them, with red in the lowest byte: kYellow 0x0000FFFF is
// full red and green, kBlue 0x00FF0000 is blue alone. kFace has its top byte set, so it is no
// plain colour of that form; it is compared as the stored number, not as the shade on screen.
constexpr std::uint32_t kSky = 0x00F0CAA6, kYellow = 0x0000FFFF, kGreen = 0x0000FF00, kTeal = 0x00808000,
                        kBlue = 0x00FF0000, kAqua = 0x00FFFF00, kBlack = 0, kFace = 0x8000000F;
constexpr platform::Color kYellowText = MakeColor(255, 255, 0), kBlackText = 0;

// One expected control. The rows in layout() fill it by position, so a field added or moved here
// must be added or moved in every row. A value of -1 marks a state the kind does not have, so that
// it cannot be mistaken for an expected 0.
struct Row {
  const char* role;
  THIWin* element;
  Kind kind;
  int left, top, width, height;
  std::uint32_t color;
  platform::Color textColor;
  std::string text;  // the caption or text as shown; "" for the picture box
  int checked;       // check boxes: 1 or 0; else -1
  int numberMode;    // edits: 1 number, 0 text; else -1
  const char* tooltip;
};

// The expected window, row by row, in the form's own pixels. It needs a built scheme, because the
// rows take the element pointers out of it, and they stay good only as long as that scheme lives.
// Reading one row: TimerPeriodEdit sits at 740, 100, is 65 by 25, shows "100" in black on kSky,
// has no check state (-1), takes numbers (1) and has no tooltip.
std::vector<Row> layout(TClassMainForm_1F68B90& s) {
  return {
      {"PreviewImage", s.PreviewImage, Kind::PictureBox, 10, 15, 200, 200, kBlack, 0, "", -1, -1, ""},
      {"CounterLabel", s.CounterLabel, Kind::Label, 550, 15, 143, 17, kSky, kBlackText, "Счётчик возмущений звука", -1, -1, ""},
      {"CounterEdit", s.CounterEdit, Kind::Edit, 695, 10, 110, 25, kBlack, kYellowText, "0", -1, 0, ""},
      {"DivisionLabel", s.DivisionLabel, Kind::Label, 620, 45, 140, 17, kSky, kBlackText, "степень деления картинки", -1, -1, ""},
      {"DivisionEdit", s.DivisionEdit, Kind::Edit, 765, 40, 40, 25, kBlue, kYellowText, "6", -1, 1, ""},
      {"SourceWidthLabel", s.SourceWidthLabel, Kind::Label, 510, 75, 92, 17, kSky, kBlackText, "исходная ширина", -1, -1, ""},
      {"SourceWidthEdit", s.SourceWidthEdit, Kind::Edit, 605, 70, 45, 25, kTeal, kYellowText, "200", -1, 1, ""},
      {"SourceHeightLabel", s.SourceHeightLabel, Kind::Label, 665, 75, 91, 17, kSky, kBlackText, "исходная высота", -1, -1, ""},
      {"SourceHeightEdit", s.SourceHeightEdit, Kind::Edit, 760, 70, 45, 25, kTeal, kYellowText, "200", -1, 1, ""},
      {"TimerPeriodLabel", s.TimerPeriodLabel, Kind::Label, 570, 105, 165, 17, kSky, kBlackText, "частота кадров от тайчера в мс", -1, -1, ""},
      {"TimerPeriodEdit", s.TimerPeriodEdit, Kind::Edit, 740, 100, 65, 25, kSky, kBlackText, "100", -1, 1, ""},
      {"RandomIntensityLabel", s.RandomIntensityLabel, Kind::Label, 570, 135, 164, 17, kSky, kBlackText, "Интенсивность рандомаизинга", -1, -1, ""},
      {"RandomIntensityEdit", s.RandomIntensityEdit, Kind::Edit, 740, 130, 65, 25, kSky, kBlackText, "20", -1, 1, ""},
      {"BlurLabel", s.BlurLabel, Kind::Label, 680, 165, 55, 17, kSky, kBlackText, "размытие", -1, -1, ""},
      {"BlurEdit", s.BlurEdit, Kind::Edit, 740, 160, 65, 25, kGreen, kBlackText, "5", -1, 1, ""},
      {"RandomFiltersCheck", s.RandomFiltersCheck, Kind::CheckBox, 615, 200, 110, 20, kGreen, kBlackText, "рандом фильров", 0, -1, ""},
      {"GlowCheck", s.GlowCheck, Kind::CheckBox, 735, 200, 70, 20, kGreen, kBlackText, "свечение", 0, -1, ""},
      {"FiltersCheck", s.FiltersCheck, Kind::CheckBox, 610, 225, 115, 20, kGreen, kBlackText, "фильры вкл/выкл", 0, -1, ""},
      {"NegativeCheck", s.NegativeCheck, Kind::CheckBox, 735, 225, 70, 20, kGreen, kBlackText, "негатив", 0, -1, ""},
      {"FrameSourceCheck", s.FrameSourceCheck, Kind::CheckBox, 505, 260, 300, 20, kTeal, kYellowText,
       "источник генерации событий кадров [ ]таймер / [v]звук", 0, -1, ""},
      {"RandomPlacementCheck", s.RandomPlacementCheck, Kind::CheckBox, 485, 285, 165, 20, kTeal, kYellowText, "Рандомайзинг размещения", 1, -1, ""},
      {"RandomSamplingCheck", s.RandomSamplingCheck, Kind::CheckBox, 660, 285, 145, 20, kTeal, kYellowText, "Рандомайзинг выборки", 1, -1, ""},
      {"BackgroundSourceHeading", s.BackgroundSourceHeading, Kind::Label, 600, 320, 180, 17, kYellow, kBlackText,
       "Источник фонового изображения", -1, -1, ""},
      {"LoadAviButton", s.LoadAviButton, Kind::Button, 470, 330, 100, 25, kFace, kBlackText, "загрузка AVI", -1, -1, ""},
      {"LoadJpgButton", s.LoadJpgButton, Kind::Button, 470, 355, 100, 25, kFace, kBlackText, "загрузка JPG", -1, -1, ""},
      {"PicturesHeading", s.PicturesHeading, Kind::Label, 535, 405, 228, 17, kYellow, kBlackText,
       "Управление 2мя движущимися картинками", -1, -1, ""},
      {"TwoPicturesCheck", s.TwoPicturesCheck, Kind::CheckBox, 480, 430, 135, 20, kTeal, kYellowText, "вкл/выкл 2х картинок", 1, -1, ""},
      {"RotationCheck", s.RotationCheck, Kind::CheckBox, 625, 430, 65, 20, kTeal, kYellowText, "поворот", 1, -1, ""},
      {"PictureStepLabel", s.PictureStepLabel, Kind::Label, 700, 430, 28, 17, kSky, kBlackText, "шаг", -1, -1, ""},
      {"PictureStepEdit", s.PictureStepEdit, Kind::Edit, 735, 425, 65, 25, kBlue, kYellowText, "10", -1, 1, ""},
      {"PictureWidthLabel", s.PictureWidthLabel, Kind::Label, 540, 460, 47, 17, kSky, kBlackText, "ширина", -1, -1, ""},
      {"PictureWidthEdit", s.PictureWidthEdit, Kind::Edit, 595, 455, 65, 25, kGreen, kBlackText, "200", -1, 1, ""},
      {"PictureHeightLabel", s.PictureHeightLabel, Kind::Label, 685, 460, 46, 17, kSky, kBlackText, "высота", -1, -1, ""},
      {"PictureHeightEdit", s.PictureHeightEdit, Kind::Edit, 735, 455, 65, 25, kGreen, kBlackText, "200", -1, 1, ""},
      {"SoundControlHeading", s.SoundControlHeading, Kind::Label, 590, 500, 204, 17, kYellow, kBlackText,
       "Управление воспроизведением звука", -1, -1, ""},
      {"LoadMp3Button", s.LoadMp3Button, Kind::Button, 570, 520, 105, 25, kFace, kBlackText, "загрузка mp3", -1, -1,
       "загрузка и старт проигрывания аудио"},
      {"RestartAudioButton", s.RestartAudioButton, Kind::Button, 680, 520, 60, 25, kFace, kBlackText, "I>", -1, -1,
       "рестарт проигрывания внутреннего аудио"},
      {"StopAudioButton", s.StopAudioButton, Kind::Button, 745, 520, 60, 25, kFace, kBlackText, "[o]", -1, -1,
       "останов проигрывания аудио"},
      {"TagDelayLabel", s.TagDelayLabel, Kind::Label, 585, 555, 150, 17, kSky, kBlackText, "задержка показа тегов в мс", -1, -1, ""},
      {"TagDelayEdit", s.TagDelayEdit, Kind::Edit, 740, 550, 65, 25, kAqua, kBlackText, "10000", -1, 1, ""},
  };
}

// Asks for the run-time class of the window, so a class derived from the expected one passes too.
// A null window gives false for every kind.
bool hasKind(platform::Window* w, Kind kind) {
  switch (kind) {
    case Kind::PictureBox: return dynamic_cast<platform::PictureBox*>(w) != nullptr;
    case Kind::Label: return dynamic_cast<platform::Label*>(w) != nullptr;
    case Kind::Edit: return dynamic_cast<platform::Edit*>(w) != nullptr;
    case Kind::CheckBox: return dynamic_cast<platform::CheckBox*>(w) != nullptr;
    case Kind::Button: return dynamic_cast<platform::Button*>(w) != nullptr;
  }
  // Reached only by a value outside the enumeration. With no default in the switch, a compiler can
  // still warn when a new Kind is left out.
  return false;
}

TEST_F(ControlWindowTest, EveryControlSitsOnTheWindowAsLaidOut) {
  TClassMainForm_1F68B90& s = build();
  platform::Window* form = s.ControlWindow->window();
  const std::vector<Row> rows = layout(s);
  for (const Row& r : rows) {
    // Puts the role into every failure message of this round; without it a wrong number could not
    // be traced to its row.
    SCOPED_TRACE(r.role);
    platform::Window* w = r.element->window();
    // The one check in the loop that ends the test, since everything after it goes through w. The
    // others report and go on, so one run shows all the differences.
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(hasKind(w, r.kind));
    EXPECT_EQ(w->parent(), form);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(w->left(), r.left);
    EXPECT_EQ(w->top(), r.top);
    // For a label the row's width and height are not compared, as they depend on how the font
    // measures the text; it only has to have some size.
    if (r.kind == Kind::Label) {
      // A label sizes itself to its text; the text must be whole on one line.
      EXPECT_GT(w->width(), 0);
      EXPECT_GT(w->height(), 0);
    } else {
      EXPECT_EQ(w->width(), r.width);
      EXPECT_EQ(w->height(), r.height);
    }
    EXPECT_EQ(w->color(), r.color);
    // The picture box shows no text, so its text and text colour are left out; its background and
    // font are still compared.
    if (r.kind != Kind::PictureBox) {
      EXPECT_EQ(w->text(), r.text);
      EXPECT_EQ(w->font().color, r.textColor);
    }
    const platform::WindowFont& f = w->font();
    switch (r.kind) {
      case Kind::Edit:
        EXPECT_EQ(f.name, "Impact");
        EXPECT_EQ(f.pointSize, 12);
        EXPECT_EQ(f.charSet, 204);
        // The row's kind decides this cast, so a row marked Edit must hold a THIEdit element. Mode
        // is 0 for CounterEdit alone and 1 for the other edits.
        EXPECT_EQ(static_cast<THIEdit*>(r.element)->Mode, r.numberMode);
        break;
      case Kind::Button:
        EXPECT_EQ(f.name, "MS Sans Serif");
        EXPECT_EQ(f.pointSize, 10);
        break;
      // Labels, check boxes and the picture box share this font.
      default:
        EXPECT_EQ(f.name, "MS Sans Serif");
        EXPECT_EQ(f.pointSize, 8);
        break;
    }
    EXPECT_EQ(f.style, 0);
    if (r.kind == Kind::CheckBox) {
      EXPECT_EQ(static_cast<platform::CheckBox*>(w)->isChecked(), r.checked == 1);
    }
    // Compared in both directions: a missing tooltip fails, and so does one on a control whose row
    // has none. Making a std::string compares the characters; two bare pointers would compare
    // addresses. Only the presence of a tooltip is checked, not its wording.
    EXPECT_EQ(platform::tooltips().hasTool(w->handle()), std::string(r.tooltip) != "");
  }
  // The source selector's panel sits between the load buttons and the window's right edge.
  const auto* panel = static_cast<TClassChildPanelEx_36C5A10*>(s.SourcePanel->Current->Instance);
  // The panel's frame is a direct child of the form, so its place is in the same coordinates as
  // the rows. The load buttons end at 470 + 100 = 570, which leaves 5 pixels before the frame at
  // 575.
  EXPECT_EQ(panel->SourceFrame->window()->parent(), form);
  EXPECT_EQ(panel->SourceFrame->window()->left(), 575);
  EXPECT_EQ(panel->SourceFrame->window()->top(), 345);
}

// Before and after the start, nothing that the user has not touched is sent: the preview keeps
// its own 200 x 200, the frame timer its own 100 ms, the counter its "0"; the window is there
// but fully transparent, and the display window is shown.
TEST_F(ControlWindowTest, StartsInvisibleAndNoEditSendsItsText) {
  // build() also puts the counting tap in front of the frame grab, which waitFrames below depends
  // on.
  TClassMainForm_1F68B90& s = build();
  platform::Form& form = *s.ControlWindow->form();
  EXPECT_EQ(form.caption(), "Окно контроля и отладки");
  // Opacity and visibility are separate: before the start the form is both transparent and hidden,
  // and the start changes only the second.
  EXPECT_EQ(form.opacity(), 0);
  EXPECT_FALSE(form.isVisible());
  start();
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(displayForm().isVisible());
  // Running the loop for three more frames gives anything sent late the chance to arrive before
  // the values are read; checked straight after start(), they could still be untouched. If the
  // frames do not come within the time limit, the test ends here.
  ASSERT_TRUE(waitFrames(3));
  EXPECT_EQ(form.opacity(), 0);
  EXPECT_EQ(preview().width(), 200);
  EXPECT_EQ(preview().height(), 200);
  EXPECT_EQ(timerRelay().FrameTimer->Timer.interval(), 100);
  EXPECT_EQ(s.CounterEdit->window()->text(), "0");
  // No message box has been asked for during building, start or the frames; boxes() would also
  // report one that is not a plain error box.
  EXPECT_TRUE(boxes().empty());
  // The display window belongs to the control window.
  EXPECT_EQ(displayForm().owner(), &form);
}

}  // namespace
}  // namespace control_window
