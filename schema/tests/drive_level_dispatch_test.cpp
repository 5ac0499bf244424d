// An operation reaches each drive- and enclosure-level device through that
// device's own visitor interface, and a device whose type the operation
// does not serve answers PERFORM_NOT_REACHABLE without running it.

#include <gtest/gtest.h>

#include <string>

#include "core/attributes/nimbmod_operation_return.h"
#include "core/device_operation.h"
#include "schema/hba_drive.h"
#include "schema/parity_group.h"
#include "schema/phy.h"
#include "schema/physical_drive.h"
#include "schema/port.h"
#include "schema/remote_volume.h"
#include "schema/sep.h"
#include "schema/storage_enclosure.h"
#include "schema/storage_volume.h"
#include "schema/tape_drive.h"
#include "schema/tests/drive_level_support.h"

namespace {

namespace Ret = Interface::NIMBMod::OperationReturn;
using DriveLevelTest::DriveAddress;
using DriveLevelTest::Handle;

const char* const kVisited = "VISITED";

// Serves every type of these devices and says which visit ran.
class VisitEveryType : public Core::DeviceOperation,
                       public Schema::VisitorPhysicalDrive,
                       public Schema::VisitorNonCorvexPhysicalDrive,
                       public Schema::VisitorParityGroup,
                       public Schema::VisitorPhy,
                       public Schema::VisitorSEP,
                       public Schema::VisitorStorageEnclosure,
                       public Schema::VisitorPort,
                       public Schema::VisitorTapeDrive,
                       public Schema::VisitorStorageVolume,
                       public Schema::VisitorRemoteVolume {
 public:
  VisitEveryType() : Core::DeviceOperation(kMaskOnDemand) {}
  std::string nameImpl() const override { return "OPERATION_VISIT_EVERY_TYPE"; }
  unsigned int typeImpl() const override { return KIND_WRITE; }

  Core::OperationReturn visit(Schema::PhysicalDrive&) override {
    return Mark("PhysicalDrive");
  }
  Core::OperationReturn visit(Schema::NonCorvexPhysicalDrive&) override {
    return Mark("NonCorvexPhysicalDrive");
  }
  Core::OperationReturn visit(Schema::ParityGroup&) override {
    return Mark("ParityGroup");
  }
  Core::OperationReturn visit(Schema::Phy&) override { return Mark("Phy"); }
  Core::OperationReturn visit(Schema::SEP&) override { return Mark("SEP"); }
  Core::OperationReturn visit(Schema::StorageEnclosure&) override {
    return Mark("StorageEnclosure");
  }
  Core::OperationReturn visit(Schema::Port&) override { return Mark("Port"); }
  Core::OperationReturn visit(Schema::TapeDrive&) override {
    return Mark("TapeDrive");
  }
  Core::OperationReturn visit(Schema::StorageVolume&) override {
    return Mark("StorageVolume");
  }
  Core::OperationReturn visit(Schema::RemoteVolume&) override {
    return Mark("RemoteVolume");
  }

 private:
  static Core::OperationReturn Mark(const char* type) {
    Core::OperationReturn result;
    result.SetAttribute(Core::Attribute(kVisited, type));
    return result;
  }
};

// Serves the physical drive behind a controller only.
class VisitPhysicalDrivesOnly : public Core::DeviceOperation,
                                public Schema::VisitorPhysicalDrive {
 public:
  VisitPhysicalDrivesOnly() : Core::DeviceOperation(kMaskOnDemand) {}
  std::string nameImpl() const override { return "OPERATION_VISIT_DRIVES"; }
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Core::OperationReturn visit(Schema::PhysicalDrive&) override {
    ++runs;
    return Core::OperationReturn();
  }
  int runs = 0;
};

struct Case {
  const char* visitedAs;
  Handle device;
};

std::vector<Case> EveryDevice() {
  Schema::ParityGroup::DriveNumberList members;
  members.push_back(1);
  return {
      {"PhysicalDrive", Handle(new Schema::PhysicalDrive(DriveAddress("/dev/sg1"), 3, 0))},
      {"PhysicalDrive", Handle(new Schema::PhysicalDrive4KN(DriveAddress("/dev/sg2"), 4, 7))},
      {"NonCorvexPhysicalDrive",
       Handle(new Schema::NonCorvexPhysicalDrive(DriveAddress("/dev/sg3"), DriveAddress("/dev/nvme0")))},
      {"ParityGroup", Handle(new Schema::ParityGroup(0, members))},
      {"Phy", Handle(new Schema::Phy(2))},
      {"SEP", Handle(new Schema::SEP(DriveAddress("/dev/sg4")))},
      {"StorageEnclosure", Handle(new Schema::StorageEnclosure(1, "SN", "KEY", 0))},
      {"Port", Handle(new Schema::Port(DriveAddress("/dev/qmra0"), 1))},
      {"TapeDrive", Handle(new Schema::TapeDrive(DriveAddress("/dev/st0"), 5))},
      {"StorageVolume", Handle(new Schema::StorageVolume(DriveAddress("/dev/sda"), "WWN", "M", "S"))},
      {"RemoteVolume", Handle(new Schema::RemoteVolume())},
  };
}

TEST(DriveLevelDispatch, EachDeviceReachesItsOwnVisit) {
  Common::shared_ptr<Core::DeviceOperation> operation(new VisitEveryType());
  for (const Case& c : EveryDevice()) {
    SCOPED_TRACE(c.visitedAs);
    Core::OperationReturn result = c.device->Perform(operation);
    EXPECT_TRUE(result.IsSuccess());
    EXPECT_EQ(result.GetValueFor(kVisited), c.visitedAs);
  }
}

TEST(DriveLevelDispatch, AnOperationForAnotherTypeIsNotReachable) {
  VisitPhysicalDrivesOnly* drivesOnly = new VisitPhysicalDrivesOnly();
  Common::shared_ptr<Core::DeviceOperation> operation(drivesOnly);
  int expectedRuns = 0;
  for (const Case& c : EveryDevice()) {
    SCOPED_TRACE(c.visitedAs);
    const bool served = std::string(c.visitedAs) == "PhysicalDrive";
    Core::OperationReturn result = c.device->Perform(operation);
    if (served) {
      ++expectedRuns;
      EXPECT_TRUE(result.IsSuccess());
    } else {
      EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_STATUS),
                Ret::ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE);
    }
    // A null visitor reaches nothing either.
    Core::OperationSource& source = *c.device;
    EXPECT_EQ(source.Accept(static_cast<Core::VisitorDevice*>(nullptr))
                  .GetValueFor(Ret::ATTR_NAME_STATUS),
              Ret::ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE);
  }
  EXPECT_EQ(drivesOnly->runs, expectedRuns);
}

}  // namespace
