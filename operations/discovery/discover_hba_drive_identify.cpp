// The three identifications of a drive behind a host bus adapter: the SCSI
// road (INQUIRY, the VPD pages, MODE SENSE, READ CAPACITY), ATA IDENTIFY
// DEVICE and NVMe Identify Controller. Every SCSI command is sent once,
// past the command read cache, with a 15-second timeout.

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "command/ata_commands.h"
#include "command/nvme_commands.h"
#include "command/scsi_block_commands.h"
#include "command/scsi_inquiry_commands.h"
#include "command/scsi_mode_log_commands.h"
#include "common/device_text.h"
#include "common/string_utils.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "operations/discovery/discover_hba_drive.h"
#include "operations/framework/nominal_capacity.h"
#include "operations/framework/operation_helpers.h"

namespace Operations {

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;

constexpr unsigned int kScsiTimeoutSeconds = 15;
constexpr std::uint32_t kInquiryLength = 96;
constexpr std::uint32_t kSupportedPagesLength = 96;
// The 96-byte reply less its 4-byte header, which is the number of page codes that fit.
constexpr std::uint32_t kMostListedPages = 92;
constexpr std::uint32_t kBlockCharacteristicsLength = 64;
constexpr std::uint32_t kModeSenseLength = 32;
constexpr std::uint8_t kRigidDiskGeometryPage = 0x04;
// The value with which READ CAPACITY(10) says that the last block address does not fit in 32 bits.
constexpr std::uint32_t kLastLba10 = 0xFFFFFFFFu;
constexpr std::uint32_t kSectorSize = 512;

constexpr std::uint8_t kCodeSetBinary = 1;
constexpr std::uint8_t kCodeSetAscii = 2;
constexpr std::uint8_t kCodeSetUtf8 = 3;
constexpr std::uint8_t kDesignatorEui64 = 2;
constexpr std::uint8_t kDesignatorNaa = 3;
constexpr std::uint8_t kDesignatorScsiName = 8;

void Publish(Core::Device& drive, const char* name, const std::string& value) {
  PublishAttribute(drive, Core::Attribute(name, value));
}

// A template because the timeout and cache settings are made on the concrete command type. Both
// must be set before Send.
template <typename Command>
bool SendOnce(Command& command, SCSIDevice& device) {
  command.SetBypassCache(true);
  command.SetTimeout(kScsiTimeoutSeconds);
  return command.Send(device);
}

// A text field of a reply: to the first NUL, control characters replaced,
// blanks cut on both sides.
std::string TrimmedText(const std::uint8_t* bytes, std::size_t length) {
  return Common::Trim(Common::DeviceText(bytes, length));
}

// Most significant byte first, as SCSI replies carry their numbers: 0x1C, 0x20 gives 0x1C20, or
// 7200.
std::uint16_t Big16(const std::uint8_t* bytes) { return static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]); }

// The WWID from the designators of the device identification page: the
// second binary NAA designator, or the only one; without any, the first
// SCSI name string or binary EUI-64.
std::string ChooseWWID(VPDPage83& page) {
  std::string wwid;
  int naa = 0;
  // Each match overwrites the one before and the loop stops after two: with NAA designators A, B
  // and C the result is B, with A alone it is A.
  for (auto it = page.Begin(); it != page.End() && naa < 2; ++it) {
    if (it->codeSet != kCodeSetBinary || it->designatorType != kDesignatorNaa) continue;
    wwid = DiscoverNonCorvexPhysicalDrive::BytesToHexString(
        reinterpret_cast<const std::uint8_t*>(it->designator.data()), it->designator.size(), "");
    ++naa;
  }
  if (naa != 0) return wwid;
  // Reached only without a binary NAA designator. Page order decides between a name string and an
  // EUI-64, neither kind is preferred.
  for (auto it = page.Begin(); it != page.End(); ++it) {
    const bool name = (it->codeSet == kCodeSetAscii || it->codeSet == kCodeSetUtf8) &&
                      it->designatorType == kDesignatorScsiName;
    const bool eui = it->codeSet == kCodeSetBinary && it->designatorType == kDesignatorEui64;
    if (name) return Common::DeviceText(it->designator.data(), it->designator.size());
    if (eui) {
      return DiscoverNonCorvexPhysicalDrive::BytesToHexString(
          reinterpret_cast<const std::uint8_t*>(it->designator.data()), it->designator.size(), "");
    }
  }
  return std::string();
}

