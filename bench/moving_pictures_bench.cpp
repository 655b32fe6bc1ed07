// One call of the moving pictures container as the display makes it after every tile: both
// pictures stretched to 200 x 200, turned, keyed and drawn with their alpha on a 1920 x 1080
// window surface.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/gui/form.h"
#include "runtime/runtime.h"
#include "schemes/moving_pictures.h"

namespace {

// Answers a read with a set integer.
class Setting : public TElement {
 public:
  explicit Setting(std::int32_t v) : value_(v) {}
  void Value(TData& dest, std::uint16_t) { dest = IntData(value_); }

 private:
  std::int32_t value_;
};

class PicturesOnScreen : public TScheme {
 public:
  explicit PicturesOnScreen(bool rotation) {
    Target = std::make_unique<platform::Form>();
    Target->setBorderStyle(0);
    Target->setSize(1920, 1080);
    Box = make<THIMultiElementEx>(nullptr, this, 0, TClassMultiElementEx_1FDB0D0::kFace);
    using Pictures = TClassMultiElementEx_1FDB0D0;
    const auto set = [this](Pictures::Data point, std::int32_t v) {
      Box->Data[point] = to<&Setting::Value>(make<Setting>(v));
    };
    set(Pictures::kPicturesOn, 1);
    set(Pictures::kPictureWidth, 200);
    set(Pictures::kPictureHeight, 200);
    set(Pictures::kPicturesStep, 10);
    set(Pictures::kTargetWindow, Target->handle());
    set(Pictures::kAreaWidth, 1920);
    set(Pictures::kAreaHeight, 1080);
    set(Pictures::kRotationOn, rotation ? 1 : 0);
    Box->setFactory(MultiFactory<TClassMultiElementEx_1FDB0D0>);
  }
  void draw() {
    TData v;
    FireEvent(to<&THIMultiElementEx::doCall>(Box, TClassMultiElementEx_1FDB0D0::kDrawPictures), v);
  }
  std::unique_ptr<platform::Form> Target;
  THIMultiElementEx* Box;
};

void MovingPictures200(benchmark::State& state) {
  OpenGate();
  PicturesOnScreen s(state.range(0) != 0);
  for (auto _ : state) s.draw();
  CloseGate();
}
BENCHMARK(MovingPictures200)->Arg(1)->ArgName("rotation")->Unit(benchmark::kMicrosecond);
BENCHMARK(MovingPictures200)->Arg(0)->ArgName("rotation")->Unit(benchmark::kMicrosecond);

}  // namespace
