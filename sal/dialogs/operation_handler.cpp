#include "sal/dialogs/operation_handler.h"

#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/device_finder.h"
#include "sal/dialogs/default_buttons.h"
#include "sal/dialogs/dialog_entry_points.h"
#include "sal/dialogs/secret_answers.h"
#include "sal/dialogs/shown_devices.h"
#include "sal/dialogs/shown_settings.h"
#include "sal/sal_globals.h"

namespace VLKSAL {

namespace {

using VLKSAL_PRIVATE::SALGlobals;

struct DeviceOperationRow {
  const char* operation;
  const char* deviceOperation;
};
// Client names that run another device operation; the page's answers tell
// the variants apart.
const DeviceOperationRow kDeviceOperations[] = {
    {"OPERATION_WRITE_DELETE_CACHING_ARRAY", "OPERATION_WRITE_DELETE_ARRAY"},
    {"OPERATION_WRITE_DELETE_CACHING_LOGICAL_DRIVE", "OPERATION_WRITE_DELETE_LOGICAL_DRIVE"},
    {"OPERATION_WRITE_SET_ENCRYPTION_REKEY_CONTROLLER", "OPERATION_WRITE_SET_ENCRYPTION_REKEY"},
    {"OPERATION_WRITE_DISABLE_QM_SSD_FLINTPATH", "OPERATION_WRITE_MANAGE_LOGICAL_DRIVE_ACCELERATION"},
    {"OPERATION_WRITE_ENABLE_QM_SSD_FLINTPATH", "OPERATION_WRITE_MANAGE_LOGICAL_DRIVE_ACCELERATION"},
    {"OPERATION_WRITE_SET_ENCRYPTION_LOCK_FIRMWARE", "OPERATION_WRITE_SET_ENCRYPTION_FIRMWARE_LOCK"},
    {"OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_FIRMWARE", "OPERATION_WRITE_SET_ENCRYPTION_FIRMWARE_LOCK"},
    {"OPERATION_WRITE_SET_ENCRYPTION_SUSPEND_BOOT_PASSWORD", "OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_STATE"},
    {"OPERATION_WRITE_SET_ENCRYPTION_RESUME_BOOT_PASSWORD", "OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_STATE"},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_ENABLE_ENCRYPTION", "OPERATION_WRITE_SET_ENCRYPTION_MODE_ENABLE"},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_DISABLE_ENCRYPTION", "OPERATION_WRITE_SET_ENCRYPTION_MODE_ENABLE"},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_MIXED_VOLS_ALLOW", "OPERATION_WRITE_SET_ENCRYPTION_MODE_MIXED_VOLS"},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_MIXED_VOLS_DISALLOW", "OPERATION_WRITE_SET_ENCRYPTION_MODE_MIXED_VOLS"},
    {"OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS_CRYPTO", "OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS"},
    {"OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS_USER", "OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS"},
    {"OPERATION_WRITE_SET_ENCRYPTION_ENABLE_CONTROLLER_PASSWORD_SKIP", "OPERATION_WRITE_SET_ENCRYPTION_CONTROLLER_PASSWORD_SKIP"},
    {"OPERATION_WRITE_SET_ENCRYPTION_DISABLE_CONTROLLER_PASSWORD_SKIP", "OPERATION_WRITE_SET_ENCRYPTION_CONTROLLER_PASSWORD_SKIP"},
    {"OPERATION_WRITE_ENABLE_CORVEX", "OPERATION_WRITE_SET_HBA_MODE"},
    {"OPERATION_WRITE_ENABLE_CORVEX_CANCEL", "OPERATION_WRITE_SET_HBA_MODE"},
    {"OPERATION_WRITE_ENABLE_HBA", "OPERATION_WRITE_SET_HBA_MODE"},
    {"OPERATION_WRITE_ENABLE_HBA_CANCEL", "OPERATION_WRITE_SET_HBA_MODE"},
    {"OPERATION_WRITE_ENABLE_HBA_RAID", "OPERATION_WRITE_SET_HBA_MODE"},
    {"OPERATION_WRITE_ENABLE_HBA_RAID_CANCEL", "OPERATION_WRITE_SET_HBA_MODE"},
    {"OPERATION_WRITE_ENABLE_RAID", "OPERATION_WRITE_SET_HBA_MODE"},
    {"OPERATION_WRITE_ENABLE_RAID_CANCEL", "OPERATION_WRITE_SET_HBA_MODE"},
    {"OPERATION_WRITE_ERASE_DRIVES", "OPERATION_WRITE_ERASE_DRIVE"},
};

