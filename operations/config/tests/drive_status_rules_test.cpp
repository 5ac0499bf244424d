// The one table of drive states behind both drive tests: a new array is
// never offered a drive that is not supported, failed, of no valid size or
// queued for, under or through an erase (and, with predictive spare
// rebuild, one predicted to fail); a place in an existing array refuses the
// same states less the one of no valid size, plus a failure through
// predictive spare activation. A candidate for an array's transformation is
// refused only while not supported or in an erase: a failed drive stays a
// candidate for its caller to weigh. Every other state passes all three.
// Every rule weighs a drive by one status: the empty one of a drive whose
// identify was refused as a failed one, no status attribute as the empty
// text, which passes.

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
#include "schema/physical_drive.h"

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;
using Operations::DriveUse;

const std::set<std::string> kNewArrayRuledOut = {
    PD::ATTR_VALUE_STATUS_NOT_SUPPORTED,     PD::ATTR_VALUE_STATUS_QUEUED_FOR_ERASE,
    PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS, PD::ATTR_VALUE_STATUS_ERASE_COMPLETED,
    PD::ATTR_VALUE_STATUS_ERASE_FAILED,      PD::ATTR_VALUE_STATUS_ERASE_ABORTED,
    PD::ATTR_VALUE_STATUS_SIZE_NOT_VALID,    PD::ATTR_VALUE_STATUS_FAILED,
};

const std::set<std::string> kArrayPlaceRuledOut = {
    PD::ATTR_VALUE_STATUS_NOT_SUPPORTED,     PD::ATTR_VALUE_STATUS_FAILED,
    PD::ATTR_VALUE_STATUS_FAILED_DUE_TO_PSA, PD::ATTR_VALUE_STATUS_QUEUED_FOR_ERASE,
    PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS, PD::ATTR_VALUE_STATUS_ERASE_COMPLETED,
    PD::ATTR_VALUE_STATUS_ERASE_FAILED,      PD::ATTR_VALUE_STATUS_ERASE_ABORTED,
};

const std::set<std::string> kCandidateRuledOut = {
    PD::ATTR_VALUE_STATUS_NOT_SUPPORTED,     PD::ATTR_VALUE_STATUS_QUEUED_FOR_ERASE,
    PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS, PD::ATTR_VALUE_STATUS_ERASE_COMPLETED,
    PD::ATTR_VALUE_STATUS_ERASE_FAILED,      PD::ATTR_VALUE_STATUS_ERASE_ABORTED,
};

// States in no list, which both tests pass.
const std::vector<std::string> kPassing = {
    "", PD::ATTR_VALUE_STATUS_OK, PD::ATTR_VALUE_STATUS_PREDICTIVE_FAILURE, PD::ATTR_VALUE_STATUS_REBUILDING,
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

TEST(DriveStatusRulesTest, AnUnreadDriveIsWeighedAsFailedADriveWithoutAStatusAsTheEmptyText) {
  struct Case {
    const char* status;  // nullptr: no status attribute
    const char* weighed;
  };
  for (const Case& c : std::vector<Case>{
           {nullptr, ""},
           {"", PD::ATTR_VALUE_STATUS_FAILED},
           {PD::ATTR_VALUE_STATUS_FAILED, PD::ATTR_VALUE_STATUS_FAILED},
           {PD::ATTR_VALUE_STATUS_OK, PD::ATTR_VALUE_STATUS_OK},
       }) {
    const Common::shared_ptr<Core::Device> drive(new Schema::PhysicalDrive("pd", 0, -1));
    if (c.status != nullptr) drive->SetAttribute(Core::Attribute(PD::ATTR_NAME_STATUS, c.status));
    EXPECT_EQ(c.weighed, Operations::WeighedDriveStatus(*drive)) << (c.status ? c.status : "no status");
  }
}

}  // namespace
