// The identification dialog's questions: which kind of a controller's or
// an array's drives to light and for how long; on a controller whose LEDs
// are lit now, first whether to light others or switch them off (off
// being the default).

#include <string>

#include "common/string_utils.h"
#include "sal/dialogs/operation_handler_classes.h"
#include "sal/dialogs/selection_predicates.h"

namespace VLKSAL {

namespace {

const char kType[] = "ATTR_NAME_TYPE";
const char kController[] = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";
const char kLeds[] = "ATTR_NAME_CONTROL_IDENTIFICATION_LEDS";
const char kLedsOn[] = "ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_ON";
const char kLedsOff[] = "ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_OFF";
const char kSet[] = "ATTR_NAME_CONTROL_IDENTIFICATION_LEDS_SET";
const char kDuration[] = "ATTR_NAME_CONTROL_IDENTIFICATION_LEDS_DURATION";

struct KindRow {
  unsigned int bit;
  const char* value;
};
// The drive kinds in the order they are offered.
const KindRow kKinds[] = {
    {2, "ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_SET_DATA"},
    {4, "ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_SET_SPARE"},
    {8, "ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_SET_TRANSIENT"},
    {1, "ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_SET_UNASSIGNED"},
};

const char* const kDurations[] = {
    "ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_DURATION_DEFAULT",
    "ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_DURATION_TERMINATE",
    "ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_DURATION_TIME1",
    "ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_DURATION_TIME4",
    "ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_DURATION_TIME24",
};

void AddDefault(OperationControl& control, const std::string& value, unsigned int index) {
  const std::string position = std::to_string(index);
  control.AppendPropertyValue("DEFAULT_VALUE", value);
  control.AppendPropertyValue("DEFAULT_VALUE_INDEX", position);
  control.AppendPropertyValue("CURRENT_VALUE", value);
  control.AppendPropertyValue("CURRENT_VALUE_INDEX", position);
}

OperationControl RadioControl(const char* name) {
  OperationControl control;
  control.m_Name = name;
  control.m_Label = name;
  control.AddProperty("DATA_TYPE", "String");
  control.AddProperty("CONTROL_TYPE", "Radio");
  return control;
}

// The drive set, for a controller or an array: the one kind present
// alone, else "all" first and then every kind present.
OperationControl DriveSetControl(const Common::shared_ptr<Core::Device>& device) {
  OperationControl control = RadioControl(kSet);
  const unsigned int mask = VLKSAL_PRIVATE::GetDriveRoleMask(device);
  if (mask != 1 && mask != 2 && mask != 4 && mask != 8) control.m_Values.push_back("ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_SET_ALL");
  for (const KindRow& kind : kKinds) {
    if ((mask & kind.bit) != 0) control.m_Values.push_back(kind.value);
  }
  AddDefault(control, control.m_Values[0], 0);
  return control;
}

// Whether the controller reports drives identifying now.
bool LedsLit(const Common::shared_ptr<Core::Device>& device) {
  const char kLedInfo[] = "OPERATION_READ_DEVICE_LED_INFO";
  const char kIdentifying[] = "ATTR_NAME_NUM_DEVICES_IDENTIFYING";
  if (!device || !device->HasAttributeAndIs(kType, kController) || !device->HasOperation(kLedInfo)) return false;
  const Core::OperationReturn result = device->Perform(device->GetOperation(kLedInfo));
  return result.HasAttribute(kIdentifying) && Common::StringToNumber(result.GetValueFor(kIdentifying)) != 0;
}

}  // namespace

OperationControlList SALBlinkDeviceHandler::GetControls(const Common::shared_ptr<Core::Capability>&) {
  OperationControlList controls;
  if (!LedsLit(m_targetDevice)) {
    AddLedSelectionControls(controls);
    return controls;
  }
  OperationControl state = RadioControl(kLeds);
  state.m_Values.push_back(kLedsOn);
  OperationControlList selection;
  AddLedSelectionControls(selection);
  state.m_ChildControls.push_back(Common::pair<std::string, OperationControlList>(kLedsOn, selection));
  state.m_Values.push_back(kLedsOff);
  AddDefault(state, kLedsOff, 1);
  controls.push_back(state);
  return controls;
}

void SALBlinkDeviceHandler::AddLedSelectionControls(OperationControlList& controls) {
  const std::string type = m_targetDevice ? m_targetDevice->GetValueFor(kType) : std::string();
  if (type == kController || type == "ATTR_VALUE_TYPE_ARRAY") controls.push_back(DriveSetControl(m_targetDevice));
  OperationControl duration = RadioControl(kDuration);
  for (const char* value : kDurations) duration.m_Values.push_back(value);
  AddDefault(duration, kDurations[0], 0);
  controls.push_back(duration);
}

}  // namespace VLKSAL
