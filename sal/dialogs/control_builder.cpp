// The controls of a dialog page: one control per parameter of the device
// operation's capability tree (see SALOperationHandler::GetControls), the
// walk of every page that builds them from its tree, and the generic
// page's steps of it (kinds read from each parameter's attributes).

#include <cstdint>
#include <string>

#include "common/convertible.h"
#include "common/name_lists.h"
#include "common/string_utils.h"
#include "core/attributes/nimbmod_device.h"
#include "sal/dialogs/drive_selector_groups.h"
#include "sal/dialogs/operation_handler.h"
#include "sal/dialogs/selection_predicates.h"
#include "sal/dialogs/strip_size_text.h"
#include "sal/views/array_type_filter.h"
#include "sal/views/logical_drive_filter.h"

namespace VLKSAL {

namespace {

typedef Common::shared_ptr<Core::Capability> CapabilityPtr;

const char kAttributeName[] = "ATTR_NAME_ATTRIBUTE_NAME";
const char kRaid[] = "ATTR_NAME_RAID";
const char kParityGroups[] = "ATTR_NAME_PARITY_GROUP_COUNT";
const char kStripeSize[] = "ATTR_NAME_STRIPE_SIZE";

bool EndsWithIncrement(const std::string& name) {
  static const std::string kIncrement = "_INCREMENT";
  return name.size() >= kIncrement.size() && name.compare(name.size() - kIncrement.size(), kIncrement.size(), kIncrement) == 0;
}

// The attributes of a capability node, in name order.
Core::AttributeSource& AttributesOf(Core::Capability& node) { return static_cast<Core::AttributeSource&>(node); }

std::string DataTypeOf(const std::string& instanceType, const std::string& parameter) {
  if (instanceType == "ATTR_VALUE_INSTANCE_TYPE_STRING") {
    return Common::IsOneOf(parameter, {"ATTR_NAME_MNP_DELAY", "ATTR_NAME_SURFACE_ANALYSIS_DELAY", "ATTR_NAME_CACHE_LINE_SIZE",
                               "ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_ATTEMPTS",
                               "ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_INTERVAL",
                               "ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_EXPIRATION_TIME"})
               ? "Integer"
               : "String";
  }
  if (instanceType == "ATTR_VALUE_INSTANCE_TYPE_NUMERIC") return "Numeric";
  if (instanceType == "ATTR_VALUE_INSTANCE_TYPE_DEVICE") return "DeviceID";
  if (instanceType == "ATTR_VALUE_INSTANCE_TYPE_FILE") return "File";
  if (instanceType == "ATTR_VALUE_INSTANCE_TYPE_TIME") return "Time";
  if (instanceType == "ATTR_VALUE_INSTANCE_TYPE_LINK") return "Link";
  if (instanceType == "ATTR_VALUE_INSTANCE_TYPE_BLOCK") return "Block";
  return instanceType;
}

std::string ControlTypeOf(const std::string& dataType, const std::string& parameter, bool open, bool single) {
  if (dataType == "String") {
    if (open) {
      if (Common::IsOneOf(parameter, {"ATTR_NAME_CURRENT_PASSWORD", "ATTR_NAME_ENCRYPTION_BOOT_PASSWORD", "ATTR_NAME_OLD_PASSWORD",
                              "ATTR_NAME_ENCRYPTION_PASSWORD"}))
        return "Password";
      return parameter == "ATTR_NAME_NEW_PASSWORD" ? "SetPassword" : "TextBox";
    }
    if (!single) return "CheckBox";
    return parameter == kStripeSize ? "SelectTable" : "Radio";
  }
  if (dataType == "Numeric" || dataType == "Time") return open ? "Slider" : single ? "Radio" : "CheckBox";
  if (dataType == "DeviceID") return open ? "" : "DriveSelector";
  if (dataType == "Block") return open && single ? "SizeControl" : "";
  if (dataType == "File") return "File";
  return open ? "TextBox" : single ? "Radio" : "CheckBox";
}

// Drive selectors of these operations offer their drives without the
// interface filter.
bool WithoutInterfaceFilter(const std::string& operation) {
  return Common::IsOneOf(operation, {"OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR", "OPERATION_WRITE_HEAL_ARRAY",
                             "OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE", "OPERATION_WRITE_JOIN_ARRAY",
                             "OPERATION_WRITE_SET_ENCRYPTION_ENCODE"});
}

bool WantsAsciiText(const std::string& operation, const std::string& parameter) {
  return Common::IsOneOf(operation, {"OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_MANAGER", "OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_NAME",
                             "OPERATION_WRITE_SET_ENCRYPTION_MODE", "OPERATION_WRITE_SET_ENCRYPTION_MODE_ENABLE_ENCRYPTION",
                             "OPERATION_WRITE_SET_ENCRYPTION_RECOVERY_PARAMS"}) &&
         Common::IsOneOf(parameter,
                 {"ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION", "ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER", "ATTR_NAME_KEK_NAME"});
}

// The drive groups of a selector, chosen by the kind of its first candidate.
void FilterDriveSelector(const std::string& operation, OperationControl& control) {
  if (WithoutInterfaceFilter(operation)) {
    control.AddProperty("USE_INTERFACE_FILTER", "No");
    return;
  }
  const Common::shared_ptr<Core::Device> first =
      control.m_Values.empty() ? Common::shared_ptr<Core::Device>() : VLKSAL_PRIVATE::ResolveDevice(control.m_Values[0]);
  const std::string type = first ? first->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_TYPE) : std::string();
  if (type == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE") {
    VLKSAL_PRIVATE::BuildDriveSelectorGroups(control.m_Values, control.m_GroupAttribute, control.m_Groups);
    control.AddProperty("USE_INTERFACE_FILTER", "Yes");
  } else if (type == "ATTR_VALUE_TYPE_LOGICAL_DRIVE") {
    VLKSAL_PRIVATE::GroupByDriveType(control.m_Values, control.m_GroupAttribute, control.m_Groups);
    control.AddProperty("USE_INTERFACE_FILTER", "Yes");
  } else if (type == "ATTR_VALUE_TYPE_ARRAY") {
    VLKSAL_PRIVATE::GroupArraysByType(control.m_Values, control.m_GroupAttribute, control.m_Groups);
    control.AddProperty("USE_INTERFACE_FILTER", "Yes");
  } else {
    control.AddProperty("USE_INTERFACE_FILTER", "No");
  }
}

// A default or current mark of the value at index: joined into the one
// property of key (and of its index) with "|", or a pair of its own.
void Mark(OperationControl& control, const std::string& key, const std::string& value, int index, bool joined) {
  std::string indexKey(key);
  indexKey.append("_INDEX");
  if (joined) {
    control.AppendPropertyValue(key, value);
    control.AppendPropertyValue(indexKey, Common::ToString(index));
  } else {
    control.AddProperty(key, value);
    control.AddProperty(indexKey, Common::ToString(index));
  }
}

}  // namespace

