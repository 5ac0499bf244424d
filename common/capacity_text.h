// The decimal capacity text of a drive: whole terabytes with one decimal,
// or whole gigabytes. Device report names, structure members and attribute
// values of the report show drive sizes with it, and the graphical
// operation handlers reach it here as well.

#ifndef QMVLK_COMMON_CAPACITY_TEXT_H_
#define QMVLK_COMMON_CAPACITY_TEXT_H_

#include <cstdint>
#include <string>

namespace Common {

// From 10^12 bytes on: W " TB", or W "." t " TB" with the tenth t (both
// truncated, never rounded). Below: the whole number of gigabytes and
// " GB". The 72 GB drive of 73,407,865,856 bytes keeps its marketed "72 GB".
std::string FormatSizeTBGB(std::uint64_t bytes);

}  // namespace Common

#endif  // QMVLK_COMMON_CAPACITY_TEXT_H_
