// One copy tick of the video buffer: the 400 x 318 video band read back from the hidden buffer
// form (its surface with the video's child window over it), stretched colour-on-colour to the
// 200 x 200 preview and drawn on the preview window. The tick runs 100 times a second.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include "bench/bench_pictures.h"
#include "elements/window/THIImage.h"
#include "platform/gui/controls.h"
#include "platform/gui/form.h"
#include "runtime/runtime.h"
#include "schemes/video_buffer.h"

namespace {

using Buffer = TClassChildFormEx_36C5F90;

// Answers every read of a container data point with one integer.
class Constant : public TElement {
 public:
  explicit Constant(std::int32_t v) : value_(v) {}
  void Value(TData& dest, std::uint16_t) { dest = IntData(value_); }

 private:
  std::int32_t value_;
};

// The buffer container on a form of its own with a 200 x 200 preview, and a video window in the
// buffer form at the built-in video's place (rows 41..358).
class BufferBench : public TScheme {
 public:
  BufferBench() {
    Owner = std::make_unique<platform::Form>();
    Owner->setBounds(500, 0, 300, 300);
    Preview = make<THIImage>(Owner.get());
    Preview->FWidth = 200;
    Preview->FHeight = 200;
    Preview->setup();
    Box = make<THIMultiElementEx>(Owner.get(), this, 0, Buffer::kFace);
    const std::array<std::int32_t, Buffer::kDataCount> values = {Preview->window()->handle(), 200, 200};
    for (std::size_t i = 0; i < values.size(); ++i) Box->Data[i] = to<&Constant::Value>(make<Constant>(values[i]));
    Box->setFactory(MultiFactory<Buffer>);
    Video = std::make_unique<platform::ChildWindow>(inner().BufferForm->window());
    Video->setBounds(0, 41, 400, 318);
    Video->setVisible(true);
    const platform::Bitmap picture = bench_pictures::RandomDevice(400, 318, 3);
    platform::blockCopy(*Video->surface(), {0, 0, 400, 318}, picture, {0, 0});
  }

  Buffer& inner() { return *static_cast<Buffer*>(Box->Current->Instance); }

  std::unique_ptr<platform::Form> Owner;
  THIImage* Preview;
  THIMultiElementEx* Box;
  std::unique_ptr<platform::ChildWindow> Video;
};

void BufferCopy400x318(benchmark::State& state) {
  OpenGate();
  {
    BufferBench b;
    // The scan the start makes 100 ms after it, run at once: it finds row 41 and starts the copies.
    TData none;
    FireEvent(to<&THIFor::doLoop>(b.inner().RowLoop), none);
    if (ReadInteger(none, to<&THIMath::Result>(b.inner().CropHeight), 0) != 318) state.SkipWithError("band not found");
    const TEventLink tick = b.inner().CopyTimer->onTick;
    for (auto _ : state) {
      TData v;
      FireEvent(tick, v);
    }
  }
  CloseGate();
}
BENCHMARK(BufferCopy400x318)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
