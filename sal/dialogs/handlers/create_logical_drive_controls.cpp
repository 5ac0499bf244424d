// The controls of the create-logical-drive dialog: a fixed control kind per
// known parameter, no control for the parameters the dialog never offers,
// strip sizes shown as half the strip and the full stripe it gives the
// array; and the touches on the built page (the overprovisioning choice
// preset, the encryption password's label).

#include <cstdint>
#include <string>

#include "common/convertible.h"
#include "common/string_utils.h"
#include "sal/dialogs/handlers/adjustment_families.h"
#include "sal/dialogs/handlers/selection_predicates.h"
#include "sal/dialogs/handlers/strip_size_text.h"
#include "sal/dialogs/operation_handler_classes.h"

namespace VLKSAL {

namespace {

typedef Common::shared_ptr<Core::Capability> CapabilityPtr;

const char kRaid[] = "ATTR_NAME_RAID";
const char kParityGroups[] = "ATTR_NAME_PARITY_GROUP_COUNT";
const char kStripeSize[] = "ATTR_NAME_STRIPE_SIZE";

// Parameters the dialog never offers: no control for them or below them.
const char* const kSkipped[] = {
    "ATTR_NAME_AUTO_REENUMERATE", "ATTR_NAME_VOLUME_VISIBLE", "ATTR_NAME_VOLUMES_TO_CREATE",
    "ATTR_NAME_LOGICAL_DRIVE_NAME", "ATTR_NAME_USEABLE_BLOCKS_MODIFIER",
};

struct ControlKind {
  const char* parameter;
  const char* control;
  const char* data;
};
const ControlKind kKinds[] = {
    {"ATTR_NAME_RAID", "Radio", "String"},
    {"ATTR_NAME_ARRAY_ACCELERATOR", "Toggle", "String"},
    {"ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR", "Radio", "String"},
    {"ATTR_NAME_STRIPE_SIZE", "SelectTable", "Integer"},
    {"ATTR_NAME_SECTORS", "Radio", "Integer"},
    {"ATTR_NAME_PARITY_GROUP_COUNT", "Dropdown", "Integer"},
    {"ATTR_NAME_PARITY_INITIALIZATION_METHOD", "Radio", "String"},
    {"ATTR_NAME_USEABLE_BLOCKS", "SizeControl", "Integer"},
    {"ATTR_NAME_ENCRYPTION_CREATE_PLAINTEXT_VOLUME", "Radio", "String"},
    {"ATTR_NAME_ENCRYPTION_MYROLE", "Radio", "String"},
    {"ATTR_NAME_ENCRYPTION_PASSWORD", "Password", "String"},
    {"ATTR_NAME_OVERPROVISIONING_OPTIMIZATION_ENABLED", "Radio", "String"},
};

bool IsSkipped(Core::Capability& parameter) {
  for (const char* name : kSkipped) {
    if (parameter.HasAttributeAndIs("ATTR_NAME_ATTRIBUTE_NAME", name)) return true;
  }
  return false;
}

void AddKind(const std::string& parameter, OperationControl& control) {
  for (const ControlKind& kind : kKinds) {
    if (parameter != kind.parameter) continue;
    control.AddProperty("CONTROL_TYPE", kind.control);
    control.AddProperty("DATA_TYPE", kind.data);
    control.AddProperty("CARDINALITY", "Single");
    return;
  }
}

Core::AttributeSource& AttributesOf(Core::Capability& node) { return static_cast<Core::AttributeSource&>(node); }

}  // namespace

OperationControlList SALCreateLogicalDriveHandler::GetControls(const CapabilityPtr& capability) {
  // Only the outermost call starts the remembered level afresh; the nested
  // calls of its values share it.
  struct Depth {
    explicit Depth(BuildState& state) : m_state(state) {
      if (m_state.depth++ == 0) {
        m_state.raid.clear();
        m_state.parityGroups = 1;
      }
    }
    ~Depth() { --m_state.depth; }
    BuildState& m_state;
  } depth(m_build);

  OperationControlList controls;
  if (!capability) return controls;
  for (auto parameter = capability->Begin(); parameter != capability->End(); ++parameter) {
    if (!*parameter || IsSkipped(**parameter)) continue;
    OperationControl control;
    std::string name;
    Core::AttributeSource& attributes = AttributesOf(**parameter);
    for (auto it = attributes.Begin(); it != attributes.End(); ++it) {
      const std::string text = it->second.GetText();
      if (it->first == "ATTR_NAME_ATTRIBUTE_NAME") {
        name = text;
        control.m_Name = text;
        control.m_Label = text;
        AddKind(name, control);
      } else if (it->first == "ATTR_NAME_MAXIMUM_VALUE") {
        control.AddProperty("MAXIMUM_VALUE", text);
      } else if (it->first == "ATTR_NAME_MINIMUM_VALUE") {
        control.AddProperty("MINIMUM_VALUE", text);
      }
    }

    // The index counts value nodes, also those without a value.
    int index = 0;
    for (auto node = (*parameter)->Begin(); node != (*parameter)->End(); ++node, ++index) {
      if (!*node) continue;
      std::string value;
      bool isDefault = false;
      bool isCurrent = false;
      Core::AttributeSource& marks = AttributesOf(**node);
      for (auto it = marks.Begin(); it != marks.End(); ++it) {
        const std::string text = it->second.GetText();
        if (it->first == "ATTR_NAME_DEFAULT_VALUE" && text == "ATTR_VALUE_DEFAULT_VALUE_TRUE") {
          isDefault = true;
        } else if (it->first == "ATTR_NAME_CURRENT_VALUE" && text == "ATTR_VALUE_CURRENT_VALUE_TRUE") {
          isCurrent = true;
        } else if (!name.empty() && it->first == name) {
          value = text;
          if (name == kRaid) m_build.raid = value;
          if (name == kParityGroups) m_build.parityGroups = Common::StringToNumber(value);
          // The full stripe over the array's own data drives, at the level
          // and group count read last.
          if (name == kStripeSize)
            value = VLKSAL_PRIVATE::StripSizeValueText(m_targetDevice, m_build.raid, m_build.parityGroups, text);
          control.m_Values.push_back(value);
        }
      }
      if (isDefault) {
        control.AddProperty("DEFAULT_VALUE", value);
        control.AddProperty("DEFAULT_VALUE_INDEX", Common::ToString(index));
      }
      if (isCurrent) {
        control.AddProperty("CURRENT_VALUE", value);
        control.AddProperty("CURRENT_VALUE_INDEX", Common::ToString(index));
      }
      const OperationControlList nested = GetControls(*node);
      if (!nested.empty()) control.m_ChildControls.push_back(Common::pair<std::string, OperationControlList>(value, nested));
    }
    controls.push_back(control);
  }
  return controls;
}

}  // namespace VLKSAL

