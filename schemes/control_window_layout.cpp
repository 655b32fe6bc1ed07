// The control window's controls: place, size, colours, font, initial text or state, tooltip.
#include "schemes/control_window.h"

namespace {

// Colours (red in the low byte).
constexpr std::uint32_t kBlack = 0x00000000;
constexpr std::uint32_t kSkyBlue = 0x00F0CAA6;  // (166, 202, 240)
constexpr std::uint32_t kYellow = 0x0000FFFF;   // (255, 255, 0)
constexpr std::uint32_t kGreen = 0x0000FF00;    // (0, 255, 0)
// Reading the bytes from the right: red 00, green 80 (128), blue 80 (128).
constexpr std::uint32_t kTeal = 0x00808000;     // (0, 128, 128)
constexpr std::uint32_t kBlue = 0x00FF0000;     // (0, 0, 255)
constexpr std::uint32_t kAqua = 0x00FFFF00;     // (0, 255, 255)
// Obtained once, when this file's constants are initialised; the buttons all reuse the stored
// value.
const std::uint32_t kButtonFace = platform::SystemColor(15);

// Writes only the fields that the control kinds share and does not call setup(). The caller adds
// the fields of its own kind and calls setup() last, once everything is filled in.
void place(THIWin* w, std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
           std::uint32_t color) {
  w->Left = left;
  w->Top = top;
  w->FWidth = width;
  w->FHeight = height;
  w->Align = 0;
  w->Color = color;
  w->ParentFont = 0;
  w->Visible = 1;
  w->Enabled = 1;
}

// A caption or heading: "MS Sans Serif" 8 pt black, sized to its text, no edge.
void setLabel(THILabel* l, std::int32_t left, std::int32_t top, std::int32_t width, std::uint32_t color,
              const char* caption) {
  // The fixed height of 17 fits the rows: a label's top is 5 below the top of its 25-high edit.
  // For example, a label from 45 to 62 beside an edit from 40 to 65 is centred to within a pixel.
  place(l, left, top, width, 17, color);
  l->Font = MakeFont("MS Sans Serif", 8, 0, kBlack, 1);
  l->EdgeStyle = 1;
  l->AutoSize = 1;
  l->Caption = caption;
  l->setup();
}

// An edit: "Impact" 12 pt, Cyrillic, centred text, sunken edge.
void setEdit(THIEdit* e, std::int32_t left, std::int32_t top, std::int32_t width, std::uint32_t color,
             std::uint32_t textColor, std::uint8_t mode, const char* text) {
  place(e, left, top, width, 25, color);
  e->Font = MakeFont("Impact", 12, 0, textColor, 204);
  e->EdgeStyle = 0;
  e->Mode = mode;
  e->TextAlign = 2;
  e->MaxLength = 0;
  e->Password = 0;
  e->ReadOnly = 0;
  e->ClearOnEnter = 1;
  // The text is set while onChange is still unlinked, since the links are made after all the
  // controls. Filling in a start value here therefore cannot resize the preview or set a timer
  // period during setup().
  e->FText = text;
  e->setup();
}

// An edit in number mode. The start value is still passed as text; links that need the number read
// THIEdit::Value.
void setNumber(THIEdit* e, std::int32_t left, std::int32_t top, std::int32_t width, std::uint32_t color,
               std::uint32_t textColor, const char* text) {
  setEdit(e, left, top, width, color, textColor, THIEdit::kNumberMode, text);
}

// A check box: "MS Sans Serif" 8 pt, 20 high, no edge.
void setCheck(THICheckBox* c, std::int32_t left, std::int32_t top, std::int32_t width, std::uint32_t color,
              std::uint32_t textColor, const char* caption, std::uint8_t checked) {
  place(c, left, top, width, 20, color);
  c->Font = MakeFont("MS Sans Serif", 8, 0, textColor, 1);
  c->EdgeStyle = 1;
  c->Flat = 0;
  // This is the start state only; the links later ask for Checked, which is the state at that
  // moment.
  c->StartChecked = checked;
  c->Caption = caption;
  c->setup();
}

// A push button in the button face colour: "MS Sans Serif" 10 pt black, 25 high, no edge.
void setButton(THIButton* b, std::int32_t left, std::int32_t top, std::int32_t width, const char* caption,
               const char* hint) {
  place(b, left, top, width, 25, kButtonFace);
  b->Font = MakeFont("MS Sans Serif", 10, 0, kBlack, 1);
  b->EdgeStyle = 1;
  b->DefaultBtn = 0;
  b->Flat = 0;
  b->Data = EmptyData();
  b->Caption = caption;
  // Has to be stored before finish(), which calls setupHint on each control in controls_. The
  // buttons that need no tooltip pass an empty string.
  b->Hint = hint;
  b->setup();
}

}  // namespace

