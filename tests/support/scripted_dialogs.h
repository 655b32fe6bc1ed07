#pragma once
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/dialogs.h"

namespace test_support {

// The dialog service of the tests: answers from a queue the test fills, and keeps every request it
// was asked. With an empty queue a message box answers 0, as a box that could not be shown, and a
// file dialog is cancelled. Installed through platform::setDialogService.
class ScriptedDialogService : public platform::DialogService {
 public:
  void queueAnswer(int answer);
  int messageBox(const platform::MessageBoxRequest& request) override;
  // The next file dialog chooses this path (nothing: it is cancelled).
  void queueOpenFile(std::optional<std::string> path);
  std::optional<std::string> openFile(const platform::OpenFileRequest& request) override;

  std::vector<platform::MessageBoxRequest> messageBoxes() const;
  std::vector<platform::OpenFileRequest> openFileRequests() const;

 private:
  mutable std::mutex mutex_;
  std::deque<int> answers_;
  std::vector<platform::MessageBoxRequest> messageBoxes_;
  std::deque<std::optional<std::string>> fileAnswers_;
  std::vector<platform::OpenFileRequest> openFileRequests_;
};

}  // namespace test_support
