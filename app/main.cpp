#include <QApplication>
#include <cstring>
#include <string>

#include "platform/dialogs.h"
#include "platform/resources.h"
#include "resources/embedded.h"

namespace {
// The first argument with a pair of surrounding double quotes removed.
std::string firstArgument(int argc, char** argv) {
  if (argc < 2) return {};
  std::string a = argv[1];
  if (a.size() >= 2 && a.front() == '"' && a.back() == '"') a = a.substr(1, a.size() - 2);
  return a;
}
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  platform::installResources(resources::embeddedResources());

  if (firstArgument(argc, argv) == "/ih") {
    platform::MessageBoxRequest box;
    box.text = "Сделано в ZoZor.";
    box.caption = "ZoZor Info";
    box.ownedByMainWindow = false;
    platform::dialogs().messageBox(box);
    return 0;
  }
  return 0;
}
