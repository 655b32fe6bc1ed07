#pragma once
#include <string>
#include <vector>

// The information request of the command line: a first argument of exactly "/ih", after one pair
// of surrounding double quotes is removed. arguments[0] is the program's own name.
bool IsInfoRequest(const std::vector<std::string>& arguments);

// The information box: "Сделано в ZoZor." captioned "ZoZor Info", one OK button, owned by no
// window (nothing else exists yet).
void ShowInfoBox();
