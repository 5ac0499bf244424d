// A new array on a controller of the device tree: which drives it takes,
// the number it gets, and what is refused with nothing changed. Nothing
// reaches the controller.

#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/tests/fake_controller.h"
#include "core/attributes/configmod_array.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_physical_drive_status.h"
#include "core/mod_root.h"
#include "core/operation_arguments.h"
#include "operations/config/write_create_array.h"
#include "operations/config/write_create_array_and_r0.h"
#include "operations/framework/device_lookup.h"
#include "schema/array.h"
#include "schema/array_controller.h"
#include "schema/physical_drive.h"

namespace {

using Core::DeviceOperation;
namespace AC = Interface::StorageMod::ArrayController;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Ret = Interface::NIMBMod::OperationReturn;
namespace Dev = Interface::NIMBMod::Device;
namespace CA = Interface::ConfigMod::Array;
using Handle = Common::shared_ptr<Core::Device>;

struct DriveRow {
  const char* id;
  std::uint16_t number;
  const char* driveType;
  const char* status;
  const char* interfaceText;
};

class CreateArrayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = (new Schema::ModRoot())->GetSelf();
    controller = Handle(new Schema::ArrayController(qmvlk_test::FakeAddress(), 64, 512, "K"));
    root->AddChild(controller);
    controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_MAX_DRIVES_PER_ARRAY, "3"));
    for (const DriveRow& row : std::vector<DriveRow>{
             {"sas0", 0, PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED, PD::ATTR_VALUE_STATUS_OK, PD::ATTR_VALUE_INTERFACE_SAS},
             {"sas1", 1, PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED, PD::ATTR_VALUE_STATUS_OK, PD::ATTR_VALUE_INTERFACE_SAS},
             {"sas2", 2, PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED, PD::ATTR_VALUE_STATUS_OK, PD::ATTR_VALUE_INTERFACE_SAS},
             {"sas3", 3, PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED, PD::ATTR_VALUE_STATUS_OK, PD::ATTR_VALUE_INTERFACE_SAS},
             {"ssd", 4, PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED, PD::ATTR_VALUE_STATUS_OK, PD::ATTR_VALUE_INTERFACE_SATA_SSD},
             {"ssdDm", 7, PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED, PD::ATTR_VALUE_STATUS_OK, PD::ATTR_VALUE_INTERFACE_SATA_SSD},
             {"data", 5, PD::ATTR_VALUE_DRIVE_TYPE_DATA, PD::ATTR_VALUE_STATUS_OK, PD::ATTR_VALUE_INTERFACE_SAS},
             {"failed", 6, PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED, PD::ATTR_VALUE_STATUS_FAILED, PD::ATTR_VALUE_INTERFACE_SAS},
             {"far", 300, PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED, PD::ATTR_VALUE_STATUS_OK, PD::ATTR_VALUE_INTERFACE_SAS},
         }) {
      Handle drive(new Schema::PhysicalDrive(row.id, row.number, -1));
      drive->SetAttribute(Core::Attribute(PD::ATTR_NAME_DRIVE_TYPE, row.driveType));
      drive->SetAttribute(Core::Attribute(PD::ATTR_NAME_STATUS, row.status));
      drive->SetAttribute(Core::Attribute(PD::ATTR_NAME_INTERFACE, row.interfaceText));
      drive->SetAttribute(
          Core::Attribute(PD::ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT, PD::ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_NONE));
      controller->AddChild(drive);
      drive->SetAttribute(Core::Attribute(Dev::ATTR_NAME_UNIQUE_ID, row.id));  // short ids to name in the cases
    }
    // A solid-state drive of the same kind whose shingled-recording text
    // differs from the other one's.
    Drive("ssdDm")->SetAttribute(
        Core::Attribute(PD::ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT, PD::ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_DM));
  }

  Core::OperationReturn Create(const std::vector<std::string>& ids) {
    Common::shared_ptr<DeviceOperation> write(new Operations::WriteCreateArray());
    for (const std::string& id : ids)
      Core::SetExplicitArgument(*write, Dev::ATTR_NAME_UNIQUE_ID, id);
    return controller->Perform(write);
  }

  Handle Drive(const std::string& id) {
    for (const Handle& drive : Operations::FindPhysicalDrives(controller))
      if (drive->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID) == id) return drive;
    return Handle();
  }
  Schema::Array* Array(std::size_t index) {
    const Operations::DeviceList arrays = Operations::FindArrays(controller);
    if (index >= arrays.size()) return nullptr;
    return dynamic_cast<Schema::Array*>(std::next(arrays.begin(), static_cast<long>(index))->get());
  }

  qmvlk_test::FakeControllerScope scope;
  Handle root, controller;
};

