// The counts of what is configured below a controller, recomputed in the
// bottom-up pass of every re-enumeration from the attributes and
// associations that discovery and the device reads left on the arrays and
// drives: arrays, logical drives and physical drives by kind, the
// cache-array warning and the warning for write-back SSD caching without a
// usable battery. Every count is removed and published afresh, so none
// survives a run in which it no longer holds.
#include <string>

#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_status.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/device_association.h"
#include "operations/framework/device_lookup.h"
#include "operations/info/controller_info_groups.h"
#include "schema/array.h"

namespace Operations::ControllerInfo {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace AR = Interface::StorageMod::Array;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;

bool IsCacheArray(Core::Device& array) {
  return array.HasAttributeAndIs(AR::ATTR_NAME_ARRAY_TYPE, AR::ATTR_VALUE_ARRAY_TYPE_CACHE);
}

bool IsEncrypted(Core::Device& logicalDrive) {
  return logicalDrive.HasAttributeAndIs(LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON);
}

// A data drive of a cache array: the first array of its data-drive
// association that is a cache array decides.
bool BelongsToCacheArray(Core::Device& drive) {
  // A drive without the association, or with a null one, counts as not belonging to a cache array,
  // so the caller adds it to the data drives. Null entries in the association are skipped.
  if (!drive.HasAssociation(PD::ASSOCIATION_DATA_DRIVE)) return false;
  Common::shared_ptr<Core::DeviceAssociation> arrays = drive.GetAssociation(PD::ASSOCIATION_DATA_DRIVE);
  if (!arrays) return false;
  for (auto it = arrays->Begin(); it != arrays->End(); ++it)
    if (*it && IsCacheArray(**it)) return true;
  return false;
}

}  // namespace

