/*
 * Turns the operation-set tables into registrations in Core, then enables each set's chosen pairs.
 * An entry point passes its own once-flag, runs the shared set-up and its creator unit if its
 * creators are not yet made, and last walks the enable steps. Recording comes before enabling,
 * since the steps name pairs by text alone and carry no creator. The file-level flags hold all
 * progress and are never reset, so a second call to a set's entry point returns at once.
 */
#include "operations/registration/registration_entry_points.h"

#include "command/scsi_status.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_operation_return.h"
#include "core/module.h"
#include "core/operation_registration.h"
#include "operations/registration/module_setup.h"
#include "operations/registration/operation_creators.h"
#include "operations/registration/operation_set_tables.h"

namespace AC = Interface::StorageMod::ArrayController;

namespace Operations {

namespace {

// Three flags per set: SetDone covers the whole entry point, CreatorsMade the set-up and recording
// as seen by entry points, UnitDone the creator unit when called directly.
bool g_commonSetUpDone = false;
bool g_storageSetDone = false;
bool g_storageCreatorsMade = false;
bool g_storageUnitDone = false;
bool g_diagnosticSetDone = false;
bool g_diagnosticCreatorsMade = false;
bool g_diagnosticUnitDone = false;
bool g_configSetDone = false;
bool g_configCreatorsMade = false;
bool g_configUnitDone = false;

}  // namespace

void RecordOperationSetRows(std::span<const OperationSetRow> rows) {
  for (const OperationSetRow& row : rows) {
    Common::shared_ptr<DeviceOperationCreatorBase> creator =
        MakeOperationCreator(row.operationName);
    // Skipping here, ahead of both registrations, means a type whose rows all lack a class is not
    // registered by this loop.
    if (!creator) continue;
    const std::string typeName = row.typeName;
    Core::RegisterDeviceType(typeName, FindDeviceTypeOperations(typeName));
    // A row's class answers the row's name (the set tables' test holds
    // every row to it), so the name comes from the row.
    Core::RegisterDeviceOperation(typeName, row.operationName, creator,
                                  row.enableAtRegistration);
  }
}

namespace {

void EnableSteps(const OperationSetTable& set) {
  for (const EnableStep& step : set.steps) {
    Core::EnableDeviceOperation(step.typeName, step.operationName);
  }
}

}  // namespace

void InitOperationModules() {
  if (g_commonSetUpDone) return;
  // Set before the work, so a nested call returns instead of starting the set-up again. With
  // ConfigMod then StorageMod, the second set's call stops at the check above.
  g_commonSetUpDone = true;
  bool enableDebugXMLFile = false;
  bool enableProfiling = false;
  Interface::NIMBMod::Initialize(enableDebugXMLFile, enableProfiling);
  bool structureProfiling = false;
  InitStructureMetadata(structureProfiling);
  CreateFlashOperationCreators();
  CreateControllerFlashOperationCreators();
}

// Does not run the common set-up itself; the entry points call InitOperationModules just before
// it.
void CreateStorageModOperationCreators() {
  if (g_storageUnitDone) return;
  g_storageUnitDone = true;
  RecordOperationSetRows(StorageModSet().rows);
  namespace Ret = Interface::StorageMod::OperationReturn;
  // The unit's flag also keeps these two descriptions from being added twice.
  SCSIStatus::AddStatusDescription(255, 2, 5, 0x24, 0xFF,
                                   Ret::ATTR_VALUE_STATUS_INVALID_FIELD_IN_CDB);
  SCSIStatus::AddStatusDescription(
      255, 2, 5, 0x26, 0xFF,
      Ret::ATTR_VALUE_STATUS_INVALID_FIELD_IN_PARAMETER_LIST);
}

void CreateDiagnosticModOperationCreators() {
  if (g_diagnosticUnitDone) return;
  g_diagnosticUnitDone = true;
  RecordOperationSetRows(DiagnosticModSet().rows);
}

void CreateConfigModOperationCreators() {
  if (g_configUnitDone) return;
  g_configUnitDone = true;
  RecordOperationSetRows(ConfigModSet().rows);
}

void RegisterStorageModOperations() {
  if (g_storageSetDone) return;
  g_storageSetDone = true;
  // Already true when RegisterOfflineOperations ran first; then just the enable steps remain.
  if (!g_storageCreatorsMade) {
    g_storageCreatorsMade = true;
    InitOperationModules();
    CreateStorageModOperationCreators();
  }
  EnableSteps(StorageModSet());
}

void RegisterDiagnosticModOperations() {
  if (g_diagnosticSetDone) return;
  g_diagnosticSetDone = true;
  if (!g_diagnosticCreatorsMade) {
    g_diagnosticCreatorsMade = true;
    InitOperationModules();
    CreateDiagnosticModOperationCreators();
  }
  EnableSteps(DiagnosticModSet());
}

void RegisterConfigModOperations() {
  if (g_configSetDone) return;
  g_configSetDone = true;
  if (!g_configCreatorsMade) {
    g_configCreatorsMade = true;
    InitOperationModules();
    CreateConfigModOperationCreators();
  }
  EnableSteps(ConfigModSet());
}

// Leaves g_storageSetDone alone, so a later RegisterStorageModOperations still runs its enable
// steps.
void RegisterOfflineOperations() {
  if (!g_storageCreatorsMade) {
    g_storageCreatorsMade = true;
    InitOperationModules();
    CreateStorageModOperationCreators();
  }
  // Outside the check, so both pairs are enabled on each call, whoever made the creators.
  Core::EnableDeviceOperation(AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER,
                              AC::OPERATION_DISCOVER_REMOTE_VOLUMES);
  Core::EnableDeviceOperation(AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER,
                              AC::OPERATION_READ_ARRAY_CONTROLLER_BOOTABLE_STATUS);
}

}  // namespace Operations