// Pages built by their handlers without a device operation.
const char* const kPagesWithoutCapability[] = {
    "OPERATION_WRITE_SET_ENCRYPTION_MANAGE_PASSWORDS",
    "OPERATION_WRITE_MANAGE_IDENTIFICATION_LEDS",
    "OPERATION_WRITE_ERASE_DRIVES",
    "OPERATION_WRITE_SET_ALL_PORTS_MODE",
};

const char kLogin[] = "OPERATION_WRITE_SET_ENCRYPTION_LOGIN";
const char kLogout[] = "OPERATION_WRITE_SET_ENCRYPTION_LOGOUT";
const char kController[] = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";
const char kClearConfiguration[] = "OPERATION_WRITE_CLEAR_CONFIGURATION";

// Whether page tells the end of a run (its result or its failure) rather
// than asking for answers; a page that leads on to the next step of a
// wizard asks.
bool ReportsRun(const OperationPage& page) {
  return page.m_Result == "Executed" || page.m_Result == "ExecutedWithError" || page.m_Result == "ExecutedWithMessage" ||
         page.m_Result == "ExecutedDelete";
}

bool IsController(const Common::shared_ptr<Core::Device>& device) {
  return device && device->HasAttributeAndIs(Interface::NIMBMod::Device::ATTR_NAME_TYPE, kController);
}

}  // namespace

SALOperationHandler::SALOperationHandler(const std::string& operationName)
    : m_operationName(operationName), m_deviceOperationName(operationName) {
  for (const DeviceOperationRow& row : kDeviceOperations) {
    if (operationName == row.operation) {
      m_deviceOperationName = row.deviceOperation;
      break;
    }
  }
  const Common::vector<std::string>& targets = SALGlobals.m_operationTexts;
  if (targets.empty()) return;
  Common::shared_ptr<Core::Device> device = SALGlobals.m_deviceManager.GetDevice(targets[0]);
  if ((operationName == "OPERATION_WRITE_DELETE_CACHING_ARRAY" ||
       operationName == "OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE") &&
      IsController(device)) {
    // The controller's cache array; none leaves the target empty.
    Core::DeviceFinder finder(device);
    finder.AddCriterion(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE, "ATTR_VALUE_TYPE_ARRAY"));
    Core::DeviceFinder::DeviceList arrays;
    finder.Find(arrays, Core::DeviceFinder::kDepthFirst);
    device = Common::shared_ptr<Core::Device>();
    for (auto it = arrays.begin(); it != arrays.end() && !device; ++it) {
      if ((*it)->HasAttributeAndIs("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE")) device = *it;
    }
  }
  m_targetDevice = device;
  m_targetId = VLKSAL_PRIVATE::DeviceId(device);
}

SALOperationHandler::~SALOperationHandler() {
  VLKSAL_PRIVATE::WipeAnswers(m_arguments);
  VLKSAL_PRIVATE::WipeAnswers(m_secondaryArguments);
}

OperationPagePtr SALOperationHandler::NewPage() const { return OperationPagePtr(new OperationPage(m_operationName)); }

void SALOperationHandler::MakeErrorPage(const OperationPagePtr& page, const Common::vector<std::string>& texts,
                                        const char* action) {
  page->m_Messages.push_back(OperationMessage("ERROR", texts));
  Common::vector<OperationButton> buttons;
  buttons.push_back(OperationButton(action, "", "STR_DISMISS", true));
  page->m_Buttons = buttons;
  page->m_Result = "ExecutedWithError";
  page->m_AuxiliaryText.clear();
  page->FillAllSALTypes();
}

OperationPagePtr SALOperationHandler::LoginPage(const Common::vector<std::string>& texts) {
  OperationHandlerPtr login = Create(kLogin);
  login->SetReturnOperation(m_operationName);
  OperationPagePtr page = login->GetInitialPage();
  page->m_Messages.push_back(OperationMessage("ERROR", texts));
  page->m_NextOperation = m_operationName;
  page->m_Result = "ExecutedWithNewPage";
  return page;
}

