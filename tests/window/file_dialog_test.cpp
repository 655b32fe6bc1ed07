// The program's file-open dialog (Qt's own, as the program shows it): a name typed into it and
// confirmed with Return chooses that file, whatever characters the name holds.
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <QtTest/QTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/gui/dialogs.h"
#include "tests/window/window_fixture.h"

namespace {
namespace fs = std::filesystem;

class FileDialogTest : public wintest::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    char pattern[] = "/tmp/mirelvaxto-dialog-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(folder_, ec);
    WindowTest::TearDown();
  }

  // Opens the dialog on the folder, types `typed` into its name field and presses Return; what
  // is still open a moment later is cancelled. The dialog's answer.
  std::optional<std::string> typeAndReturn(const std::string& typed) {
    QTimer timer;
    int looks = 0;
    bool typedIn = false;
    QObject::connect(&timer, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      auto* edit = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
      if (!typedIn && edit) {
        typedIn = true;
        edit->setText(QString::fromStdString(typed));
        QTest::keyClick(edit, Qt::Key_Return);
      } else if (typedIn && ++looks > 25 && dialog) {
        dialog->reject();
      }
    });
    timer.start(20);
    platform::QtDialogService service;
    platform::OpenFileRequest request;
    request.title = "Open Dialog";
    request.startFolder = folder_;
    request.filter = "*.mp3";
    return service.openFile(request);
  }

  std::string make(const std::string& name) {
    const std::string path = folder_ + "/" + name;
    std::ofstream(path) << "ID3";
    return path;
  }

  std::string folder_;
};

TEST_F(FileDialogTest, ATypedNameChoosesThatFileWhateverItHolds) {
  for (const std::string name : {"plain.mp3", "say \"hi\".mp3", "\"quoted\".mp3", "it's.mp3", "Огни над озером.mp3",
                                 "-rf --help.mp3", "a  b .mp3"}) {
    SCOPED_TRACE(name);
    const std::string path = make(name);
    EXPECT_EQ(typeAndReturn(name), path) << "typed as it is named in the folder shown";
    EXPECT_EQ(typeAndReturn(path), path) << "typed as a full path";
  }
}

}  // namespace
