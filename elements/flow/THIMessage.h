#pragma once
#include <cstdint>

#include "runtime/runtime.h"

// A modal message box owned by the main window. doShow fires onAnswer with the button code
// (1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No; 0 when no box could be shown), then
// passes the empty value on to the event of that button.
class THIMessage : public TElement {
 public:
  ByteString FText;   // the Text property: the fallback of the Text data point
  ByteString FTitle;  // the Title property
  std::uint8_t Buttons = 0;        // 0 OK, 1 OK Cancel, 2 Yes No, 3 Yes No Cancel, 4 Retry Cancel, 5 Abort Retry Ignore
  std::uint8_t Icon = 0;           // 1 error, 2 question, 3 warning, 4 information, else none
  std::uint8_t DefaultButton = 0;  // 1 the second button, 2 the third, else the first
  TEventLink Text;
  TEventLink Title;
  TEventLink onAnswer;
  TEventLink onOk;
  TEventLink onCancel;
  TEventLink onAbort;
  TEventLink onRetry;
  TEventLink onIgnore;
  TEventLink onYes;
  TEventLink onNo;

  void doShow(TData& value, std::uint16_t index);

 private:
  const TEventLink* buttonEvent(int answer) const;
};
