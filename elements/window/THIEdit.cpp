#include "elements/window/THIEdit.h"

namespace {

std::optional<std::uint32_t> digits(std::string_view s, unsigned base) {
  if (s.empty()) return std::nullopt;
  std::uint32_t v = 0;
  for (char c : s) {
    unsigned d;
    if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
    else if (base == 16 && c >= 'a' && c <= 'f') d = static_cast<unsigned>(c - 'a' + 10);
    else return std::nullopt;
    v = v * base + d;  // wraps around, as the value is kept in 32 bits
  }
  return v;
}

}  // namespace

std::optional<std::int32_t> ParseEditNumber(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  const std::string_view v(s);
  std::optional<std::uint32_t> n;
  bool negate = false;
  if (!v.empty() && v[0] == '$') n = digits(v.substr(1), 16);
  else if (!v.empty() && (v[0] == '+' || v[0] == '-')) {
    negate = v[0] == '-';
    n = digits(v.substr(1), 10);
  } else if (v.substr(0, 2) == "0x") n = digits(v.substr(2), 16);
  else n = digits(v, 10);
  if (!n) return std::nullopt;
  return static_cast<std::int32_t>(negate ? 0u - *n : *n);
}

THIEdit::THIEdit(platform::Window* parent) : THIWin(parent) { EdgeStyle = 0; }

void THIEdit::setup() {
  control_ = std::make_unique<platform::Edit>(parent_);
  edit()->setPassword(Password != 0);
  edit()->setReadOnly(ReadOnly != 0);
  applyBase(false);
  edit()->setTextAlign(static_cast<platform::TextAlign>(TextAlign <= 2 ? TextAlign : 0));
  edit()->setMaxLength(MaxLength);
  edit()->setOnChange([this] { changed(); });
  edit()->setOnKey([this](int vk) { return keyPressed(vk); });
  lastText_ = FText.str();
  edit()->setText(FText.view());
  // The initial text is in; from now on changes are reported (also when the text was empty and
  // setting it changed nothing).
  EventsEnabled = 1;
  lastCaret_ = edit()->caretPosition();
  edit()->setVisible(Visible != 0);
}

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
