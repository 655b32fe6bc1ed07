/*
 * Plays either the embedded video, written to a temporary file on first use, or a file the user
 * picks. Both paths first set the source index and later meet in RelaunchHub, which stops the
 * player and starts a chain of two waits. The player asks SourceChoice for its file name, so the
 * index and the chosen name must be in place before the waits run out. Hub outputs are relied on
 * to fire in index order.
 */
#include "schemes/video.h"

#include "runtime/view_stream.h"
#include "schemes/hub_outputs.h"

TClassMultiElementEx_1FD8A50::TClassMultiElementEx_1FD8A50(THIMultiElementEx* container, platform::Window* parent,
                                                           TScheme* owner)
    : TClassMultiBase(container, parent, owner) {
  makeFace(kFace);

  VideoFile = make<THITempFileStream>();
  VideoFile->FStream = ResourceViewStream("STREAM1");  // the embedded bytes themselves, not a copy
  VideoFile->Prefix = "tmp2";
  VideoFile->Extension = "avi";

  Player = make<THIDirectShowPlayer>();
  Player->FFileName = ByteString();

  AviDialog = make<THIODialog>();
  AviDialog->Filter = "*.avi";
  AviDialog->Title = "Open Dialog";
  AviDialog->StartFolder = ".";
  AviDialog->FFileName = ByteString();

  SourceIndex = make<THIChanelToIndex>();
  SourceChoice = make<THIGetIndexData>();
  SourceChoice->setSources(2);
  WriteRouter = make<THIIndexToChanel>();
  WriteRouter->setChannels(2);

  // Stays 0 until the temporary file has been created; afterwards a start call goes straight to
  // the relaunch instead of writing the file again.
  WrittenFlag = make<THIMemory>();
  WrittenFlag->setInitial(IntData(0));
  WrittenMark = make<THIMemory>();
  WrittenMark->setInitial(IntData(1));
  ChosenFile = make<THIMemory>();
  ChosenFile->setInitial(IntData(1));

  VideoStartHub = withOutputs(make<THIHub>(), 2);
  VideoChooseHub = withOutputs(make<THIHub>(), 2);
  ChooseStopHub = withOutputs(make<THIHub>(), 2);
  WrittenHub = withOutputs(make<THIHub>(), 2);
  RelaunchHub = withOutputs(make<THIHub>(), 2);
  PlayHub = withOutputs(make<THIHub>(), 2);
  VideoStopHub = withOutputs(make<THIHub>(), 1);
  ChosenHub = withOutputs(make<THIHub>(), 2);

  // Makes a timer that lies idle until doStart and then ticks once after 1000 ms.
  auto wait = [this] {
    THITimer* t = make<THITimer>();
    t->setInterval(1000);
    t->setRunning(false);
    t->setStopAfter(1);
    return t;
  };
  FirstWait = wait();
  SecondWait = wait();

  Face->Work[kStartVideo] = to<&THIHub::doFanOut>(VideoStartHub, 0);
  Face->Work[kChooseVideo] = to<&THIHub::doFanOut>(VideoChooseHub, 0);

  // The source is selected before the route is taken, since the route leads on to playback.
  VideoStartHub->onOut[0] = to<&THIChanelToIndex::doIn>(SourceIndex, 0);
  VideoStartHub->onOut[1] = to<&THIIndexToChanel::doRoute>(WriteRouter);
  VideoChooseHub->onOut[0] = to<&THIChanelToIndex::doIn>(SourceIndex, 1);
  VideoChooseHub->onOut[1] = to<&THIHub::doFanOut>(ChooseStopHub, 0);
  SourceIndex->onIndex = to<&THIGetIndexData::doSelect>(SourceChoice);
  SourceChoice->Source[0] = to<&THITempFileStream::FileName>(VideoFile);
  SourceChoice->Source[1] = to<&THIMemory::Stored>(ChosenFile);
  WriteRouter->Index = to<&THIMemory::Stored>(WrittenFlag);
  WriteRouter->onChannel[0] = to<&THITempFileStream::doCreate>(VideoFile);
  WriteRouter->onChannel[1] = to<&THIHub::doFanOut>(RelaunchHub, 1);
  // The mark replaces whatever onCreate carries with the constant 1, which WrittenHub stores in
  // WrittenFlag before it relaunches.
  VideoFile->onCreate = to<&THIMemory::doRestore>(WrittenMark);
  WrittenMark->onStored = to<&THIHub::doFanOut>(WrittenHub, 0);
  WrittenHub->onOut[0] = to<&THIMemory::doStore>(WrittenFlag);
  WrittenHub->onOut[1] = to<&THIHub::doFanOut>(RelaunchHub, 0);
  RelaunchHub->onOut[0] = to<&THIHub::doFanOut>(VideoStopHub, 0);
  RelaunchHub->onOut[1] = to<&THITimer::doStart>(FirstWait);
  // Playback stops before the dialog opens, and from here it is launched again when a file is
  // picked.
  ChooseStopHub->onOut[0] = to<&THIHub::doFanOut>(VideoStopHub, 1);
  ChooseStopHub->onOut[1] = to<&THIODialog::doExecute>(AviDialog);
  VideoStopHub->onOut[0] = to<&THIDirectShowPlayer::doStop>(Player);
  AviDialog->onSelected = to<&THIHub::doFanOut>(ChosenHub, 0);
  // The name is stored before the relaunch because source 1 of SourceChoice reads it from this
  // memory.
  ChosenHub->onOut[0] = to<&THIMemory::doStore>(ChosenFile);
  ChosenHub->onOut[1] = to<&THIHub::doFanOut>(RelaunchHub, 2);
  FirstWait->onTick = to<&THIHub::doFanOut>(PlayHub, 0);
  // The second wait begins when the first has stopped, so play and fit run about 1000 ms after a
  // relaunch and again at about 2000 ms, and kVideoStarted follows the second round.
  FirstWait->onStopped = to<&THITimer::doStart>(SecondWait);
  SecondWait->onTick = to<&THIHub::doFanOut>(PlayHub, 1);
  SecondWait->onStopped = to<&THIEditMultiEx::doOut>(Face, kVideoStarted);
  PlayHub->onOut[0] = to<&THIDirectShowPlayer::doPlay>(Player);
  PlayHub->onOut[1] = to<&THIDirectShowPlayer::doFit>(Player);
  // A link rather than a fixed name: index 0 yields the temporary file and index 1 the picked one.
  Player->FileName = to<&THIGetIndexData::Selected>(SourceChoice);
  Player->ParentWindow = to<&THIEditMultiEx::Get>(Face, kVideoParent);
}
