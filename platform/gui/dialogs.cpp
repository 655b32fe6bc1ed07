#include "platform/gui/dialogs.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

#include "platform/gfx/internal/qt_text.h"
#include "platform/gui/form.h"
#include "platform/gui/internal/dialogs_qt.h"
#include "platform/gui/internal/widget_app.h"
#include "platform/gui/internal/window_core.h"

namespace platform {
namespace {
DialogService* g_service = nullptr;

QMessageBox::Icon qtIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::None: break;
  }
  return QMessageBox::NoIcon;
}

struct ButtonSpec {
  QMessageBox::StandardButton button;
  int answer;
};

std::vector<ButtonSpec> buttonsOf(MessageButtons b) {
  switch (b) {
    case MessageButtons::Ok: return {{QMessageBox::Ok, kOk}};
    case MessageButtons::OkCancel: return {{QMessageBox::Ok, kOk}, {QMessageBox::Cancel, kCancel}};
    case MessageButtons::YesNo: return {{QMessageBox::Yes, kYes}, {QMessageBox::No, kNo}};
    case MessageButtons::YesNoCancel:
      return {{QMessageBox::Yes, kYes}, {QMessageBox::No, kNo}, {QMessageBox::Cancel, kCancel}};
    case MessageButtons::RetryCancel: return {{QMessageBox::Retry, kRetry}, {QMessageBox::Cancel, kCancel}};
    case MessageButtons::AbortRetryIgnore:
      return {{QMessageBox::Abort, kAbort}, {QMessageBox::Retry, kRetry}, {QMessageBox::Ignore, kIgnore}};
  }
  return {{QMessageBox::Ok, kOk}};
}
// The program's filter in Qt's form: "Description (patterns);;..." (patterns split at ";").
QString qtFilter(const std::string& filter) {
  const QStringList parts = toQString(filter).split(QLatin1Char('|'));
  if (parts.size() < 2) {
    QStringList patterns = parts.first().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    return patterns.isEmpty() ? QString() : patterns.join(QLatin1Char(' '));
  }
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
    out << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
  }
  return out.join(QStringLiteral(";;"));
}
// Qt's dialog reads a typed name holding '"' as a list of quoted names ("a" "b"), so a file whose
// own name holds a double quote could not be chosen at all. This dialog chooses one existing
// file: a name that names one as it stands is taken as that file.
class OneFileDialog : public QFileDialog {
 public:
  OneFileDialog(QWidget* parent, const QString& caption, const QString& folder, const QString& filter)
      : QFileDialog(parent, caption, folder, filter) {
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
  }

  // The file chosen: its full path.
  QString chosen() const {
    if (!taken_.isEmpty()) return taken_;
    const QStringList files = selectedFiles();
    return files.isEmpty() ? QString() : files.first();
  }

  void accept() override {
    const QString path = quotedName();
    if (path.isEmpty()) return QFileDialog::accept();
    taken_ = path;
    QDialog::accept();
  }

 protected:
  // Qt's own dialog has its widgets once shown (a desktop's native dialog has none, and needs
  // none of this).
  void showEvent(QShowEvent* event) override {
    QFileDialog::showEvent(event);
    QLineEdit* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!edit || hooked_) return;
    hooked_ = true;
    edit->installEventFilter(this);
    // After the dialog's own check, which finds no such files among the quoted parts.
    connect(edit, &QLineEdit::textChanged, this, [this] {
      if (quotedName().isEmpty()) return;
      if (auto* box = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")))
        if (QPushButton* open = box->button(QDialogButtonBox::Open)) open->setEnabled(true);
    });
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !quotedName().isEmpty()) {
        accept();
        return true;
      }
    }
    return QFileDialog::eventFilter(watched, event);
  }

 private:
  // The full path of the existing file (not a folder) that the typed name holding '"' names as it
  // stands, relative to the folder shown; empty otherwise.
  QString quotedName() const {
    const QLineEdit* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString typed = edit ? edit->text() : QString();
    if (!typed.contains(QLatin1Char('"'))) return {};
    const QFileInfo info(directory(), typed);
    return info.exists() && !info.isDir() ? info.absoluteFilePath() : QString();
  }

  QString taken_;
  bool hooked_ = false;
};

}  // namespace

DialogService& dialogs() {
  static QtDialogService qt;
  return g_service ? *g_service : qt;
}

void setDialogService(DialogService* service) { g_service = service; }

QWidget* dialogOwnerWidget(const MessageBoxRequest& request) {
  return request.ownedByMainWindow ? widgetOf(mainForm()) : nullptr;
}

int QtDialogService::messageBox(const MessageBoxRequest& request) {
  if (!haveWidgetApplication()) return kAnswerNone;
  QMessageBox box(qtIcon(request.icon), toQString(request.caption), toQString(request.text), QMessageBox::NoButton,
                  dialogOwnerWidget(request));
  const std::vector<ButtonSpec> specs = buttonsOf(request.buttons);
  for (const ButtonSpec& s : specs) box.addButton(s.button);
  const std::size_t def = request.defaultButton >= 0 && static_cast<std::size_t>(request.defaultButton) < specs.size()
                              ? static_cast<std::size_t>(request.defaultButton)
                              : 0;
  box.setDefaultButton(specs[def].button);
  const int pressed = box.exec();
  for (const ButtonSpec& s : specs)
    if (pressed == s.button) return s.answer;
  return kAnswerNone;
}

std::optional<std::string> QtDialogService::openFile(const OpenFileRequest& request) {
  if (!haveWidgetApplication()) return std::nullopt;
  OneFileDialog dialog(widgetOf(findWindow(request.owner)), toQString(request.title),
                       toQString(request.startFolder), qtFilter(request.filter));
  if (!request.fileName.empty()) dialog.selectFile(toQString(request.fileName));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QString chosen = dialog.chosen();
  if (chosen.isEmpty()) return std::nullopt;
  return toUtf8(chosen);
}

}  // namespace platform
