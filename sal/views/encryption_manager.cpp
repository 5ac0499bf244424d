/*
 * Turns the encryption attributes and operations of a controller into a list entry, a summary
 * record and a dashboard page. ListEncryptionManagerEntries admits a controller through
 * IsControllerFeatureAvailable and registers it in SALGlobals as the master of its ":EM" id. The
 * summary is built from the controller passed in, while the page reads the current master device,
 * so the master must be set before the page is asked for. The page is put together from Settings,
 * Login and Utilities, which share the login checks with the summary and add their rows in display
 * order.
 */
#include "sal/views/encryption_manager.h"

#include "common/convertible.h"
#include "common/string_utils.h"
#include "core/attributes/configmod_array_controller_encryption.h"
#include "core/attributes/nimbmod_device.h"
#include "operations/encryption/encryption_login_status.h"
#include "sal/sal_globals.h"
#include "sal/views/dashboard_cells.h"
#include "sal/views/sal_categories.h"

namespace VLKSAL_PRIVATE {

namespace {

typedef Common::shared_ptr<Core::Device> Handle;
namespace LoginStatus = Interface::ConfigMod::ArrayController;

}  // namespace

// The two HBA tests come before the feature name is looked at, so a controller in HBA mode that
// supports encryption still gets false. After that, "cache" is ruled out by one adapter type,
// whereas "encryption" needs a positive support value.
bool IsControllerFeatureAvailable(const Common::shared_ptr<Core::Device>& controller, const std::string& feature) {
  if (!controller) return false;
  if (controller->HasAttributeAndIs("ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA") ||
      controller->HasAttributeAndIs("ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE")) {
    return false;
  }
  if (feature == "cache") return !controller->HasAttributeAndIs("ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_DUNMOOR_HBA");
  if (feature == "encryption") return controller->HasAttributeAndIs("ATTR_NAME_ENCRYPTION_SUPPORTED", "ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE");
  return true;
}

void ListEncryptionManagerEntries(Common::vector<std::string>& ids) {
  // With no selection or with several ids, the caller's list is left as it was.
  if (SALGlobals.m_selectedDeviceIds.size() != 1) return;
  const std::string selected = SALGlobals.m_selectedDeviceIds[0];
  const Handle device = SALGlobals.m_deviceManager.GetDevice(selected);
  // A selected ":EM" id passes this type test as well, because it resolves to its controller.
  if (!device || !device->HasAttributeAndIs(Interface::NIMBMod::Device::ATTR_NAME_TYPE, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER") ||
      !IsControllerFeatureAvailable(device, "encryption")) {
    return;
  }
  // The size test keeps size() - 3 from wrapping round on ids shorter than three characters, where
  // compare would throw. Selecting "X" gives the entry "X:EM", and selecting "X:EM" gives the same
  // id again instead of "X:EM:EM".
  const bool named = selected.size() >= 3 && selected.compare(selected.size() - 3, 3, ":EM") == 0;
  const std::string entry = named ? selected : selected + ":EM";
  ids.push_back(entry);
  // A selected entry id already has its controller as master (it could not
  // be selected otherwise); recording the selected id over it would make
  // the entry its own master: with "<controller id>:EM" selected and the
  // list asked again, the entry would then resolve to no device, and its
  // summary and a new selection of it would fail.
  if (!named) SALGlobals.m_deviceManager.SetMasterId(entry, selected);
}

// Gives an empty record for a null controller or a negative level; every other level gives the
// same record. The login state is settled first, because the operation to offer is chosen from it.
VLKSAL::DevicePropertySections GetEncryptionManagerDetails(const Common::shared_ptr<Core::Device>& controller, int level) {
  VLKSAL::DevicePropertySections record;
  if (level < 0 || !controller) return record;
  const Handle& c = controller;
  // The first match wins, so the order sets the priority: a crypto login, then a user login, then
  // a missing crypto officer password, then one-button mode. A controller in one-button mode with
  // a user logged in is therefore reported as logged in as user. When nothing matches, the state
  // is not logged in.
  const char* state = "STR_ENCRYPTION_NOT_LOGGED_IN";
  if (IsCryptoLoginInForce(c)) {
    state = "STR_ENCRYPTION_LOGGED_IN_AS_CRYPTO";
  } else if (IsEncryptionLoginAs(c, LoginStatus::ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_USER)) {
    state = "STR_ENCRYPTION_LOGGED_IN_AS_USER";
  } else if (c->HasAttributeAndIs("ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET", "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_FALSE")) {
    state = "STR_ENCRYPTION_NOT_SET";
  } else if (c->HasAttributeAndIs("ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE", "ATTR_VALUE_ENCRYPTION_ONE_BUTTON_MODE_TRUE")) {
    state = "STR_ENCRYPTION_ONE_BUTTON_MODE";
  }
  // Held as a std::string so that the tests below compare text and not pointers.
  const std::string login(state);
  // A missing password leads to the setup operation and a missing login to the login operation.
  // The other three states, one-button mode among them, select logout.
  const char* operation = login == "STR_ENCRYPTION_NOT_SET"         ? "OPERATION_WRITE_SET_ENCRYPTION_MODE"
                          : login == "STR_ENCRYPTION_NOT_LOGGED_IN" ? "OPERATION_WRITE_SET_ENCRYPTION_LOGIN"
                                                                    : "OPERATION_WRITE_SET_ENCRYPTION_LOGOUT";
  VLKSAL::DevicePropertySection header;
  header.first = L0;
  AppendRow(header.second, LABEL, "STR_ENCRYPTION_MANAGER");
  AppendRow(header.second, LOGGED_IN, login);
  AppendRow(header.second, ENCRYPTION_STATUS, c->GetValueFor("ATTR_NAME_ENCRYPTION_ENABLED"));
  AppendRow(header.second, ICON, "ICON_ENCRYPTION_MANAGER");
  AppendRow(header.second, DEVICE_TYPE, VLKSAL::SALTypeEncryptionManager);
  // The chosen operation is only a candidate: the row is left out when the controller does not
  // offer it, so readers of the record must cope without LOGIN_OPERATION.
  if (c->HasOperation(operation)) AppendRow(header.second, LOGIN_OPERATION, operation);
  AppendSection(record, header);
  return record;
}

}  // namespace VLKSAL_PRIVATE

namespace VLKSAL {

namespace {

using namespace VLKSAL_PRIVATE;
// This name is found before the Handle that the using directive brings in from VLKSAL_PRIVATE;
// both stand for the same type. LoginStatus, used in Login, does come through that directive.
typedef Common::shared_ptr<Core::Device> Handle;

// The column count has to agree with the cells the callers put in each row: label, status and
// action for a count of 3, link and description for 2.
DashboardSection Table(const char* title, std::uint32_t columns) {
  DashboardSection section(title, "TABLE");
  section.m_columnCount = columns;
  return section;
}

// Adds one row for a boot password that is unset, suspended or active. The unset test comes first,
// so the suspended flag only counts once a password is set. localManagerOff is true only when
// standalone mode is explicitly reported as off, and it affects the active case alone.
void AddBootPasswordRow(const Handle& c, bool localManagerOff, DashboardSection& settings) {
  DashboardRow row;
  MakeLabelCell(row, "STR_ENCRYPTION_BOOT_PASSWORD");
  const bool persistent = c->HasAttributeAndIs("ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_PERSISTENT", "ATTR_VALUE_ENCRYPTION_LOCAL_KEY_CACHE_PERSISTENT_TRUE");
  if (!c->HasAttributeAndIs("ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET", "ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_SET_TRUE")) {
    MakeStatusCell(row, "STR_NOT_SET", "INFORMATION");
    MakeOperationLinkCell(row, c, "OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD", "OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD");
  } else if (c->HasAttributeAndIs("ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD", "ATTR_VALUE_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD_TRUE")) {
    MakeStatusCell(row, "STR_SUSPENDED", "WARNING");
    MakeOperationLinkCell(row, c, 2, "OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD", "OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD");
    // Resume here and suspend in the next branch use the same operation,
    // OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_STATE; the last two arguments tell them apart.
    MakeOperationLinkCell(row, c, 2, "OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_STATE",
                          "OPERATION_WRITE_SET_ENCRYPTION_RESUME_BOOT_PASSWORD", "OPERATION_WRITE_SET_ENCRYPTION_RESUME_BOOT_PASSWORD");
  } else {
    // The longer status needs both conditions. A persistent key cache while standalone mode is on
    // still shows plain STR_SET.
    MakeStatusCell(row, localManagerOff && persistent ? "STR_SET_WITH_KEY_MANAGER_AUTHENTICATION" : "STR_SET", "OK");
    MakeOperationLinkCell(row, c, 2, "OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD", "OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD");
    MakeOperationLinkCell(row, c, 2, "OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_STATE",
                          "OPERATION_WRITE_SET_ENCRYPTION_SUSPEND_BOOT_PASSWORD", "OPERATION_WRITE_SET_ENCRYPTION_SUSPEND_BOOT_PASSWORD");
    MakeOperationLinkCell(row, c, 2, "OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_REMOVE",
                          "OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_REMOVE");
    // The skip link needs standalone mode off and a controller that reports support for skipping.
    // It offers the reverse of the present setting: a persistent cache gets the disable choice,
    // any other the enable choice.
    if (localManagerOff && c->HasAttributeAndIs("ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_SUPPORTED",
                              "ATTR_VALUE_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_SUPPORTED_TRUE")) {
      const char* skip = persistent ? "OPERATION_WRITE_SET_ENCRYPTION_DISABLE_CONTROLLER_PASSWORD_SKIP"
                                    : "OPERATION_WRITE_SET_ENCRYPTION_ENABLE_CONTROLLER_PASSWORD_SKIP";
      MakeOperationLinkCell(row, c, 2, "OPERATION_WRITE_SET_ENCRYPTION_CONTROLLER_PASSWORD_SKIP", skip, skip);
    }
  }
  settings.m_rows.push_back(row);
}

// Builds the settings table in display order. One-button mode leaves out the key name, boot
// password and firmware lock rows, and the key cache row appears only with standalone mode off.
// That makes 5 or 6 rows in one-button mode and 8 or 9 otherwise.
DashboardSection Settings(const Handle& c, bool oneButton) {
  DashboardSection settings = Table("STR_SETTINGS", 3);
  const bool enabled = c->HasAttributeAndIs("ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE");
  const bool localManager =
      c->HasAttributeAndIs("ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE");
  // Tested separately and not as !localManager, since the attribute may hold neither value. In
  // that case both flags are false: the key name row reads the remote attributes, and the key
  // cache row is left out.
  const bool localManagerOff =
      c->HasAttributeAndIs("ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE");
  {
    DashboardRow row;
    MakeLabelCell(row, "STR_ENCRYPTION");
    MakeStatusCell(row, enabled ? "STR_ENABLED" : "STR_DISABLED", enabled ? "OK" : "WARNING");
    // Being disabled is tested before one-button mode, so a one-button controller with encryption
    // off still gets the enable link. Once encryption is on, it gets a description in place of the
    // disable link.
    if (!enabled) {
      MakeOperationLinkCell(row, c, "OPERATION_WRITE_SET_ENCRYPTION_MODE_ENABLE", "OPERATION_WRITE_SET_ENCRYPTION_MODE_ENABLE_ENCRYPTION",
                            "OPERATION_WRITE_SET_ENCRYPTION_MODE_ENABLE_ENCRYPTION");
    } else if (oneButton) {
      MakeDescriptionCell(row, "STR_ENCRYPTION_ONE_BUTTON_MODE_DESCRIPTION");
    } else {
      MakeOperationLinkCell(row, c, "OPERATION_WRITE_SET_ENCRYPTION_MODE_ENABLE", "OPERATION_WRITE_SET_ENCRYPTION_MODE_DISABLE_ENCRYPTION",
                            "OPERATION_WRITE_SET_ENCRYPTION_MODE_DISABLE_ENCRYPTION");
    }
    settings.m_rows.push_back(row);
  }
  {
    DashboardRow row;
    MakeLabelCell(row, "ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED");
    MakeStatusCell(row, c->GetValueFor("ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED"), "OK");
    if (oneButton) {
      // The empty cell fills the action column, so the row keeps its three cells.
      MakeEmptyCell(row, "ACTION");
    } else {
      MakeOperationLinkCell(row, c, "OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_MANAGER", "OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_MANAGER",
                            "STR_CHANGE");
    }
    settings.m_rows.push_back(row);
  }
  if (!oneButton) {
    DashboardRow row;
    MakeLabelCell(row, "ATTR_NAME_KEK_NAME");
    // The attribute and its TRUE value must be switched together. Pairing the local attribute with
    // the remote value would never match, and a key that is set would show as INFORMATION.
    const char* kek = localManager ? "ATTR_NAME_ENCRYPTION_LOCAL_KEK_SET" : "ATTR_NAME_ENCRYPTION_REMOTE_KEK_SET";
    const char* kekSet = localManager ? "ATTR_VALUE_ENCRYPTION_LOCAL_KEK_SET_TRUE" : "ATTR_VALUE_ENCRYPTION_REMOTE_KEK_SET_TRUE";
    MakeStatusCell(row, c->GetValueFor(kek), c->HasAttributeAndIs(kek, kekSet) ? "OK" : "INFORMATION");
    MakeOperationLinkCell(row, c, "OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_NAME", "OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_NAME");
    settings.m_rows.push_back(row);
  }
  {
    DashboardRow row;
    const bool mixed = c->HasAttributeAndIs("ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED", "ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_TRUE");
    MakeLabelCell(row, "ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED");
    MakeStatusCell(row, c->GetValueFor("ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED"), mixed ? "INFORMATION" : "OK");
    if (oneButton) {
      MakeEmptyCell(row, "ACTION");
    } else {
      // The link offers the opposite of the current setting: with mixed volumes enabled it is the
      // disallow choice.
      const char* choice = mixed ? "OPERATION_WRITE_SET_ENCRYPTION_MODE_MIXED_VOLS_DISALLOW" : "OPERATION_WRITE_SET_ENCRYPTION_MODE_MIXED_VOLS_ALLOW";
      MakeOperationLinkCell(row, c, "OPERATION_WRITE_SET_ENCRYPTION_MODE_MIXED_VOLS", choice, choice);
    }
    settings.m_rows.push_back(row);
  }
  if (!oneButton) {
    AddBootPasswordRow(c, localManagerOff, settings);
    DashboardRow row;
    const bool locked = c->HasAttributeAndIs("ATTR_NAME_ENCRYPTION_FW_LOCKED", "ATTR_VALUE_ENCRYPTION_FW_LOCKED_TRUE");
    MakeLabelCell(row, "ATTR_NAME_ENCRYPTION_FW_LOCKED");
    // The text comes from the flag and not from the attribute, so a controller that does not
    // report TRUE is shown with the FALSE text and an OK status.
    MakeStatusCell(row, locked ? "ATTR_VALUE_ENCRYPTION_FW_LOCKED_TRUE" : "ATTR_VALUE_ENCRYPTION_FW_LOCKED_FALSE",
                   locked ? "INFORMATION" : "OK");
    const char* choice = locked ? "OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_FIRMWARE" : "OPERATION_WRITE_SET_ENCRYPTION_LOCK_FIRMWARE";
    MakeOperationLinkCell(row, c, "OPERATION_WRITE_SET_ENCRYPTION_FIRMWARE_LOCK", choice, choice);
    settings.m_rows.push_back(row);
  }
  {
    DashboardRow row;
    MakeLabelCell(row, "ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED");
    // Only an explicit FALSE counts as OK here. Any other value gives WARNING, the reverse of the
    // firmware row's default.
    MakeStatusCell(row, c->GetValueFor("ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED"),
                   c->HasAttributeAndIs("ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED", "ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_FALSE") ? "OK" : "WARNING");
    // The unlock link depends on this attribute alone, so it can appear in one-button mode too.
    if (c->HasAttributeAndIs("ATTR_NAME_ENCRYPTION_HAS_LOCKED_VOLUMES_MISSING_BOOT_PASSWORD",
           "ATTR_VALUE_ENCRYPTION_HAS_LOCKED_VOLUMES_MISSING_BOOT_PASSWORD_TRUE")) {
      MakeOperationLinkCell(row, c, "OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_VOLUMES", "OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_VOLUMES");
    } else {
      MakeEmptyCell(row, "ACTION");
    }
    settings.m_rows.push_back(row);
  }
  if (localManagerOff) {
    DashboardRow row;
    MakeLabelCell(row, "ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_ENABLED");
    MakeStatusCell(row, c->GetValueFor("ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_ENABLED"), "OK");
    MakeOperationLinkCell(row, c, "OPERATION_WRITE_SET_ENCRYPTION_LOCAL_KEK_CACHE", "OPERATION_WRITE_SET_ENCRYPTION_LOCAL_KEK_CACHE");
    settings.m_rows.push_back(row);
  }
  {
    DashboardRow row;
    // A missing count is treated as 0: the row then shows "0" and has no rekey link. A count of 4
    // shows "4" and gets the link, unless the controller is in one-button mode.
    const int drives = c->HasAttribute("ATTR_NAME_ENCRYPTION_PHYSICAL_DRIVE_COUNT")
                           ? Common::StringToNumber(c->GetValueFor("ATTR_NAME_ENCRYPTION_PHYSICAL_DRIVE_COUNT"))
                           : 0;
    MakeLabelCell(row, "ATTR_NAME_ENCRYPTION_PHYSICAL_DRIVE_COUNT");
    MakeStatusCell(row, Common::ToString(drives), "OK");
    if (drives > 0 && !oneButton) {
      MakeOperationLinkCell(row, c, "OPERATION_WRITE_SET_ENCRYPTION_REKEY", "OPERATION_WRITE_SET_ENCRYPTION_REKEY_CONTROLLER",
                            "OPERATION_WRITE_SET_ENCRYPTION_REKEY_CONTROLLER");
    } else {
      MakeEmptyCell(row, "ACTION");
    }
    settings.m_rows.push_back(row);
  }
  return settings;
}

// Builds the password rows. GetEncryptionManagerPage calls it only outside one-button mode and
// after it has dealt with a crypto officer password reported as not set.
DashboardSection Login(const Handle& c) {
  DashboardSection login = Table("STR_ENCRYPTION_LOGIN", 3);
  const bool crypto = IsCryptoLoginInForce(c);
  // A crypto login takes precedence, so crypto and user are never both true. Both are false when
  // neither login is in force.
  const bool user = !crypto && IsEncryptionLoginAs(c, LoginStatus::ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_USER);
  {
    DashboardRow row;
    MakeLabelCell(row, "STR_CRYPTO_PASSWORD");
    // The status is fixed because the page returns early when this password is reported as not
    // set.
    MakeStatusCell(row, "STR_SET", "OK");
    // A user login gets no action on the crypto password; the empty cell keeps the row at three
    // cells.
    if (user) {
      MakeEmptyCell(row, "ACTION");
    } else {
      MakeOperationLinkCell(row, c, 2, "OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS", "OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS_CRYPTO",
                            "OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS_CRYPTO");
      // The user case is already excluded, so !crypto means that neither login is in force, and
      // the recovery link is then shown. Under a crypto login it appears only while the recovery
      // parameters are reported as not set.
      if (!crypto || c->HasAttributeAndIs("ATTR_NAME_ENCRYPTION_RECOVERY_PARAMS_SET", "ATTR_VALUE_ENCRYPTION_RECOVERY_PARAMS_SET_FALSE")) {
        MakeOperationLinkCell(row, c, 2, "OPERATION_WRITE_SET_ENCRYPTION_RECOVER_PASSWORD", "OPERATION_WRITE_SET_ENCRYPTION_RECOVER_PASSWORD");
      }
    }
    login.m_rows.push_back(row);
  }
  {
    DashboardRow row;
    MakeLabelCell(row, "ATTR_NAME_ENCRYPTION_RECOVERY_PARAMS_SET");
    MakeStatusCell(row, c->GetValueFor("ATTR_NAME_ENCRYPTION_RECOVERY_PARAMS_SET"),
                   c->HasAttributeAndIs("ATTR_NAME_ENCRYPTION_RECOVERY_PARAMS_SET", "ATTR_VALUE_ENCRYPTION_RECOVERY_PARAMS_SET_TRUE") ? "OK" : "INFORMATION");
    MakeOperationLinkCell(row, c, "OPERATION_WRITE_SET_ENCRYPTION_RECOVERY_PARAMS", "OPERATION_WRITE_SET_ENCRYPTION_RECOVERY_PARAMS");
    login.m_rows.push_back(row);
  }
  {
    DashboardRow row;
    MakeLabelCell(row, "STR_USER_PASSWORD");
    // The text is the controller's own value, but the status is OK only for an explicit TRUE;
    // anything else is INFORMATION and not a warning.
    MakeStatusCell(row, c->GetValueFor("ATTR_NAME_ENCRYPTION_USER_PASSWORD_SET"),
                   c->HasAttributeAndIs("ATTR_NAME_ENCRYPTION_USER_PASSWORD_SET", "ATTR_VALUE_ENCRYPTION_USER_PASSWORD_SET_TRUE") ? "OK" : "INFORMATION");
    MakeOperationLinkCell(row, c, "OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS", "OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS_USER",
                          "OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS_USER");
    login.m_rows.push_back(row);
  }
  return login;
}

// Builds a table of one or two rows. The factory mode row is always added, and the other two need
// opposite values of the standalone mode attribute, so at most one of them joins it.
DashboardSection Utilities(const Handle& c) {
  DashboardSection utilities = Table("STR_ENCRYPTION_UTILITIES", 2);
  // The lambda captures utilities and c by reference, which holds because it is called only inside
  // this function. The link goes in before the description, the reverse of the label-first tables.
  auto add = [&](const char* operation, const char* hint) {
    DashboardRow row;
    MakeOperationLinkCell(row, c, operation, operation);
    MakeDescriptionCell(row, hint);
    utilities.m_rows.push_back(row);
  };
  add("OPERATION_WRITE_SET_ENCRYPTION_RETURN_TO_FACTORY_MODE", "STR_OP_HINT_SET_ENCRYPTION_RETURN_TO_FACTORY_MODE");
  // The import row also needs the controller to offer the operation, a test that the other two
  // rows do not make.
  if (c->HasAttributeAndIs("ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE") &&
      c->HasOperation("OPERATION_WRITE_SET_ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT")) {
    add("OPERATION_WRITE_SET_ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT", "STR_OP_HINT_SET_ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT");
  }
  if (c->HasAttributeAndIs("ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE")) {
    add("OPERATION_WRITE_SET_ENCRYPTION_RESCAN_KEYS", "STR_OP_HINT_SET_ENCRYPTION_RESCAN_KEYS");
  }
  return utilities;
}

}  // namespace

// Returns one of three shapes: no sections without a master device, a single message section while
// the crypto officer password is reported as not set, or the tables. The tables are settings,
// login and utilities, with login left out in one-button mode.
Common::vector<DashboardSection> GetEncryptionManagerPage() {
  Common::vector<DashboardSection> page;
  const Handle c = SALGlobals.m_deviceManager.GetMasterDevice();
  if (!c) return page;
  if (c->HasAttributeAndIs("ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET", "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_FALSE")) {
    DashboardSection overview("STR_ENCRYPTION_OVERVIEW", "MESSAGE");
    if (c->HasOperation("OPERATION_WRITE_SET_ENCRYPTION_MODE")) {
      overview.m_message.assign("STR_ENCRYPTION_OVERVIEW_DESCRIPTION");
    } else if (c->HasUnavailableOperation("OPERATION_WRITE_SET_ENCRYPTION_MODE")) {
      // A refused operation carries its own reason, which becomes the message. If no source comes
      // back, the message stays as the section was constructed.
      const Common::shared_ptr<Core::AttributeSource> why = c->GetUnavailableOperation("OPERATION_WRITE_SET_ENCRYPTION_MODE");
      if (why) overview.m_message = why->GetValueFor("ATTR_NAME_UNAVAILABLE_REASON");
    } else {
      // Neither offered nor refused: no reason to give.
      overview.m_message.assign("STR_NO_UNAVAILABLE_REASON_AVAILABLE");
    }
    page.push_back(overview);
    // Returning here keeps the tables off the page until a password exists; Login relies on this
    // for its fixed status.
    return page;
  }
  const bool oneButton = c->HasAttributeAndIs("ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE", "ATTR_VALUE_ENCRYPTION_ONE_BUTTON_MODE_TRUE");
  page.push_back(Settings(c, oneButton));
  if (!oneButton) page.push_back(Login(c));
  page.push_back(Utilities(c));
  return page;
}

}  // namespace VLKSAL
