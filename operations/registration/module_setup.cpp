#include "operations/registration/module_setup.h"

#include "command/command_layer.h"
#include "command/scsi_status.h"
#include "core/attributes/flashmod_operation_return.h"
#include "operations/diagnostic/structure_layouts.h"

namespace {

bool g_structureMetadataDone = false;
bool g_flashDescriptionAdded = false;

}  // namespace

void InitStructureMetadata(const bool& enableProfiling) {
  if (g_structureMetadataDone) return;
  g_structureMetadataDone = true;
  Interface::CommandMod::m_enableProfiling = enableProfiling;
  RegisterControllerStructureLayouts();
}

namespace Operations {

void CreateFlashOperationCreators() {
  if (g_flashDescriptionAdded) return;
  g_flashDescriptionAdded = true;
  SCSIStatus::AddStatusDescription(
      255, 2, 5, 0x2C, 0xFF,
      Interface::FlashMod::OperationReturn::ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR);
}

void RegisterControllerFlashOperation() {
  if (g_flashDescriptionAdded) return;
  // The controller's flash operation is recorded here once it exists.
}

}  // namespace Operations
