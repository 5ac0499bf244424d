// "showmbr" and "fixmbr": block 0 of a logical drive, read and written
// with SCSI READ(10) and WRITE(10) through the drive's own SCSI transport.
// "showmbr" prints it as 32 rows of 16 hexadecimal bytes; "fixmbr" turns an
// invalidated boot signature (0xDE 0xAD at bytes 510 and 511) back into
// 0x55 0xAA. A read or write that fails is an error of the command.
#include <string>
#include <vector>

#include "cli/dispatch/storage_cli.h"
#include "cli/dispatch/storage_utils.h"
#include "cli/facade/device_names.h"
#include "cli/facade/mfacade.h"
#include "cli/session/operation_arguments.h"
#include "cli/words/cli_error.h"
#include "command/protocol_devices.h"
#include "command/scsi_block_commands.h"
#include "common/string_utils.h"
#include "core/attributes/configmod_logical_drive.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_info.h"
#include "operations/framework/change_record.h"

namespace {

namespace LD = Interface::StorageMod::LogicalDrive;
namespace ConfigDrive = Interface::ConfigMod::LogicalDrive;
namespace Dev = Interface::NIMBMod::Device;
typedef Common::shared_ptr<Core::Device> Handle;

constexpr std::uint32_t kBlockSize = 512;
constexpr std::size_t kSignature = 510;

const char kNotALogicalDrive[] = "The specified target must be a logicaldrive.";
const char kReadFailed[] = "The first block of the logical drive could not be read.";

void PrintBlock(CLIPrinter& printer, const std::vector<unsigned char>& block) {
  for (std::size_t i = 0; i < block.size(); ++i) {
    printer.Print(Common::ByteToHexString(block[i]) + " ", 0);
    if (i % 16 == 15) printer.PrintLine("");
  }
}

// The target as a logical drive's SCSI transport; null (after the error
// for a target of another kind) when there is none. A target of several
// logical drives is refused, nothing read or written: the commands read
// and repair one block 0, and on the first drive alone "ld all fixmbr"
// would repair logical drive 1, say "Fixed!" and end 0 with the block 0 of
// every other drive left invalid.
SCSIDevice* LogicalDriveTransport(StorageUTILS& utils, CLIPrinter& printer, Handle& drive) {
  if (utils.m_selectedDevices.size() > 1) {
    CError::PrintError(printer, "Must specify only one device for this operation.", "", 1);
    return nullptr;
  }
  drive = utils.m_selectedDevices.empty() ? Handle() : utils.m_selectedDevices.front().first;
  if (!CMFacade(printer).IsDeviceOfType(drive, LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE)) {
    CError::PrintError(printer, kNotALogicalDrive, "", 1);
    return nullptr;
  }
  return dynamic_cast<SCSIDevice*>(drive.get());
}

bool ReadBlockZero(SCSIDevice& device, std::vector<unsigned char>& block) {
  SCSIRead10 read(0, block.data(), kBlockSize);
  read.SetBypassCache(true);
  return read.Send(device);
}

// Sets the drive's visibility; true when the operation ran and succeeded.
bool SetHidden(const Handle& drive, bool hidden) {
  if (!drive->HasOperation(ConfigDrive::OPERATION_WRITE_SET_VOLUME_VISIBILITY)) return false;
  const Common::shared_ptr<Core::DeviceOperation> operation =
      drive->GetOperation(ConfigDrive::OPERATION_WRITE_SET_VOLUME_VISIBILITY);
  if (!operation) return false;
  // An interrupted run leaves its arguments on the operation: the undo's
  // value is the only one.
  operation->ClearArguments();
  // The operation reads its value from the volume-visible argument: sent
  // as hidden=true, the drive's hidden attribute, it answers "argument
  // missing" and never hides the drive (fixmbr on any visible drive).
  SetExplicitArgument(operation, ConfigDrive::ATTR_NAME_VOLUME_VISIBLE,
                      hidden ? ConfigDrive::ATTR_VALUE_VOLUME_VISIBLE_FALSE : ConfigDrive::ATTR_VALUE_VOLUME_VISIBLE_TRUE);
  return drive->Perform(operation).IsSuccess();
}

}  // namespace