OperationPagePtr SALOperationHandler::GetInitialPage() {
  OperationPagePtr page = NewPage();
  Common::vector<std::string> texts;
  // A caching name on a controller without a cache array, or an id that
  // names no registered device, has no device to ask.
  if (!m_targetDevice) {
    texts.push_back("STR_ERROR_DEVICE_NO_LONGER_VALID");
    MakeErrorPage(page, texts, "Dismiss");
    return page;
  }
  // The operation lists as the device stands now, not as its last
  // re-enumeration left them (RegisterWriteOperations).
  m_targetDevice->RefreshWriteOperations();
  if (m_targetDevice->HasOperation(m_deviceOperationName)) {
    Common::shared_ptr<Core::DeviceOperation> operation = m_targetDevice->GetOperation(m_deviceOperationName);
    return BuildPage(operation ? operation->GetCapabilities(m_targetDevice) : Common::shared_ptr<Core::Capability>());
  }
  for (const char* name : kPagesWithoutCapability) {
    if (m_operationName == name) return BuildPage(Common::shared_ptr<Core::Capability>());
  }
  const char* action = "Dismiss";
  if (!m_targetDevice->HasUnavailableOperation(m_deviceOperationName)) {
    texts.push_back("STR_ERROR_OPERATION_NO_LONGER_SUPPORTED");
  } else {
    const Common::shared_ptr<Core::AttributeSource> entry = m_targetDevice->GetUnavailableOperation(m_deviceOperationName);
    const std::string reason = entry ? entry->GetValueFor("ATTR_NAME_UNAVAILABLE_REASON") : std::string();
    if (reason == "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOGIN_TIMEOUT" && IsController(m_targetDevice)) {
      texts.push_back("STR_ENCRYPTION_LOGIN_TIMEOUT_AND_RELOGIN");
      return LoginPage(texts);
    }
    if (m_operationName == kLogout && reason == "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NOT_LOGGED_IN") {
      texts.push_back("STR_ENCRYPTION_LOGIN_TIMEOUT_AND_LOGOUT");
      action = "Refresh";
    } else {
      texts.push_back(reason);
    }
  }
  MakeErrorPage(page, texts, action);
  return page;
}

OperationPagePtr SALOperationHandler::SubmitPage(const AnswerList& submitted) {
  const OperationPagePtr current = VLKSAL_PRIVATE::CurrentPage();
  if (!current) {
    // Answers to no page: nothing of them runs.
    OperationPagePtr page = NewPage();
    Common::vector<std::string> texts;
    texts.push_back("STR_ERROR_OPERATION_NO_LONGER_SUPPORTED");
    MakeErrorPage(page, texts, "Dismiss");
    return page;
  }
  // Nothing is sent unless every device the submission acts on is the one
  // the page showed: as the registry holds it before the answers are
  // checked, as the controller reads now before anything runs.
  Common::vector<std::string> refusals;
  if (!ActsOnShownDevices(submitted, false, refusals)) {
    OperationPagePtr page = NewPage();
    page->m_Tag = current->m_Tag;
    MakeErrorPage(page, refusals, "Dismiss");
    return page;
  }
  // A result or error page holds none of the dialog's controls: answers
  // sent from it answer the dialog's own page, as it is offered now, and
  // are checked against that.
  const OperationPagePtr answered = ReportsRun(*current) ? GetInitialPage() : current;
  AnswerList answers = submitted;
  if (ValidatePage(answers, answered)) {
    OperationPagePtr page;
    if (!ActsOnShownDevices(submitted, true, refusals)) {
      // Read again, a device is no longer the one the page showed.
      page = NewPage();
      page->m_Tag = current->m_Tag;
      MakeErrorPage(page, refusals, "Dismiss");
    } else if (VLKSAL_PRIVATE::IsSettingsPage(m_operationName)) {
      // A setting another client changed since the page was opened is
      // never written back; one the user changed as well asks again, on
      // the page as it reads now.
      page = GetInitialPage();
      if (VLKSAL_PRIVATE::KeepOtherClientsSettings(m_operationName, page, m_arguments, refusals)) {
        page = Execute(static_cast<unsigned int>(current->m_Tag));
      } else {
        VLKSAL_PRIVATE::RememberShownSettings(m_operationName, page);
        page->m_Messages.push_back(OperationMessage("ERROR", refusals));
        page->m_Result = "ResubmitNeeded";
        VLKSAL_PRIVATE::BlankSecretAnswers(answers);
        page->m_SubmittedValues = answers;
      }
    } else {
      page = Execute(static_cast<unsigned int>(current->m_Tag));
    }
    m_ranThrough = page->m_Result != "ExecutedWithError" && page->m_Result != "ResubmitNeeded";
    // The run is over: no secret of it stays in the handler.
    VLKSAL_PRIVATE::WipeAnswers(answers);
    VLKSAL_PRIVATE::WipeAnswers(m_arguments);
    VLKSAL_PRIVATE::WipeAnswers(m_secondaryArguments);
    return page;
  }
  // The page answered, with the answers as validation left them, less the
  // secrets: the client sends those again with its reply.
  VLKSAL_PRIVATE::WipeAnswers(answered->m_SubmittedValues);
  VLKSAL_PRIVATE::BlankSecretAnswers(answers);
  answered->m_SubmittedValues = answers;
  VLKSAL_PRIVATE::WipeAnswers(answers);
  return answered;
}

