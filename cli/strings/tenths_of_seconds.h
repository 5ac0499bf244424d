// A time the controller keeps in tenths of a second (the surface scan
// delay), as the user reads it: whole seconds, with one decimal only when
// the time has tenths ("3", "0.5").

#ifndef QMVLK_CLI_STRINGS_TENTHS_OF_SECONDS_H_
#define QMVLK_CLI_STRINGS_TENTHS_OF_SECONDS_H_

#include <cstdint>
#include <string>

std::string TenthsAsSeconds(std::uint32_t tenths);

#endif  // QMVLK_CLI_STRINGS_TENTHS_OF_SECONDS_H_
