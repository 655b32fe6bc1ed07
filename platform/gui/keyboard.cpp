#include "platform/gui/keyboard.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>
#include <QObject>
#include <QPointer>
#include <array>

#include "platform/gui/internal/keyboard_qt.h"

namespace platform {
namespace {

std::array<std::uint16_t, 256> g_states{};

class KeyTracker : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type t = event->type();
    if (t == QEvent::KeyPress || t == QEvent::KeyRelease) {
      const auto* key = static_cast<const QKeyEvent*>(event);
      const int vk = virtualKeyOf(*key);
      if (vk > 0 && vk < 256) {
        if (t == QEvent::KeyPress) g_states[vk] |= kKeyDown;
        else if (!key->isAutoRepeat()) g_states[vk] &= static_cast<std::uint16_t>(~kKeyDown);
        // A key held since before a window got the focus (the hide key that has just shown the
        // control window) repeats into that window: it types nothing there.
        if (auto* window = qobject_cast<QWindow*>(watched); window && t == QEvent::KeyPress) {
          QPointer<QWindow>& pressedIn = pressedIn_[static_cast<std::size_t>(vk)];
          if (!key->isAutoRepeat()) pressedIn = window;
          else if (pressedIn != window) return true;
        }
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  // The window each key was last pressed in.
  std::array<QPointer<QWindow>, 256> pressedIn_;
};

KeyTracker* g_tracker = nullptr;

// X11 key codes (and Wayland's, which are XKB's too) of the digit row of the main keyboard:
// 10 is the key of 1, ..., 18 the key of 9, 19 the key of 0 (the evdev scan code plus 8).
constexpr quint32 kDigitRowFirst = 10;
constexpr quint32 kDigitRowLast = 19;

int digitRowKeyOf(quint32 nativeScanCode) {
  if (nativeScanCode < kDigitRowFirst || nativeScanCode > kDigitRowLast) return 0;
  return nativeScanCode == kDigitRowLast ? '0' : static_cast<int>('1' + (nativeScanCode - kDigitRowFirst));
}

int keyOfQtKey(int qtKey, Qt::KeyboardModifiers modifiers) {
  if (modifiers & Qt::KeypadModifier) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return 0x60 + (qtKey - Qt::Key_0);
    switch (qtKey) {
      case Qt::Key_Asterisk: return 0x6A;
      case Qt::Key_Plus: return 0x6B;
      case Qt::Key_Minus: return 0x6D;
      case Qt::Key_Period: return 0x6E;
      case Qt::Key_Slash: return 0x6F;
      case Qt::Key_Enter: return 0x0D;
      default: break;
    }
  }
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return qtKey;  // 0x30..0x39
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return qtKey;  // 0x41..0x5A
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 0x70 + (qtKey - Qt::Key_F1);
  switch (qtKey) {
    // The shifted digits of a US keyboard are the digit keys.
    case Qt::Key_Exclam: return '1';
    case Qt::Key_At: return '2';
    case Qt::Key_NumberSign: return '3';
    case Qt::Key_Dollar: return '4';
    case Qt::Key_Percent: return '5';
    case Qt::Key_AsciiCircum: return '6';
    case Qt::Key_Ampersand: return '7';
    case Qt::Key_Asterisk: return '8';
    case Qt::Key_ParenLeft: return '9';
    case Qt::Key_ParenRight: return '0';
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 0x09;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Alt: return 0x12;
    case Qt::Key_Pause: return 0x13;
    case Qt::Key_CapsLock: return 0x14;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    case Qt::Key_Meta: return 0x5B;
    case Qt::Key_Menu: return 0x5D;
    case Qt::Key_NumLock: return 0x90;
    case Qt::Key_ScrollLock: return 0x91;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return 0xBA;
    case Qt::Key_Equal:
    case Qt::Key_Plus: return 0xBB;
    case Qt::Key_Comma:
    case Qt::Key_Less: return 0xBC;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return 0xBD;
    case Qt::Key_Period:
    case Qt::Key_Greater: return 0xBE;
    case Qt::Key_Slash:
    case Qt::Key_Question: return 0xBF;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return 0xC0;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return 0xDB;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return 0xDC;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return 0xDD;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return 0xDE;
    default: return 0;
  }
}

}  // namespace

int virtualKeyOf(const QKeyEvent& event) {
  if (!(event.modifiers() & Qt::KeypadModifier))
    if (const int digit = digitRowKeyOf(event.nativeScanCode())) return digit;
  return keyOfQtKey(event.key(), event.modifiers());
}

std::uint16_t keyState(int vk) {
  installKeyboardTracking();
  return vk > 0 && vk < 256 ? g_states[static_cast<std::size_t>(vk)] : 0;
}

void installKeyboardTracking() {
  if (g_tracker) return;
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  g_tracker = new KeyTracker(app);  // lives as long as the application
  app->installEventFilter(g_tracker);
  // Keys released while another program has the focus never reach us: with the focus gone from
  // every window of the program, every key counts as up.
  if (auto* gui = qobject_cast<QGuiApplication*>(app))
    QObject::connect(gui, &QGuiApplication::focusWindowChanged, g_tracker, [](QWindow* focus) {
      if (!focus) resetKeyStates();
    });
}

void resetKeyStates() { g_states.fill(0); }

}  // namespace platform
