// The device categories and task categories a graphical client speaks in,
// and the entry points that give the offered categories, a device's
// category and task categories, and change the selection.
//
// A category's text is its constant's name less the leading "SAL"; a task
// category's text is its constant's name. The client names a category by
// its text in every call.

#ifndef QMVLK_SAL_VIEWS_SAL_CATEGORIES_H_
#define QMVLK_SAL_VIEWS_SAL_CATEGORIES_H_

#include <string>

#include "common/vector.h"
#include "sal/sal_types.h"

namespace VLKSAL {

// Offered by GetSALTypes, in this order (SALTypeCorvexController and
// SALTypeHostBusAdapter, the first two, are in sal/sal_types.h).
inline const char* const SALTypeLogicalArray = "TypeLogicalArray";
inline const char* const SALTypeLogicalDrive = "TypeLogicalDrive";
inline const char* const SALTypeSolidStateDevice = "TypeSolidStateDevice";
inline const char* const SALTypeUnassignedDrive = "TypeUnassignedDrive";
inline const char* const SALTypeAssignedDrive = "TypeAssignedDrive";
inline const char* const SALTypeConfiguredDrive = "TypeConfiguredDrive";
inline const char* const SALTypeCacheManager = "TypeCacheManager";
inline const char* const SALTypeZephcacheArray = "TypeZephcacheArray";
inline const char* const SALTypeZephcache = "TypeZephcache";
inline const char* const SALTypeEncryptionManager = "TypeEncryptionManager";
// Valid in device lists and device records, but not offered.
inline const char* const SALTypeStorageEnclosure = "TypeStorageEnclosure";
inline const char* const SALTypeTapeDrive = "TypeTapeDrive";
inline const char* const SALTypePhysicalDrive = "TypePhysicalDrive";
inline const char* const SALTypeLogicalDrivePartition = "TypeLogicalDrivePartition";
inline const char* const SALTypeControllerCache = "TypeControllerCache";
inline const char* const SALTypeCache = "TypeCache";
inline const char* const SALTypePort = "TypePort";

// Task categories.
inline const char* const SALTaskConfiguration = "SALTaskConfiguration";
inline const char* const SALTaskDiagnostics = "SALTaskDiagnostics";
// Types of the active-task records.
inline const char* const SALTaskTypeExpansion = "SALTaskTypeExpansion";
inline const char* const SALTaskTypeInitialization = "SALTaskTypeInitialization";
inline const char* const SALTaskTypeErasing = "SALTaskTypeErasing";
inline const char* const SALTaskTypeQueued = "SALTaskTypeQueued";
inline const char* const SALTaskTypeEraseCompleted = "SALTaskTypeEraseCompleted";
inline const char* const SALTaskTypeEraseFailed = "SALTaskTypeEraseFailed";
inline const char* const SALTaskTypeEraseOffline = "SALTaskTypeEraseOffline";
inline const char* const SALTaskTypeRebuild = "SALTaskTypeRebuild";
// No device yields a rekey task; the overlay icon and the task message
// still know it.
inline const char* const SALTaskTypeRekey = "SALTaskTypeRekey";

// The twelve offered categories, from SALTypeCorvexController to
// SALTypeEncryptionManager; reads and logs nothing.
Common::vector<std::string> GetSALTypes();

// "SALTaskConfiguration" for a controller whose lock no other instance of
// the application holds, then "SALTaskDiagnostics" for every id.
Common::vector<std::string> GetTaskCategories(const std::string& id);

// Selection, carried out by the device manager. With releaseMaster the
// work on the current master device ends and the root becomes master.
void ClearSelection(bool releaseMaster);
// Makes id the only selected device and reads its master device again.
bool SelectDevice(const std::string& id);
// True when id was selected and has been dropped from the selection.
bool DeselectDevice(const std::string& id);

}  // namespace VLKSAL

namespace VLKSAL_PRIVATE {

// Not a global of VLKSAL: a category of the views alone.
inline const char* const SALTypePhysicalDevices = "TypePhysicalDevices";

// The category text of the device with that id: resolved through the
// device manager, else searched for by unique id below the root; empty
// when no device has the id. A controller's id followed by ":CM" or ":EM"
// is its cache manager or encryption manager.
std::string GetDeviceSALType(const std::string& id);

// Whether id ends in suffix (three characters such as ":EM"); an id no
// longer than the suffix has none.
bool HasIdSuffix(const std::string& id, const char* suffix);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_VIEWS_SAL_CATEGORIES_H_
