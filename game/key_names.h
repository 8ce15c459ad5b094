// The readable names of the keys a player may bind in the settings file and
// on the options screen: letters and digits as themselves, the others by the
// names of the table in key_names.cpp (README lists them). Names match
// without regard to case; KeyName gives each in the one spelling the game
// writes.
#pragma once

#include <string>
#include <string_view>

// The key's code (host/key_codes.h), or 0 when no key has this name.
int KeyCodeNamed(std::string_view name);
// The key's name, or the empty string for a key that has none.
std::string KeyName(int code);