void StorageCLI::ShowMbr() {
  Handle drive;
  SCSIDevice* transport = LogicalDriveTransport(*m_pUtils, m_printer, drive);
  if (transport == nullptr) return;
  std::vector<unsigned char> block(kBlockSize, 0);
  if (!ReadBlockZero(*transport, block)) {
    // Silent, a block that could not be read would end in exit 0 with
    // nothing shown or repaired, as if all were well.
    CError::PrintError(m_printer, kReadFailed, "", 1);
    return;
  }
  PrintBlock(m_printer, block);
}

void StorageCLI::FixMbr() {
  Handle drive;
  SCSIDevice* transport = LogicalDriveTransport(*m_pUtils, m_printer, drive);
  if (transport == nullptr) return;
  std::vector<unsigned char> block(kBlockSize, 0);
  if (!ReadBlockZero(*transport, block)) {
    // Silent, a block that could not be read would end in exit 0 with
    // nothing shown or repaired, as if all were well.
    CError::PrintError(m_printer, kReadFailed, "", 1);
    return;
  }
  if (block[kSignature] != 0xDE || block[kSignature + 1] != 0xAD) return;
  m_printer.PrintLine("Fixing MBR ...");
  const bool visible = drive->HasAttributeAndIs(LD::ATTR_NAME_IS_VOLUME_HIDDEN, LD::ATTR_VALUE_IS_VOLUME_HIDDEN_FALSE);
  const std::string name = GetDeviceTypeText(drive, 0);
  const std::string id = drive->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID);
  // What the repair changed so far, for an interruption: it shows the
  // drive again.
  Operations::ChangeRecord change;
  // The drive is hidden only where its device offers the visibility
  // operation (the command line's operation set records it without
  // offering it); without it block 0 is written as the drive stands. The
  // hiding is recorded before it is sent: the drive's re-read after the
  // controller took it is where an interruption may end the command.
  const bool offered = visible && drive->HasOperation(ConfigDrive::OPERATION_WRITE_SET_VOLUME_VISIBILITY);
  if (offered)
    change.ChangedSetting(id, Operations::ChangeRecord::kWhatHostAccess, [drive] { return SetHidden(drive, false); });
  const bool hidden = offered && SetHidden(drive, true);
  // A refused hiding: block 0 is still written, while the host can see the
  // drive, and the drive is not shown again.
  if (offered && !hidden) change.Settle();
  block[kSignature] = 0x55;
  block[kSignature + 1] = 0xAA;
  SCSIWrite10 write(0, block.data(), kBlockSize);
  const bool fixed = write.Send(*transport);
  if (fixed) {
    // The repair is what the command is for: an interruption names it and
    // leaves it in place.
    change.ChangedSetting(id, Operations::ChangeRecord::kWhatSignatureBlocks);
    m_printer.PrintLine("Fixed!");
    PrintBlock(m_printer, block);
  } else {
    m_printer.PrintLine("Sorry, no joy.");
    // Without an error code a write the drive refused (WRITE(10) answered
    // with CHECK CONDITION) would end in exit 0, and a script would take
    // block 0, still ending in 0xDE 0xAD, as repaired.
    CError::SetErrorCode(1);
  }
  const bool shown = !hidden || SetHidden(drive, false);
  // What stays done once the drive is shown again (or failed to be): the
  // repair, and a drive left hidden.
  change.Settle();
  if (fixed) change.ChangedSetting(id, Operations::ChangeRecord::kWhatSignatureBlocks);
  // A refused hiding is a controller command that failed behind the
  // repair: without an error the command would end in exit 0 after the
  // controller refused one of its steps (the first configuration write
  // refused on a visible drive). The block is still written and the
  // drive not shown again.
  if (offered && !hidden)
    CError::PrintError(m_printer,
                       fixed ? name + " was fixed while the host could see it: the controller refused to hide it for "
                                      "the repair."
                             : name + " could not be hidden from the host for the repair.",
                       "", 1);
  // Not looked at, a drive the controller refused to show again (its
  // second configuration write refused) would stay hidden from the host
  // after "Fixed!" and exit 0, where it was visible before the command.
  if (!shown) {
    change.ChangedSetting(id, Operations::ChangeRecord::kWhatHostAccess);
    CError::PrintError(m_printer,
                       name + (fixed ? " was fixed" : " was not fixed") +
                           ", but could not be shown to the host again: it stays hidden.",
                       "", 1);
  }
}