// Walks arrays, logical drives and physical drives in turn and publishes the totals after each
// group. The warning at the end reads the battery status and the no-battery write cache setting
// from the controller, which PublishCacheStatus publishes, so it reflects whatever that left
// there.
void UpdateConfigurationCounts(Schema::ArrayController& controller) {
  AttributeWriter out(controller);
  // This matters most for the encryption drive count: it is published below only while encryption
  // is enabled, so without the removal an old number would outlive switching encryption off. The
  // other counts in this list are written on every run.
  for (const char* name :
       {AC::ATTR_NAME_ARRAY_COUNT, AC::ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT, AC::ATTR_NAME_CACHE_ARRAY_COUNT,
        AC::ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT, AC::ATTR_NAME_DATA_PHYSICAL_DRIVE_COUNT,
        AC::ATTR_NAME_CACHE_PHYSICAL_DRIVE_COUNT, AC::ATTR_NAME_SPARE_PHYSICAL_DRIVE_COUNT,
        AC::ATTR_NAME_UNASSIGNED_PHYSICAL_DRIVE_COUNT, AC::ATTR_NAME_ENCRYPTION_PHYSICAL_DRIVE_COUNT,
        AC::ATTR_NAME_HBA_MODE_PHYSICAL_DRIVE_COUNT})
    out.Remove(name);

  const Common::shared_ptr<Core::Device> self = controller.GetSelf();
  unsigned arrays = 0, cacheArrays = 0, encryptionDrives = 0;
  for (const Common::shared_ptr<Core::Device>& array : FindArrays(self)) {
    // A cache array is counted here and again in the general count below: three arrays, one of
    // them a cache array, give 3 and 1.
    if (IsCacheArray(*array)) ++cacheArrays;
    // An array counts its data drives once, however many of its logical
    // drives are encrypted.
    for (const Common::shared_ptr<Core::Device>& logicalDrive : FindLogicalDrives(array)) {
      // The first encrypted logical drive adds the array's drives and the break ends the search.
      // An array of four data drives with two encrypted logical drives adds 4, not 8.
      if (!IsEncrypted(*logicalDrive)) continue;
      // An object that is not a Schema::Array has no data drive map to ask and adds nothing,
      // though it still counts as an array.
      if (auto* schemaArray = dynamic_cast<Schema::Array*>(array.get()))
        encryptionDrives += schemaArray->GetDataDriveMap().CountDrives();
      break;
    }
    ++arrays;
  }

  unsigned dataLogical = 0, cacheLogical = 0, encryptedLogical = 0;
  for (const Common::shared_ptr<Core::Device>& logicalDrive : FindLogicalDrives(self)) {
    // A logical drive of any other type enters none of the three counts, and encryption is counted
    // for data drives only.
    const std::string type = logicalDrive->GetValueFor(LD::ATTR_NAME_LOGICAL_DRIVE_TYPE);
    if (type == LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA) {
      ++dataLogical;
      if (IsEncrypted(*logicalDrive)) ++encryptedLogical;
    } else if (type == LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE) {
      ++cacheLogical;
    }
  }

  out.Publish(AC::ATTR_NAME_ARRAY_COUNT, std::to_string(arrays));
  out.Publish(AC::ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT, std::to_string(dataLogical));
  out.Publish(AC::ATTR_NAME_CACHE_ARRAY_COUNT, std::to_string(cacheArrays));
  out.Publish(AC::ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT, std::to_string(cacheLogical));
  out.Publish(AC::ATTR_NAME_ENCRYPTED_DATA_LOGICAL_DRIVE_COUNT, std::to_string(encryptedLogical));
  out.Remove(AC::ATTR_NAME_CACHE_ARRAY_COUNT_ERROR);
  // One cache array is accepted; the error appears from the second on. It was removed just before,
  // so it disappears again once the number drops.
  if (cacheArrays > 1) out.Publish(AC::ATTR_NAME_CACHE_ARRAY_COUNT_ERROR, AC::ATTR_VALUE_CACHE_ARRAY_COUNT_ERROR_TRUE);

  unsigned data = 0, cache = 0, spare = 0, unassigned = 0, hbaMode = 0;
  for (const Common::shared_ptr<Core::Device>& drive : FindPhysicalDrives(self)) {
    const std::string type = drive->GetValueFor(PD::ATTR_NAME_DRIVE_TYPE);
    const bool exposed = drive->HasAttributeAndIs(PD::ATTR_NAME_DRIVE_EXPOSED_TO_OS, PD::ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE);
    if (type == PD::ATTR_VALUE_DRIVE_TYPE_DATA) {
      // The conditional picks the counter itself, not a copy of its value, so exactly one of the
      // two is incremented.
      ++(BelongsToCacheArray(*drive) ? cache : data);
    } else if (type == PD::ATTR_VALUE_DRIVE_TYPE_SPARE) {
      ++spare;
    } else if (type == PD::ATTR_VALUE_DRIVE_TYPE_HBA_MODE) {
      ++hbaMode;
    } else if (type == PD::ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING) {
      // A drive whose change to HBA mode is pending counts only if it is already exposed to the
      // operating system; otherwise it appears in none of the counts.
      if (exposed) ++hbaMode;
    } else if (type == PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED) {
      // An exposed unassigned drive is counted twice on purpose of the two attributes: five
      // unassigned drives, two of them exposed, give 5 unassigned and 2 in HBA mode. The published
      // counts can therefore add up to more than the number of drives.
      ++unassigned;
      if (exposed) ++hbaMode;
    }
  }
  out.Publish(AC::ATTR_NAME_DATA_PHYSICAL_DRIVE_COUNT, std::to_string(data));
  out.Publish(AC::ATTR_NAME_CACHE_PHYSICAL_DRIVE_COUNT, std::to_string(cache));
  out.Publish(AC::ATTR_NAME_SPARE_PHYSICAL_DRIVE_COUNT, std::to_string(spare));
  out.Publish(AC::ATTR_NAME_UNASSIGNED_PHYSICAL_DRIVE_COUNT, std::to_string(unassigned));
  out.Publish(AC::ATTR_NAME_HBA_MODE_PHYSICAL_DRIVE_COUNT, std::to_string(hbaMode));
  if (AttributeWriter::HoldsFlag(controller, AC::ATTR_NAME_ENCRYPTION_ENABLED, true))
    out.Publish(AC::ATTR_NAME_ENCRYPTION_PHYSICAL_DRIVE_COUNT, std::to_string(encryptionDrives));

  // Removed before the early return below, so that a warning from an earlier run goes away when
  // the conditions no longer hold.
  out.Remove(AC::ATTR_NAME_SSD_CACHING_NOBATTERY_WARNING);
  // All four conditions must hold. A missing battery status counts as not OK, because the
  // comparison is negated, while a controller whose SSD caching version is "1" never gets the
  // warning.
  const bool writeBackWithoutBattery =
      controller.HasAttributeAndIs(LD::ATTR_NAME_NO_BATTERY_WRITE_CACHE, LD::ATTR_VALUE_NO_BATTERY_WRITE_CACHE_ENABLED) &&
      !controller.HasAttributeAndIs(AC::ATTR_NAME_BATTERY_STATUS, AC::ATTR_VALUE_BATTERY_STATUS_OK) &&
      AttributeWriter::HoldsFlag(controller, AC::ATTR_NAME_SSD_CACHING_ENABLED, true) &&
      controller.GetValueFor(AC::ATTR_NAME_SSD_CACHING_VERSION) != "1";
  if (!writeBackWithoutBattery) return;
  // A single logical drive with the write-back policy is enough, so the search stops at the first;
  // with none, the warning stays absent.
  for (const Common::shared_ptr<Core::Device>& logicalDrive : FindLogicalDrives(self)) {
    if (logicalDrive->HasAttributeAndIs(LD::ATTR_NAME_CACHE_WRITE_POLICY, LD::ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK)) {
      out.Publish(AC::ATTR_NAME_SSD_CACHING_NOBATTERY_WARNING, AC::ATTR_VALUE_SSD_CACHING_NOBATTERY_WARNING_TRUE);
      return;
    }
  }
}

}  // namespace Operations::ControllerInfo
