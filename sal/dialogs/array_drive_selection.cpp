// The first page of the create-array dialogs: one drive selector listing
// the candidate drives of every drive interface the controller offers.
//
// The capability tree holds, below its root, the interface parameter; below
// it one value per interface (the default one marked); below each interface
// the parameter of its drives with the selection bounds; below that one
// value per candidate drive.

#include <string>

#include "sal/dialogs/drive_selector_groups.h"
#include "sal/dialogs/operation_handler_classes.h"

namespace VLKSAL {

namespace {

Core::AttributeSource& AttributesOf(Core::Capability& node) { return static_cast<Core::AttributeSource&>(node); }

}  // namespace

OperationControlList SALCreateArrayOperationHandler::GetControls(const Common::shared_ptr<Core::Capability>& capability) {
  OperationControlList controls;
  if (!capability) return controls;
  const char* name = m_operationName == "OPERATION_WRITE_CREATE_ARRAY_AND_RAID0" ? "STR_MSG_SEL_PDRIVES_FOR_ARRAY_AND_RAID0"
                                                                                 : "STR_MSG_SEL_PDRIVES_FOR_ARRAY";
  OperationControl control;
  control.m_Name = name;
  control.m_Label = name;
  control.AddProperty("CONTROL_TYPE", "DriveSelector");
  control.AddProperty("DATA_TYPE", "DeviceID");
  control.AddProperty("CARDINALITY", "Multiple");
  control.AddProperty("USE_INTERFACE_FILTER", "Yes");
  control.AddProperty("INCREMENT", "1");

  for (auto parameter = capability->Begin(); parameter != capability->End(); ++parameter) {
    if (!*parameter) continue;
    // The bounds come from the first drive parameter that carries one.
    bool maximumTaken = false;
    bool minimumTaken = false;
    for (auto interface = (*parameter)->Begin(); interface != (*parameter)->End(); ++interface) {
      if (!*interface) continue;
      bool isDefault = false;
      std::string value;
      Core::AttributeSource& marks = AttributesOf(**interface);
      for (auto it = marks.Begin(); it != marks.End(); ++it) {
        if (it->first == "ATTR_NAME_DEFAULT_VALUE" && it->second.GetText() == "ATTR_VALUE_DEFAULT_VALUE_TRUE") {
          isDefault = true;
        } else if (it->first == "ATTR_NAME_INTERFACE") {
          value = it->second.GetText();
        }
      }
      if (isDefault) control.AddProperty("DEFAULT_VALUE", value);
      for (auto drives = (*interface)->Begin(); drives != (*interface)->End(); ++drives) {
        if (!*drives) continue;
        if (!maximumTaken && !minimumTaken) {
          Core::AttributeSource& bounds = AttributesOf(**drives);
          for (auto it = bounds.Begin(); it != bounds.End(); ++it) {
            if (it->first == "ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM" && !maximumTaken) {
              control.AddProperty("MAXIMUM_SELECTION", it->second.GetText());
              maximumTaken = true;
            } else if (it->first == "ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM" && !minimumTaken) {
              control.AddProperty("MINIMUM_SELECTION", it->second.GetText());
              minimumTaken = true;
            }
          }
        }
        for (auto drive = (*drives)->Begin(); drive != (*drives)->End(); ++drive) {
          if (*drive && (*drive)->HasAttribute("ATTR_NAME_UNIQUE_ID"))
            control.m_Values.push_back((*drive)->GetValueFor("ATTR_NAME_UNIQUE_ID"));
        }
      }
    }
    // The groups of all the values gathered so far, added to those the
    // control carries from an earlier parameter (the controller's trees
    // have one parameter below the root).
    VLKSAL_PRIVATE::BuildDriveSelectorGroups(control.m_Values, control.m_GroupAttribute, control.m_Groups);
    controls.push_back(control);
  }
  return controls;
}

}  // namespace VLKSAL
