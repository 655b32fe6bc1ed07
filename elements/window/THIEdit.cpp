/*
 * Passes the changes of a platform edit box through one filter before they become events. The box
 * reports a change to changed(), which asks convert for a value, puts the last accepted text back
 * where needed and fires onChange. putText switches EventsEnabled off so the element's own writes
 * stay silent, while doSetText writes directly and is therefore handled like typing.
 */
#include "elements/window/THIEdit.h"

THIEdit::THIEdit(platform::Window* parent) : THIWin(parent) { EdgeStyle = 0; }

void THIEdit::setup() {
  control_ = std::make_unique<platform::Edit>(parent_);
  edit()->setPassword(Password != 0);
  edit()->setReadOnly(ReadOnly != 0);
  applyBase(false);
  // A TextAlign above 2 falls back to 0, so the cast only sees the three known values.
  edit()->setTextAlign(static_cast<platform::TextAlign>(TextAlign <= 2 ? TextAlign : 0));
  edit()->setMaxLength(MaxLength);
  edit()->setOnChange([this] { changed(); });
  edit()->setOnKey([this](int vk) { return keyPressed(vk); });
  // Stored first so that a rejected first change has a text to go back to.
  lastText_ = FText.str();
  edit()->setText(FText.view());
  // The initial text is in; from now on changes are reported (also when the text was empty and
  // setting it changed nothing).
  EventsEnabled = 1;
  lastCaret_ = edit()->caretPosition();
  edit()->setVisible(Visible != 0);
}

// Leaves out untouched when it returns false, so callers must test the result before using the
// value.
bool THIEdit::convert(const std::string& text, TData& out) const {
  if (Mode != kNumberMode) {
    out = TextData(text);
    return true;
  }
  const std::optional<std::int32_t> n = ParseEditNumber(text);
  if (!n) return false;
  out = IntData(*n);
  return true;
}

void THIEdit::putText(const std::string& text, int caret) {
  EventsEnabled = 0;
  edit()->setText(text);
  edit()->setCaretPosition(caret);
  EventsEnabled = 1;
}

void THIEdit::changed() {
  if (EventsEnabled) {
    const std::string text = edit()->text();
    TData value;
    const bool got = convert(text, value);
    if (Mode == kNumberMode) {
      if (got) {
        lastText_ = text;
        lastCaret_ = edit()->caretPosition();
      } else if (ParseEditNumber(text + "0")) {
        // A lone "-" gets here because "-0" parses: it stays as typed, with no event and no new
        // accepted text. An empty box becomes "0" with the caret behind it.
        if (text.empty()) putText("0", 1);
      } else {
        putText(lastText_, lastCaret_);
      }
    }
    if (got) FireValue(onChange, value);
  }
  EventsEnabled = 1;
}

bool THIEdit::keyPressed(int vk) {
  // 0x0D is the Enter key; returning false tells the box that the key was not consumed.
  if (vk != 0x0D || !onEnter.connected()) return false;
  TData value;
  if (!convert(edit()->text(), value)) return false;
  FireValue(onEnter, value);
  if (ClearOnEnter) putText("", 0);
  return true;
}

void THIEdit::doSetText(TData& value, std::uint16_t) {
  if (!control_) return;
  const ByteString text = ReadText(value, Text, ByteString());
  const int caret = edit()->caretPosition();
  edit()->setText(text.view());
  edit()->setCaretPosition(caret);
}

void THIEdit::Value(TData& dest, std::uint16_t) {
  if (!control_) return;
  TData v;
  if (convert(edit()->text(), v)) dest = v;
}
