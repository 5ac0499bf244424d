// Questions the dialog handlers ask about devices and the selection while
// they build controls, choose notes and check answers: drive sizes, what
// an array would hold at a RAID level, which drive roles a controller or an
// array has, and the "|"-joined texts of the dialog records. They only read
// the device tree; an id the device registry does not resolve (entries are
// emptied while the master is re-enumerated) has no size and passes no test.

#ifndef QMVLK_SAL_DIALOGS_SELECTION_PREDICATES_H_
#define QMVLK_SAL_DIALOGS_SELECTION_PREDICATES_H_

#include <cstdint>
#include <string>

#include "common/shared_ptr.h"
#include "common/vector.h"
#include "core/capability.h"
#include "core/device.h"

namespace VLKSAL_PRIVATE {

typedef Common::vector<std::string> IdList;

// The fields between the "|" characters; the empty text gives none. Also
// named `VLKSAL_PRIVATE::SplitBarList`.
Common::vector<std::string> SplitAtBar(const std::string& text);
// Same length, equal texts at every position. Also named
// `VLKSAL_PRIVATE::SameIdLists`.
bool SameStringLists(const Common::vector<std::string>& a, const Common::vector<std::string>& b);
// Decimal digits after white space and one sign character, which is skipped,
// not applied (" -5" reads 5); 0 without any digit.
std::uint64_t StringToUInt64(const std::string& text);

// The device of a registered id, or none.
Common::shared_ptr<Core::Device> ResolveDevice(const std::string& id);
// A device's ATTR_NAME_MARKETING_BLOCKS; 0 for no device.
std::uint64_t BlockCountOf(const Common::shared_ptr<Core::Device>& device);

// True when the listed drives' block counts are not all equal; drives of 0
// blocks before the first non-zero count are skipped. Also named
// `VLKSAL_PRIVATE::SelectedDrivesDifferInSize`.
bool SelectedDriveSizesDiffer(const IdList& ids);
// True when a listed drive differs from the smallest of the array's data
// drives (as SelectedDriveSizesDiffer when that reference is 0). Also named
// `VLKSAL_PRIVATE::SelectedDrivesDifferFromArraySize`.
bool SelectedDriveSizesDifferFromArray(const IdList& ids, const Common::shared_ptr<Core::Device>& array);

// The unique ids of the array's data drives, in the association's order.
IdList GetArrayDataDriveIds(const Common::shared_ptr<Core::Device>& array);
// The full stripe of the array's data drives at raid with a strip of size
// each: half their count times size, in 32-bit arithmetic. A level that
// leaves no data drive (a group count of 0, fewer drives than parity)
// gives 0. Also named `ComputeFullStripeSize`.
std::uint64_t ComputeUsableCapacity(const Common::shared_ptr<Core::Device>& array, const std::string& raid,
                                    std::uint32_t parityGroups, std::uint32_t size);

// Each true at the first listed device that passes its test; false for
// none (an empty list included).
bool AnyDriveSupportsSanitizeErase(const IdList& ids);
bool AnySelectedDriveMaskedWithRIS(const IdList& ids);
bool AnyDriveExposedToOS(const IdList& ids);
bool AnyDriveIsBootTarget(const IdList& ids);
bool AnySelectedDeviceFailed(const IdList& ids);
bool AnySelectedDevicePredictiveFailure(const IdList& ids);

// The logical drives at or below device whose ATTR_NAME_RAID is not RAID 0
// (one without the attribute counts), and those whose level is raid.
unsigned int CountNonRaid0LogicalDrives(const Common::shared_ptr<Core::Device>& device);
unsigned int CountLogicalDrivesWithRaid(const Common::shared_ptr<Core::Device>& device, const std::string& raid);

// True when the application says it supports sanitize erase.
bool IsSanitizeSupported();

// Drive roles present below a controller or in an array: 1 unassigned, 2
// data, 4 spare, 8 transient data; 0 for any other device.
// Also named `GetLedDriveCategories`.
unsigned int GetDriveRoleMask(const Common::shared_ptr<Core::Device>& device);

// Appends a text dump of node's subtree to lines: per child, at level + 1,
// the indent (four blanks per level), "Level -------------- " and the
// child's level, then each attribute as indent, name, "=" and text in name
// order, then the child's own children one level deeper.
void DumpCapabilityTree(const Common::shared_ptr<Core::Capability>& node, Common::vector<std::string>& lines, int level);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_DIALOGS_SELECTION_PREDICATES_H_
