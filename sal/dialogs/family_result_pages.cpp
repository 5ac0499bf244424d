// The result pages of the creation, spare, join and password dialogs: a
// new array leads straight into its first logical drive's page, a new
// logical drive or a spare change ends on the next steps the array
// offers, and the operation's devices move to what was just made.

#include "sal/dialogs/result_pages.h"

#include "common/string_utils.h"
#include "core/attributes/nimbmod_device.h"
#include "core/device_finder.h"
#include "operations/encryption/encryption_login_status.h"
#include "sal/dialogs/operation_handler_classes.h"
#include "sal/dialogs/operation_list.h"
#include "sal/sal_globals.h"

namespace VLKSAL_PRIVATE {

namespace {

const char kType[] = "ATTR_NAME_TYPE";
const char kLogicalDrive[] = "ATTR_VALUE_TYPE_LOGICAL_DRIVE";

// The operations a result page leads on to.
const char* const kNextSteps[] = {
    "OPERATION_WRITE_CREATE_LOGICAL_DRIVE",
    "OPERATION_WRITE_MANAGE_SPARE_DRIVE",
    "OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE",
};

std::string FirstTarget() {
  const Common::vector<std::string>& targets = SALGlobals.m_operationTexts;
  return targets.empty() ? std::string() : targets[0];
}

void SetOperationDevice(const std::string& id) {
  SALGlobals.m_operationTexts.clear();
  SALGlobals.m_operationTexts.push_back(id);
}

VLKSAL::OperationButton DismissButton() { return VLKSAL::OperationButton("Dismiss", "", "STR_DISMISS", true); }

std::string IdOf(const DevicePtr& device) {
  return device ? device->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID) : std::string();
}

}  // namespace

bool HoldsLogicalDrive(const Common::shared_ptr<Core::Device>& device) {
  if (!device) return false;
  Core::DeviceFinder finder(device);
  finder.AddCriterion(Core::Attribute(kType, kLogicalDrive));
  return static_cast<bool>(finder.FindFirst(Core::DeviceFinder::kDepthFirst));
}

void BuildResultPage(const VLKSAL::OperationPagePtr& page, const std::string& text) {
  page->m_Messages.clear();
  page->m_Messages.push_back(VLKSAL::OperationMessage("NOTE", text));
  const std::string id = FirstTarget();
  Common::vector<VLKSAL::Operation> operations;
  AddArrayOperations(operations, id);
  Common::vector<VLKSAL::OperationButton> buttons;
  for (auto it = operations.begin(); it != operations.end(); ++it) {
    for (const char* step : kNextSteps) {
      if (it->m_Name == step) buttons.push_back(VLKSAL::OperationButton("Execute", step, step, false));
    }
  }
  if (buttons.empty() || HoldsLogicalDrive(SALGlobals.m_deviceManager.GetDevice(id))) buttons.push_back(DismissButton());
  page->m_Buttons = buttons;
  page->m_AuxiliaryText = id;
}

}  // namespace VLKSAL_PRIVATE

