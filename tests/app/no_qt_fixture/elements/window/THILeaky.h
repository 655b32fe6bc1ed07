#pragma once
// An element header that looks clean but includes a platform header exposing Qt.
#include "platform/leaky.h"