TEST_F(CreateArrayTest, TheArrayTakesTheNamedDrivesAndMarksThemData) {
  const Core::OperationReturn result = Create({"sas0", "sas1"});
  ASSERT_TRUE(result.IsSuccess()) << result.GetValueFor(Ret::ATTR_NAME_STATUS) << " "
                                  << result.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON);
  EXPECT_EQ("0", result.GetValueFor(Interface::StorageMod::Array::ATTR_NAME_ARRAY_NUMBER));
  ASSERT_NE(nullptr, Array(0));
  PhysicalDriveMap& map = Array(0)->GetDataDriveMap();
  EXPECT_EQ(2u, map.CountDrives());
  EXPECT_TRUE(map.IsSet(0) && map.IsSet(1));
  EXPECT_TRUE(Drive("sas0")->HasAttributeAndIs(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_DATA));
  EXPECT_TRUE(scope.controller->exchanges.empty()) << "nothing is sent";
}

TEST_F(CreateArrayTest, DriveThreeHundredJoinsAsItselfNotAsDriveFortyFour) {
  ASSERT_TRUE(Create({"far"}).IsSuccess());
  PhysicalDriveMap& map = Array(0)->GetDataDriveMap();
  EXPECT_TRUE(map.IsSet(300));
  EXPECT_FALSE(map.IsSet(44));
  EXPECT_EQ(1u, map.CountDrives());
}

TEST_F(CreateArrayTest, ANumberLeftFreeIsReusedNotShared) {
  // As a discovery whose logical-drive walk failed leaves the tree: the
  // arrays keep their numbers, and one of them is gone.
  ASSERT_TRUE(Create({"sas0"}).IsSuccess());
  ASSERT_TRUE(Create({"sas1"}).IsSuccess());
  controller->RemoveChild(*Operations::FindArrays(controller).begin());  // array 0 gone; array 1 stays
  const Core::OperationReturn result = Create({"sas2"});
  ASSERT_TRUE(result.IsSuccess());
  EXPECT_EQ("0", result.GetValueFor(Interface::StorageMod::Array::ATTR_NAME_ARRAY_NUMBER));
}

TEST_F(CreateArrayTest, ANamedDriveWithoutADriveNumberIsLeftOutSilently) {
  // A solid-state drive, of another kind than the SAS drives: being left
  // out, it breaks no rule of a kind either.
  Drive("ssd")->RemoveAttribute(PD::ATTR_NAME_DEVICE_NUMBER);
  struct Case {
    std::vector<std::string> ids;
    const char* status;
    std::uint32_t drivesInArray;
  } cases[] = {
      {{"sas0", "ssd"}, Ret::ATTR_VALUE_STATUS_SUCCESS, 1},
      {{"ssd", "sas1"}, Ret::ATTR_VALUE_STATUS_SUCCESS, 1},
      {{"ssd"}, Ret::ATTR_VALUE_STATUS_FAILURE, 0},  // nothing counted
      // A device that is no drive: the controller itself, named by its id.
      {{"sas2", controller->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID)}, Ret::ATTR_VALUE_STATUS_SUCCESS, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ids.front() + "," + c.ids.back());
    ASSERT_FALSE(c.ids.back().empty());
    const Core::OperationReturn result = Create(c.ids);
    EXPECT_TRUE(result.HasAttributeAndIs(Ret::ATTR_NAME_STATUS, c.status));
    const Operations::DeviceList arrays = Operations::FindArrays(controller);
    if (c.drivesInArray == 0) {
      EXPECT_EQ(CA::ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DRIVE_TYPE,
                result.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON));
    } else {
      ASSERT_FALSE(arrays.empty());
      EXPECT_EQ(c.drivesInArray, Array(arrays.size() - 1)->GetDataDriveMap().CountDrives());
    }
    EXPECT_TRUE(Drive("ssd")->HasAttributeAndIs(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED));
  }
}

