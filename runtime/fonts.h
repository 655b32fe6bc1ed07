#pragma once

// Font height for a size in points at the screen's vertical resolution (negative: a character
// height). The resolution is asked once and remembered.
int FontHeight(int points);
