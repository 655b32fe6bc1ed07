#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "elements/window/THIWin.h"
#include "elements/window/edit_number.h"
#include "platform/gui/controls.h"

// A one-line edit box in text mode (its value is its text) or number mode (its value is the
// integer the text parses to; see ParseEditNumber). In number mode a change that makes the text
// unparsable is undone: the last accepted text and its caret come back, unless the text with "0"
// appended parses (a lone sign, "$", "0x", an empty box: kept, and an empty box gets "0" back).
// Changes the edit makes itself fire nothing. Every other change that gives a value fires
// onChange with it. Enter, while onEnter is linked and the text converts, fires onEnter with the
// value (emptying the box with ClearOnEnter) and is consumed.
class THIEdit : public THIWin {
 public:
  enum : std::uint8_t { kTextMode = 0, kNumberMode = 1 };

  explicit THIEdit(platform::Window* parent);

  ByteString FText;               // the Text property: the initial text
  std::uint8_t Mode = kTextMode;
  std::uint8_t TextAlign = 0;     // 0 left, 1 right, 2 centre
  std::int32_t MaxLength = 0;     // 0: the platform's limit
  std::uint8_t Password = 0;
  std::uint8_t ReadOnly = 0;
  std::uint8_t ClearOnEnter = 0;
  std::uint8_t EventsEnabled = 0; // 0 until the initial text is in, and during the edit's own changes

  TEventLink Text;  // data point of doSetText
  TEventLink onChange;
  TEventLink onEnter;

  // Replaces the text (event value, or Text) keeping the caret where it was; a change like any.
  void doSetText(TData& value, std::uint16_t index);
  // The text (text mode) or its number (number mode; an unparsable text gives the empty value).
  void Value(TData& dest, std::uint16_t index);

  // Makes the edit box, then the base set-up, then puts the initial text in.
  void setup() override;

  platform::Edit* edit() const { return static_cast<platform::Edit*>(control_.get()); }
  const std::string& lastAccepted() const { return lastText_; }

 private:
  bool convert(const std::string& text, TData& out) const;
  void changed();
  bool keyPressed(int vk);
  // A change the edit makes itself: no event.
  void putText(const std::string& text, int caret);

  std::string lastText_;
  int lastCaret_ = 0;
};
