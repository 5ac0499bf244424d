// The control of the replace-array dialog's handler: one drive selector of
// the drives the operation offers, grouped by interface. The offered
// drives stand under the first spare-rebuild value when the operation
// nests them there, else directly under the operation.

#include <string>

#include "core/capability.h"
#include "sal/dialogs/drive_selector_groups.h"
#include "sal/dialogs/operation_handler_classes.h"

namespace VLKSAL {

namespace {

typedef Common::shared_ptr<Core::Capability> CapabilityPtr;

Core::AttributeSource& AttributesOf(Core::Capability& node) { return static_cast<Core::AttributeSource&>(node); }

// The node whose children are the drive parameters; none when the
// spare-rebuild parameter offers no value.
CapabilityPtr WalkRoot(const CapabilityPtr& root) {
  for (auto it = root->Begin(); it != root->End(); ++it) {
    if (!*it || AttributesOf(**it).GetValueFor("ATTR_NAME_ATTRIBUTE_NAME") != "ATTR_NAME_SPARE_REBUILD_MODE") continue;
    return (*it)->Begin() == (*it)->End() ? CapabilityPtr() : *(*it)->Begin();
  }
  return root;
}

OperationControl DriveSelector(Core::Capability& parameter) {
  OperationControl control;
  control.m_Name = "STR_MSG_SEL_SPARES";
  control.m_Label = "STR_MSG_SEL_SPARES";
  control.AddProperty("CONTROL_TYPE", "DriveSelector");
  control.AddProperty("DATA_TYPE", "DeviceID");
  control.AddProperty("CARDINALITY", "Multiple");
  control.AddProperty("USE_INTERFACE_FILTER", "Yes");
  Core::AttributeSource& attributes = AttributesOf(parameter);
  // The limits as the capability states them, the maximum first.
  for (const char* limit : {"MAXIMUM", "MINIMUM"}) {
    const std::string name = std::string("ATTR_NAME_CARDINALITY_MULTIPLE_") + limit;
    if (attributes.HasAttribute(name)) control.AddProperty(std::string(limit) + "_SELECTION", attributes.GetValueFor(name));
  }
  const std::string name = attributes.GetValueFor("ATTR_NAME_ATTRIBUTE_NAME");
  int index = 0;
  for (auto it = parameter.Begin(); it != parameter.End(); ++it, ++index) {
    if (!*it) continue;
    Core::AttributeSource& value = AttributesOf(**it);
    const std::string text = name.empty() ? std::string() : value.GetValueFor(name);
    if (value.HasAttributeAndIs("ATTR_NAME_DEFAULT_VALUE", "ATTR_VALUE_DEFAULT_VALUE_TRUE")) {
      control.AppendPropertyValue("DEFAULT_VALUE", text);
      control.AppendPropertyValue("DEFAULT_VALUE_INDEX", std::to_string(index));
    }
    if (value.HasAttributeAndIs("ATTR_NAME_CURRENT_VALUE", "ATTR_VALUE_CURRENT_VALUE_TRUE")) {
      control.AppendPropertyValue("CURRENT_VALUE", text);
      control.AppendPropertyValue("CURRENT_VALUE_INDEX", std::to_string(index));
    }
    control.m_Values.push_back(text);
  }
  VLKSAL_PRIVATE::BuildDriveSelectorGroups(control.m_Values, control.m_GroupAttribute, control.m_Groups);
  return control;
}

}  // namespace

// One selector per drive parameter below the walk root, each of its own
// parameter's limits and drives (the operation offers one).
OperationControlList SALReplaceArrayOperationHandler::GetControls(const CapabilityPtr& capability) {
  OperationControlList controls;
  const CapabilityPtr walkRoot = capability ? WalkRoot(capability) : CapabilityPtr();
  if (!walkRoot) return controls;
  for (auto it = walkRoot->Begin(); it != walkRoot->End(); ++it) {
    if (*it) controls.push_back(DriveSelector(**it));
  }
  return controls;
}

}  // namespace VLKSAL
