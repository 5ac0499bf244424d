#include "operations/config/new_array_drive_offer.h"

#include "core/attributes/configmod_array.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_erase.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_physical_drive_status.h"
#include "operations/config/drive_status_rules.h"

namespace Operations {

namespace {

namespace A = Interface::StorageMod::Array;
namespace Cap = Interface::NIMBMod::Capability;
namespace Dev = Interface::NIMBMod::Device;
namespace PD = Interface::StorageMod::PhysicalDrive;
typedef Common::shared_ptr<Core::Capability> CapHandle;

CapHandle Class(const char* name, const char* instanceType, const char* cardinality, const char* action) {
  return CapHandle(new Core::CapabilityClass(Core::AttributeValue(name), Core::AttributeValue(instanceType),
                                             Core::AttributeValue(cardinality), Core::AttributeValue(action),
                                             Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED)));
}

}  // namespace

bool IsUnofferedDriveStatus(const std::string& status, bool predictiveSpareRebuild) {
  if (IsDriveStatusRuledOut(status, DriveUse::kNewArray)) return true;
  return predictiveSpareRebuild && status == PD::ATTR_VALUE_STATUS_PREDICTIVE_FAILURE;
}

void AddDrivesByInterface(const CapHandle& root, const std::vector<const char*>& kindOrder, const KindedDrives& drives,
                          const std::string& maximum) {
  CapHandle interfaces = Class(A::ATTR_NAME_INTERFACE, Cap::ATTR_VALUE_INSTANCE_TYPE_STRING,
                               Cap::ATTR_VALUE_CARDINALITY_SINGLE, Cap::ATTR_VALUE_ACTION_NONE);
  bool first = true;
  for (const char* kind : kindOrder) {
    CapHandle ids;
    for (const auto& [drive, driveKind] : drives) {
      if (driveKind != kind) continue;
      if (!ids) {
        ids = Class(Dev::ATTR_NAME_UNIQUE_ID, Cap::ATTR_VALUE_INSTANCE_TYPE_DEVICE, Cap::ATTR_VALUE_CARDINALITY_MULTIPLE,
                    Cap::ATTR_VALUE_ACTION_ABSOLUTE);
        ids->SetAttribute(Core::Attribute(Cap::ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM, Core::AttributeValue(maximum)));
        ids->SetAttribute(Core::Attribute(Cap::ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM, Core::AttributeValue("1")));
      }
      ids->AddChild(CapHandle(new Core::CapabilityInstance(
          Core::AttributeValue(drive->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID)), false, false)));
    }
    if (!ids) continue;
    CapHandle instance(new Core::CapabilityInstance(Core::AttributeValue(kind), false, false));
    if (first)
      instance->SetAttribute(
          Core::Attribute(Cap::ATTR_NAME_DEFAULT_VALUE, Core::AttributeValue(Cap::ATTR_VALUE_DEFAULT_VALUE_TRUE)));
    first = false;
    instance->AddChild(ids);
    interfaces->AddChild(instance);
  }
  if (first) return;
  interfaces->SetAttribute(
      Core::Attribute(Cap::ATTR_NAME_CARDINALITY, Core::AttributeValue(Cap::ATTR_VALUE_CARDINALITY_SINGLE)));
  root->AddChild(interfaces);
}

}  // namespace Operations