// Needs ControlWindow to exist, because makeControl takes its window() as the parent. makeControl
// also appends to controls_, so a control made with plain make would miss the finishing calls. The
// order of the calls sets the order of creation and, reversed, that of destruction.
void TClassMainForm_1F68B90::makeControls() {
  // The preview: the surface every frame is grabbed from, its picture stretched with smoothing.
  PreviewImage = makeControl<THIImage>();
  // The 200 by 200 must agree with the start texts of SourceWidthEdit and SourceHeightEdit, which
  // resize this control only when they change. With other numbers here the edits would show a size
  // that the preview does not have.
  place(PreviewImage, 10, 15, 200, 200, kBlack);
  PreviewImage->EdgeStyle = 1;
  PreviewImage->Smooth = 1;
  PreviewImage->AutoSize = 0;
  PreviewImage->setup();

  CounterLabel = makeControl<THILabel>();
  setLabel(CounterLabel, 550, 15, 143, kSkyBlue, "Счётчик возмущений звука");
  CounterEdit = makeControl<THIEdit>();
  // The one edit in text mode: it displays the text that the sound container sends and no link
  // reads it. The right-hand column ends at x = 805, here 695 + 110, below 765 + 40 or 740 + 65.
  setEdit(CounterEdit, 695, 10, 110, kBlack, kYellow, THIEdit::kTextMode, "0");

  DivisionLabel = makeControl<THILabel>();
  setLabel(DivisionLabel, 620, 45, 140, kSkyBlue, "степень деления картинки");
  DivisionEdit = makeControl<THIEdit>();
  setNumber(DivisionEdit, 765, 40, 40, kBlue, kYellow, "6");
  SourceWidthLabel = makeControl<THILabel>();
  setLabel(SourceWidthLabel, 510, 75, 92, kSkyBlue, "исходная ширина");
  SourceWidthEdit = makeControl<THIEdit>();
  setNumber(SourceWidthEdit, 605, 70, 45, kTeal, kYellow, "200");
  SourceHeightLabel = makeControl<THILabel>();
  setLabel(SourceHeightLabel, 665, 75, 91, kSkyBlue, "исходная высота");
  SourceHeightEdit = makeControl<THIEdit>();
  setNumber(SourceHeightEdit, 760, 70, 45, kTeal, kYellow, "200");
  TimerPeriodLabel = makeControl<THILabel>();
  setLabel(TimerPeriodLabel, 570, 105, 165, kSkyBlue, "частота кадров от тайчера в мс");
  TimerPeriodEdit = makeControl<THIEdit>();
  // A period and not a rate, whatever the caption calls it: 100 ms means about ten frames a
  // second, and a larger number slows the frames down.
  setNumber(TimerPeriodEdit, 740, 100, 65, kSkyBlue, kBlack, "100");
  RandomIntensityLabel = makeControl<THILabel>();
  setLabel(RandomIntensityLabel, 570, 135, 164, kSkyBlue, "Интенсивность рандомаизинга");
  RandomIntensityEdit = makeControl<THIEdit>();
  // Goes to the mosaic as its TileCount input, read through Value.
  setNumber(RandomIntensityEdit, 740, 130, 65, kSkyBlue, kBlack, "20");

  BlurLabel = makeControl<THILabel>();
  setLabel(BlurLabel, 680, 165, 55, kSkyBlue, "размытие");
  BlurEdit = makeControl<THIEdit>();
  setNumber(BlurEdit, 740, 160, 65, kGreen, kBlack, "5");
  RandomFiltersCheck = makeControl<THICheckBox>();
  setCheck(RandomFiltersCheck, 615, 200, 110, kGreen, kBlack, "рандом фильров", 0);
  GlowCheck = makeControl<THICheckBox>();
  setCheck(GlowCheck, 735, 200, 70, kGreen, kBlack, "свечение", 0);
  FiltersCheck = makeControl<THICheckBox>();
  // Separate from the three effect boxes around it: the display window receives this state as its
  // own FiltersOn input. All four start unchecked.
  setCheck(FiltersCheck, 610, 225, 115, kGreen, kBlack, "фильры вкл/выкл", 0);
  NegativeCheck = makeControl<THICheckBox>();
  setCheck(NegativeCheck, 735, 225, 70, kGreen, kBlack, "негатив", 0);

  FrameSourceCheck = makeControl<THICheckBox>();
  // Starts unchecked, so the timer is the first source of frames. Both the sound route and the
  // timer relay read this one box.
  setCheck(FrameSourceCheck, 505, 260, 300, kTeal, kYellow, "источник генерации событий кадров [ ]таймер / [v]звук",
           0);
  RandomPlacementCheck = makeControl<THICheckBox>();
  setCheck(RandomPlacementCheck, 485, 285, 165, kTeal, kYellow, "Рандомайзинг размещения", 1);
  RandomSamplingCheck = makeControl<THICheckBox>();
  setCheck(RandomSamplingCheck, 660, 285, 145, kTeal, kYellow, "Рандомайзинг выборки", 1);

  BackgroundSourceHeading = makeControl<THILabel>();
  // Only the heading and the two load buttons are made here; the choice itself appears when
  // finish() builds the SourcePanel instance.
  setLabel(BackgroundSourceHeading, 600, 320, 180, kYellow, "Источник фонового изображения");
  LoadAviButton = makeControl<THIButton>();
  setButton(LoadAviButton, 470, 330, 100, "загрузка AVI", "");
  LoadJpgButton = makeControl<THIButton>();
  setButton(LoadJpgButton, 470, 355, 100, "загрузка JPG", "");

  PicturesHeading = makeControl<THILabel>();
  setLabel(PicturesHeading, 535, 405, 228, kYellow, "Управление 2мя движущимися картинками");
  TwoPicturesCheck = makeControl<THICheckBox>();
  setCheck(TwoPicturesCheck, 480, 430, 135, kTeal, kYellow, "вкл/выкл 2х картинок", 1);
  RotationCheck = makeControl<THICheckBox>();
  setCheck(RotationCheck, 625, 430, 65, kTeal, kYellow, "поворот", 1);
  PictureStepLabel = makeControl<THILabel>();
  setLabel(PictureStepLabel, 700, 430, 28, kSkyBlue, "шаг");
  PictureStepEdit = makeControl<THIEdit>();
  setNumber(PictureStepEdit, 735, 425, 65, kBlue, kYellow, "10");
  PictureWidthLabel = makeControl<THILabel>();
  setLabel(PictureWidthLabel, 540, 460, 47, kSkyBlue, "ширина");
  PictureWidthEdit = makeControl<THIEdit>();
  // The size of the moving pictures, unrelated to the preview although both start at 200. This row
  // and the one above end at x = 800.
  setNumber(PictureWidthEdit, 595, 455, 65, kGreen, kBlack, "200");
  PictureHeightLabel = makeControl<THILabel>();
  setLabel(PictureHeightLabel, 685, 460, 46, kSkyBlue, "высота");
  PictureHeightEdit = makeControl<THIEdit>();
  setNumber(PictureHeightEdit, 735, 455, 65, kGreen, kBlack, "200");

  SoundControlHeading = makeControl<THILabel>();
  setLabel(SoundControlHeading, 590, 500, 204, kYellow, "Управление воспроизведением звука");
  LoadMp3Button = makeControl<THIButton>();
  setButton(LoadMp3Button, 570, 520, 105, "загрузка mp3", "загрузка и старт проигрывания аудио");
  RestartAudioButton = makeControl<THIButton>();
  setButton(RestartAudioButton, 680, 520, 60, "I>", "рестарт проигрывания внутреннего аудио");
  StopAudioButton = makeControl<THIButton>();
  setButton(StopAudioButton, 745, 520, 60, "[o]", "останов проигрывания аудио");

  TagDelayLabel = makeControl<THILabel>();
  setLabel(TagDelayLabel, 585, 555, 150, kSkyBlue, "задержка показа тегов в мс");
  TagDelayEdit = makeControl<THIEdit>();
  // In milliseconds, so the start value is ten seconds.
  setNumber(TagDelayEdit, 740, 550, 65, kAqua, kBlack, "10000");
}
