#include "sal/dialogs/dialog_entry_points.h"

#include "common/name_lists.h"
#include "core/attributes/nimbmod_device.h"
#include "sal/dialogs/delete_selected_arrays.h"
#include "sal/dialogs/dialog_session.h"
#include "sal/dialogs/secret_answers.h"
#include "sal/dialogs/selection_pages.h"
#include "sal/dialogs/shown_devices.h"
#include "sal/dialogs/shown_settings.h"
#include "sal/sal_globals.h"
#include "sal/views/drive_selection_summary.h"

namespace VLKSAL_PRIVATE {

namespace {

const char* const kWizardOperations[] = {
    "OPERATION_WRITE_CREATE_ARRAY", "OPERATION_WRITE_CREATE_CACHING_ARRAY", "OPERATION_WRITE_CREATE_LOGICAL_DRIVE",
    "OPERATION_WRITE_MANAGE_SPARE_DRIVE", "OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE",
};
const char* const kWizardSteps[] = {
    "OPERATION_WRITE_CREATE_LOGICAL_DRIVE", "OPERATION_WRITE_MANAGE_SPARE_DRIVE",
    "OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE",
};
const char kClearConfiguration[] = "OPERATION_WRITE_CLEAR_CONFIGURATION";
const char* const kHbaModeEnabling[] = {
    "OPERATION_WRITE_ENABLE_CORVEX_CANCEL", "OPERATION_WRITE_ENABLE_HBA", "OPERATION_WRITE_ENABLE_HBA_RAID",
    "OPERATION_WRITE_ENABLE_RAID_CANCEL",
};
const char* const kHbaModeDisabling[] = {
    "OPERATION_WRITE_ENABLE_CORVEX", "OPERATION_WRITE_ENABLE_HBA_CANCEL", "OPERATION_WRITE_ENABLE_HBA_RAID_CANCEL",
    "OPERATION_WRITE_ENABLE_RAID",
};

VLKSAL::OperationPagePtr ErrorPage(const std::string& operation, const Common::vector<std::string>& texts) {
  VLKSAL::OperationPagePtr page(new VLKSAL::OperationPage(operation));
  page->m_Messages.push_back(VLKSAL::OperationMessage("ERROR", texts));
  page->m_Buttons.push_back(VLKSAL::OperationButton("Dismiss", "", "STR_DISMISS", true));
  page->m_Result = "ExecutedWithError";
  page->FillAllSALTypes();
  return page;
}
VLKSAL::OperationPagePtr ErrorPage(const std::string& operation, const char* text) {
  Common::vector<std::string> texts;
  texts.push_back(text);
  return ErrorPage(operation, texts);
}

// The mode an HBA-mode switch asks for, in the answer the device operation
// reads; added when the page sent none. Not simply the first answer: with
// no answer at all the mode would go under an empty name, and with another
// setting first ("ATTR_NAME_OTHER", then "ATTR_NAME_HBA_MODE") that setting
// would be written with the mode; either way the operation, finding no mode
// of its own, writes nothing and reports success.
void SetHbaModeAnswer(VLKSAL::AnswerList& answers, const char* mode) {
  const char kName[] = "ATTR_NAME_HBA_MODE";
  for (auto it = answers.begin(); it != answers.end(); ++it) {
    if (it->first == kName) {
      it->second = mode;
      return;
    }
  }
  answers.push_back(VLKSAL::Answer(kName, mode));
}

// Whether the current page has a "ConfirmExecute" button naming operation.
bool CurrentPageConfirms(const std::string& operation) {
  const VLKSAL::OperationPagePtr& page = CurrentPage();
  if (!page || operation.empty()) return false;
  for (auto it = page->m_Buttons.begin(); it != page->m_Buttons.end(); ++it) {
    if (it->m_Action == "ConfirmExecute" && it->m_Operation == operation) return true;
  }
  return false;
}

}  // namespace

VLKSAL::OperationPagePtr& CurrentPage() { return CurrentDialogSession().currentPage; }

void ReplaceCurrentPage(const VLKSAL::OperationPagePtr& page) {
  VLKSAL::OperationPagePtr& current = CurrentPage();
  // The answers kept on the page that goes are overwritten first.
  if (current && current != page) WipeAnswers(current->m_SubmittedValues);
  current = page;
}

void ClearCurrentPage() {
  ReplaceCurrentPage(VLKSAL::OperationPagePtr());
  ForgetShownDevices();
  RememberShownSettings(std::string(), VLKSAL::OperationPagePtr());
  RememberShownConfiguration(Common::shared_ptr<Core::Device>());
}

namespace {

// The views read the open page's name through this (the drive-selection
// summary shows why no array can be made only beside some dialogs).
bool ReadOpenPageName(std::string& name) {
  const VLKSAL::OperationPagePtr& page = CurrentPage();
  if (!page) return false;
  name = page->m_Operation;
  return true;
}

[[maybe_unused]] const bool kOpenPageReaderInstalled = (SetOpenDialogPageReader(&ReadOpenPageName), true);

}  // namespace

bool SetOperationTargets(const std::string& operationName) {
  SALGlobals.m_currentOperationName = operationName;
  if (!SALGlobals.m_selectedDeviceIds.empty()) {
    SALGlobals.m_operationTexts = SALGlobals.m_selectedDeviceIds;
  } else if (const DevicePtr& master = SALGlobals.m_deviceManager.GetMasterDevice()) {
    const std::string id = DeviceId(master);
    SALGlobals.m_operationTexts.clear();
    SALGlobals.m_operationTexts.push_back(id);
    SALGlobals.m_selectedDeviceIds.push_back(id);
  }
  // The devices as the page shows them: a later submission acts on these
  // or on none. With array B deleted elsewhere while its page is open and
  // another B made on other drives, confirming the page would otherwise
  // delete the new B and its data.
  RememberShownDevices(SALGlobals.m_operationTexts);
  return true;
}

VLKSAL::OperationPagePtr SetCurrentOperation(const std::string& operationName) {
  VLKSAL::OperationHandlerPtr handler = VLKSAL::SALOperationHandler::Create(operationName);
  VLKSAL::OperationPagePtr page = handler->GetInitialPage();
  ReplaceCurrentPage(page);
  SetOperationTargets(operationName);
  RememberShownDevice(handler->GetTargetDevice());
  // The drives the page offers, as offered: a spare chosen from it whose
  // bay took another drive since would otherwise make that drive the spare.
  if (page) RememberOfferedDevices(page->m_Controls);
  RememberShownSettings(operationName, page);
  // Clearing the configuration confirms the configuration it shows: a
  // logical drive made elsewhere while the page is open would otherwise be
  // cleared unconfirmed.
  RememberShownConfiguration(operationName == kClearConfiguration ? handler->GetTargetDevice()
                                                                  : Common::shared_ptr<Core::Device>());
  return page;
}

VLKSAL::OperationPagePtr SubmitAnswers(const std::string& operationName, VLKSAL::AnswerList answers,
                                                const std::string& returnOperation) {
  std::string effective = operationName;
  const VLKSAL::Answer first = AnswerAt(answers, 0);
  if (Common::IsOneOf(operationName, kWizardOperations) && first.first == "Button") {
    if (Common::IsOneOf(first.second, kWizardSteps)) {
      // The step's page opens; its submission acts only on the devices the
      // run left as shown and on those this page offers.
      const VLKSAL::OperationPagePtr page = VLKSAL::SALOperationHandler::Create(first.second)->GetInitialPage();
      if (page) RememberOfferedDevices(page->m_Controls);
      return page;
    }
    if (first.second == "ConfirmExecute") {
      // Only an operation that a confirming button of the page names runs:
      // ("Button", "ConfirmExecute"), ("Operation",
      // "OPERATION_WRITE_DELETE_ARRAY") sent to the create-logical-drive
      // page of an array that holds logical drives, a page with no such
      // button, would otherwise delete the array and its logical drives.
      const std::string confirmed = AnswerAt(answers, 1).second;
      if (!CurrentPageConfirms(confirmed)) return ErrorPage(operationName, "STR_ERROR_OPERATION_NO_LONGER_SUPPORTED");
      effective = confirmed;
    }
  }
  if (operationName == "OPERATION_WRITE_ERASE_DRIVES" && first.first != "STR_SEL_ERASE_TYPE_GROUP0")
    return VLKSAL::SALOperationHandler::Create(operationName)->GetInitialPage();
  if (Common::IsOneOf(operationName, kHbaModeEnabling)) SetHbaModeAnswer(answers, "ATTR_VALUE_HBA_MODE_ENABLE");
  if (Common::IsOneOf(operationName, kHbaModeDisabling)) SetHbaModeAnswer(answers, "ATTR_VALUE_HBA_MODE_DISABLE");
  VLKSAL::OperationHandlerPtr handler = VLKSAL::SALOperationHandler::Create(effective);
  handler->SetReturnOperation(returnOperation);
  Common::vector<std::string> acted = handler->ActedOnIds();
  const VLKSAL::OperationPagePtr page = handler->SubmitPage(answers);
  WipeAnswers(answers);
  // A run that went through leaves the devices as the page it leaves
  // behind shows them (the operation's devices may have moved to what the
  // run made): the new array's logical-drive page after create array acts
  // on that array as made, and is refused once another is in its place.
  if (handler->RanThrough()) {
    const Common::vector<std::string>& now = SALGlobals.m_operationTexts;
    for (auto it = now.begin(); it != now.end(); ++it) acted.push_back(*it);
    RememberDevicesAfterRun(acted);
    RememberOfferedDevices(page->m_Controls);
    // The settings as the run left them.
    if (IsSettingsPage(effective)) RememberShownSettings(effective, VLKSAL::SALOperationHandler::Create(effective)->GetInitialPage());
    if (effective == kClearConfiguration) RememberShownConfiguration(handler->GetTargetDevice());
  }
  return page;
}

void RemoveControlValue(VLKSAL::OperationControl& control, const std::string& text) {
  for (auto it = control.m_Values.begin(); it != control.m_Values.end(); ++it) {
    if (*it == text) {
      control.m_Values.erase(it);
      return;
    }
  }
}

}  // namespace VLKSAL_PRIVATE

