#include "operations/info/unidentified_drive_place.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "common/down_cast.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_read_failure.h"
#include "core/attributes/storagemod_drive_cage.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_storage_enclosure.h"
#include "operations/framework/operation_helpers.h"
#include "schema/drive_cage.h"
#include "schema/physical_drive.h"
#include "schema/storage_enclosure.h"

namespace Operations {

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;
namespace SE = Interface::StorageMod::StorageEnclosure;
using Handle = Common::shared_ptr<Core::Device>;

// A decimal text of 1 to 3 digits, below 256.
std::optional<unsigned int> SmallNumber(const std::string& text) {
  if (text.empty() || text.size() > 3) return std::nullopt;
  unsigned int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned int>(c - '0');
  }
  if (value > 255) return std::nullopt;
  return value;
}

bool IdentifyFailed(const Core::Device& drive) {
  return drive.HasAttribute(Interface::NIMBMod::ReadFailure::ATTR_NAME_READ_FAILURE_IDENTIFY);
}

// The bay of each drive of the cage (by drive number) whose own identify
// placed it; nullopt for the cage's unidentified drives.
std::map<std::uint16_t, std::optional<unsigned int>> BaysByNumber(Schema::DriveCage& cage) {
  std::map<std::uint16_t, std::optional<unsigned int>> bays;
  PhysicalDriveMap& listed = cage.GetPhysicalDriveMap();
  for (std::uint32_t i = 0; i < listed.GetCapacity() && i <= 0xFFFF; ++i) {
    if (listed.IsSet(i)) bays[static_cast<std::uint16_t>(i)] = std::nullopt;
  }
  for (auto it = cage.ChildrenBegin(); it != cage.ChildrenEnd(); ++it) {
    const Schema::PhysicalDrive* drive = dynamic_cast<const Schema::PhysicalDrive*>(it->get());
    if (drive == nullptr || IdentifyFailed(*drive)) continue;
    auto entry = bays.find(drive->GetDriveNumber());
    if (entry != bays.end()) entry->second = SmallNumber(drive->GetValueFor(PD::ATTR_NAME_BAY));
  }
  return bays;
}

// The bay of the box's one unidentified drive, found by elimination: every
// other drive of the box placed itself, and of the bays 1 to bayCount
// exactly one is taken by none of them. Anything less certain (two
// unidentified drives, an empty bay besides, a drive whose bay is unknown)
// places nothing: a wrong bay would send an administrator to the wrong drive.
std::optional<unsigned int> OnlyBayLeft(const std::map<std::uint16_t, std::optional<unsigned int>>& bays,
                                        std::optional<unsigned int> bayCount) {
  if (!bayCount || *bayCount == 0) return std::nullopt;
  std::set<unsigned int> free;
  for (unsigned int bay = 1; bay <= *bayCount; ++bay) free.insert(bay);
  int unidentified = 0;
  for (const auto& [number, bay] : bays) {
    if (!bay) {
      ++unidentified;
      continue;
    }
    if (free.erase(*bay) == 0) return std::nullopt;  // outside the box, or taken twice
  }
  if (unidentified != 1 || free.size() != 1) return std::nullopt;
  return *free.begin();
}

// A drive of the cage still to be placed: its identify failed and it has
// no bay.
// Asked of every drive of the cage after each read, so the attributes,
// which rule out nearly every drive, are tested before the type.
bool AwaitsPlacement(const Handle& child) {
  return child.get() != nullptr && IdentifyFailed(*child) && !child->HasAttribute(PD::ATTR_NAME_BAY) &&
         Common::DownCast<Schema::PhysicalDrive>(child.get()) != nullptr;
}

}  // namespace

void PlaceUnidentifiedDrives(const Handle& cageDevice) {
  Schema::DriveCage* cage = Common::DownCast<Schema::DriveCage>(cageDevice.get());
  if (cage == nullptr) return;
  // Runs after each drive of the cage is read; a cage whose drives all
  // placed themselves (the usual case) is left before its bays are mapped.
  bool anyAwaiting = false;
  for (auto it = cage->ChildrenBegin(); it != cage->ChildrenEnd() && !anyAwaiting; ++it) {
    anyAwaiting = AwaitsPlacement(*it);
  }
  if (!anyAwaiting) return;
  // The box number is the enclosure's only when the enclosure is this one
  // box.
  Schema::StorageEnclosure* enclosure = dynamic_cast<Schema::StorageEnclosure*>(cage->GetParent().get());
  if (enclosure == nullptr || enclosure->GetDriveCageList().size() != 1) return;
  const std::optional<unsigned int> box = SmallNumber(enclosure->GetValueFor(SE::ATTR_NAME_BOX));
  const std::string port = enclosure->GetValueFor(SE::ATTR_NAME_PORT);
  if (!box || port.empty()) return;
  const std::optional<unsigned int> bayCount =
      SmallNumber(cage->GetValueFor(Interface::StorageMod::DriveCage::ATTR_NAME_DRIVE_BAYS));

  const std::map<std::uint16_t, std::optional<unsigned int>> bays = BaysByNumber(*cage);
  for (auto it = cage->ChildrenBegin(); it != cage->ChildrenEnd(); ++it) {
    if (!AwaitsPlacement(*it)) continue;
    Schema::PhysicalDrive* drive = dynamic_cast<Schema::PhysicalDrive*>(it->get());
    const std::optional<unsigned int> bay = OnlyBayLeft(bays, bayCount);
    if (!bay) continue;
    PublishAttribute(*drive, Core::Attribute(PD::ATTR_NAME_PORT, port));
    PublishAttribute(*drive, Core::Attribute(PD::ATTR_NAME_BOX, std::to_string(*box)));
    PublishAttribute(*drive, Core::Attribute(PD::ATTR_NAME_BAY, std::to_string(*bay)));
  }
}

}  // namespace Operations
