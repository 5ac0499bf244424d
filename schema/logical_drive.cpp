#include "schema/logical_drive.h"
#include "schema/logical_drive_removal.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "command/controller_traits.h"
#include "command/logical_io_command.h"
#include "common/any.h"
#include "common/convertible.h"
#include "common/list.h"
#include "common/string_utils.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_values.h"
#include "core/attributes/storagemod_storage_volume.h"
#include "core/device_association.h"
#include "core/typed_accept.h"
#include "schema/owning_controller.h"

namespace Schema {

namespace {

namespace LD = Interface::StorageMod::LogicalDrive;
namespace SV = Interface::StorageMod::StorageVolume;
using Interface::NIMBMod::Device::ATTR_NAME_TYPE;

typedef Common::list<Core::AttributeValue> ValueList;

// Boot block and GPT header layout.
constexpr std::size_t kBootSignatureOffset = 510;
constexpr std::size_t kBootBlockSize = 512;
constexpr std::uint8_t kBootSignatureValid[2] = {0x55, 0xAA};
constexpr std::uint8_t kBootSignatureInvalid[2] = {0xDE, 0xAD};
constexpr std::uint32_t kGptPrimaryBlock = 1;
constexpr std::size_t kGptAlternateOffset = 32;
constexpr char kGptSignature[8] = {'E', 'F', 'I', ' ', 'P', 'A', 'R', 'T'};
constexpr std::uint8_t kGptInvalid[8] = {0x44, 0x45, 0x41, 0x44,
                                         0x44, 0x45, 0x41, 0x44};
constexpr std::size_t kDiskSignatureOffset = 440;

// The text begins, after white space and an optional sign, with a digit:
// what the decimal reading needs to find a number at all.
bool HoldsDecimalNumber(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
    ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

// One block of the volume, read and written through the drive's block
// interface.
class VolumeBlock {
 public:
  VolumeBlock(LogicalDrive& drive, std::uint64_t address)
      : m_device(drive),
        m_size(LogicalDrive::GetBlockSize(drive)),
        m_address(address),
        m_bytes(m_size, 0) {}

  // False for a block too small to hold a boot block, and when the
  // transfer fails.
  bool Read() { return Transfer(false); }
  bool Write() { return Transfer(true); }

  unsigned char* bytes() { return m_bytes.data(); }

 private:
  bool Transfer(bool write) {
    if (m_size < kBootBlockSize) return false;
    LogicalIOCommand command(write, m_bytes.data(), m_size, m_size,
                             static_cast<std::uint32_t>(m_address),
                             static_cast<std::uint32_t>(m_address >> 32), m_size);
    return command.Execute(m_device);
  }

  LogicalIODevice& m_device;
  std::uint16_t m_size;
  std::uint64_t m_address;
  std::vector<unsigned char> m_bytes;
};

bool BootSignatureIs(const unsigned char* block, const std::uint8_t (&sig)[2]) {
  return block[kBootSignatureOffset] == sig[0] &&
         block[kBootSignatureOffset + 1] == sig[1];
}

// Replaces the boot signature from with to; true when the block was read
// and either did not carry from or was written back.
bool ReplaceBootSignature(LogicalDrive& drive, const std::uint8_t (&from)[2],
                          const std::uint8_t (&to)[2]) {
  VolumeBlock block(drive, 0);
  if (!block.Read()) return false;
  if (!BootSignatureIs(block.bytes(), from)) return true;
  block.bytes()[kBootSignatureOffset] = to[0];
  block.bytes()[kBootSignatureOffset + 1] = to[1];
  return block.Write();
}

bool HasGptSignature(const unsigned char* block) {
  return std::memcmp(block, kGptSignature, sizeof kGptSignature) == 0;
}

}  // namespace

LogicalDrive::LogicalDrive(unsigned short const& driveNumber,
                           const std::string& address)
    : ConcreteSCSIDevice(address), ConcreteLogicalIODevice(address) {
  SetAttribute(Core::Attribute(ATTR_NAME_TYPE, LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE));
  SetAttribute(Core::Attribute(LD::ATTR_NAME_DRIVE_NUMBER,
                               Common::ToString(unsigned{driveNumber})));
}

LogicalDrive::~LogicalDrive() = default;

bool LogicalDrive::IsEqual(Core::Device* other) {
  if (other == nullptr) return false;
  return other->HasAttributeAndIs(ATTR_NAME_TYPE,
                                  LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE) &&
         other->GetValueFor(LD::ATTR_NAME_DRIVE_NUMBER) ==
             GetValueFor(LD::ATTR_NAME_DRIVE_NUMBER);
}

void LogicalDrive::UpdateFrom(Common::shared_ptr<Core::Device> fresh) {
  const LogicalDrive* drive = dynamic_cast<const LogicalDrive*>(fresh.get());
  if (drive == nullptr || drive == this) return;
  static_cast<ConcreteSCSIDevice&>(*this) =
      static_cast<const ConcreteSCSIDevice&>(*drive);
  static_cast<ConcreteLogicalIODevice&>(*this) =
      static_cast<const ConcreteLogicalIODevice&>(*drive);
}

std::string LogicalDrive::MakeUniqueId() const {
  return OwningControllerId(GetParent()) + ",LD:" +
         GetValueFor(LD::ATTR_NAME_DRIVE_NUMBER);
}

Core::OperationReturn LogicalDrive::Accept(Core::VisitorDevice* visitor) {
  return Core::TypedAccept<VisitorLogicalDrive>(*this, visitor);
}

std::uint16_t LogicalDrive::GetDriveNumber(Core::Device& drive) {
  return Common::StringToNumber<std::uint16_t>(
      drive.GetValueFor(LD::ATTR_NAME_DRIVE_NUMBER));
}

std::uint16_t LogicalDrive::GetBlockSize(Core::Device& drive) {
  const std::string text = drive.GetValueFor(LD::ATTR_NAME_BLOCK_SIZE);
  if (!HoldsDecimalNumber(text)) return kDefaultBlockSize;
  return Common::StringToNumber<std::uint16_t>(text);
}

bool LogicalDrive::IsVolumeInUse(Core::Device& drive) {
  if (!drive.HasAssociation(LD::ASSOCIATION_STORAGE_VOLUME_DEVICE)) return false;
  Common::shared_ptr<Core::DeviceAssociation> association =
      drive.GetAssociation(LD::ASSOCIATION_STORAGE_VOLUME_DEVICE);
  if (!association || association->Begin() == association->End()) return false;
  const Common::shared_ptr<Core::Device>& volume = *association->Begin();
  return volume && volume->HasAttributeAndIs(SV::ATTR_NAME_VOLUME_IN_USE,
                                             SV::ATTR_VALUE_VOLUME_IN_USE_TRUE);
}

bool IsAnyVolumeInUse(Core::Device& drive) {
  if (!drive.HasAssociation(LD::ASSOCIATION_STORAGE_VOLUME_DEVICE)) return false;
  Common::shared_ptr<Core::DeviceAssociation> association =
      drive.GetAssociation(LD::ASSOCIATION_STORAGE_VOLUME_DEVICE);
  if (!association) return false;
  for (auto it = association->Begin(); it != association->End(); ++it) {
    if (*it && (*it)->HasAttributeAndIs(SV::ATTR_NAME_VOLUME_IN_USE,
                                        SV::ATTR_VALUE_VOLUME_IN_USE_TRUE)) {
      return true;
    }
  }
  return false;
}

bool LogicalDrive::IsStatusUsable(Core::Device& drive) {
  for (const char* unusable :
       {LD::ATTR_VALUE_STATUS_FAILED, LD::ATTR_VALUE_STATUS_NOT_CONFIGURED,
        LD::ATTR_VALUE_STATUS_WRONG_DRIVE_REPLACED,
        LD::ATTR_VALUE_STATUS_NOT_YET_AVAILABLE,
        LD::ATTR_VALUE_STATUS_DRIVE_IMPROPERLY_CONNECTED,
        LD::ATTR_VALUE_STATUS_EJECTED, LD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS,
        LD::ATTR_VALUE_STATUS_RPI_IN_PROGRESS}) {
    if (drive.HasAttributeAndIs(LD::ATTR_NAME_STATUS, unusable)) return false;
  }
  return true;
}

void LogicalDrive::AddStateValue(Core::Device& drive, const std::string& value) {
  ValueList values;
  const Core::AttributeValue current = drive.GetValue(LD::ATTR_NAME_STATE);
  const auto* held =
      dynamic_cast<const Common::Any::Value<ValueList>*>(current.GetHolder());
  if (held != nullptr) values = held->value();
  values.push_back(Core::AttributeValue(value));
  drive.SetAttribute(
      Core::Attribute(LD::ATTR_NAME_STATE, Core::AttributeValue::Of(values)));
}

bool LogicalDrive::HasBootSignature(LogicalDrive& drive) {
  VolumeBlock block(drive, 0);
  return block.Read() && BootSignatureIs(block.bytes(), kBootSignatureValid);
}

bool LogicalDrive::InvalidateBootSignature(LogicalDrive& drive) {
  return ReplaceBootSignature(drive, kBootSignatureValid, kBootSignatureInvalid);
}

bool LogicalDrive::RestoreBootSignature(LogicalDrive& drive) {
  return ReplaceBootSignature(drive, kBootSignatureInvalid, kBootSignatureValid);
}

bool LogicalDrive::InvalidateGptHeaders(LogicalDrive& drive) {
  VolumeBlock primary(drive, kGptPrimaryBlock);
  if (!primary.Read()) return false;
  if (!HasGptSignature(primary.bytes())) return true;

  std::uint64_t alternate = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    alternate |= static_cast<std::uint64_t>(
                     primary.bytes()[kGptAlternateOffset + i])
                 << (8 * i);
  }
  std::memcpy(primary.bytes(), kGptInvalid, sizeof kGptInvalid);
  // The backup header is invalidated even when the primary one could not
  // be written: it must not be left to restore the partitions on its own.
  bool done = primary.Write();
  if (alternate == 0) return done;

