// Value helpers shared by the command handlers: arithmetic on numbers held
// as text, character tests on typed input, a comparison of two drives'
// interfaces, a test over a parameter's allowed values, the usable size of
// a planned logical drive by RAID level, and the mark of the current cache
// ratio in that parameter's option listing.

#ifndef QMVLK_CLI_FACADE_VALUE_HELPERS_H_
#define QMVLK_CLI_FACADE_VALUE_HELPERS_H_

#include <cstdint>
#include <string>

#include "common/shared_ptr.h"
#include "core/capability.h"
#include "core/device.h"

// The text read as a floating-point number (its leading part; 0 when it
// does not start with one) plus (minus) one, truncated toward zero, in
// decimal: "2.7" gives "3", "x" gives "1"; DecrementNumberString("0") "-1".
std::string IncrementNumberString(const std::string& text);
std::string DecrementNumberString(const std::string& text);

// value with "%f" (six decimals).
std::string DoubleToString(double value);

// text up to its first "*" (all of it without one).
std::string TruncateAtAsterisk(const std::string& text);

// A non-empty text of blanks only (a tab is no blank).
bool IsAllBlanks(const std::string& text);

// A byte of text has its high bit set.
bool ContainsNonAsciiChar(const std::string& text);

// Both drives have an interface attribute and the texts are equal.
bool CheckSameDriveInterface(const Common::shared_ptr<Core::Device>& a, const Common::shared_ptr<Core::Device>& b);

// One allowed value (child) of capability has attribute with exactly text.
bool AnyCapabilityInstanceHasAttribute(const Common::shared_ptr<Core::Capability>& capability,
                                       const std::string& attribute, const std::string& text);

// The usable blocks of a logical drive of raidLevel over driveCount drives
// of driveSize blocks each, in parityGroups groups (RAID 50 and 60: one
// group's data capacity) stored into capacity, which keeps the caller's
// value for any other level, and for RAID 50 or 60 without a group. A
// level that needs more drives than given counts no data drive. Returns
// the capacity in kilobytes (blocks halved), in decimal.
std::string ComputeRaidCapacity(const std::string& raidLevel, std::uint64_t& capacity, std::uint64_t driveSize,
                                std::uint32_t driveCount, std::uint32_t parityGroups);

// Marks controller's current cache ratio in listing, the option listing
// of the cache-ratio parameter (lowest ratio, two dot lines, highest):
// the lowest or highest line itself when the ratio is one of them, else a
// marked line between two pairs of dot lines. A controller without a
// ratio leaves listing as it is.
void MarkCurrentCacheRatio(std::string& listing, const Common::shared_ptr<Core::Device>& controller);

#endif  // QMVLK_CLI_FACADE_VALUE_HELPERS_H_
