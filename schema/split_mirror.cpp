/*
 * Decides whether two logical drives are matching halves of a split mirror by a chain of checks,
 * each of which can end the test with false. Signatures come first, then RAID levels, size and
 * layout, and last the encryption state, which counts only when the controller has encryption
 * enabled. Everything is read from published attributes, and nothing is changed on the drives or
 * the controller.
 */
#include "schema/split_mirror.h"

#include <cstdint>

#include "common/string_utils.h"
#include "core/attributes/storagemod_array_controller_features.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "schema/logical_drive.h"

namespace Schema {

namespace {

namespace LD = Interface::StorageMod::LogicalDrive;
namespace AC = Interface::StorageMod::ArrayController;

// Both drives have the attribute and its texts are byte-equal.
bool BothEqual(const Core::Device& a, const char* nameA, const Core::Device& b,
               const char* nameB) {
  // An attribute missing on both drives counts as a mismatch, not as equal.
  return a.HasAttribute(nameA) && b.HasAttribute(nameB) &&
         a.GetValueFor(nameA) == b.GetValueFor(nameB);
}

bool BothEqual(const Core::Device& a, const Core::Device& b, const char* name) {
  return BothEqual(a, name, b, name);
}

bool IsRaid0(const Core::Device& drive) {
  return drive.HasAttributeAndIs(LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_0);
}

bool IsMirror(const Core::Device& drive) {
  return drive.HasAttributeAndIs(LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_1) ||
         drive.HasAttributeAndIs(LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_10);
}

}  // namespace

bool SplitMirror::IsSplitMirrorPartner(
    LogicalDrive& first, Common::shared_ptr<Core::Device>& controller,
    LogicalDrive& second) {
  // Keeps a drive from being taken as its own partner.
  if (LogicalDrive::GetDriveNumber(first) ==
      LogicalDrive::GetDriveNumber(second)) {
    return false;
  }

  // Each drive names the other's signature as the one it was split from.
  if (!BothEqual(first, LD::ATTR_NAME_SIGNATURE_OTHER, second,
                 LD::ATTR_NAME_SIGNATURE) ||
      !BothEqual(first, LD::ATTR_NAME_SIGNATURE, second,
                 LD::ATTR_NAME_SIGNATURE_OTHER)) {
    return false;
  }

  const bool nWay =
      controller && controller->HasAttributeAndIs(
                        AC::ATTR_NAME_NWAY_MIRRORING_ENABLED,
                        AC::ATTR_VALUE_NWAY_MIRRORING_ENABLED_TRUE);
  // Two RAID 0 halves always match. A RAID 0 half with a RAID 1 or RAID 10 half matches only under
  // N-way mirroring, and two mirrors never do.
  const bool levelsMatch = (IsRaid0(first) && IsRaid0(second)) ||
                           (nWay && IsRaid0(first) && IsMirror(second)) ||
                           (nWay && IsMirror(first) && IsRaid0(second));
  if (!levelsMatch) return false;

  std::uint64_t firstBlocks = Common::StringToNumber<std::uint64_t>(
      first.GetValueFor(LD::ATTR_NAME_TOTAL_BLOCKS));
  std::uint64_t secondBlocks = Common::StringToNumber<std::uint64_t>(
      second.GetValueFor(LD::ATTR_NAME_TOTAL_BLOCKS));
  // A mirror's block count is halved to compare it with its RAID 0 partner: 2000 blocks on the
  // mirror become 1000 and match a partner of 1000. The level check above leaves at most one
  // mirror, so at most one side is halved.
  if (nWay && IsMirror(first)) firstBlocks >>= 1;
  if (nWay && IsMirror(second)) secondBlocks >>= 1;
  if (firstBlocks != secondBlocks) return false;

  for (const char* name : {LD::ATTR_NAME_STRIPE_SIZE, LD::ATTR_NAME_SECTORS,
                           LD::ATTR_NAME_ARRAY_ACCELERATOR,
                           LD::ATTR_NAME_DATA_OFFSET}) {
    if (!BothEqual(first, second, name)) return false;
  }

  const bool encryptionEnabled =
      controller && controller->HasAttributeAndIs(
                        AC::ATTR_NAME_ENCRYPTION_ENABLED,
                        AC::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE);
  if (!encryptionEnabled) return true;
  if (!BothEqual(first, second, LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION))
    return false;
  // The two texts are equal at this point, so the first drive's value stands for both. Unless it
  // is ON, the key and rekey states below do not matter.
  if (!first.HasAttributeAndIs(LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION,
                               LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON)) {
    return true;
  }

  for (const char* name :
       {LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT,
        LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_WAIT,
        LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING,
        LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_WAITING,
        LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING}) {
    if (!BothEqual(first, second, name)) return false;
  }

  // Handled apart from the loop because this attribute may be absent: missing on both drives is a
  // match here, where BothEqual would refuse it. Present on only one drive is still a mismatch.
  const char* volatileKeys =
      LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE;
  const bool firstHas = first.HasAttribute(volatileKeys);
  const bool secondHas = second.HasAttribute(volatileKeys);
  if (!firstHas && !secondHas) return true;
  if (firstHas != secondHas) return false;
  return first.GetValueFor(volatileKeys) == second.GetValueFor(volatileKeys);
}

}  // namespace Schema
