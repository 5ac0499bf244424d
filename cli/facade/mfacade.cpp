/*
 * Runs the delete operation of an array, turns a failed operation result into a printed error, and
 * produces trimmed display texts for attributes. Failure travels through the error code kept by
 * CError, which outlasts a single call.
 */
#include "cli/facade/mfacade.h"

#include "cli/strings/attribute_value_format.h"
#include "cli/strings/string_mapper.h"
#include "cli/words/cli_error.h"
#include "common/string_utils.h"
#include "core/attributes/configmod_array.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"

const char* const CMFacade::kCommandFailedMessage =
    "This command did not complete properly. Please check your configuration for possible hardware or "
    "configuration problems. Use the \"show\" command on devices to show additional details about the "
    "configuration.";

CMFacade::~CMFacade() = default;

void CMFacade::CheckOperationReturn(const Core::OperationReturn& result) {
  if (result.IsSuccess()) return;
  CError::PrintError(m_printer, kCommandFailedMessage, "", 1);
}

bool CMFacade::IsDeviceOfType(const Common::shared_ptr<Core::Device>& device, const std::string& type) const {
  return device && device->HasAttributeAndIs(Interface::NIMBMod::Device::ATTR_NAME_TYPE, type);
}

bool CMFacade::DeleteArray(const Common::shared_ptr<Core::Device>& array) {
  if (!array || !array->HasOperation(Interface::ConfigMod::Array::OPERATION_WRITE_DELETE_ARRAY)) return false;
  // The handle is tested as well as HasOperation, since Perform needs an actual operation.
  const Common::shared_ptr<Core::DeviceOperation> operation =
      array->GetOperation(Interface::ConfigMod::Array::OPERATION_WRITE_DELETE_ARRAY);
  if (!operation) return false;
  array->Perform(operation);
  // The code is not reset first, so an error recorded earlier in the command also gives false.
  return CError::GetErrorCode() == 0;
}

std::string GetFormattedAttributeValue(const Common::shared_ptr<Core::Device>& device,
                                       const std::string& attributeName) {
  if (!device || !device->HasAttribute(attributeName)) return "";
  // The type is read because FormatAttributeValue takes it along with the name and value.
  const std::string type = device->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_TYPE);
  return Common::Trim(FormatAttributeValue(attributeName, device->GetValueFor(attributeName), type));
}