namespace VLKSAL {

namespace {

using VLKSAL_PRIVATE::FirstTarget;
using VLKSAL_PRIVATE::IdOf;
using VLKSAL_PRIVATE::SALGlobals;
using VLKSAL_PRIVATE::SetOperationDevice;

// The array a creation's result names by its number: the one at that
// position among the arrays below the operation's device. None for a
// negative number or one past the arrays found.
Common::shared_ptr<Core::Device> NewArray(const Core::OperationReturn& result, bool& negative) {
  const std::int64_t number = Common::StringToNumber<std::int64_t>(result.GetValueFor("ATTR_NAME_ARRAY_NUMBER"));
  negative = number < 0;
  const Common::shared_ptr<Core::Device> owner = SALGlobals.m_deviceManager.GetDevice(FirstTarget());
  if (negative || !owner) return Common::shared_ptr<Core::Device>();
  Core::DeviceFinder finder(owner);
  finder.AddCriterion(Core::Attribute(VLKSAL_PRIVATE::kType, "ATTR_VALUE_TYPE_ARRAY"));
  Core::DeviceFinder::DeviceList arrays;
  finder.Find(arrays, Core::DeviceFinder::kDepthFirst);
  std::int64_t position = 0;
  for (auto it = arrays.begin(); it != arrays.end(); ++it, ++position) {
    if (position == number) return *it;
  }
  return Common::shared_ptr<Core::Device>();
}

// The logical drive a creation's result names by its number, below the
// master device; none for a negative number.
Common::shared_ptr<Core::Device> NewLogicalDrive(const Core::OperationReturn& result) {
  const std::int64_t number = Common::StringToNumber<std::int64_t>(result.GetValueFor("ATTR_NAME_DRIVE_NUMBER"));
  const Common::shared_ptr<Core::Device>& master = SALGlobals.m_deviceManager.GetMasterDevice();
  if (number < 0 || !master) return Common::shared_ptr<Core::Device>();
  Core::DeviceFinder finder(master);
  finder.AddCriterion(Core::Attribute(VLKSAL_PRIVATE::kType, VLKSAL_PRIVATE::kLogicalDrive));
  finder.AddCriterion(Core::Attribute("ATTR_NAME_DRIVE_NUMBER", std::to_string(number)));
  return finder.FindFirst(Core::DeviceFinder::kDepthFirst);
}

std::string ParentIdOf(const Common::shared_ptr<Core::Device>& device) {
  return device ? IdOf(device->GetParent()) : std::string();
}

// The new array becomes the operation's device, registered, and its first
// logical drive's page follows.
void OpenNewArraysLogicalDrivePage(SALOperationHandler& handler, const Core::OperationReturn& result,
                                   const OperationPagePtr& page, const char* nextOperation) {
  bool negative = false;
  const Common::shared_ptr<Core::Device> array = NewArray(result, negative);
  if (negative) return;
  if (!array) {
    // The controller, read again, does not show the array it reported:
    // the run succeeded all the same, and the page says so.
    handler.SALOperationHandler::AddResultMessages(result, page);
    return;
  }
  array->Refresh();
  const std::string id = IdOf(array);
  SALGlobals.m_deviceManager.AddDevice(id, array);
  SetOperationDevice(id);
  page->Assign(SALOperationHandler::Create(nextOperation)->GetInitialPage());
  page->FillAllSALTypes();
}

}  // namespace

void SALCreateArrayOperationHandler::AddResultMessages(const Core::OperationReturn& result, const OperationPagePtr& page) {
  if (m_operationName == "OPERATION_WRITE_CREATE_ARRAY_AND_RAID0") {
    SALOperationHandler::AddResultMessages(result, page);
    return;
  }
  OpenNewArraysLogicalDrivePage(*this, result, page, "OPERATION_WRITE_CREATE_LOGICAL_DRIVE");
}

void SALCreateCacheArrayHandler::AddResultMessages(const Core::OperationReturn& result, const OperationPagePtr& page) {
  OpenNewArraysLogicalDrivePage(*this, result, page, "OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE");
}

void SALCreateLogicalDriveHandler::AddResultMessages(const Core::OperationReturn& result, const OperationPagePtr& page) {
  const Common::shared_ptr<Core::Device> drive = NewLogicalDrive(result);
  SetOperationDevice(drive ? ParentIdOf(drive) : SALGlobals.m_deviceManager.GetMasterDeviceId());
  VLKSAL_PRIVATE::BuildResultPage(page, "STR_CREATE_LOGICAL_DRIVE_SUCCESSFUL");
  if (drive) page->m_AuxiliaryText = IdOf(drive);
  page->m_Result = "ExecutedWithMessage";
  page->FillAllSALTypes();
}

void SALCreateCacheLunHandler::AddResultMessages(const Core::OperationReturn& result, const OperationPagePtr& page) {
  const Common::shared_ptr<Core::Device> drive = NewLogicalDrive(result);
  page->m_Result = "ExecutedWithMessage";
  page->FillAllSALTypes();
  if (!drive) {
    const std::string master = SALGlobals.m_deviceManager.GetMasterDeviceId();
    page->m_AuxiliaryText = master;
    SetOperationDevice(master);
    return;
  }
  const std::string driveId = IdOf(drive);
  const std::string parentId = ParentIdOf(drive);
  const Common::shared_ptr<Core::Device> target = SALGlobals.m_deviceManager.GetDevice(FirstTarget());
  if (!target || !target->HasAttributeAndIs(VLKSAL_PRIVATE::kType, "ATTR_VALUE_TYPE_ARRAY")) {
    page->m_Messages.clear();
    page->m_Messages.push_back(OperationMessage("NOTE", "STR_EXECUTE_SUCCESS"));
    page->m_Buttons.clear();
    page->m_Buttons.push_back(VLKSAL_PRIVATE::DismissButton());
  } else {
    SetOperationDevice(parentId);
    VLKSAL_PRIVATE::BuildResultPage(page, "STR_SPARE_CREATE_CACHE_LUN_SUCCESSFUL");
  }
  page->m_AuxiliaryText = driveId;
  SetOperationDevice(parentId);
}

void SALSpareManageOperationHandler::AddResultMessages(const Core::OperationReturn&, const OperationPagePtr& page) {
  VLKSAL_PRIVATE::BuildResultPage(page, "STR_SPARE_MANAGEMENT_SUCCESSFUL");
  page->m_AuxiliaryText = FirstTarget();
  page->m_Result = "ExecutedWithMessage";
  page->FillAllSALTypes();
}

void SALJoinArrayOperationHandler::AddResultMessages(const Core::OperationReturn& result, const OperationPagePtr& page) {
  if (m_targetDevice) {
    m_targetDevice->Refresh();
    SetOperationDevice(IdOf(m_targetDevice));
  }
  SALOperationHandler::AddResultMessages(result, page);
}

void SALEncryptionPasswordHandler::AddResultMessages(const Core::OperationReturn&, const OperationPagePtr& page) {
  if (IsCryptoLoginInForce(m_targetDevice)) {
    page->Assign(Create("OPERATION_WRITE_SET_ENCRYPTION_MANAGE_PASSWORDS")->GetInitialPage());
    page->m_AuxiliaryText.clear();
  } else {
    page->m_AuxiliaryText = FirstTarget() + ":EM";
    page->m_Buttons.clear();
    page->m_Buttons.push_back(VLKSAL_PRIVATE::DismissButton());
  }
  page->m_Messages.clear();
  page->m_Messages.push_back(OperationMessage("NOTE", "STR_EXECUTE_SUCCESSFUL|" + m_operationName));
  page->m_Result = "ExecutedWithMessage";
  page->FillAllSALTypes();
}

}  // namespace VLKSAL