// The drive's block count in 512-byte blocks from READ CAPACITY; false
// when READ CAPACITY(10) failed.
bool ReadBlockCount(SCSIDevice& drive, std::uint64_t& count) {
  count = 0;
  std::uint8_t short_reply[SCSIReadCapacity10::kLength] = {};
  SCSIReadCapacity10 capacity10(0, short_reply);
  if (!SendOnce(capacity10, drive)) return false;
  std::uint32_t last32 = 0;
  std::uint32_t blockLength = 0;
  std::memcpy(&last32, short_reply, 4);
  std::memcpy(&blockLength, short_reply + 4, 4);
  std::uint64_t last = last32;
  // The 10-byte command can't express this capacity, so the 16-byte one replaces both the last
  // address and the block length.
  if (last32 == kLastLba10) {
    std::uint8_t long_reply[SCSIReadCapacity16::kLength] = {};
    SCSIReadCapacity16 capacity16(0, long_reply);
    if (!SendOnce(capacity16, drive)) return true;
    std::memcpy(&last, long_reply, 8);
    std::memcpy(&blockLength, long_reply + 8, 4);
  }
  // The reply holds the address of the last block, and counting starts at 0, hence the one added.
  count = last + 1;
  // Converts larger blocks to 512-byte units. With 4096-byte blocks, 244190646 blocks become
  // 244190646 * 4096 / 512 = 1953525168. A length of 512 or less leaves the count as it is.
  if (blockLength > kSectorSize) count = (count * blockLength) >> 9;
  return true;
}

// The identifier counter: names the ATA drives that report neither a world
// wide name nor a serial number. Its first value is drawn from `rand` once,
// on first use; each use takes the value and adds one.
unsigned int NextIdentifier() {
  static unsigned int counter = static_cast<unsigned int>(std::rand());
  return counter++;
}

}  // namespace

std::string DiscoverNonCorvexPhysicalDrive::BytesToHexString(const std::uint8_t* bytes, std::size_t count,
                                                             const std::string& separator) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    // The separator goes before each byte but the first, so none trails: 0x50, 0x0C with "-" gives
    // "50-0C".
    if (i != 0) text += separator;
    text += Common::ByteToHexString(bytes[i]);
  }
  return text;
}

