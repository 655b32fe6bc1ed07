#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Buttons of a message box.
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MessageIcon { None, Error, Question, Warning, Information };
// Answer codes of a message box; 0 when the box could not be shown.
enum MessageAnswer : int { kAnswerNone = 0, kOk = 1, kCancel = 2, kAbort = 3, kRetry = 4, kIgnore = 5, kYes = 6, kNo = 7 };

struct MessageBoxRequest {
  std::string text;    // UTF-8
  std::string caption; // UTF-8
  MessageButtons buttons = MessageButtons::Ok;
  MessageIcon icon = MessageIcon::None;
  int defaultButton = 0;     // 0 the first button, 1 the second, 2 the third
  bool ownedByMainWindow = true;  // owned by the program's main form; false: by no window
};

// A file-open dialog. The filter is either a list of patterns ("*.jpg", "*.jpg;*.jpeg") or pairs
// of description and patterns separated by "|" ("Pictures|*.jpg;*.jpeg|All files|*.*").
struct OpenFileRequest {
  std::string title;        // UTF-8
  std::string startFolder;  // the folder shown first
  std::string filter;
  std::string fileName;     // the name shown in the dialog when it opens
  std::int32_t owner = 0;   // handle of the owner window; 0: none
};

// Every message box and file dialog of the program goes through the one dialog service:
// real Qt dialogs in the program; a test installs its own (setDialogService) to answer them.
class DialogService {
 public:
  virtual ~DialogService() = default;
  // Shows a modal message box and waits for the answer.
  virtual int messageBox(const MessageBoxRequest& request) = 0;
  // Shows a modal file-open dialog; the chosen file's full path, or nothing when cancelled.
  virtual std::optional<std::string> openFile(const OpenFileRequest& request) = 0;
};

// The service in use; the Qt dialogs unless another one was installed.
DialogService& dialogs();
// Installs a service (nullptr goes back to the Qt dialogs); the caller keeps ownership.
void setDialogService(DialogService* service);

// Qt's own message box.
class QtDialogService : public DialogService {
 public:
  int messageBox(const MessageBoxRequest& request) override;
  std::optional<std::string> openFile(const OpenFileRequest& request) override;
};

}  // namespace platform
