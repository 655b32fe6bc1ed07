#include "schemes/moving_pictures.h"

#include "platform/gui/window.h"
#include "schemes/hub_outputs.h"

namespace {
void setMath(THIMath* m, std::int32_t operation, std::uint8_t realResult) {
  m->Operation = operation;
  m->RealResult = realResult;
  m->FirstDefault = 0.0;
  m->SecondDefault = 0.0;
}

void setTest(THIIf_else* t, std::uint8_t relation) {
  t->Relation = relation;
  // Zero is the lower bound for LeftTest and TopTest, because linkMotion links Right for RightTest
  // and BottomTest alone.
  t->RightDefault = IntData(0);
}
}  // namespace

void TClassMultiElementEx_1FDB0D0::makePicture(Picture& p, const char* resource, std::int32_t x, std::int32_t y) {
  p.Bitmap = make<THIBitmap>();
  p.Bitmap->loadFromResource(resource);
  p.Resize = make<THIResize>();
  p.Resize->FWidth = 0;
  p.Resize->FHeight = 0;
  p.Resize->setSmooth(0);
  p.KeyPoint = make<THIImg_GetPoint>();
  p.KeyPoint->DrawSource = 0;
  p.KeyPoint->FX = 0;
  p.KeyPoint->FY = 0;
  p.Rotate = make<THIImg_Rotate>();
  p.Rotate->FAngle = 180;
  p.Rotate->FBackColor = platform::SystemColor(15);
  p.Choice = make<THIGetIndexData>();
  p.Choice->setSources(2);
  p.Keying = make<THIAlphaShadow>();
  p.Keying->FShiftX = 0;
  p.Keying->FShiftY = 0;
  p.Keying->FKeyColor = 0;
  p.Keying->FBlur = 0.0;
  p.Keying->FOpacity = 255;
  p.Draw = make<THIImg_AlphaBmp>();
  p.Draw->DrawSource = 1;
  p.Draw->FX = 0;
  p.Draw->FY = 0;
  p.Draw->ConstantAlpha = 255;
  p.Draw->PerPixelAlpha = 1;
  p.StepRandom = make<THIRandom>();
  p.StepRandom->Low = -1;
  p.StepRandom->FHigh = 1;
  p.AxisRandom = make<THIRandom>();
  p.AxisRandom->Low = 0;
  p.AxisRandom->FHigh = 1;
  p.AxisRouter = make<THIIndexToChanel>();
  p.AxisRouter->setChannels(2);
  p.BoundRouter = make<THIIndexToChanel>();
  p.BoundRouter->setChannels(2);
  p.AxisIndex = make<THIChanelToIndex>();
  p.Coordinate = make<THIGetIndexData>();
  p.Coordinate->setSources(2);
  p.Step = make<THIMath>();
  setMath(p.Step, THIMath::kMultiply, 0);
  p.NewCoordinate = make<THIMath>();
  setMath(p.NewCoordinate, THIMath::kAdd, 0);
  p.FarX = make<THIMath>();
  setMath(p.FarX, THIMath::kAdd, 1);
  p.FarY = make<THIMath>();
  setMath(p.FarY, THIMath::kAdd, 1);
  p.RightTest = make<THIIf_else>();
  setTest(p.RightTest, THIIf_else::kGreater);
  p.BottomTest = make<THIIf_else>();
  setTest(p.BottomTest, THIIf_else::kGreater);
  p.LeftTest = make<THIIf_else>();
  setTest(p.LeftTest, THIIf_else::kLess);
  p.TopTest = make<THIIf_else>();
  setTest(p.TopTest, THIIf_else::kLess);
  p.X = make<THIMemory>();
  p.X->setInitial(IntData(x));
  p.Y = make<THIMemory>();
  p.Y->setInitial(IntData(y));
  p.StoredHub = withOutputs(make<THIHub>(), 1);
  p.RejectHub = withOutputs(make<THIHub>(), 1);
  p.DrawHub = withOutputs(make<THIHub>(), 1);
}

