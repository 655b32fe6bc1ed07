/*
 * Serves dialog requests from two first-in, first-out queues, logging each request before it looks
 * for an answer. One mutex guards both queues and both logs, so a test may queue or read while
 * another thread asks.
 */
#include "tests/support/scripted_dialogs.h"

#include <utility>

namespace test_support {

void ScriptedDialogService::queueAnswer(int answer) {
  std::lock_guard lock(mutex_);
  answers_.push_back(answer);
}

int ScriptedDialogService::messageBox(const platform::MessageBoxRequest& request) {
  std::lock_guard lock(mutex_);
  messageBoxes_.push_back(request);
  if (answers_.empty()) return platform::kAnswerNone;
  const int answer = answers_.front();
  answers_.pop_front();
  return answer;
}

void ScriptedDialogService::queueOpenFile(std::optional<std::string> path) {
  std::lock_guard lock(mutex_);
  fileAnswers_.push_back(std::move(path));
}

std::optional<std::string> ScriptedDialogService::openFile(const platform::OpenFileRequest& request) {
  std::lock_guard lock(mutex_);
  openFileRequests_.push_back(request);
  if (fileAnswers_.empty()) return std::nullopt;
  // Moved out before pop_front destroys the element. A queued nullopt gives the same cancel as an
  // empty queue, but uses up one entry.
  std::optional<std::string> answer = std::move(fileAnswers_.front());
  fileAnswers_.pop_front();
  return answer;
}

std::vector<platform::OpenFileRequest> ScriptedDialogService::openFileRequests() const {
  std::lock_guard lock(mutex_);
  // Copied under the lock, so later requests don't change the caller's list.
  return openFileRequests_;
}

std::vector<platform::MessageBoxRequest> ScriptedDialogService::messageBoxes() const {
  std::lock_guard lock(mutex_);
  return messageBoxes_;
}

}  // namespace test_support