OperationControlList SALOperationHandler::GetControls(const CapabilityPtr& capability) {
  OperationControlList controls;
  if (!capability) return controls;
  for (auto parameter = capability->Begin(); parameter != capability->End(); ++parameter) {
    if (!*parameter || !OffersParameter(**parameter)) continue;
    OperationControl control;
    ParameterReading reading;
    Core::AttributeSource& attributes = AttributesOf(**parameter);
    for (auto it = attributes.Begin(); it != attributes.End() && !reading.complete; ++it) {
      const std::string& key = it->first;
      const std::string text = it->second.GetText();
      if (key == "ATTR_NAME_MAXIMUM_VALUE") {
        control.AddProperty("MAXIMUM_VALUE", text);
      } else if (key == "ATTR_NAME_MINIMUM_VALUE") {
        control.AddProperty("MINIMUM_VALUE", text);
      } else {
        ReadParameterAttribute(*parameter, key, text, reading, control);
      }
    }
    if (reading.complete) {
      controls.push_back(control);
      continue;
    }
    BeginValues(reading, control);

    // The index counts value nodes, also those without a value.
    int index = 0;
    for (auto node = (*parameter)->Begin(); node != (*parameter)->End(); ++node, ++index) {
      if (!*node) continue;
      std::string value;
      bool named = false;
      bool isDefault = false;
      bool isCurrent = false;
      Core::AttributeSource& marks = AttributesOf(**node);
      for (auto it = marks.Begin(); it != marks.End(); ++it) {
        const std::string& key = it->first;
        const std::string text = it->second.GetText();
        const bool currentMark = key == "ATTR_NAME_CURRENT_VALUE" && text == "ATTR_VALUE_CURRENT_VALUE_TRUE";
        const bool defaultMark = key == "ATTR_NAME_DEFAULT_VALUE" && text == "ATTR_VALUE_DEFAULT_VALUE_TRUE";
        if (defaultMark) isDefault = true;
        if (defaultMark && !reading.nameAfterDefault) {
          // The default mark is the first rule that applies.
        } else if (reading.currentBeforeName && currentMark) {
          isCurrent = true;
        } else if (!reading.name.empty() && key == reading.name) {
          named = true;
          value = ValueText(reading.name, text);
        } else if (currentMark) {
          isCurrent = true;
        }
      }
      if (isDefault) Mark(control, "DEFAULT_VALUE", value, index, reading.joinsMarks);
      if (isCurrent) Mark(control, "CURRENT_VALUE", value, index, reading.joinsMarks);
      if (named || reading.keepsUnnamedValues) control.m_Values.push_back(value);
      const OperationControlList nested = GetControls(*node);
      if (!nested.empty()) control.m_ChildControls.push_back(Common::pair<std::string, OperationControlList>(value, nested));
    }

    FinishControl(reading, control);
    controls.push_back(control);
  }
  return controls;
}

