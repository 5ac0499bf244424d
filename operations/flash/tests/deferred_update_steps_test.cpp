// The steps of a deferred update beside the package: a drive whose number
// is not known is never addressed as drive 0, which would be another
// drive's update or status (both operations refuse it before anything is
// sent), and a package dump reaches the debug log whole, in pieces of 2046
// characters.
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

namespace {

namespace Ret = Interface::NIMBMod::OperationReturn;

TEST(DriveNumberTest, ADriveWithoutItsNumberIsRefused) {
  Schema::PhysicalDrive drive("", 261, Schema::PhysicalDrive::kKindUnassigned);
  drive.RemoveAttribute(Interface::StorageMod::PhysicalDrive::ATTR_NAME_DEVICE_NUMBER);

  Operations::PhysicalDriveWriteDeferredUpdate update;
  const Operations::FirmwareImage image(std::vector<std::uint8_t>(1000, 0x5A));
  Core::SetExplicitArgument(update, "ATTR_NAME_BUFFER_ADDRESS", image.AsArgument());
  Core::SetExplicitArgument(update, "ATTR_NAME_BUFFER_SIZE", Core::AttributeValue("1000"));
  Operations::SenseDeferredUpdate sense;
  const Operations::ByteArea area(156);
  area.Data()[0] = 0xEE;
  Core::SetExplicitArgument(sense, "ATTR_NAME_BUFFER_ADDRESS", area.AsArgument());
  Core::SetExplicitArgument(sense, "ATTR_NAME_BUFFER_SIZE", Core::AttributeValue("156"));

  for (Core::OperationReturn result : {update.visit(drive), sense.visit(drive)}) {
    EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_STATUS), Ret::ATTR_VALUE_STATUS_FAILURE);
    EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_ARGUMENT_NAME), "ATTR_NAME_DEVICE_NUMBER");
  }
  EXPECT_EQ(area.Data()[0], 0xEE);  // untouched
  EXPECT_EQ(Operations::PhysicalDriveWriteDeferredUpdate::DumpDeferredUpdateStatus(drive).GetValueFor(
                Ret::ATTR_NAME_ARGUMENT_NAME),
            "ATTR_NAME_DEVICE_NUMBER");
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