Common::vector<std::string> SALOperationHandler::ActedOnIds() const {
  Common::vector<std::string> ids = SALGlobals.m_operationTexts;
  bool listed = m_targetId.empty();
  for (auto it = ids.begin(); it != ids.end() && !listed; ++it) listed = *it == m_targetId;
  if (!listed) ids.push_back(m_targetId);
  return ids;
}

bool SALOperationHandler::ActsOnShownDevices(const AnswerList& answers, bool reread, Common::vector<std::string>& refusals) {
  // The operation's devices; read again, those its answers name too (the
  // answers' check has refused before any that the page did not offer).
  Common::vector<std::string> ids = ActedOnIds();
  if (reread) {
    const Common::vector<std::string> named = VLKSAL_PRIVATE::DevicesNamedBy(answers);
    for (auto it = named.begin(); it != named.end(); ++it) ids.push_back(*it);
    RereadTarget();
  }
  // A page of no device (one the session that showed it ended with) acts
  // on none.
  bool shown = !ids.empty();
  for (auto it = ids.begin(); it != ids.end() && shown; ++it) {
    const Common::shared_ptr<Core::Device> now = *it == m_targetId ? m_targetDevice : SALGlobals.m_deviceManager.GetDevice(*it);
    Common::vector<std::string> refused;
    shown = VLKSAL_PRIVATE::CheckShownDevice(*it, now, refused);
  }
  if (!shown) {
    refusals.push_back("STR_ERROR_DEVICE_NO_LONGER_VALID");
    return false;
  }
  // Clearing the configuration acts on every array and logical drive: the
  // confirmation named those the page showed.
  if (reread && m_operationName == kClearConfiguration)
    return VLKSAL_PRIVATE::CheckShownConfiguration(m_targetDevice, refusals);
  return true;
}

Operation SALOperationHandler::GetReturnOperation() {
  Operation operation;
  operation.m_Label = m_returnOperationName;
  return operation;
}

OperationPagePtr SALOperationHandler::BuildPage(const Common::shared_ptr<Core::Capability>& capability) {
  OperationPagePtr page = NewPage();
  page->m_Controls = GetControls(capability);
  page->SetButtons(GetButtons());
  SetNotesAndWarnings(page, capability);
  AdjustControls(page);
  return page;
}

Common::vector<OperationButton> SALOperationHandler::GetButtons() {
  return VLKSAL_PRIVATE::DefaultButtons(m_operationName);
}

}  // namespace VLKSAL

namespace VLKSAL_PRIVATE {

VLKSAL::Answer AnswerAt(const VLKSAL::AnswerList& answers, unsigned int index) {
  return index < answers.size() ? answers[index] : VLKSAL::Answer();
}

std::string FailureReasonOf(const Core::OperationReturn& result) {
  if (result.HasAttribute(Interface::NIMBMod::OperationReturn::ATTR_NAME_OPERATION_FAILURE_REASON))
    return result.GetValueFor(Interface::NIMBMod::OperationReturn::ATTR_NAME_OPERATION_FAILURE_REASON);
  const std::string status = result.GetValueFor("ATTR_NAME_STATUS");
  return status != "ATTR_VALUE_STATUS_FAILURE" ? status : "ATTR_VALUE_OPERATION_FAILURE_REASON_UNKNOWN_ERROR";
}

}  // namespace VLKSAL_PRIVATE
