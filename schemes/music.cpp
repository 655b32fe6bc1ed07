/*
 * Wires two ways of getting a track, the temporary file with the built-in bytes and the file
 * dialog, so that both reach TrackHub with a file name. That hub reports the name, then opens the
 * stream, and the created stream starts the player. Stop, restart and close share StopHub to free
 * the stream first. These sequences rest on the hubs firing their outputs in index order.
 */
#include "schemes/music.h"

#include "runtime/view_stream.h"
#include "schemes/hub_outputs.h"

TClassMultiElementEx_1FD8790::TClassMultiElementEx_1FD8790(THIMultiElementEx* container, platform::Window* parent,
                                                           TScheme* owner)
    : TClassMultiBase(container, parent, owner) {
  makeFace(kFace);

  StopHub = withOutputs(make<THIHub>(), 1);
  RestartHub = withOutputs(make<THIHub>(), 2);
  CloseHub = withOutputs(make<THIHub>(), 2);
  TrackHub = withOutputs(make<THIHub>(), 2);

  StartTimer = make<THITimer>();
  StartTimer->setInterval(1000);
  StartTimer->setRunning(true);
  // One tick and the timer rests, so the built-in track is launched once by itself.
  StartTimer->setStopAfter(1);
  StartTimer->Queue = 0;

  TrackFile = make<THITempFileStream>();
  TrackFile->FStream = ResourceViewStream("STREAM0");  // the embedded bytes themselves, not a copy
  TrackFile->Prefix = "tmp";
  TrackFile->Extension = "mp3";

  TrackStream = make<THIBASS_StreamCreateFile>();
  TrackStream->FFileName = ByteString();
  TrackStream->Flags = 0;
  TrackStream->Name = "MainSound";

  TrackPlayer = make<THIBASS_ChannelPlay>();
  TrackPlayer->Resume = 1;
  // The player keeps the address of the handle field, so it finds the newest stream there without
  // being linked again.
  TrackPlayer->Channel = &TrackStream->Handle;

  Mp3Dialog = make<THIODialog>();
  Mp3Dialog->Filter = "*.mp3";
  Mp3Dialog->Title = "Open Dialog";
  Mp3Dialog->StartFolder = ".";
  Mp3Dialog->FFileName = ByteString();

  Face->Work[kStop] = to<&THIHub::doFanOut>(StopHub, 0);
  Face->Work[kRestartBuiltIn] = to<&THIHub::doFanOut>(RestartHub, 0);
  Face->Work[kClose] = to<&THIHub::doFanOut>(CloseHub, 0);
  Face->Work[kLoad] = to<&THIODialog::doExecute>(Mp3Dialog);

  StartTimer->onTick = to<&THIHub::doFanOut>(RestartHub, 1);
  StopHub->onOut[0] = to<&THIBASS_StreamCreateFile::doFree>(TrackStream);
  RestartHub->onOut[0] = to<&THIHub::doFanOut>(StopHub, 1);
  RestartHub->onOut[1] = to<&THITempFileStream::doCreate>(TrackFile);
  // Freeing comes first because Windows may refuse to delete a file that the stream still holds
  // open.
  CloseHub->onOut[0] = to<&THIHub::doFanOut>(StopHub, 2);
  CloseHub->onOut[1] = to<&THITempFileStream::doDelete>(TrackFile);
  TrackFile->onCreate = to<&THIHub::doFanOut>(TrackHub, 0);
  Mp3Dialog->onSelected = to<&THIHub::doFanOut>(TrackHub, 1);
  TrackHub->onOut[0] = to<&THIEditMultiEx::doOut>(Face, kTrackFile);
  TrackHub->onOut[1] = to<&THIBASS_StreamCreateFile::doCreate>(TrackStream);
  TrackStream->onCreate = to<&THIBASS_ChannelPlay::doPlay>(TrackPlayer);
}