// Works in two independent parts: the inquiry part names and describes the drive, the capacity
// part runs in every case. Either one is enough for a true result, so a drive without a WWID is
// still added when it reports its capacity.
bool DiscoverNonCorvexPhysicalDrive::IdentifySCSIDrive(Schema::NonCorvexPhysicalDrive& drive, bool appendSerial,
                                                       bool skipInquiry) {
  SCSIDevice& scsi = drive;
  bool result = false;
  if (!skipInquiry) {
    std::uint8_t inquiry[kInquiryLength] = {};
    SCSIIdentify identify(inquiry, kInquiryLength);
    // A first byte of 0 means a connected direct-access block device. Other device types skip the
    // description and go straight to the capacity.
    if (SendOnce(identify, scsi) && inquiry[0] == 0) {
      // Vendor (8 bytes) and product (16 bytes) stand side by side in the reply and are taken as
      // one text.
      const std::string model = TrimmedText(inquiry + 8, 24);
      const std::string firmware = TrimmedText(inquiry + 32, 4);
      std::string wwid;
      std::string serial;
      // Stays 0 when no rotation rate can be read, and the drive is then reported as a rotating
      // one; only the value 1 means solid state.
      std::uint16_t rotation = 0;
      bool sata = false;

      bool listed80 = false;
      bool listed83 = false;
      bool listedB1 = false;
      std::uint8_t pages[kSupportedPagesLength] = {};
      SCSIReadVPDPage supported(pages, kSupportedPagesLength, 0x00);
      // A failed command or an empty list counts as not listed: no WWID or serial number is asked
      // for, and the rotation rate comes from the mode page.
      const bool listed = SendOnce(supported, scsi) && Big16(pages + 2) != 0;
      if (listed) {
        // The drive's own length is capped so that pages[4 + i] stays inside the buffer: a claimed
        // length of 200 is read as 92, with 95 as the last index.
        const std::uint32_t count = std::min<std::uint32_t>(Big16(pages + 2), kMostListedPages);
        for (std::uint32_t i = 0; i < count; ++i) {
          const std::uint8_t code = pages[4 + i];
          listed80 = listed80 || code == 0x80;
          listed83 = listed83 || code == 0x83;
          listedB1 = listedB1 || code == 0xB1;
          // Page 0x89 is the ATA Information page, supplied by a SCSI to ATA translation layer, so
          // its presence marks a SATA drive. The page itself is not read.
          sata = sata || code == 0x89;
        }
        if (listed83) {
          VPDPage83 identification;
          if (SendOnce(identification, scsi)) wwid = ChooseWWID(identification);
        }
        if (listed80) {
          std::uint8_t page[VPDPage80::kLength] = {};
          VPDPage80 unitSerial(page);
          if (SendOnce(unitSerial, scsi)) {
            // The length byte comes from the drive and can exceed what the buffer holds after the
            // 4-byte header, so it is capped.
            const std::size_t length = std::min<std::size_t>(page[3], VPDPage80::kLength - 4);
            serial = TrimmedText(page + 4, length);
          }
        }
      }
      // One source is chosen, not tried in turn: if page 0xB1 is listed but can't be read, the
      // mode page is not asked and the rate stays 0.
      if (listed && listedB1) {
        std::uint8_t page[kBlockCharacteristicsLength] = {};
        SCSIReadVPDPage characteristics(page, kBlockCharacteristicsLength, 0xB1);
        if (SendOnce(characteristics, scsi)) rotation = Big16(page + 4);
      } else {
        std::uint8_t page[kModeSenseLength] = {};
        SCSIModeSense geometry(page, kModeSenseLength, kRigidDiskGeometryPage, 0);
        // The top two bits of the page byte are flags, so 0x84 still matches page 0x04. The page
        // starts after an 8-byte header, which puts its rotation rate, bytes 20 and 21, at 28. A
        // reply with another page there is ignored.
        if (SendOnce(geometry, scsi) && (page[8] & 0x3F) == kRigidDiskGeometryPage) rotation = Big16(page + 28);
      }

      // Without a WWID the model, serial number and firmware are not published either, and the
      // drive keeps the name it was built with.
      if (!wwid.empty()) {
        // The drive's name and the published attribute can differ: on the NVMe road the name is
        // "wwid:serial", while the attribute holds the WWID alone.
        drive.SetWWID(appendSerial ? wwid + ":" + serial : wwid);
        Publish(drive, PD::ATTR_NAME_WWID, wwid);
        // The NVMe road settles the interface whatever the rotation rate. Otherwise a rate of 1
        // with page 0x89 listed gives SATA SSD, and 7200 without it gives SAS.
        const char* interface = appendSerial ? PD::ATTR_VALUE_INTERFACE_NVME
                                : rotation == 1 ? (sata ? PD::ATTR_VALUE_INTERFACE_SATA_SSD
                                                        : PD::ATTR_VALUE_INTERFACE_SAS_SSD)
                                                : (sata ? PD::ATTR_VALUE_INTERFACE_SATA : PD::ATTR_VALUE_INTERFACE_SAS);
        Publish(drive, PD::ATTR_NAME_INTERFACE, interface);
        Publish(drive, PD::ATTR_NAME_DRIVE_MODEL, model);
        Publish(drive, PD::ATTR_NAME_SERIAL_NUMBER, serial);
        Publish(drive, PD::ATTR_NAME_FIRMWARE_REVISION, firmware);
        result = true;
      }
    }
  }

  std::uint64_t blocks = 0;
  // A failure here leaves an earlier true result standing, and the block count is then published
  // as 0.
  if (ReadBlockCount(scsi, blocks)) result = true;
  Publish(drive, PD::ATTR_NAME_TOTAL_BLOCKS, std::to_string(blocks));
  Publish(drive, PD::ATTR_NAME_MARKETING_BLOCKS, GetNominalBlockCount(drive));
  return result;
}