SALOperationHandler::ControlBuildState& SALOperationHandler::RememberedBuild() {
  static ControlBuildState state;
  return state;
}

std::string SALOperationHandler::ValueText(const std::string& parameter, const std::string& text) {
  ControlBuildState& remembered = RememberedBuild();
  if (parameter == kRaid) remembered.raid = text;
  if (parameter == kParityGroups) remembered.parityGroups = Common::StringToNumber(text);
  // The full stripe over the array's data drives, at the level and group
  // count read last.
  if (parameter == kStripeSize)
    return VLKSAL_PRIVATE::StripSizeValueText(StripSizeArray(), remembered.raid, remembered.parityGroups, text);
  return text;
}

bool SALOperationHandler::OffersParameter(Core::Capability&) { return true; }

void SALOperationHandler::ReadParameterAttribute(const CapabilityPtr& parameter, const std::string& key,
                                                 const std::string& text, ParameterReading& reading,
                                                 OperationControl& control) {
  if (key == kAttributeName) {
    if (text == "ATTR_NAME_INTERFACE") {
      GetCapabilityControls(parameter, control);
      reading.complete = true;
    } else {
      reading.name = text;
      control.m_Name = text;
      control.m_Label = text;
    }
  } else if (key == "ATTR_NAME_INSTANCE_RANGE") {
    if (text == "ATTR_VALUE_INSTANCE_RANGE_OPEN") reading.open = true;
  } else if (key == "ATTR_NAME_CARDINALITY") {
    const bool one = text == "ATTR_VALUE_CARDINALITY_SINGLE";
    control.AddProperty("CARDINALITY", one ? "Single" : "Multiple");
    if (!one) reading.single = false;
  } else if (key == "ATTR_NAME_INSTANCE_TYPE") {
    reading.dataType = DataTypeOf(text, reading.name);
    control.AddProperty("DATA_TYPE", reading.dataType);
  } else if (key == "ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM") {
    control.AddProperty("MAXIMUM_SELECTION", text);
  } else if (key == "ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM") {
    control.AddProperty("MINIMUM_SELECTION", text);
  } else if (EndsWithIncrement(key)) {
    control.AddProperty("INCREMENT", text);
  } else if (key != "ATTR_NAME_ACTION") {
    control.AddProperty(key, text);
  }
}

