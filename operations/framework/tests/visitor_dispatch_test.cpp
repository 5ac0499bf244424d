// An operation reaches a device through the visitor interface of the
// device's class; a device whose class the operation does not handle
// answers that the operation cannot reach it.

#include <string>

#include <gtest/gtest.h>

#include "core/attributes/nimbmod_operation_return.h"
#include "core/device_operation.h"
#include "schema/phy.h"
#include "schema/physical_drive.h"

namespace {

namespace Names = Interface::NIMBMod::OperationReturn;

// Handles phys only.
class ReadPhyNumber : public Core::DeviceOperation, public Schema::VisitorPhy {
 public:
  ReadPhyNumber() : Core::DeviceOperation(kMaskDefault) {}
  using Core::DeviceOperation::visit;
  // The number is answered as text, 5 as "5". No status is set, and the test takes such an answer
  // as success.
  Core::OperationReturn visit(Schema::Phy& phy) override {
    Core::OperationReturn result;
    result.SetAttribute(Core::Attribute("ATTR_NAME_SEEN_PHY",
                                        std::to_string(phy.GetPhyNumber())));
    return result;
  }
  std::string nameImpl() const override { return "OPERATION_TEST_READ_PHY_NUMBER"; }
  unsigned int typeImpl() const override { return KIND_READ; }
};

// Handles physical drives only.
class ReadDriveOnly : public Core::DeviceOperation, public Schema::VisitorPhysicalDrive {
 public:
  ReadDriveOnly() : Core::DeviceOperation(kMaskDefault) {}
  using Core::DeviceOperation::visit;
  // Answers plain success if it is ever reached, so the not-reachable status the test expects
  // cannot come from here.
  Core::OperationReturn visit(Schema::PhysicalDrive&) override { return Core::OperationReturn(); }
  std::string nameImpl() const override { return "OPERATION_TEST_READ_DRIVE_ONLY"; }
  unsigned int typeImpl() const override { return KIND_READ; }
};

// Performs two operations on the same phy, number 5. What matters is the visitor interface each
// one implements, so the different answers come from the dispatch.
TEST(VisitorDispatchTest, OperationReachesOnlyTheClassesItHandles) {
  Common::shared_ptr<Core::Device> phy(new Schema::Phy(5));

  Core::OperationReturn handled =
      phy->Perform(Common::shared_ptr<Core::DeviceOperation>(new ReadPhyNumber()));
  EXPECT_TRUE(handled.IsSuccess());
  EXPECT_EQ("5", handled.GetValueFor("ATTR_NAME_SEEN_PHY"));

  // ReadDriveOnly does not implement VisitorPhy, so there is no visit that takes a phy; Perform
  // still returns normally and reports this in the status attribute of its answer.
  Core::OperationReturn unreachable =
      phy->Perform(Common::shared_ptr<Core::DeviceOperation>(new ReadDriveOnly()));
  EXPECT_EQ(Names::ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE,
            unreachable.GetValueFor(Names::ATTR_NAME_STATUS));
}

}  // namespace