// A refused array is not made; a drive counted before the refusal stays
// marked a data drive, as it was marked when counted.
TEST_F(CreateArrayTest, WhatTheCapabilitiesWouldNotOfferIsRefusedAndCountedDrivesStayMarked) {
  struct Case {
    std::vector<std::string> ids;
    const char* status;
    const char* reason;  // "" where no failure reason is given
    bool sas0Marked;     // sas0 was counted before the refusal
  } cases[] = {
      {{"sas0", "data"}, Ret::ATTR_VALUE_STATUS_FAILURE, CA::ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DRIVE_TYPE, true},
      {{"sas0", "failed"}, Ret::ATTR_VALUE_STATUS_FAILURE, CA::ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DRIVE_TYPE, true},
      {{"sas0", "ssd"}, Ret::ATTR_VALUE_STATUS_FAILURE, CA::ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DRIVE_TYPE, true},
      {{"ssd", "ssdDm"}, Ret::ATTR_VALUE_STATUS_FAILURE, CA::ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DRIVE_TYPE, false},
      {{"sas0", "nobody"}, Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, "", true},
      // Nothing counted yet when the unknown id comes: no drive of a kind.
      {{"nobody", "sas0"}, Ret::ATTR_VALUE_STATUS_FAILURE, CA::ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DRIVE_TYPE, false},
      // All four counted, then the array is refused.
      {{"sas0", "sas1", "sas2", "sas3"}, Ret::ATTR_VALUE_STATUS_FAILURE,
       CA::ATTR_VALUE_OPERATION_FAILURE_REASON_EXCEEDED_MAXIMUM_PHYSICAL_DRIVES_PER_ARRAY, true},
      {{}, Ret::ATTR_VALUE_STATUS_FAILURE, CA::ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DRIVE_TYPE, false},
  };
  for (const Case& c : cases) {
    for (const char* id : {"sas0", "sas1", "sas2", "sas3", "ssd", "ssdDm"})
      Drive(id)->SetAttribute(Core::Attribute(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED));
    const Core::OperationReturn result = Create(c.ids);
    const std::string label = c.ids.empty() ? std::string("none") : c.ids.front() + "," + c.ids.back();
    EXPECT_TRUE(result.HasAttributeAndIs(Ret::ATTR_NAME_STATUS, c.status)) << label;
    EXPECT_EQ(c.reason, result.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON)) << label;
    EXPECT_TRUE(Operations::FindArrays(controller).empty()) << label;
    EXPECT_EQ(c.sas0Marked, Drive("sas0")->HasAttributeAndIs(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_DATA))
        << label;
    EXPECT_TRUE(Drive("data")->HasAttributeAndIs(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_DATA)) << label;
  }
}

// Run for the drives another operation's tree offered (one array per
// drive offers a failed drive too), the run takes exactly those: the
// failed drive joins, an erasing drive, which that tree does not offer
// either, is refused with nothing made, and the run after it takes its
// own offer again.
TEST_F(CreateArrayTest, ARunForAnotherTreesOfferTakesExactlyThatOffer) {
  Handle erasing(new Schema::PhysicalDrive("erasing", 8, -1));
  erasing->SetAttribute(Core::Attribute(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED));
  erasing->SetAttribute(Core::Attribute(PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS));
  erasing->SetAttribute(Core::Attribute(PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_SAS));
  erasing->SetAttribute(
      Core::Attribute(PD::ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT, PD::ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_NONE));
  controller->AddChild(erasing);
  erasing->SetAttribute(Core::Attribute(Dev::ATTR_NAME_UNIQUE_ID, "erasing"));

  const struct {
    const char* id;
    bool offered;  // the run takes the array-per-drive offer
    bool made;
  } cases[] = {
      {"failed", true, true},
      {"erasing", true, false},
      {"failed", false, false},  // the offer held for one run only
      {"sas0", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.id) + (c.offered ? " offered" : " own offer"));
    Drive(c.id)->SetAttribute(Core::Attribute(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED));
    for (const Handle& array : Operations::FindArrays(controller)) controller->RemoveChild(array);
    const Common::shared_ptr<Operations::WriteCreateArray> write(new Operations::WriteCreateArray());
    if (c.offered) write->TakeOfferForNextRun(Operations::WriteCreateArrayAndR0::OfferedDrives(controller));
    Core::SetExplicitArgument(*write, Dev::ATTR_NAME_UNIQUE_ID, c.id);
    const Core::OperationReturn result = controller->Perform(write);
    EXPECT_EQ(c.made, result.IsSuccess()) << result.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON);
    EXPECT_EQ(c.made ? 1u : 0u, static_cast<unsigned>(Operations::FindArrays(controller).size()));
    if (!c.made) {
      EXPECT_EQ(CA::ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DRIVE_TYPE,
                result.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON));
      EXPECT_TRUE(Drive(c.id)->HasAttributeAndIs(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED));
    }
  }
  EXPECT_TRUE(scope.controller->exchanges.empty()) << "nothing is sent";
}

