// The steps of a deferred update beside the package: a drive whose number
// is not known is never sent an update as drive 0, which would give drive
// 0 another drive's firmware (the update refuses it before anything is
// sent), while the status read asks about it as drive 0; the status read's
// drive number is decimal, kept to 16 bits; and a package dump reaches the
// debug log whole, in pieces of 2046 characters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/debug_log.h"
#include "common/output_stream.h"

#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/operation_arguments.h"
#include "operations/flash/byte_area.h"
#include "operations/flash/firmware_image.h"
#include "operations/flash/physical_drive_write_deferred_update.h"
#include "operations/flash/sense_deferred_update.h"
#include "operations/framework/tests/framework_test_tree.h"
#include "schema/physical_drive.h"

namespace {

namespace Ret = Interface::NIMBMod::OperationReturn;

// A drive below a controller whose replies are all zeros and whose
// requests are kept.
struct DriveBelowAController {
  DriveBelowAController()
      : root(FrameworkTest::MakeNode<FrameworkTest::TestNode>("ATTR_VALUE_TYPE_MOD_ROOT", "root")),
        controller(FrameworkTest::MakeNode<FrameworkTest::TestController>("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "c")),
        drive(new Schema::PhysicalDrive("", 261, Schema::PhysicalDrive::kKindUnassigned)) {
    root->AddChild(controller);
    controller->AddChild(drive);
  }
  Common::shared_ptr<FrameworkTest::TestNode> root;
  Common::shared_ptr<FrameworkTest::TestController> controller;
  Common::shared_ptr<Schema::PhysicalDrive> drive;
};

Core::OperationReturn SenseStatus(Schema::PhysicalDrive& drive, const Operations::ByteArea& area) {
  Operations::SenseDeferredUpdate sense;
  Core::SetExplicitArgument(sense, "ATTR_NAME_BUFFER_ADDRESS", area.AsArgument());
  Core::SetExplicitArgument(sense, "ATTR_NAME_BUFFER_SIZE", Core::AttributeValue("156"));
  return sense.visit(drive);
}

TEST(DriveNumberTest, TheUpdateRefusesADriveWithoutItsNumberAndTheStatusReadAsksAboutDriveZero) {
  DriveBelowAController tree;
  Schema::PhysicalDrive& drive = *tree.drive;
  drive.RemoveAttribute(Interface::StorageMod::PhysicalDrive::ATTR_NAME_DEVICE_NUMBER);

  Operations::PhysicalDriveWriteDeferredUpdate update;
  const Operations::FirmwareImage image(std::vector<std::uint8_t>(1000, 0x5A));
  Core::SetExplicitArgument(update, "ATTR_NAME_BUFFER_ADDRESS", image.AsArgument());
  Core::SetExplicitArgument(update, "ATTR_NAME_BUFFER_SIZE", Core::AttributeValue("1000"));
  const Core::OperationReturn refused = update.visit(drive);
  EXPECT_EQ(refused.GetValueFor(Ret::ATTR_NAME_STATUS), Ret::ATTR_VALUE_STATUS_FAILURE);
  EXPECT_EQ(refused.GetValueFor(Ret::ATTR_NAME_ARGUMENT_NAME), "ATTR_NAME_DEVICE_NUMBER");
  EXPECT_EQ(Operations::PhysicalDriveWriteDeferredUpdate::DumpDeferredUpdateStatus(drive).GetValueFor(
                Ret::ATTR_NAME_ARGUMENT_NAME),
            "ATTR_NAME_DEVICE_NUMBER");
  EXPECT_TRUE(tree.controller->requests.empty());

  const Operations::ByteArea area(156);
  area.Data()[0] = 0xEE;
  EXPECT_TRUE(SenseStatus(drive, area).IsSuccess());
  ASSERT_EQ(tree.controller->requests.size(), 1u);
  EXPECT_EQ(tree.controller->requests[0].opcode, 0x27);
  EXPECT_EQ(tree.controller->requests[0].commandValue, 0u);
  EXPECT_EQ(tree.controller->requests[0].driveNumber, 0u);
  EXPECT_EQ(area.Data()[0], 0x00);  // the controller's reply
}

// The status read's drive number: decimal, as far as its digits go, kept
// to 16 bits (65797 is 261), low byte atop the block field, high byte in
// the drive index's high byte.
TEST(DriveNumberTest, TheStatusReadTakesTheDecimalNumberKeptToSixteenBits) {
  const struct {
    const char* number;
    std::uint32_t blockField;
    std::uint16_t driveIndex;
  } cases[] = {
      {"261", 0x05000000u, 0x0100}, {"65797", 0x05000000u, 0x0100}, {"7 ", 0x07000000u, 0x0000},
      {"abc", 0x00000000u, 0x0000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    DriveBelowAController tree;
    tree.drive->SetAttribute(
        Core::Attribute(Interface::StorageMod::PhysicalDrive::ATTR_NAME_DEVICE_NUMBER, Core::AttributeValue(c.number)));
    EXPECT_TRUE(SenseStatus(*tree.drive, Operations::ByteArea(156)).IsSuccess());
    ASSERT_EQ(tree.controller->requests.size(), 1u);
    EXPECT_EQ(tree.controller->requests[0].commandValue, c.blockField);
    EXPECT_EQ(tree.controller->requests[0].driveNumber, c.driveIndex);
  }
}

// A status the controller did not give is no dump: the read's failure is
// the result and its line is logged, never an empty dump.
TEST(DeferredUpdateStepsTest, AStatusThatCannotBeReadIsNotDumped) {
  auto* buffer = new Common::OutputStreamToBuffer;
  const Common::shared_ptr<Common::OutputStream> log(buffer);
  Common::DebugLog::AddOutputStream(Operations::kDeferredLogMask, log);
  // No controller above the drive: nothing carries the read.
  Schema::PhysicalDrive drive("", 261, Schema::PhysicalDrive::kKindUnassigned);
  const Core::OperationReturn result = Operations::PhysicalDriveWriteDeferredUpdate::DumpDeferredUpdateStatus(drive);
  Common::DebugLog::RemoveAllOutputStreams();
  EXPECT_FALSE(result.IsSuccess());
  const std::string logged = buffer->getBuffer();
  EXPECT_NE(logged.find("Sense Deferred Update Status FAILED"), std::string::npos) << logged;
  EXPECT_EQ(logged.find("DUMP"), std::string::npos) << logged;
}

TEST(DeferredUpdateStepsTest, ALongDumpIsLoggedWholeInPieces) {
  auto* buffer = new Common::OutputStreamToBuffer;
  const Common::shared_ptr<Common::OutputStream> log(buffer);  // keeps the buffer past the removal
  Common::DebugLog::AddOutputStream(Operations::kDeferredLogMask, log);
  std::string text;
  for (int i = 0; i < 5000; ++i) text.push_back(static_cast<char>('a' + i % 26));
  Operations::LogInPieces(Operations::kDeferredLogMask, text);
  Common::DebugLog::RemoveAllOutputStreams();
  const std::string logged = buffer->getBuffer();
  std::string joined;
  std::size_t pieces = 0;
  for (std::size_t at = logged.find("] \n"); at != std::string::npos; at = logged.find("] \n", at + 1)) {
    const std::size_t start = at + 3;
    const std::size_t end = logged.find('\n', start);
    joined += logged.substr(start, end - start);
    EXPECT_LE(end - start, 2046u);
    ++pieces;
  }
  EXPECT_EQ(pieces, 3u) << logged.substr(0, 200);
  EXPECT_EQ(joined, text);
}

}  // namespace
