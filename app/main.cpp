#include <QApplication>
#include <memory>

#include "elements/window/THIHintManager.h"
#include "platform/resources.h"
#include "resources/embedded.h"
#include "runtime/program.h"
#include "schemes/TClassMainForm_1F68B90.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);  // takes Qt's own options out of argv
  platform::installResources(resources::embeddedResources());
  // The message boxes and file dialogs are Qt's: the dialog service's default.
  return RunProgram(argc, argv, [] {
    THIHintManager::shared();  // the shared tooltip manager exists before any scheme is built
    return std::make_unique<TClassMainForm_1F68B90>();
  });
}