TEST_F(CreateArrayTest, TheCapabilitiesOfferHealthyUnassignedDrivesByKind) {
  Operations::WriteCreateArray write;
  const Common::shared_ptr<Core::Capability> root = write.pCapabilitiesImpl(controller);
  std::vector<std::string> kinds, sas;
  for (auto k = root->Begin(); k != root->End(); ++k)
    for (auto kind = (*k)->Begin(); kind != (*k)->End(); ++kind) {
      kinds.push_back((*kind)->GetValueFor(Interface::StorageMod::Array::ATTR_NAME_INTERFACE));
      if (kinds.back() != PD::ATTR_VALUE_INTERFACE_SAS) continue;
      for (auto ids = (*kind)->Begin(); ids != (*kind)->End(); ++ids)
        for (auto id = (*ids)->Begin(); id != (*ids)->End(); ++id) sas.push_back((*id)->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID));
    }
  EXPECT_EQ((std::vector<std::string>{PD::ATTR_VALUE_INTERFACE_SAS, PD::ATTR_VALUE_INTERFACE_SATA_SSD}), kinds);
  EXPECT_EQ((std::vector<std::string>{"sas0", "sas1", "sas2", "sas3", "far"}), sas) << "no data drive, no failed drive";
}

// A drive whose identify was refused has an empty status and is weighed
// as a failed one: no new array takes it, a RAID 0 array of its own does.
// A drive with no status attribute at all is offered by both.
TEST_F(CreateArrayTest, AnUnreadDriveIsOfferedAsAFailedOneADriveWithoutAStatusAsAHealthyOne) {
  struct Case {
    const char* name;
    const char* status;  // nullptr: no status attribute
    std::vector<std::string> newArray, raidZero;
  };
  for (const Case& c : std::vector<Case>{
           {"no status", nullptr, {"sas0", "sas1", "sas2", "sas3", "far"}, {"sas0", "sas1", "sas2", "sas3", "failed", "far"}},
           {"empty status", "", {"sas0", "sas1", "sas2", "far"}, {"sas0", "sas1", "sas2", "sas3", "failed", "far"}},
           {"failed", PD::ATTR_VALUE_STATUS_FAILED, {"sas0", "sas1", "sas2", "far"},
            {"sas0", "sas1", "sas2", "sas3", "failed", "far"}},
       }) {
    if (c.status != nullptr)
      Drive("sas3")->SetAttribute(Core::Attribute(PD::ATTR_NAME_STATUS, c.status));
    else
      Drive("sas3")->RemoveAttribute(PD::ATTR_NAME_STATUS);
    std::vector<std::string> newArray, raidZero;
    for (const auto& candidate : Operations::WriteCreateArray::FindCandidates(controller))
      if (candidate.second == PD::ATTR_VALUE_INTERFACE_SAS) newArray.push_back(candidate.first->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID));
    for (const Handle& drive : Operations::WriteCreateArrayAndR0::OfferedDrives(controller))
      if (drive->HasAttributeAndIs(PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_SAS))
        raidZero.push_back(drive->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID));
    EXPECT_EQ(c.newArray, newArray) << c.name;
    EXPECT_EQ(c.raidZero, raidZero) << c.name;
  }
}

TEST_F(CreateArrayTest, ADriveWithAnEmptyUniqueIdIsOfferedAsTheOthers) {
  Drive("sas3")->SetAttribute(Core::Attribute(Dev::ATTR_NAME_UNIQUE_ID, ""));
  const Operations::WriteCreateArray::Candidates candidates = Operations::WriteCreateArray::FindCandidates(controller);
  std::vector<std::string> ids;
  for (const auto& candidate : candidates)
    if (candidate.second == PD::ATTR_VALUE_INTERFACE_SAS) ids.push_back(candidate.first->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID));
  EXPECT_EQ((std::vector<std::string>{"sas0", "sas1", "sas2", "", "far"}), ids);
}

}  // namespace
