#include "cli/dispatch/array_members.h"

#include "cli/strings/size_format.h"
#include "cli/words/cli_error.h"
#include "cli/words/prompts.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_physical_drive.h"

namespace Cap = Interface::NIMBMod::Capability;
namespace Dev = Interface::NIMBMod::Device;
namespace PD = Interface::StorageMod::PhysicalDrive;

namespace ArrayMembers {

namespace {

const char* const kUniqueId = Dev::ATTR_NAME_UNIQUE_ID;
const char* const kAttributeName = Cap::ATTR_NAME_ATTRIBUTE_NAME;

}  // namespace

bool Ask(bool forced, const std::string& text) {
  bool declined = false;
  return ConfirmUnlessForced(declined, forced, text);
}

double SizeInMB(const DeviceHandle& drive) {
  int unit = SIZE_UNIT_MB;
  return ConvertBlocksText(drive->GetValueFor(PD::ATTR_NAME_TOTAL_BLOCKS), unit, SIZE_MODE_PLAIN);
}

std::vector<DeviceHandle> AssociationOf(const DeviceHandle& device, const char* name) {
  std::vector<DeviceHandle> drives;
  if (!device || !device->HasAssociation(name)) return drives;
  const Common::shared_ptr<Core::DeviceAssociation> association = device->GetAssociation(name);
  if (!association) return drives;
  for (auto it = association->Begin(); it != association->End(); ++it)
    if (*it) drives.push_back(*it);
  return drives;
}

CapabilityHandle ChildClass(const CapabilityHandle& node, const std::string& attribute) {
  if (!node) return CapabilityHandle();
  for (auto it = node->Begin(); it != node->End(); ++it)
    if (*it && (*it)->GetValueFor(kAttributeName) == attribute) return *it;
  return CapabilityHandle();
}

bool Offers(const CapabilityHandle& driveClass, const DeviceHandle& drive) {
  if (!driveClass || !drive) return false;
  const std::string id = drive->GetValueFor(kUniqueId);
  for (auto it = driveClass->Begin(); it != driveClass->End(); ++it)
    if (*it && (*it)->GetValueFor(kUniqueId) == id) return true;
  return false;
}

}  // namespace ArrayMembers
