// The one table of drive states behind both drive tests: a new array is
// never offered a drive that is not supported, failed, of no valid size or
// queued for, under or through an erase (and, with predictive spare
// rebuild, one predicted to fail); a place in an existing array refuses the
// same states less the one of no valid size, plus a failure through
// predictive spare activation. A candidate for an array's transformation is
// refused only while not supported or in an erase: a failed drive stays a
// candidate for its caller to weigh. The empty status of a drive whose
// identify was refused is ruled out as a failed one. Every other state
// passes all three.

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_erase.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_physical_drive_rebuild.h"
#include "core/attributes/storagemod_physical_drive_status.h"
#include "operations/config/drive_status_rules.h"
#include "operations/config/drive_suitability.h"
#include "operations/config/new_array_drive_offer.h"

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;
using Operations::DriveUse;

const std::set<std::string> kNewArrayRuledOut = {
    PD::ATTR_VALUE_STATUS_NOT_SUPPORTED,     PD::ATTR_VALUE_STATUS_QUEUED_FOR_ERASE,
    PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS, PD::ATTR_VALUE_STATUS_ERASE_COMPLETED,
    PD::ATTR_VALUE_STATUS_ERASE_FAILED,      PD::ATTR_VALUE_STATUS_ERASE_ABORTED,
    PD::ATTR_VALUE_STATUS_SIZE_NOT_VALID,    PD::ATTR_VALUE_STATUS_FAILED,
    "",
};

const std::set<std::string> kArrayPlaceRuledOut = {
    PD::ATTR_VALUE_STATUS_NOT_SUPPORTED,     PD::ATTR_VALUE_STATUS_FAILED,
    PD::ATTR_VALUE_STATUS_FAILED_DUE_TO_PSA, PD::ATTR_VALUE_STATUS_QUEUED_FOR_ERASE,
    PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS, PD::ATTR_VALUE_STATUS_ERASE_COMPLETED,
    PD::ATTR_VALUE_STATUS_ERASE_FAILED,      PD::ATTR_VALUE_STATUS_ERASE_ABORTED,
    "",
};

const std::set<std::string> kCandidateRuledOut = {
    PD::ATTR_VALUE_STATUS_NOT_SUPPORTED,     PD::ATTR_VALUE_STATUS_QUEUED_FOR_ERASE,
    PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS, PD::ATTR_VALUE_STATUS_ERASE_COMPLETED,
    PD::ATTR_VALUE_STATUS_ERASE_FAILED,      PD::ATTR_VALUE_STATUS_ERASE_ABORTED,
};

// States in no list, which both tests pass.
const std::vector<std::string> kPassing = {
    PD::ATTR_VALUE_STATUS_OK, PD::ATTR_VALUE_STATUS_PREDICTIVE_FAILURE, PD::ATTR_VALUE_STATUS_REBUILDING,
    "ATTR_VALUE_STATUS_FAILED ",
};

TEST(DriveStatusRulesTest, EachColumnOfTheTableIsItsUsesList) {
  std::set<std::string> newArray;
  std::set<std::string> arrayPlace;
  std::set<std::string> candidate;
  for (const Operations::DriveStatusRule& rule : Operations::DriveStatusRules()) {
    if (rule.rulesOutOfNewArray) newArray.insert(rule.status);
    if (rule.rulesOutOfArrayPlace) arrayPlace.insert(rule.status);
    if (rule.rulesOutOfCandidate) candidate.insert(rule.status);
  }
  EXPECT_EQ(kNewArrayRuledOut, newArray);
  EXPECT_EQ(kArrayPlaceRuledOut, arrayPlace);
  EXPECT_EQ(kCandidateRuledOut, candidate);
}

TEST(DriveStatusRulesTest, BothDriveTestsFollowTheTable) {
  std::vector<std::string> statuses(kPassing);
  statuses.insert(statuses.end(), kNewArrayRuledOut.begin(), kNewArrayRuledOut.end());
  statuses.insert(statuses.end(), kArrayPlaceRuledOut.begin(), kArrayPlaceRuledOut.end());
  for (const std::string& status : statuses) {
    const bool offNew = kNewArrayRuledOut.count(status) != 0;
    const bool offPlace = kArrayPlaceRuledOut.count(status) != 0;
    EXPECT_EQ(offNew, Operations::IsDriveStatusRuledOut(status, DriveUse::kNewArray)) << status;
    EXPECT_EQ(offPlace, Operations::IsDriveStatusRuledOut(status, DriveUse::kArrayPlace)) << status;
    EXPECT_EQ(kCandidateRuledOut.count(status) != 0,
              Operations::IsDriveStatusRuledOut(status, DriveUse::kTransformationCandidate))
        << status;
    EXPECT_EQ(offNew, Operations::IsUnofferedDriveStatus(status, false)) << status;
    EXPECT_EQ(offNew || status == PD::ATTR_VALUE_STATUS_PREDICTIVE_FAILURE,
              Operations::IsUnofferedDriveStatus(status, true))
        << status;
    EXPECT_EQ(!offPlace, Operations::IsPhysicalDriveStatusUsable(status)) << status;
  }
}

}  // namespace
