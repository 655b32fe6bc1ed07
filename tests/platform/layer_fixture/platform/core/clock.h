#pragma once
// Stands on nothing: allowed.
#include <cstdint>