namespace VLKSAL {

using VLKSAL_PRIVATE::SALGlobals;

OperationPagePtr GetOperationPage(const std::string& operationName) {
  OperationPagePtr page(new OperationPage(operationName));
  const unsigned int bits = VLKSAL_PRIVATE::ClassifySelection();
  const Common::vector<std::string>& selected = SALGlobals.m_selectedDeviceIds;
  if (((bits & 1) != 0 && operationName == "OPERATION_WRITE_CREATE_ARRAY") ||
      operationName == "OPERATION_WRITE_DEVICE_BLINK" || operationName == "OPERATION_WRITE_ERASE_DRIVES") {
    return VLKSAL_PRIVATE::BuildCreateArrayPage(operationName);
  }
  if (selected.size() == 1) {
    SALGlobals.m_operationTexts.clear();
    SALGlobals.m_operationTexts.push_back(selected[0]);
    return VLKSAL_PRIVATE::SetCurrentOperation(operationName);
  }
  if ((bits & 2) != 0) return VLKSAL_PRIVATE::BuildDeleteArraysPage(operationName);
  return page;
}

OperationPagePtr ReloadOperationPage() {
  const std::string name = SALGlobals.m_currentOperationName;
  OperationPagePtr page = GetOperationPage(name);
  VLKSAL_PRIVATE::ReplaceCurrentPage(page);
  SALGlobals.m_currentOperationName = name;
  return page;
}

OperationPagePtr SubmitOperationPage(const AnswerList& answers) {
  const OperationPagePtr submitted = VLKSAL_PRIVATE::CurrentPage();
  if (!submitted) {
    // Answers with no page open (before the first GetOperationPage, or after
    // ClearCurrentPage) would read the operation of a page that is not there
    // and crash; nothing runs and nothing becomes current instead.
    return VLKSAL_PRIVATE::ErrorPage(SALGlobals.m_currentOperationName, "STR_ERROR_OPERATION_NO_LONGER_SUPPORTED");
  }
  const std::string operation = submitted->m_Operation;
  OperationPagePtr result = VLKSAL_PRIVATE::SubmitAnswers(operation, answers, submitted->m_NextOperation);
  VLKSAL_PRIVATE::ReplaceCurrentPage(result);
  SALGlobals.m_currentOperationName = operation;
  return result;
}

}  // namespace VLKSAL