// One pass draws the direction, then the axis, computes the new coordinate, tests its far edge and
// then its near edge, and stores it when both tests answer no. For First at X 0 with PicturesStep
// 5, a draw of -1 on the X axis gives -5, LeftTest answers yes and X stays 0.
void TClassMultiElementEx_1FDB0D0::linkMotion(Picture& p, bool first) {
  p.StepRandom->onNumber = to<&THIRandom::doNext>(p.AxisRandom);
  p.AxisRandom->onNumber = to<&THIIndexToChanel::doRoute>(p.AxisRouter);
  p.AxisRouter->Index = to<&THIRandom::Number>(p.AxisRandom);
  // The channel taken is turned back into an index, which makes Coordinate select the stored X or
  // Y as the old value.
  p.AxisRouter->onChannel[0] = to<&THIChanelToIndex::doIn>(p.AxisIndex, 0);
  p.AxisRouter->onChannel[1] = to<&THIChanelToIndex::doIn>(p.AxisIndex, 1);
  p.AxisIndex->onIndex = to<&THIGetIndexData::doSelect>(p.Coordinate);
  p.Coordinate->Source[0] = to<&THIMemory::Stored>(p.X);
  p.Coordinate->Source[1] = to<&THIMemory::Stored>(p.Y);
  p.Coordinate->onSelected = to<&THIMath::doCompute>(p.Step);
  p.Step->First = to<&THIRandom::Number>(p.StepRandom);
  p.Step->Second = to<&THIEditMultiEx::Get>(Face, kPicturesStep);
  p.Step->onResult = to<&THIMath::doCompute>(p.NewCoordinate);
  // First stays unlinked and takes the step carried by the event, so the result is the old
  // coordinate plus the step.
  p.NewCoordinate->Second = to<&THIGetIndexData::Selected>(p.Coordinate);
  p.NewCoordinate->onResult = to<&THIIndexToChanel::doRoute>(p.BoundRouter);
  // Reuses the axis number drawn earlier in this pass; a new draw in between could test and store
  // the coordinate on the wrong axis.
  p.BoundRouter->Index = to<&THIRandom::Number>(p.AxisRandom);
  p.BoundRouter->onChannel[0] = to<&THIMath::doCompute>(p.FarX);
  p.BoundRouter->onChannel[1] = to<&THIMath::doCompute>(p.FarY);
  p.FarX->First = to<&THIMath::Result>(p.NewCoordinate);
  p.FarY->First = to<&THIMath::Result>(p.NewCoordinate);
  // For Second, the event's coordinate is added to itself. With AreaWidth 500, a new coordinate of
  // 245 gives 490 and passes, while 255 gives 510 and is refused.
  if (first) {
    p.FarX->Second = to<&THIEditMultiEx::Get>(Face, kPictureWidth);
    p.FarY->Second = to<&THIEditMultiEx::Get>(Face, kPictureHeight);
  }
  p.FarX->onResult = to<&THIIf_else::doTest>(p.RightTest);
  p.FarY->onResult = to<&THIIf_else::doTest>(p.BottomTest);
  p.RightTest->Right = to<&THIEditMultiEx::Get>(Face, kAreaWidth);
  p.BottomTest->Right = to<&THIEditMultiEx::Get>(Face, first ? kAreaHeight : kAreaWidth);
  p.RightTest->onYes = to<&THIHub::doFanOut>(p.RejectHub, 0);
  p.RightTest->onNo = to<&THIIf_else::doTest>(p.LeftTest);
  p.BottomTest->onYes = to<&THIHub::doFanOut>(p.RejectHub, 2);
  p.BottomTest->onNo = to<&THIIf_else::doTest>(p.TopTest);
  // The near edge is the coordinate itself, so these tests read NewCoordinate and not the far edge
  // tested before.
  p.LeftTest->Left = to<&THIMath::Result>(p.NewCoordinate);
  p.TopTest->Left = to<&THIMath::Result>(p.NewCoordinate);
  p.LeftTest->onYes = to<&THIHub::doFanOut>(p.RejectHub, 1);
  p.LeftTest->onNo = to<&THIMemory::doStore>(p.X);
  p.TopTest->onYes = to<&THIHub::doFanOut>(p.RejectHub, 3);
  p.TopTest->onNo = to<&THIMemory::doStore>(p.Y);
  // Both memories read the same result, but only the one on the tested axis is told to store, so
  // the other coordinate keeps its value.
  p.X->Input = to<&THIMath::Result>(p.NewCoordinate);
  p.Y->Input = to<&THIMath::Result>(p.NewCoordinate);
  p.Y->onStored = to<&THIHub::doFanOut>(p.StoredHub, 0);
  p.X->onStored = to<&THIHub::doFanOut>(p.StoredHub, 1);
  // Accepted and refused moves meet in DrawHub, so a refused move still draws the picture, at its
  // old place.
  p.StoredHub->onOut[0] = to<&THIHub::doFanOut>(p.DrawHub, 0);
  p.RejectHub->onOut[0] = to<&THIHub::doFanOut>(p.DrawHub, 1);
}

