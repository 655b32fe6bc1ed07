// The benchmark program's start: the application object the window and scheme benchmarks need
// (offscreen unless a platform is named), the built-in media, then Google Benchmark.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/application/application.h"
#include "platform/core/resources.h"
#include "resources/embedded.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  platform::Application app(argc, argv);
  platform::installResources(resources::embeddedResources());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
