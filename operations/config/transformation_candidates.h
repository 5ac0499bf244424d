// The planning questions asked about an array before one of its data-drive
// transformations is chosen: which drives of the controller could take part
// in it, which of those are unassigned, and in which steps and down to or
// up to which count the array may shrink or grow. Each form of a change of
// an array with parity groups comes twice: the first form keeps the number
// of groups and changes the drives per group, the second keeps the drives
// per group and adds or takes away whole groups.
//
// They read attributes discovery stored; none sends a controller command.

#ifndef QMVLK_OPERATIONS_CONFIG_TRANSFORMATION_CANDIDATES_H_
#define QMVLK_OPERATIONS_CONFIG_TRANSFORMATION_CANDIDATES_H_

#include <cstdint>

#include "common/list.h"
#include "common/shared_ptr.h"
#include "core/device.h"

namespace Operations {

typedef Common::list<Common::shared_ptr<Core::Device> > CandidateList;

// Refills drives with the physical drives below array's controller, in
// device-tree order, that could take a place in array: with sameInterface
// those of its interface and shingled-recording support, otherwise those of
// another interface; never one not supported or in an erase, one in
// predictive failure while the controller rebuilds predictively, or one
// whose usable blocks are fewer than GetTargetBlocksPerDrive(array, used).
// Data drives and spares stay in: callers look at the drive type.
void FindCandidateDrives(const Common::shared_ptr<Core::Device>& array, CandidateList& drives, bool used,
                         bool sameInterface);

// Appends the unassigned ones of those candidates to drives (which is not
// cleared first) and returns how many it appended.
std::uint32_t FindUnassignedCandidateDrives(const Common::shared_ptr<Core::Device>& array, CandidateList& drives,
                                            bool used, bool sameInterface);

struct ShrinkOptions {
  bool firstFormAllowed = false;
  std::uint32_t firstFormCount = 0;  // the fewest data drives that fitted
  std::uint32_t firstFormStep = 0;
  bool secondFormAllowed = false;
  std::uint32_t secondFormCount = 0;
  std::uint32_t secondFormStep = 0;
  bool hasParityGroups = false;  // a RAID 50 or 60 logical drive
};

// How array may shrink; dataDrives receives its data-drive count. The first
// form is allowed when its first step down fits the logical drives, the
// second only when every step down to its minimum does.
ShrinkOptions ComputeShrinkOptions(const Common::shared_ptr<Core::Device>& array, std::uint16_t& dataDrives);

struct ExpandOptions {
  bool firstFormAllowed = false;
  bool firstFormStripeLimited = false;  // refused only by the stripe limit
  bool maximumReached = false;          // no room under the controller's maximum
  std::uint32_t firstFormStep = 0;
  std::uint32_t firstFormMaximum = 0;  // the most drives the form may add
  bool secondFormAllowed = false;
  bool secondFormStripeLimited = false;
  std::uint32_t secondFormMaximum = 0;
  std::uint32_t secondFormStep = 0;
  bool hasParityGroups = false;  // a logical drive with a parity-group count
};

// How array may grow under controller, which allows maximumDrives drives
// per array, by its unassigned candidates of full size.
ExpandOptions ComputeExpandOptions(const Common::shared_ptr<Core::Device>& array,
                                   const Common::shared_ptr<Core::Device>& controller, std::uint16_t maximumDrives);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_TRANSFORMATION_CANDIDATES_H_
