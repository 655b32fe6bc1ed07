/*
 * Builds a chain of elements that finds where the picture begins in a form and copies that band to
 * another window. The constructor makes and links them; after that, control runs from element to
 * element through the on... links, while inputs such as To, Y and Height are linked to methods of
 * other elements. Two timers drive it: one tick of ScanTimer measures the band, and the ticks of
 * CopyTimer then use that measurement. TopRow and CropHeight hold what the two phases share, so a
 * band that moves is measured again only by a new doStartCopying.
 */
#include "schemes/video_buffer.h"

#include "schemes/hub_outputs.h"

// Elements are made first and linked afterwards: the members start as null pointers, so a link
// must not name an element before its make.
TClassChildFormEx_36C5F90::TClassChildFormEx_36C5F90(THIMultiElementEx* container, platform::Window* parent,
                                                     TScheme* owner)
    : TClassMultiBase(container, parent, owner) {
  BufferForm = make<THIMainForm>(parent);
  BufferForm->setCaption("видео буфер");
  BufferForm->setBorderStyle(0);
  BufferForm->setIcon("ASMA");
  BufferForm->Left = 0;
  BufferForm->Top = 0;
  BufferForm->FWidth = 400;
  BufferForm->FHeight = 400;
  // Must equal WhiteColor's value below: on any other background the scan would already stop at
  // row 0 and take the whole form as the band.
  BufferForm->Color = 0x00FFFFFF;  // white
  BufferForm->Font = MakeFont("MS Sans Serif", 8, 0, 0, 1);
  BufferForm->Visible = 0;
  BufferForm->WindowState = 0;
  BufferForm->Transparency = 0;
  BufferForm->setup();

  makeFace(kFace);

  ShowSwitch = make<THISwitch>();
  ShowSwitch->FOnValue = IntData(1);
  ShowSwitch->FOffValue = IntData(0);
  ShowSwitch->setInitiallyOff(1);

  // Two outputs for each hub, to match the onOut[0] and onOut[1] set below.
  ShowHub = withOutputs(make<THIHub>(), 2);
  HideHub = withOutputs(make<THIHub>(), 2);
  EdgeHub = withOutputs(make<THIHub>(), 2);

  ScanTimer = make<THITimer>();
  ScanTimer->setInterval(100);
  ScanTimer->setRunning(false);
  ScanTimer->setStopAfter(1);

  RowLoop = make<THIFor>();
  RowLoop->FFrom = 0;
  RowLoop->FTo = 0;
  RowLoop->Increment = 1;
  RowLoop->ToIncluded = 1;
  RowLoop->KeepValue = 0;
  RowLoop->ReportBreak = 0;

  EdgePoint = make<THIImg_GetPoint>();
  EdgePoint->DrawSource = 1;  // a window
  EdgePoint->FX = 10;
  EdgePoint->FY = 0;

  EdgeTest = make<THIIf_else>();
  // An exact comparison: even 0x00FEFEFE, almost white, counts as the edge.
  EdgeTest->Relation = THIIf_else::kNotEqual;

  WhiteColor = make<THIMemory>();
  WhiteColor->setInitial(IntData(0x00FFFFFF));
  TopRow = make<THIMemory>();
  TopRow->setInitial(EmptyData());

  DoubleTop = make<THIMath>();
  DoubleTop->Operation = THIMath::kMultiply;
  // Second has no link here, so this constant is the factor.
  DoubleTop->SecondDefault = 2.0;
  DoubleTop->RealResult = 0;
  CropHeight = make<THIMath>();
  CropHeight->Operation = THIMath::kSubtract;
  CropHeight->FirstDefault = 0.0;
  CropHeight->SecondDefault = 0.0;
  CropHeight->RealResult = 0;

  CopyTimer = make<THITimer>();
  CopyTimer->setInterval(10);
  CopyTimer->setRunning(false);
  CopyTimer->setStopAfter(0);

  FrameCopy = make<THIImg_Copy>();
  FrameStretch = make<THIResize>();
  FrameStretch->setSmooth(0);
  FrameDraw = make<THIImg_Bmp>();
  FrameDraw->DrawSource = 1;  // a window
  FrameDraw->FX = 0;
  FrameDraw->FY = 0;
  FrameDraw->Transparent = 0;
  FrameDraw->TransparentColor = 0;
  FrameDraw->Smooth = 0;

  // The boundary.
  Face->Work[kStartCopying] = to<&THIHub::doFanOut>(ShowHub);
  Face->Work[kStopCopying] = to<&THIHub::doFanOut>(HideHub);
  Face->Work[kSetOpacity] = to<&THIMainForm::doSetTransparency>(BufferForm);
  Face->Vars[kBufferWindow] = to<&THIWin::Handle>(BufferForm);

  // Showing and hiding.
  ShowHub->onOut[0] = to<&THISwitch::doTurnOn>(ShowSwitch);
  ShowHub->onOut[1] = to<&THITimer::doStart>(ScanTimer);
  HideHub->onOut[0] = to<&THITimer::doStop>(CopyTimer);
  HideHub->onOut[1] = to<&THISwitch::doTurnOff>(ShowSwitch);
  ShowSwitch->onChanged = to<&THIMainForm::doSetVisible>(BufferForm);

  // The scan for the top of the video band.
  ScanTimer->onTick = to<&THIFor::doLoop>(RowLoop);
  RowLoop->To = to<&THIWin::Height>(BufferForm);
  RowLoop->onStep = to<&THIImg_GetPoint::doGetColor>(EdgePoint);
  EdgePoint->Target = to<&THIWin::Handle>(BufferForm);
  EdgePoint->Y = to<&THIFor::Index>(RowLoop);
  EdgePoint->onColor = to<&THIIf_else::doTest>(EdgeTest);
  EdgeTest->Left = to<&THIImg_GetPoint::Color>(EdgePoint);
  EdgeTest->Right = to<&THIMemory::Stored>(WhiteColor);
  EdgeTest->onYes = to<&THIHub::doFanOut>(EdgeHub);
  // The loop is broken off at the first hit, so that lower rows do not replace the top row. TopRow
  // takes its value from the loop's Index, which therefore has to keep the found row after the
  // break.
  EdgeHub->onOut[0] = to<&THIFor::doBreak>(RowLoop);
  EdgeHub->onOut[1] = to<&THIMemory::doStore>(TopRow);
  TopRow->Input = to<&THIFor::Index>(RowLoop);
  TopRow->onStored = to<&THIMath::doCompute>(DoubleTop);
  DoubleTop->onResult = to<&THIMath::doCompute>(CropHeight);
  CropHeight->First = to<&THIWin::Height>(BufferForm);
  // With a form 400 high and a top row of 50, DoubleTop gives 100 and this gives 300: rows 50 to
  // 349 are copied, leaving 50 below.
  CropHeight->Second = to<&THIMath::Result>(DoubleTop);
  CropHeight->onResult = to<&THITimer::doStart>(CopyTimer);

  // The copies.
  CopyTimer->onTick = to<&THIImg_Copy::doCopyWindow>(FrameCopy);
  FrameCopy->Source = to<&THIWin::Handle>(BufferForm);
  FrameCopy->Y = to<&THIMemory::Stored>(TopRow);
  FrameCopy->Width = to<&THIWin::Width>(BufferForm);
  FrameCopy->Height = to<&THIMath::Result>(CropHeight);
  FrameCopy->onResult = to<&THIResize::doResize>(FrameStretch);
  // Width and height are set independently, so a 400 x 300 band is squeezed sideways on a square
  // preview.
  FrameStretch->Width = to<&THIEditMultiEx::Get>(Face, kPreviewWidth);
  FrameStretch->Height = to<&THIEditMultiEx::Get>(Face, kPreviewHeight);
  FrameStretch->onResult = to<&THIImg_Bmp::doDraw>(FrameDraw);
  FrameDraw->Target = to<&THIEditMultiEx::Get>(Face, kPreviewWindow);

  // Finishing calls, in order of creation.
  BufferForm->setupHint(nullptr);
  BufferForm->setupSecondWindow(nullptr);
  BufferForm->clearAttachments();

  BufferForm->finishWindow();
}
