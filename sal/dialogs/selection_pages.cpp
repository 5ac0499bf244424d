#include "sal/dialogs/selection_pages.h"

#include <cstdint>

#include "core/attributes/nimbmod_device.h"
#include "sal/dialogs/dialog_entry_points.h"
#include "sal/dialogs/shown_devices.h"
#include "sal/sal_globals.h"
#include "sal/views/drive_selection_availability.h"

namespace VLKSAL_PRIVATE {

const char kSelectedDrivesAnswer[] = "STR_MSG_SEL_PDRIVES_FOR_ARRAY";

namespace {

const char kCreateArray[] = "OPERATION_WRITE_CREATE_ARRAY";
const char kBlink[] = "OPERATION_WRITE_DEVICE_BLINK";
const char kEraseDrives[] = "OPERATION_WRITE_ERASE_DRIVES";

// Hands the selected drives to the dialog of operationName on the master
// device, as the answer to its drive question; the current page is the
// plain page the client's next answers go to.
VLKSAL::OperationPagePtr SubmitSelectedDrives(const std::string& operationName, const VLKSAL::OperationPagePtr& page) {
  VLKSAL::AnswerList answers;
  answers.push_back(SelectedDrivesAnswer());
  SALGlobals.m_operationTexts.clear();
  const DevicePtr& master = SALGlobals.m_deviceManager.GetMasterDevice();
  const std::string masterId =
      master ? master->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID) : std::string();
  ReplaceCurrentPage(page);
  SALGlobals.m_operationTexts.push_back(masterId);
  // The page shows the selected drives on their controller.
  Common::vector<std::string> shown = SALGlobals.m_selectedDeviceIds;
  shown.push_back(masterId);
  RememberShownDevices(shown);
  return SubmitAnswers(operationName, answers, "");
}

}  // namespace

VLKSAL::Answer SelectedDrivesAnswer() {
  std::string joined;
  const Common::vector<std::string>& selected = SALGlobals.m_selectedDeviceIds;
  for (auto it = selected.begin(); it != selected.end(); ++it) {
    if (it != selected.begin()) joined.append("|");
    joined.append(*it);
  }
  return VLKSAL::Answer(kSelectedDrivesAnswer, joined);
}

VLKSAL::OperationPagePtr BuildCreateArrayPage(const std::string& operationName) {
  VLKSAL::OperationPagePtr page(new VLKSAL::OperationPage(operationName));
  std::int32_t reason = 0;
  if (operationName == kCreateArray && IsCreateArrayAvailable(reason)) {
    // The drives are checked as the page's own answer is: risky ones ask
    // first on the plain page, which stays current for the confirmation.
    // Once the array is made, the client's next answers are those of its
    // first logical drive, so that page becomes the current one: with the
    // plain page left current, the logical drive page's own answers (RAID 5,
    // stripe 256, ...) went to the array creation and were refused with
    // STR_ERROR_OPERATION_NO_LONGER_SUPPORTED, so no logical drive could be
    // made on the new array and the controller dropped it.
    const VLKSAL::OperationPagePtr next = SubmitSelectedDrives(operationName, page);
    if (next && next != CurrentPage() && next->m_Operation != operationName) {
      ReplaceCurrentPage(next);
    }
    return next;
  }
  if (operationName == kEraseDrives && IsEraseDrivesAvailable()) {
    // The answers come back to the groups of the erase page the client
    // was handed: the current page is a copy of it, so that each group's
    // pattern reaches the very drives the client saw in it. With the plain
    // page current, the answer STR_SEL_ERASE_TYPE_GROUP0=<pattern> for the
    // two drives found no group on it: nothing was erased and the page came
    // back with no result and no error.
    const VLKSAL::OperationPagePtr erase = SubmitSelectedDrives(operationName, page);
    if (erase && erase->m_Operation == kEraseDrives) {
      ReplaceCurrentPage(VLKSAL::OperationPagePtr(new VLKSAL::OperationPage(*erase)));
      // A reload opens this dialog again: without the name, a reload
      // right after this start opened the page of the name left before it
      // (an empty page when none was), and the erase dialog was gone.
      SALGlobals.m_currentOperationName = operationName;
    }
    return erase;
  }
  if (operationName == kBlink && IsDeviceBlinkAvailable()) {
    SALGlobals.m_operationTexts = SALGlobals.m_selectedDeviceIds;
    return SetCurrentOperation(kBlink);
  }
  return page;
}

}  // namespace VLKSAL_PRIVATE
