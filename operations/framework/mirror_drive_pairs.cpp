#include "operations/framework/mirror_drive_pairs.h"

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array.h"
#include "core/device_finder.h"
#include "operations/framework/device_lookup.h"
#include "schema/array.h"
#include "schema/array_controller.h"

namespace Operations {

namespace {

constexpr std::size_t kPairedEntries = 256;

// The entry of drive i: the first 256 in pwPairedDrive, beyond them the
// 16-bit entry i of the table at wOffsetToExtendedPairedDrive, when the
// answer has one and carries it whole. pwPairedDrive holds 256 entries:
// read at twice its number, drive 256's entry would be the table's own
// offset at byte 512, drive 258's the low half of the answer's total
// length at byte 516, and a drive past 259 whatever the reserved bytes
// behind it hold, so a RAID 1 of drives 300 and 301 would be grouped with
// drives that do not mirror them.
bool PairedEntry(const SenseLogicalDriveCommand<MirrorDrivePairInfoTrait>& command, std::uint32_t i,
                 std::uint16_t& entry) {
  const _MIRROR_DRIVE_PAIR_INFO& data = *command.GetData();
  if (i < kPairedEntries) {
    entry = data.pwPairedDrive[i];
    return true;
  }
  const std::size_t offset = data.wOffsetToExtendedPairedDrive;
  if (offset == 0 || offset + 2u * (i + 1u) > command.GetBufferSize()) return false;
  const std::uint8_t* bytes = command.GetBytes() + offset + 2u * i;
  entry = static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
  return true;
}

}  // namespace

MirrorDrivePairs ReadMirrorDrivePairs(Schema::LogicalDrive& drive) {
  MirrorDrivePairs info;
  Common::shared_ptr<Core::Device> self = drive.GetSelf();
  Schema::ArrayController* controller =
      dynamic_cast<Schema::ArrayController*>(FindParentArrayController(self).get());
  Core::DeviceFinder finder(self);
  finder.AddCriterion(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                                      Interface::StorageMod::Array::ATTR_VALUE_TYPE_ARRAY));
  Schema::Array* array = dynamic_cast<Schema::Array*>(finder.FindFirst(Core::DeviceFinder::kUpward).get());
  if (controller == nullptr || array == nullptr || !controller->IsJoinSplitSupported()) return info;
  // The `MirrorDrivePairInfo` command (0x5D) for the logical drive.
  SenseLogicalDriveCommand<MirrorDrivePairInfoTrait> pairs(Schema::LogicalDrive::GetDriveNumber(drive));
  if (!pairs.Execute(&drive)) return info;
  if (pairs.GetBufferSize() < sizeof(_MIRROR_DRIVE_PAIR_INFO)) return info;
  const PhysicalDriveMap& data = array->GetDataDriveMap();
  bool readWhole = false;
  for (std::uint32_t i = 0; i < data.GetCapacity(); ++i) {
    if (!data.IsSet(i)) continue;
    std::uint16_t entry = 0;
    // A drive past 255 whose entry lies behind the length kept for the
    // command: after a refused probe that length stays 1,024 bytes, and the
    // extended table of a 512-drive controller lies behind byte 1,024, so
    // a RAID 1 of drives 300 and 301 would be shown without its mirror
    // groups for the rest of the run. The answer is read again once at the
    // length it reports, which is kept for later commands.
    const std::uint32_t reported = pairs.GetData()->dwTotalStructureLength;
    if (!PairedEntry(pairs, i, entry) && !readWhole && reported > pairs.GetBufferSize() &&
        reported <= kMaxControllerTransfer) {
      readWhole = true;
      BMICDevice& transport = drive;
      transport.SetTransferSize(MirrorDrivePairInfoTrait::kOpcode, reported);
      if (!pairs.Execute(&drive)) return info;
    }
    if (!PairedEntry(pairs, i, entry)) return info;  // a drive the answer says nothing of
    info.drives.push_back(static_cast<std::uint16_t>(i));
    info.paired.push_back(entry);
  }
  info.read = true;
  return info;
}

}  // namespace Operations
