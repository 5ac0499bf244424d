/*
 * Turns an array's spares back into unassigned drives by changing the drives, the array's spare
 * map and its association together, so that the three agree afterwards.
 */
#include "operations/config/array_spare_release.h"

#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "schema/drive_map.h"

namespace Operations {

void ReleaseArraySpares(Schema::Array& array) {
  namespace A = Interface::StorageMod::Array;
  namespace PD = Interface::StorageMod::PhysicalDrive;
  if (!array.HasAssociation(A::ASSOCIATION_SPARE_DRIVE)) return;
  const Common::shared_ptr<Core::DeviceAssociation> spares = array.GetAssociation(A::ASSOCIATION_SPARE_DRIVE);
  if (spares) {
    // The drives are reached through the association, so they are retyped before it is removed.
    for (auto it = spares->Begin(); it != spares->End(); ++it)
      if (*it) (*it)->SetAttribute(Core::Attribute(PD::ATTR_NAME_DRIVE_TYPE, Core::AttributeValue(PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED)));
  }
  // The new empty map keeps the old one's byte count.
  array.SetSpareDriveMap(PhysicalDriveMap(array.GetSpareDriveMap().GetByteCount()));
  array.RemoveAssociation(A::ASSOCIATION_SPARE_DRIVE);
}

}  // namespace Operations
