// The controls of the create-logical-drive dialog: a fixed control kind per
// known parameter, no control for the parameters the dialog never offers,
// strip sizes shown as half the strip and the full stripe it gives the
// array; and the touches on the built page (the overprovisioning choice
// preset, the encryption password's label).

#include <string>

#include "sal/dialogs/adjustment_families.h"
#include "sal/dialogs/operation_handler_classes.h"

namespace VLKSAL {

namespace {

typedef Common::shared_ptr<Core::Capability> CapabilityPtr;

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

}  // namespace

bool SALCreateLogicalDriveHandler::OffersParameter(Core::Capability& parameter) { return !IsSkipped(parameter); }

void SALCreateLogicalDriveHandler::ReadParameterAttribute(const CapabilityPtr&, const std::string& key,
                                                          const std::string& text, ParameterReading& reading,
                                                          OperationControl& control) {
  if (key != "ATTR_NAME_ATTRIBUTE_NAME") return;
  reading.name = text;
  control.m_Name = text;
  control.m_Label = text;
  AddKind(text, control);
}

void SALCreateLogicalDriveHandler::BeginValues(ParameterReading& reading, OperationControl&) {
  reading.joinsMarks = false;
  reading.keepsUnnamedValues = false;
  reading.currentBeforeName = true;
  reading.nameAfterDefault = true;
}

void SALCreateLogicalDriveHandler::FinishControl(const ParameterReading&, OperationControl&) {}

// The dialog's target is the array the new logical drive goes on.
Common::shared_ptr<Core::Device> SALCreateLogicalDriveHandler::StripSizeArray() const { return m_targetDevice; }

SALOperationHandler::ControlBuildState& SALCreateLogicalDriveHandler::RememberedBuild() {
  static ControlBuildState state;
  return state;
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
