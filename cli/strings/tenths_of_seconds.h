// A time the controller keeps in tenths of a second (the surface scan
// delay), as the user reads and types it: whole seconds, with one decimal
// only when the time has tenths ("3", "0.5").

#ifndef QMVLK_CLI_STRINGS_TENTHS_OF_SECONDS_H_
#define QMVLK_CLI_STRINGS_TENTHS_OF_SECONDS_H_

#include <cstdint>
#include <string>

std::string TenthsAsSeconds(std::uint32_t tenths);

// Reads text typed as seconds ("0", "12", "05", "0.5", "2.5") into tenths.
// False for anything else: more than one decimal, a zero written otherwise
// than "0" ("00", "0.0"), or more than maximumTenths.
bool ReadSecondsAsTenths(const std::string& text, std::uint32_t maximumTenths, std::uint32_t& tenths);

#endif  // QMVLK_CLI_STRINGS_TENTHS_OF_SECONDS_H_
