#include "schemes/display_window.h"

#include "schemes/hub_outputs.h"
#include "schemes/moving_pictures.h"
#include "schemes/tag_display.h"

namespace {
using Moving = TClassMultiElementEx_1FDB0D0;
using Tags = TClassMultiElementEx_1FDA520;

// Two channels turn a 0 or 1 setting into a switch: 0 leaves by onChannel[0], 1 by onChannel[1].
THIIndexToChanel* makeGate(THIIndexToChanel* gate) {
  gate->setChannels(2);
  return gate;
}

// The label starts hidden; TagShow later drives Left, visibility and text, while nothing wired
// here changes Top.
void setTagLabel(ThiGLabel* label, std::int32_t top, std::uint32_t fontColor) {
  label->Left = 400;
  label->Top = top;
  label->FWidth = 50;
  label->FHeight = 15;
  label->Font = MakeFont("Courier New", 20, 1, fontColor, 204);
  label->Color = 0;
  label->Visible = 0;
  label->setup();
}
}  // namespace

TClassChildFormEx_1FD9970::TClassChildFormEx_1FD9970(THIMultiElementEx* container, platform::Window* parent,
                                                     TScheme* owner)
    : TClassMultiBase(container, parent, owner) {
  DisplayForm = make<THIMainForm>(parent);
  DisplayForm->setCaption("Mirelvaxto");
  DisplayForm->setBorderStyle(0);
  DisplayForm->setIcon("ASMA");
  DisplayForm->Left = 0;
  DisplayForm->Top = 0;
  DisplayForm->FWidth = 300;
  DisplayForm->FHeight = 300;
  DisplayForm->Color = 0x00C0C0C0;  // silver
  DisplayForm->Font = MakeFont("MS Sans Serif", 8, 0, 0, 1);
  DisplayForm->Visible = 1;
  DisplayForm->Enabled = 1;
  DisplayForm->WindowState = 2;
  DisplayForm->Transparency = 255;
  DisplayForm->DragForm = 0;
  DisplayForm->CenterOnStart = 1;
  DisplayForm->CloseEndsProgram = 1;
  DisplayForm->setup();
  platform::Window* form = DisplayForm->window();

  makeFace(kFace);

  Screen = make<THIImage>(form);
  Screen->Align = 5;  // client
  Screen->Color = 0;
  Screen->Visible = 1;
  Screen->setup();

  WindowSizer = make<THIWinTools>();

  ZoomSwitch = make<THISwitch>();
  ZoomSwitch->FOnValue = EmptyData();
  ZoomSwitch->FOffValue = EmptyData();
  ZoomSwitch->setInitiallyOff(0);

  PictureDraw = make<THIImg_Bmp>();
  PictureDraw->DrawSource = 1;
  PictureDraw->FX = 0;
  PictureDraw->FY = 0;
  PictureDraw->Transparent = 0;
  PictureDraw->TransparentColor = 0;
  PictureDraw->Smooth = 0;

  Blur = make<THIPBlur>();
  Blur->FStrength = 10;
  Negative = make<THINegative>();
  Glow = make<THIGlow>();
  Glow->Divisor = 1;
  Glow->KeyColor = 0x00FFFFFF;

  FiltersGate = makeGate(make<THIIndexToChanel>());
  RandomGate = makeGate(make<THIIndexToChanel>());
  CoinGate = makeGate(make<THIIndexToChanel>());
  GlowGate = makeGate(make<THIIndexToChanel>());
  NegativeGate = makeGate(make<THIIndexToChanel>());
  Coin = make<THIRandom>();
  Coin->Low = 0;
  Coin->FHigh = 1;
  CoinHub = withOutputs(make<THIHub>(), 2);
  BlurHub = withOutputs(make<THIHub>(), 1);
  AfterGlowHub = withOutputs(make<THIHub>(), 1);
  AfterNegativeHub = withOutputs(make<THIHub>(), 1);
  DrawHub = withOutputs(make<THIHub>(), 1);

  TagShow = make<THIMultiElementEx>(form, this, 0, Tags::kFace);
  MovingPictures = make<THIMultiElementEx>(form, this, 0, Moving::kFace);

  LowerTag = make<ThiGLabel>(form);
  setTagLabel(LowerTag, 80, 0x00FFFFFF);  // white
  UpperTag = make<ThiGLabel>(form);
  setTagLabel(UpperTag, 30, 0x00FFFF00);  // cyan: red 0, green 255, blue 255

  TagMoveHub = withOutputs(make<THIHub>(), 2);
  TagVisibleHub = withOutputs(make<THIHub>(), 2);
  TagTextHub = withOutputs(make<THIHub>(), 2);

  // The boundary.
  Face->Work[kShowPicture] = to<&THIIndexToChanel::doRoute>(FiltersGate);
  Face->Work[kStartTags] = to<&THIMultiElementEx::doCall>(TagShow, Tags::kStart);
  Face->Vars[kFormWidth] = to<&THIWin::Width>(DisplayForm);
  Face->Vars[kFormHeight] = to<&THIWin::Height>(DisplayForm);

  // Zoom.
  Screen->onDoubleClick = to<&THISwitch::doToggle>(ZoomSwitch);
  WindowSizer->Handle = to<&THIWin::Handle>(DisplayForm);
  ZoomSwitch->onTurnedOn = to<&THIWinTools::doMaximize>(WindowSizer);
  ZoomSwitch->onTurnedOff = to<&THIWinTools::doRestore>(WindowSizer);

  // The filter stage.
  FiltersGate->Index = to<&THIEditMultiEx::Get>(Face, kFiltersOn);
  FiltersGate->onChannel[0] = to<&THIHub::doFanOut>(DrawHub, 2);
  FiltersGate->onChannel[1] = to<&THIIndexToChanel::doRoute>(RandomGate);
  RandomGate->Index = to<&THIEditMultiEx::Get>(Face, kRandomFilters);
  RandomGate->onChannel[0] = to<&THIHub::doFanOut>(BlurHub, 0);
  RandomGate->onChannel[1] = to<&THIHub::doFanOut>(CoinHub);
  CoinHub->onOut[0] = to<&THIRandom::doNext>(Coin);
  CoinHub->onOut[1] = to<&THIIndexToChanel::doRoute>(CoinGate);
  CoinGate->Index = to<&THIRandom::Number>(Coin);
  CoinGate->onChannel[0] = to<&THIHub::doFanOut>(DrawHub, 1);
  CoinGate->onChannel[1] = to<&THIHub::doFanOut>(BlurHub, 1);
  BlurHub->onOut[0] = to<&THIPBlur::doBlur>(Blur);
  Blur->Strength = to<&THIEditMultiEx::Get>(Face, kBlurStrength);
  Blur->onResult = to<&THIIndexToChanel::doRoute>(GlowGate);
  GlowGate->Index = to<&THIEditMultiEx::Get>(Face, kGlowOn);
  GlowGate->onChannel[0] = to<&THIHub::doFanOut>(AfterGlowHub, 0);
  GlowGate->onChannel[1] = to<&THIGlow::doGlow>(Glow);
  Glow->onResult = to<&THIHub::doFanOut>(AfterGlowHub, 1);
  AfterGlowHub->onOut[0] = to<&THIIndexToChanel::doRoute>(NegativeGate);
  NegativeGate->Index = to<&THIEditMultiEx::Get>(Face, kNegativeOn);
  NegativeGate->onChannel[0] = to<&THIHub::doFanOut>(AfterNegativeHub, 0);
  NegativeGate->onChannel[1] = to<&THINegative::doNegative>(Negative);
  Negative->onResult = to<&THIHub::doFanOut>(AfterNegativeHub, 1);
  AfterNegativeHub->onOut[0] = to<&THIHub::doFanOut>(DrawHub, 0);

  // Drawing, the moving pictures over it, then one tag step.
  DrawHub->onOut[0] = to<&THIImg_Bmp::doDraw>(PictureDraw);
  PictureDraw->Target = to<&THIWin::Handle>(Screen);
  PictureDraw->X = to<&THIEditMultiEx::Get>(Face, kPictureX);
  PictureDraw->Y = to<&THIEditMultiEx::Get>(Face, kPictureY);
  PictureDraw->onDraw = to<&THIMultiElementEx::doCall>(MovingPictures, Moving::kDrawPictures);
  MovingPictures->Data[Moving::kPicturesOn] = to<&THIEditMultiEx::Get>(Face, kPicturesOn);
  // Crossed on purpose: the edit beside "высота" gives the pictures' width, the one beside
  // "ширина" their height.
  MovingPictures->Data[Moving::kPictureWidth] = to<&THIEditMultiEx::Get>(Face, kPicturesHeight);
  MovingPictures->Data[Moving::kPictureHeight] = to<&THIEditMultiEx::Get>(Face, kPicturesWidth);
  MovingPictures->Data[Moving::kPicturesStep] = to<&THIEditMultiEx::Get>(Face, kPicturesStep);
  MovingPictures->Data[Moving::kTargetWindow] = to<&THIWin::Handle>(Screen);
  MovingPictures->Data[Moving::kAreaWidth] = to<&THIWin::Width>(DisplayForm);
  MovingPictures->Data[Moving::kAreaHeight] = to<&THIWin::Height>(DisplayForm);
  MovingPictures->Data[Moving::kRotationOn] = to<&THIEditMultiEx::Get>(Face, kRotationOn);
  MovingPictures->onEvent[Moving::kPicturesDone] = to<&THIMultiElementEx::doCall>(TagShow, Tags::kStep);

  // The tag labels.
  TagShow->Data[Tags::kDelay] = to<&THIEditMultiEx::Get>(Face, kTagDelay);
  TagShow->onEvent[Tags::kSlide] = to<&THIHub::doFanOut>(TagMoveHub);
  TagShow->onEvent[Tags::kVisible] = to<&THIHub::doFanOut>(TagVisibleHub);
  TagShow->onEvent[Tags::kTexts] = to<&THIHub::doFanOut>(TagTextHub);
  TagMoveHub->onOut[0] = to<&THIWin::doSetLeft>(UpperTag);
  TagMoveHub->onOut[1] = to<&THIWin::doSetLeft>(LowerTag);
  TagVisibleHub->onOut[0] = to<&THIWin::doSetVisible>(UpperTag);
  TagVisibleHub->onOut[1] = to<&THIWin::doSetVisible>(LowerTag);
  TagTextHub->onOut[0] = to<&ThiGLabel::doSetText>(UpperTag);
  TagTextHub->onOut[1] = to<&ThiGLabel::doSetText>(LowerTag);
  UpperTag->Text = to<&THIMultiElementEx::Value>(TagShow, Tags::kUpperText);
  LowerTag->Text = to<&THIMultiElementEx::Value>(TagShow, Tags::kLowerText);

  // Finishing calls, in order of creation.
  DisplayForm->setupHint(nullptr);
  DisplayForm->setupSecondWindow(nullptr);
  DisplayForm->clearAttachments();
  Screen->setupHint(nullptr);
  Screen->setupSecondWindow(nullptr);
  TagShow->setFactory(MultiFactory<TClassMultiElementEx_1FDA520>);
  MovingPictures->setFactory(MultiFactory<TClassMultiElementEx_1FDB0D0>);
  LowerTag->setupHint(nullptr);
  LowerTag->setupSecondWindow(nullptr);
  UpperTag->setupHint(nullptr);
  UpperTag->setupSecondWindow(nullptr);

  DisplayForm->finishWindow();
}
