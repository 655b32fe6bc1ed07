// A small program for the termination tests: it runs the way the real program runs (application
// object, program entry, a top-level scheme, the loop) and makes two temporary files, one that an
// element removes when the scheme is destroyed and one left for the application's end. Its hidden
// main form's close event is linked to that element. It reports on stdout what happened, one line
// each: "made <path>", "running", "closed" (the main form's close event), "destroyed".
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/entry.h"
#include "elements/window/THIMainForm.h"
#include "platform/application/application.h"
#include "platform/core/loop.h"
#include "platform/core/temp_files.h"
#include "runtime/link.h"
#include "runtime/scheme.h"

namespace {

void report(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

std::string makeFile(const char* contents) {
  const std::string text(contents);
  const std::string path = platform::createTempFile(
      "tmp", "mp3", std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  report("made " + path);
  return path;
}

// Holds a temporary file for its lifetime, as the temporary-file stream does.
class FileHolder : public TElement {
 public:
  FileHolder() : path_(makeFile("held")) {
    makeFile("left");  // nobody removes this one: the application's end must
    platform::postToMain([] { report("running"); });
  }
  void doClosed(TData&, std::uint16_t) { report("closed"); }
  ~FileHolder() override {
    platform::removeTempFile(path_);
    report("destroyed");
  }

 private:
  std::string path_;
};

class HelperScheme : public TScheme {
 public:
  HelperScheme() {
    SchemeRoot = this;
    THIMainForm* form = make<THIMainForm>(nullptr);
    form->Visible = 0;
    form->setup();
    form->onClose = to<&FileHolder::doClosed>(make<FileHolder>());
    form->finishWindow();
  }
};

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv, argv + argc);
  platform::Application app(argc, argv);
  return ProgramMain(arguments, [] { return std::make_unique<HelperScheme>(); });
}
