#pragma once
// Everything an element kind or a scheme needs of the runtime.
#include "runtime/container.h"
#include "runtime/convert.h"
#include "runtime/data.h"
#include "runtime/element.h"
#include "runtime/fire.h"
#include "runtime/fonts.h"
#include "runtime/link.h"
#include "runtime/paths.h"
#include "runtime/read.h"
#include "runtime/scheme.h"
#include "runtime/startup.h"