void SALOperationHandler::BeginValues(ParameterReading& reading, OperationControl& control) {
  reading.controlType = ControlTypeOf(reading.dataType, reading.name, reading.open, reading.single);
  if (reading.controlType == "SelectTable") control.SetProperty("DATA_TYPE", "Integer");
  control.AddProperty("CONTROL_TYPE", reading.controlType);
}

void SALOperationHandler::FinishControl(const ParameterReading& reading, OperationControl& control) {
  if (reading.controlType == "DriveSelector") FilterDriveSelector(m_operationName, control);
  if (reading.controlType == "SetPassword") {
    control.AddProperty("ASCII_ONLY", "TRUE");
    control.AddProperty("PASSWORD_TYPE",
                        m_operationName == "OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD" ? "CONTROLLER" : "USER");
  }
  if (reading.controlType == "TextBox" && WantsAsciiText(m_operationName, reading.name))
    control.AddProperty("ASCII_ONLY", "TRUE");
}

Common::shared_ptr<Core::Device> SALOperationHandler::StripSizeArray() const {
  // A logical drive's strip: the full stripe over its array.
  return m_targetDevice ? m_targetDevice->GetParent() : Common::shared_ptr<Core::Device>();
}

void SALOperationHandler::GetCapabilityControls(const CapabilityPtr& capability, OperationControl& control) {
  control.AddProperty("CONTROL_TYPE", "DriveSelector");
  control.AddProperty("DATA_TYPE", "DeviceID");
  control.AddProperty("USE_INTERFACE_FILTER", "Yes");
  std::string name;
  if (capability) {
    bool first = true;
    for (auto set = capability->Begin(); set != capability->End(); ++set, first = false) {
      if (!*set) continue;
      for (auto parameter = (*set)->Begin(); parameter != (*set)->End(); ++parameter) {
        if (!*parameter) continue;
        if (first) {
          Core::AttributeSource& attributes = AttributesOf(**parameter);
          for (auto it = attributes.Begin(); it != attributes.End(); ++it) {
            const std::string& key = it->first;
            const std::string value = it->second.GetText();
            if (key == kAttributeName) {
              name = value;
              control.m_Name = value;
              control.m_Label = value;
            } else if (key == "ATTR_NAME_CARDINALITY") {
              control.AddProperty("CARDINALITY", value == "ATTR_VALUE_CARDINALITY_SINGLE" ? "Single" : "Multiple");
            } else if (key == "ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM") {
              control.AddProperty("MAXIMUM_SELECTION", value);
            } else if (key == "ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM") {
              control.AddProperty("MINIMUM_SELECTION", value);
            } else if (EndsWithIncrement(key)) {
              control.AddProperty("INCREMENT", value);
            }
          }
        }
        for (auto node = (*parameter)->Begin(); node != (*parameter)->End(); ++node) {
          if (!*node) continue;
          std::string value;
          bool isDefault = false;
          Core::AttributeSource& marks = AttributesOf(**node);
          for (auto it = marks.Begin(); it != marks.End(); ++it) {
            if (it->first == "ATTR_NAME_DEFAULT_VALUE" && it->second.GetText() == "ATTR_VALUE_DEFAULT_VALUE_TRUE")
              isDefault = true;
            if (it->first == name) value = it->second.GetText();
          }
          if (isDefault) control.AddProperty("DEFAULT_VALUE", value);
          control.m_Values.push_back(value);
        }
      }
    }
  }
  VLKSAL_PRIVATE::BuildDriveSelectorGroups(control.m_Values, control.m_GroupAttribute, control.m_Groups);
}

std::string SALOperationHandler::GetCapabilityAttribute(const Common::shared_ptr<Core::AttributeSource>& object,
                                                       const std::string& name) {
  if (!object) return std::string();
  const Core::AttributeSource& attributes = *object;
  for (auto it = attributes.Begin(); it != attributes.End(); ++it) {
    const std::string& key = it->first;
    if (key == name) return it->second.GetText();
  }
  return std::string();
}

}  // namespace VLKSAL