namespace VLKSAL_PRIVATE {

void CreateLogicalDriveAdjustments(const std::string&, VLKSAL::OperationPage& page,
                                   const Common::shared_ptr<Core::Device>&) {
  for (auto it = page.m_Controls.begin(); it != page.m_Controls.end(); ++it) {
    if (it->m_Name != "ATTR_NAME_OVERPROVISIONING_OPTIMIZATION_ENABLED") continue;
    // The client presets the optimisation on when the controller reports
    // the second choice as the current one.
    if (it->GetProperty("CURRENT_VALUE_INDEX") == "1") {
      it->SetProperty("CURRENT_VALUE", "ATTR_VALUE_OVERPROVISIONING_OPTIMIZATION_ENABLED_TRUE");
      it->SetProperty("DEFAULT_VALUE", "ATTR_VALUE_OVERPROVISIONING_OPTIMIZATION_ENABLED_TRUE");
      it->SetProperty("CURRENT_VALUE_INDEX", "0");
      it->SetProperty("DEFAULT_VALUE_INDEX", "0");
    }
    break;
  }
  for (auto it = page.m_Controls.begin(); it != page.m_Controls.end(); ++it) {
    if (it->m_Name != "ATTR_NAME_ENCRYPTION_CREATE_PLAINTEXT_VOLUME") continue;
    for (auto group = it->m_ChildControls.begin(); group != it->m_ChildControls.end(); ++group) {
      if (group->first != "ATTR_VALUE_ENCRYPTION_CREATE_PLAINTEXT_VOLUME_TRUE" || group->second.empty()) continue;
      VLKSAL::OperationControl& first = group->second[0];
      if (first.m_Label == "ATTR_NAME_ENCRYPTION_PASSWORD") first.m_Label = "STR_CRYPTO_PASSWORD";
      break;
    }
    break;
  }
}

}  // namespace VLKSAL_PRIVATE
