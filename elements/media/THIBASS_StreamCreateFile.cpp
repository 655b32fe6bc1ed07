#include "elements/media/THIBASS_StreamCreateFile.h"

#include "platform/core/loop.h"
#include "runtime/fire.h"
#include "runtime/read.h"

THIBASS_StreamCreateFile::THIBASS_StreamCreateFile()
    : self_(std::make_shared<THIBASS_StreamCreateFile*>(this)) {}

THIBASS_StreamCreateFile::~THIBASS_StreamCreateFile() {
  *self_ = nullptr;  // both this and the queued reports run on the main thread
  platform::audio::freeStream(Handle);
}

void THIBASS_StreamCreateFile::doCreate(TData& value, std::uint16_t) {
  const ByteString name = ReadText(value, FileName, FFileName);
  if (Handle) {
    platform::audio::removeSync(Handle, Sync);
    platform::audio::freeStream(Handle);
    Handle = 0;
  }
  Handle = platform::audio::createFileStream(name.str());
  if (!Handle) {
    FireInteger(onError, platform::audio::lastError());
    return;
  }
  // The sync runs on an audio thread; the event belongs to the main thread.
  Sync = platform::audio::setEndSync(Handle, [self = self_, stream = Handle] {
    platform::postToMain([self, stream] {
      if (*self) (*self)->ended(stream);
    });
  });
  FireEmpty(onCreate);
}

void THIBASS_StreamCreateFile::doFree(TData&, std::uint16_t) {
  platform::audio::freeStream(Handle);
  Handle = 0;
}

void THIBASS_StreamCreateFile::ended(platform::audio::StreamId stream) {
  if (stream == Handle) FireEmpty(onEnd);
}
