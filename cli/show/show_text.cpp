#include "cli/show/show_text.h"

#include "cli/strings/attribute_value_format.h"
#include "cli/strings/string_mapper.h"
#include "common/string_utils.h"
#include "core/attributes/nimbmod_device.h"
#include "core/operation_return.h"

namespace ShowText {

std::string DisplayValue(const Common::shared_ptr<Core::Device>& device, std::string_view attributeName) {
  if (!device) return "";
  const Core::AttributeValue* value = device->FindValue(attributeName);
  if (value == nullptr) return "";
  const AttributeFormat format(attributeName);
  const std::string type =
      format.DependsOnDeviceType() ? device->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_TYPE) : std::string();
  // Every text here is this function's own, so it is cleaned in place. The
  // trim of the shown value (blanks and NULs) is made before the cleaning
  // as well, so that the NUL padding of a device text (a chassis serial
  // number taken whole) is dropped, not shown as '?'.
  std::string text = value->GetText();
  Common::TrimInPlace(text);
  Common::MakePrintable(text);
  std::string shown = format.Format(text, type);
  Common::TrimInPlace(shown);
  return shown;
}

bool PerformIfOffered(const Common::shared_ptr<Core::Device>& device, const char* name) {
  if (!device || !device->HasOperation(name)) return false;
  const Common::shared_ptr<Core::DeviceOperation> operation = device->GetOperation(name);
  return operation && device->Perform(operation).IsSuccess();
}

std::string DisplayValueOf(const std::string& attributeName, const std::string& value) {
  std::string shown = FormatAttributeValue(attributeName, Printable(value), "");
  Common::TrimInPlace(shown);
  return shown;
}

}  // namespace ShowText
