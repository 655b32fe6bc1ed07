#pragma once
// The Qt side of the dialog service.
#include "platform/core/internal/only_platform.h"

#include <QWidget>

#include "platform/gui/dialogs.h"

namespace platform {

// The widget that owns a message box: for a box owned by the main window, the program's main
// form (the control window) whichever window is active; nullptr for a box without an owner or
// while no form exists.
QWidget* dialogOwnerWidget(const MessageBoxRequest& request);

}  // namespace platform
