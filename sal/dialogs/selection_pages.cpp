#include "sal/dialogs/selection_pages.h"

#include "core/attributes/nimbmod_device.h"
#include "sal/dialogs/dialog_entry_points.h"
#include "sal/sal_globals.h"

namespace VLKSAL_PRIVATE {

const char kSelectedDrivesAnswer[] = "STR_MSG_SEL_PDRIVES_FOR_ARRAY";

namespace {

const char kCreateArray[] = "OPERATION_WRITE_CREATE_ARRAY";
const char kBlink[] = "OPERATION_WRITE_DEVICE_BLINK";
const char kEraseDrives[] = "OPERATION_WRITE_ERASE_DRIVES";

// Whether the selection is one the operation can act on. An empty
// selection never is; which drives each operation accepts is decided by
// the selection's availability tests, which take their place here.
bool SelectionOffers(const std::string&) { return !SALGlobals.m_selectedDeviceIds.empty(); }

std::string JoinedSelection() {
  std::string joined;
  const Common::vector<std::string>& selected = SALGlobals.m_selectedDeviceIds;
  for (auto it = selected.begin(); it != selected.end(); ++it) {
    if (it != selected.begin()) joined.append("|");
    joined.append(*it);
  }
  return joined;
}

// Hands the selected drives to the dialog of operationName on the master
// device; the current page is the plain page the client's next answers
// go to.
VLKSAL::OperationPagePtr SubmitSelectedDrives(const std::string& operationName, const VLKSAL::OperationPagePtr& page) {
  VLKSAL::AnswerList answers;
  answers.push_back(VLKSAL::Answer(kSelectedDrivesAnswer, JoinedSelection()));
  SALGlobals.m_operationTexts.clear();
  const DevicePtr& master = SALGlobals.m_deviceManager.GetMasterDevice();
  const std::string masterId =
      master ? master->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID) : std::string();
  CurrentPage() = page;
  SALGlobals.m_operationTexts.push_back(masterId);
  return SubmitAnswers(operationName, answers, "");
}

}  // namespace

VLKSAL::OperationPagePtr BuildCreateArrayPage(const std::string& operationName) {
  VLKSAL::OperationPagePtr page(new VLKSAL::OperationPage(operationName));
  if (!SelectionOffers(operationName)) return page;
  if (operationName == kCreateArray) return SubmitSelectedDrives(operationName, page);
  if (operationName == kEraseDrives) {
    // The answers come back to the groups of the erase page the client
    // was handed: the current page is a copy of it, so that each group's
    // pattern reaches the very drives the client saw in it (a plain page
    // would hold no group, and nothing would be erased).
    const VLKSAL::OperationPagePtr erase = SubmitSelectedDrives(operationName, page);
    if (erase && erase->m_Operation == kEraseDrives) CurrentPage() = VLKSAL::OperationPagePtr(new VLKSAL::OperationPage(*erase));
    return erase;
  }
  if (operationName == kBlink) {
    SALGlobals.m_operationTexts = SALGlobals.m_selectedDeviceIds;
    return SetCurrentOperation(kBlink);
  }
  return page;
}

}  // namespace VLKSAL_PRIVATE
