// The controller's entry in the report's controller list, and the names of
// the devices that an attribute value refers to.
//
// A device reference is an attribute value holding a map of attribute
// names to values instead of a plain text; it refers to the first device
// at or below the owning controller that has every one of those attributes
// with exactly those texts.

#ifndef QMVLK_REPORT_PRESENTER_DEVICE_REFERENCES_H_
#define QMVLK_REPORT_PRESENTER_DEVICE_REFERENCES_H_

#include <string>

#include "common/map.h"
#include "core/attribute_value.h"
#include "report/presenter/device_report_names.h"

namespace VLKSDL_PRIVATE {

typedef Common::map<std::string, Core::AttributeValue> DeviceReference;

// The controller's name, slot text and slot key for the report's list of
// controllers ("Corvex C400i in Slot 2", "Slot 2", "2"). Unlike its report
// name, nothing is made up without a marketing name and a slot: the name
// and key are then empty and the slot text is "Unknown".
void GetControllerReportName(ReportDevice controller, bool& embedded, std::string& slotKey, std::string& slotText,
                             std::string& name);

// An array controller or a host bus adapter (not a failed controller).
bool IsControllerDevice(ReportDevice device);
// The nearest controller or host bus adapter at or above the device, or the
// device itself when there is none.
ReportDevice GetOwningController(ReportDevice device);

// The report name of the device the reference names, searched from the
// owning controller of seenFrom down; empty when nothing (or only the
// module root) matches, or seenFrom is empty. An empty reference names the
// owning controller itself.
std::string GetReportDeviceNameById(const DeviceReference& reference, ReportDevice seenFrom);

}  // namespace VLKSDL_PRIVATE

#endif  // QMVLK_REPORT_PRESENTER_DEVICE_REFERENCES_H_
