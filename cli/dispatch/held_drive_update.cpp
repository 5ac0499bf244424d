/*
 * Reads one drive's deferred-update status record through its controller and reduces it to a
 * HeldDriveUpdate. The operation's own filter decides whether the command is sent at all; the
 * reply lands in a local buffer, whose first four bytes choose between kQueued and kNone. A failed
 * read leaves a mark on the drive, which the next successful one clears.
 */
#include "cli/dispatch/held_drive_update.h"

#include <cstdint>
#include <string>

#include "core/attribute_value.h"
#include "core/attributes/flashmod_physical_drive.h"
#include "core/attributes/nimbmod_read_failure.h"
#include "core/filter.h"
#include "core/operation_arguments.h"
#include "core/read_failures.h"
#include "operations/flash/byte_area.h"
#include "operations/flash/sarnex.h"
#include "operations/flash/sense_deferred_update.h"

HeldDriveUpdate ReadHeldDriveUpdate(const Common::shared_ptr<Core::Device>& drive) {
  namespace FPD = Interface::FlashMod::PhysicalDrive;
  if (!drive) return HeldDriveUpdate::kNotAsked;
  const Common::shared_ptr<Core::DeviceOperation> sense(new Operations::SenseDeferredUpdate());
  // The operation's own availability: a controller without deferred
  // updates is not asked.
  const Common::shared_ptr<Core::Filter> filter = sense->pFilter();
  if (!filter || !filter->Apply(drive).IsAvailable()) return HeldDriveUpdate::kNotAsked;
  const Operations::ByteArea area(Operations::Sarnex::kStatusStructureSize);
  Core::SetExplicitArgument(sense, FPD::ATTR_NAME_BUFFER_ADDRESS, area.AsArgument());
  Core::SetExplicitArgument(sense, FPD::ATTR_NAME_BUFFER_SIZE, Core::AttributeValue(std::to_string(area.Size())));
  const Core::OperationReturn result = drive->Perform(sense);
  // The arguments refer to area, a local buffer, so they are dropped once the command has run,
  // before either return.
  sense->ClearArguments();
  namespace Marks = Interface::NIMBMod::ReadFailure;
  if (!result.IsSuccess()) {
    // Told after the listing, as every read that failed behind a show.
    Core::MarkReadFailure(*drive, Marks::ATTR_NAME_READ_FAILURE_DEFERRED_UPDATE,
                          "The deferred update status (SENSE DEFERRED UPDATE STATUS)");
    return HeldDriveUpdate::kUnread;
  }
  Core::ClearReadFailure(*drive, Marks::ATTR_NAME_READ_FAILURE_DEFERRED_UPDATE);
  // The status record's own size (dwFixedSize) is 0 where nothing is
  // queued.
  const std::uint8_t* bytes = area.Data();
  // Joined low byte first, whatever the host's byte order: 10 02 00 00 (hex) gives 0x210, so
  // kQueued. The casts keep a high byte of 0x80 or more from overflowing a signed int.
  const std::uint32_t fixedSize = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                                  static_cast<std::uint32_t>(bytes[2]) << 16 |
                                  static_cast<std::uint32_t>(bytes[3]) << 24;
  return fixedSize != 0 ? HeldDriveUpdate::kQueued : HeldDriveUpdate::kNone;
}