// A failed command returns before anything is named or published. After that the drive is always
// accepted, whatever fields are blank.
bool DiscoverNonCorvexPhysicalDrive::IdentifyATADrive(Schema::NonCorvexPhysicalDrive& drive) {
  ATAIdentify identify;
  if (!identify.Execute(drive)) return false;
  const std::uint8_t* data = identify.GetData();
  const std::string wwn = BytesToHexString(data + 216, 8, "");
  const std::string serial = TrimmedText(data + 20, 20);
  // Eight zero bytes give these 16 digits and mean that no world wide name is reported. The serial
  // number then names the drive, or failing that the counter, but neither is published as a WWID.
  if (wwn != "0000000000000000") {
    drive.SetWWID(wwn);
    Publish(drive, PD::ATTR_NAME_WWID, wwn);
  } else if (!serial.empty()) {
    drive.SetWWID(serial);
  } else {
    drive.SetWWID(std::to_string(NextIdentifier()));
  }
  // IDENTIFY DEVICE numbers have the low byte first, unlike the SCSI replies: 0x20, 0x1C is
  // 0x1C20, or 7200. The value 1 means a non-rotating medium.
  const std::uint16_t rotation = static_cast<std::uint16_t>(data[434] | (data[435] << 8));
  Publish(drive, PD::ATTR_NAME_INTERFACE, rotation == 1 ? PD::ATTR_VALUE_INTERFACE_SATA_SSD
                                                        : PD::ATTR_VALUE_INTERFACE_SATA);
  std::uint64_t sectors = 0;
  // Builds the 64-bit sector count from its highest byte down: B0 6D 70 74 followed by four zero
  // bytes gives 0x74706DB0, or 1953525168.
  for (int i = 7; i >= 0; --i) sectors = (sectors << 8) | data[200 + i];
  Publish(drive, PD::ATTR_NAME_TOTAL_BLOCKS, std::to_string(sectors));
  Publish(drive, PD::ATTR_NAME_DRIVE_MODEL, TrimmedText(data + 54, 40));
  Publish(drive, PD::ATTR_NAME_SERIAL_NUMBER, serial);
  std::string firmware = Common::TrimRight(Common::DeviceText(data + 46, 8));
  // Only a revision that fills the whole field is shortened to its last four characters:
  // "ABCD1234" becomes "1234", while "AB12" stays. Leading blanks are kept by the right trim and
  // count towards the eight.
  if (firmware.size() == 8) firmware = firmware.substr(4);
  Publish(drive, PD::ATTR_NAME_FIRMWARE_REVISION, firmware);
  return true;
}

// Takes the description from Identify Controller when that answers and leaves the capacity to the
// SCSI road. The final answer is that of IdentifySCSIDrive, so an identified controller is added
// only if READ CAPACITY(10) works too.
bool DiscoverNonCorvexPhysicalDrive::IdentifyNVMEDrive(Schema::NonCorvexPhysicalDrive& drive) {
  NVMEIdentifyController identify;
  const bool identified = identify.Execute(drive);
  if (identified) {
    const std::uint8_t* data = identify.GetData();
    Publish(drive, PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_NVME);
    const std::string serial = TrimmedText(data + 4, 20);
    // The serial number alone names the drive here; no WWID attribute is published on this path.
    drive.SetWWID(serial);
    Publish(drive, PD::ATTR_NAME_SERIAL_NUMBER, serial);
    Publish(drive, PD::ATTR_NAME_DRIVE_MODEL, TrimmedText(data + 24, 40));
    // Takes the second half of the 8-byte revision field that starts at byte 64.
    Publish(drive, PD::ATTR_NAME_FIRMWARE_REVISION, TrimmedText(data + 68, 4));
  }
  // Once identified, the inquiry part is skipped, which keeps the name and texts set above. If
  // Identify Controller failed, INQUIRY and the VPD pages describe the drive instead, still
  // reported as NVMe.
  return IdentifySCSIDrive(drive, true, identified);
}

}  // namespace Operations