TClassMultiElementEx_1FDB0D0::TClassMultiElementEx_1FDB0D0(THIMultiElementEx* container, platform::Window* parent,
                                                           TScheme* owner)
    : TClassMultiBase(container, parent, owner) {
  makeFace(kFace);
  makePicture(First, "BITMAP0", 0, 200);
  makePicture(Second, "BITMAP1", 200, 200);

  OnOffRouter = make<THIIndexToChanel>();
  OnOffRouter->setChannels(2);
  RotateRouter = make<THIIndexToChanel>();
  RotateRouter->setChannels(2);
  DoneHub = withOutputs(make<THIHub>(), 1);
  StillHub = withOutputs(make<THIHub>(), 2);
  TurnHub = withOutputs(make<THIHub>(), 2);
  ChoiceHub = withOutputs(make<THIHub>(), 2);
  KeyingHub = withOutputs(make<THIHub>(), 1);
  ChoiceIndex = make<THIChanelToIndex>();
  TurnBackCounter = make<THICounter>();
  TurnOnCounter = make<THICounter>();
  for (THICounter* c : {TurnBackCounter, TurnOnCounter}) {
    c->Low = 0;
    c->High = 359;
    c->Increment = 6;
    c->FCount = 0;
  }
  TurnBackCounter->Downward = 1;
  TurnOnCounter->Downward = 0;

  // Stepping and drawing.
  Face->Work[kDrawPictures] = to<&THIIndexToChanel::doRoute>(OnOffRouter);
  OnOffRouter->Index = to<&THIEditMultiEx::Get>(Face, kPicturesOn);
  OnOffRouter->onChannel[0] = to<&THIHub::doFanOut>(DoneHub, 0);
  OnOffRouter->onChannel[1] = to<&THIResize::doResize>(First.Resize);
  First.Resize->onResult = to<&THIResize::doResize>(Second.Resize);
  Second.Resize->onResult = to<&THIImg_GetPoint::doGetColor>(First.KeyPoint);
  First.KeyPoint->onColor = to<&THIImg_GetPoint::doGetColor>(Second.KeyPoint);
  Second.KeyPoint->onColor = to<&THIIndexToChanel::doRoute>(RotateRouter);
  for (Picture* p : {&First, &Second}) {
    p->Resize->Bitmap = to<&THIBitmap::Bitmap>(p->Bitmap);
    p->Resize->Width = to<&THIEditMultiEx::Get>(Face, kPictureWidth);
    p->Resize->Height = to<&THIEditMultiEx::Get>(Face, kPictureHeight);
    p->KeyPoint->Target = to<&THIResize::Result>(p->Resize);
    p->Choice->Source[0] = to<&THIResize::Result>(p->Resize);
    p->Choice->Source[1] = to<&THIImg_Rotate::Result>(p->Rotate);
    p->Rotate->Bitmap = to<&THIResize::Result>(p->Resize);
    p->Rotate->BackColor = to<&THIImg_GetPoint::Color>(p->KeyPoint);
    p->Keying->Bitmap = to<&THIGetIndexData::Selected>(p->Choice);
    p->Keying->KeyColor = to<&THIImg_GetPoint::Color>(p->KeyPoint);
    p->DrawHub->onOut[0] = to<&THIImg_AlphaBmp::doDraw>(p->Draw);
    p->Draw->Target = to<&THIEditMultiEx::Get>(Face, kTargetWindow);
    p->Draw->X = to<&THIMemory::Stored>(p->X);
    p->Draw->Y = to<&THIMemory::Stored>(p->Y);
    p->Draw->Picture = to<&THIAlphaShadow::Result>(p->Keying);
  }
  RotateRouter->Index = to<&THIEditMultiEx::Get>(Face, kRotationOn);
  RotateRouter->onChannel[0] = to<&THIHub::doFanOut>(StillHub);
  RotateRouter->onChannel[1] = to<&THIHub::doFanOut>(TurnHub);
  StillHub->onOut[0] = to<&THIChanelToIndex::doIn>(ChoiceIndex, 0);
  StillHub->onOut[1] = to<&THIHub::doFanOut>(KeyingHub, 0);
  TurnHub->onOut[0] = to<&THIChanelToIndex::doIn>(ChoiceIndex, 1);
  TurnHub->onOut[1] = to<&THICounter::doStep>(TurnBackCounter);
  ChoiceIndex->onIndex = to<&THIHub::doFanOut>(ChoiceHub);
  ChoiceHub->onOut[0] = to<&THIGetIndexData::doSelect>(First.Choice);
  ChoiceHub->onOut[1] = to<&THIGetIndexData::doSelect>(Second.Choice);
  TurnBackCounter->onCount = to<&THICounter::doStep>(TurnOnCounter);
  TurnOnCounter->onCount = to<&THIImg_Rotate::doRotate>(First.Rotate);
  First.Rotate->Angle = to<&THICounter::Count>(TurnBackCounter);
  Second.Rotate->Angle = to<&THICounter::Count>(TurnOnCounter);
  First.Rotate->onResult = to<&THIImg_Rotate::doRotate>(Second.Rotate);
  Second.Rotate->onResult = to<&THIHub::doFanOut>(KeyingHub, 1);
  KeyingHub->onOut[0] = to<&THIAlphaShadow::doShadow>(First.Keying);
  First.Keying->onResult = to<&THIAlphaShadow::doShadow>(Second.Keying);
  Second.Keying->onResult = to<&THIRandom::doNext>(First.StepRandom);
  First.Draw->onDraw = to<&THIRandom::doNext>(Second.StepRandom);
  Second.Draw->onDraw = to<&THIHub::doFanOut>(DoneHub, 1);
  DoneHub->onOut[0] = to<&THIEditMultiEx::doOut>(Face, kPicturesDone);

  linkMotion(First, true);
  linkMotion(Second, false);
}
