/*
 * Builds a framed panel with three radio buttons and links them to the boundary. Clicks go out as
 * events, while the selection is read from the buttons on request, so no copy of it is kept here
 * that could fall out of step.
 */
#include "schemes/source_selector.h"

namespace {
// Gives a button its properties and then calls setup, so a property added here belongs above that
// call. Top, height, font and colour are shared; the caller varies the rest.
void placeRadio(THIRadioButton* r, std::int32_t left, std::int32_t width, const char* caption, std::uint8_t checked) {
  r->Left = left;
  r->Top = 10;
  r->FWidth = width;
  r->FHeight = 20;
  r->Color = 0x00C0C0C0;  // (192, 192, 192)
  r->Font = MakeFont("MS Sans Serif", 8, 0, 0, 1);
  r->EdgeStyle = 1;
  r->Visible = 1;
  r->Enabled = 1;
  r->StartChecked = checked;
  r->Caption = caption;
  r->setup();
}
}  // namespace

TClassChildPanelEx_36C5A10::TClassChildPanelEx_36C5A10(THIMultiElementEx* container, platform::Window* parent,
                                                       TScheme* owner)
    : TClassMultiBase(container, parent, owner) {
  SourceFrame = make<THIPanel>(parent);
  SourceFrame->Left = 575;
  SourceFrame->Top = 345;
  SourceFrame->FWidth = 231;
  SourceFrame->FHeight = 37;
  SourceFrame->Color = platform::SystemColor(15);
  SourceFrame->Font = MakeFont("MS Sans Serif", 8, 0, 0, 1);
  SourceFrame->EdgeStyle = 1;
  SourceFrame->Align = 0;
  SourceFrame->BevelOuter = 0;
  SourceFrame->BorderWidth = 1;
  SourceFrame->BevelInner = 2;
  SourceFrame->BevelWidth = 1;
  SourceFrame->setup();

  makeFace(kFace);

  // The buttons are children of the panel, not of the parent window, so the panel must be set up
  // before its window is asked for. Their spans are 10 to 80, 90 to 145 and 155 to 220, which fit
  // the panel's width of 231.
  platform::Window* panel = SourceFrame->window();
  CameraRadio = make<THIRadioButton>(panel);
  placeRadio(CameraRadio, 155, 65, "Камера", 0);
  VideoRadio = make<THIRadioButton>(panel);
  // The one button that starts checked; the other two pass 0.
  placeRadio(VideoRadio, 90, 55, "видео", 1);
  PictureRadio = make<THIRadioButton>(panel);
  placeRadio(PictureRadio, 10, 70, "картинка", 0);

  Face->Vars[kPictureSelected] = to<&THIRadioButton::Checked>(PictureRadio);
  Face->Vars[kCameraSelected] = to<&THIRadioButton::Checked>(CameraRadio);
  Face->Vars[kVideoSelected] = to<&THIRadioButton::Checked>(VideoRadio);
  CameraRadio->onClick = to<&THIEditMultiEx::doOut>(Face, kCameraChosen);
  VideoRadio->onClick = to<&THIEditMultiEx::doOut>(Face, kVideoChosen);
  PictureRadio->onClick = to<&THIEditMultiEx::doOut>(Face, kPictureChosen);

  // Finishing calls, in order of creation. The panel's native windows come with its form's
  // (the form's finishing call).
  for (THIWin* w : std::initializer_list<THIWin*>{SourceFrame, CameraRadio, VideoRadio, PictureRadio}) {
    w->setupHint(nullptr);
    w->setupSecondWindow(nullptr);
  }
}