  VolumeBlock backup(drive, alternate);
  if (!backup.Read()) return false;
  if (!HasGptSignature(backup.bytes())) return done;
  std::memcpy(backup.bytes(), kGptInvalid, sizeof kGptInvalid);
  return backup.Write() && done;
}

SignatureBlocks SaveSignatureBlocks(LogicalDrive& drive) {
  SignatureBlocks saved;
  saved.complete = true;
  std::vector<std::uint64_t> addresses{0, kGptPrimaryBlock};
  for (std::size_t next = 0; next < addresses.size(); ++next) {
    VolumeBlock block(drive, addresses[next]);
    // An unreadable block does not end the saving: the blocks after it may
    // still be read, and so invalidated (block 0 unreadable, the GPT
    // header in block 1 is invalidated all the same).
    if (!block.Read()) {
      saved.complete = false;
      continue;
    }
    const std::vector<unsigned char> bytes(block.bytes(), block.bytes() + LogicalDrive::GetBlockSize(drive));
    if (addresses[next] == kGptPrimaryBlock && HasGptSignature(bytes.data())) {
      std::uint64_t alternate = 0;
      for (std::size_t i = 0; i < 8; ++i)
        alternate |= static_cast<std::uint64_t>(bytes[kGptAlternateOffset + i]) << (8 * i);
      if (alternate != 0 && alternate != kGptPrimaryBlock) addresses.push_back(alternate);
    }
    saved.blocks.emplace_back(addresses[next], bytes);
  }
  return saved;
}

bool HoldsSignatures(const SignatureBlocks& saved) {
  for (const auto& [address, bytes] : saved.blocks) {
    if (address == 0 && bytes.size() >= kBootSignatureOffset + 2 && BootSignatureIs(bytes.data(), kBootSignatureValid))
      return true;
    if (address != 0 && bytes.size() >= sizeof kGptSignature && HasGptSignature(bytes.data())) return true;
  }
  return false;
}

bool RestoreSignatureBlocks(LogicalDrive& drive, const SignatureBlocks& saved) {
  bool done = true;
  for (const auto& [address, bytes] : saved.blocks) {
    VolumeBlock block(drive, address);
    if (bytes.size() != LogicalDrive::GetBlockSize(drive)) {
      done = false;
      continue;
    }
    std::memcpy(block.bytes(), bytes.data(), bytes.size());
    done = block.Write() && done;
  }
  return done;
}

bool LogicalDrive::StampDiskSignature(BMICDevice& device,
                                      unsigned short driveNumber,
                                      bool useBufferLength,
                                      const _LOGICAL_DRIVE_CONFIG& record) {
  const std::uint32_t transferCount = useBufferLength ? 0 : 1;
  SenseLogicalDriveCommand<ReadLogicalDriveTrait> read(driveNumber,
                                                       transferCount);
  read.SetBuffer(Common::copy_ptr<ReadLogicalDriveTrait::Structure>());
  read.SetRetryLimit(0);
  if (!read.Execute(&device)) return false;
  if (read.GetBytes() == nullptr ||
      read.GetBufferSize() < kDiskSignatureOffset + 4) {
    return false;
  }

  unsigned char* signature = read.GetBytes() + kDiskSignatureOffset;
  if (signature[0] != 0 || signature[1] != 0 || signature[2] != 0 ||
      signature[3] != 0) {
    return true;
  }
  const std::uint32_t value = record.dwSignature;
  signature[0] = static_cast<unsigned char>(value >> 24);
  signature[1] = static_cast<unsigned char>(value >> 16);
  signature[2] = static_cast<unsigned char>(value >> 8);
  signature[3] = static_cast<unsigned char>(value);

  SetLogicalDriveCommand<WriteLogicalDriveTrait> write(driveNumber,
                                                       transferCount);
  Common::copy_ptr<WriteLogicalDriveTrait::Structure> block;
  std::memcpy(block.bytes(), read.GetBytes(),
              std::min<std::size_t>(block.size(), read.GetBufferSize()));
  write.SetBuffer(block);
  return write.Execute(&device);
}

}  // namespace Schema
