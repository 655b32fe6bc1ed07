#include "elements/flow/THIMessage.h"

#include "platform/gui/dialogs.h"

namespace {

platform::MessageButtons buttonsOf(std::uint8_t code) {
  switch (code) {
    case 1: return platform::MessageButtons::OkCancel;
    case 2: return platform::MessageButtons::YesNo;
    case 3: return platform::MessageButtons::YesNoCancel;
    case 4: return platform::MessageButtons::RetryCancel;
    case 5: return platform::MessageButtons::AbortRetryIgnore;
    default: return platform::MessageButtons::Ok;
  }
}

platform::MessageIcon iconOf(std::uint8_t code) {
  switch (code) {
    case 1: return platform::MessageIcon::Error;
    case 2: return platform::MessageIcon::Question;
    case 3: return platform::MessageIcon::Warning;
    case 4: return platform::MessageIcon::Information;
    default: return platform::MessageIcon::None;
  }
}

// Codes 1 and 2 pass through unchanged; 3 or more gives 0, the first button.
int defaultButtonOf(std::uint8_t code) { return code == 1 || code == 2 ? code : 0; }

}  // namespace

void THIMessage::doShow(TData& value, std::uint16_t) {
  platform::MessageBoxRequest request;
  request.text = ReadText(value, Text, FText).str();
  request.caption = ReadText(value, Title, FTitle).str();
  request.buttons = buttonsOf(Buttons);
  request.icon = iconOf(Icon);
  request.defaultButton = defaultButtonOf(DefaultButton);
  request.ownedByMainWindow = true;
  const int answer = platform::dialogs().messageBox(request);

  // Fires for every answer, 0 included, and comes before the event of the button itself.
  FireInteger(onAnswer, answer);
  if (const TEventLink* pressed = buttonEvent(answer)) ChainEmpty(value, *pressed);
}

// The pointer refers to a member of this element, so it must not outlive the element.
const TEventLink* THIMessage::buttonEvent(int answer) const {
  switch (answer) {
    case platform::kOk: return &onOk;
    case platform::kCancel: return &onCancel;
    case platform::kAbort: return &onAbort;
    case platform::kRetry: return &onRetry;
    case platform::kIgnore: return &onIgnore;
    case platform::kYes: return &onYes;
    case platform::kNo: return &onNo;
    // An answer without a button, such as 0, gives null, and doShow then chains nothing.
    default: return nullptr;
  }
}
