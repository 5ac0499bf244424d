#include "operations/registration/module_setup.h"

#include "command/command_layer.h"
#include "command/scsi_status.h"
#include "core/attributes/flashmod_operation_return.h"
#include "operations/diagnostic/structure_layouts.h"
#include "operations/registration/operation_set_tables.h"
#include "operations/registration/registration_entry_points.h"

namespace {

bool g_structureMetadataDone = false;

// The flash status descriptions: the any-status row that every refused
// image matches (command status 1 through the controller, 0 over SCSI
// generic paths), and the row on command status 255 kept beside it for
// callers that look it up by that key. Sets the one flag of both flash
// registrations; false, with nothing added, when the first step fails.
bool AddFlashStatusDescriptions() {
  if (!RegisterFlashStatusDescriptions()) return false;
  SCSIStatus::AddStatusDescription(
      255, 2, 5, 0x2C, 0xFF,
      Interface::FlashMod::OperationReturn::ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR);
  return true;
}

}  // namespace

void InitStructureMetadata(const bool& enableProfiling) {
  if (g_structureMetadataDone) return;
  g_structureMetadataDone = true;
  Interface::CommandMod::m_enableProfiling = enableProfiling;
  RegisterControllerStructureLayouts();
}

namespace Operations {

void CreateFlashOperationCreators() {
  if (AreFlashStatusDescriptionsRegistered()) return;
  if (!AddFlashStatusDescriptions()) return;
  RecordOperationSetRows(FlashModSet().rows);
}

void CreateControllerFlashOperationCreators() {
  if (AreFlashStatusDescriptionsRegistered()) return;
  if (!AddFlashStatusDescriptions()) return;
  // The first row: (controller, its firmware flash).
  RecordOperationSetRows(FlashModSet().rows.first(1));
}

}  // namespace Operations
