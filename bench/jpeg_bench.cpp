// Decoding the built-in photograph (640 x 800 greyscale, quantised to 236 levels): a load and a
// sending of the still picture element, as the program shows it, against libjpeg-turbo's own
// decoding with the same settings into a plain buffer, in the same run.
#include <benchmark/benchmark.h>

#include <memory>

#include "elements/media/THIJpeg.h"
#include "platform/core/resources.h"
#include "platform/core/stream.h"
#include "runtime/runtime.h"
#include "runtime/view_stream.h"
#include "tests/media/jpeg_fixtures.h"

namespace {

void JpegDecodeBuiltIn(benchmark::State& state) {
  const std::unique_ptr<ViewStream> stream = ResourceViewStream("STREAM2");
  THIJpeg jpeg;
  for (auto _ : state) {
    stream->seek(0);
    jpeg.loadFromStream(*stream);
    TData v;
    jpeg.doSendPicture(v, 0);
    benchmark::DoNotOptimize(v.Ref);
  }
}
BENCHMARK(JpegDecodeBuiltIn)->Unit(benchmark::kMillisecond);

void JpegDecodeBuiltInLibjpeg(benchmark::State& state) {
  const auto bytes = platform::findResource("STREAM2", platform::kResourceData);
  for (auto _ : state) {
    jpeg_fixtures::Decoded d = jpeg_fixtures::decode(bytes);
    benchmark::DoNotOptimize(d.samples.data());
  }
}
BENCHMARK(JpegDecodeBuiltInLibjpeg)->Unit(benchmark::kMillisecond);

}  // namespace
