#pragma once
// Runtime texts (UTF-8 bytes) to and from Qt's strings.
#include "platform/core/internal/only_platform.h"

#include <QString>
#include <string>
#include <string_view>

namespace platform {

inline QString toQString(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline std::string toUtf8(const QString& text) { return text.toStdString(); }

}  // namespace platform
