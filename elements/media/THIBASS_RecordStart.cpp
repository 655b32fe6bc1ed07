#include "elements/media/THIBASS_RecordStart.h"

#include <memory>
#include <mutex>

#include "platform/audio/audio.h"
#include "runtime/buffer_stream.h"
#include "runtime/fire.h"
#include "runtime/read.h"

// What the recording thread uses. The element's end and a block's delivery exclude each other, so
// that no block reaches elements that are being destroyed; the lock is otherwise never contended.
struct THIBASS_RecordStart::Delivery {
  std::mutex mutex;
  bool open = true;
  std::unique_ptr<BufferStream> block;  // made by the first start
  const TEventLink* onBlock = nullptr;
};

THIBASS_RecordStart::THIBASS_RecordStart() : delivery_(std::make_shared<Delivery>()) {
  delivery_->onBlock = &onBlock;
}

THIBASS_RecordStart::~THIBASS_RecordStart() {
  std::lock_guard lock(delivery_->mutex);
  delivery_->open = false;
}

void THIBASS_RecordStart::doStart(TData& value, std::uint16_t) {
  ReadText(value, FileName, FFileName);
  const std::int32_t channels = ReadInteger(value, Channels, FChannels);
  const std::int32_t freq = ReadInteger(value, Freq, FFreq);
  {
    std::lock_guard lock(delivery_->mutex);
    if (!delivery_->block) delivery_->block = std::make_unique<BufferStream>();
  }
  Recording = platform::audio::startRecording(freq, channels, [d = delivery_](std::span<const std::uint8_t> bytes) {
    std::lock_guard lock(d->mutex);
    if (!d->open) return false;
    BufferStream& block = *d->block;
    block.clear();
    block.write(bytes.data(), bytes.size());
    block.seek(0);
    FireStream(*d->onBlock, &block);
    return true;
  });
  FireEmpty(onStart);
}
