// The encryption section of the detailed controller display: whether
// encryption is on and, when it is, the login, key management, password
// and master key state, the remote key manager warnings and the logical
// drives that encryption problems disabled. Shown only for a controller
// that is not in HBA mode (the caller decides).

#include <string>

#include "cli/show/controller_display.h"
#include "cli/strings/message_ids.h"
#include "cli/strings/string_mapper.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_features.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_array_controller_status.h"

namespace Cli::Show {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace Msg = Cli::Strings;

}  // namespace

// Works in three stages: two lines for every controller that gets here, then, only with encryption
// on, the state lines in a fixed order, then the warnings that depend on that state. The order of
// the calls is the order of the display. Two kinds of line differ from the plain mapped ones:
// those with a fallback text when the controller reports no value, and those printed only when a
// flag is set.
void ControllerDisplay::PrintEncryptionLines() {
  MappedLine(AC::ATTR_NAME_ENCRYPTION_ENABLED);
  MappedLine(AC::ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE);
  // The test is for the enabled value itself, so any other value ends the section after the two
  // lines above. Nothing below has to check again that encryption is on.
  if (!Is(AC::ATTR_NAME_ENCRYPTION_ENABLED, AC::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE)) return;

  // Decides whether a missing state deserves a fallback line. Without encryption support there is
  // nothing to be logged in to or to set, so the line is left out altogether.
  const bool supported = Is(AC::ATTR_NAME_ENCRYPTION_SUPPORTED, AC::ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE);
  // Three outcomes: a reported status is shown as it is, no status on a supporting controller
  // reads "Not Logged In", and no status without support prints nothing.
  if (Has(AC::ATTR_NAME_ENCRYPTION_LOGIN_STATUS)) {
    MappedLine(AC::ATTR_NAME_ENCRYPTION_LOGIN_STATUS);
  } else if (supported) {
    Composed(MapString(AC::ATTR_NAME_ENCRYPTION_LOGIN_STATUS) + ": Not Logged In");
  }

  MappedLine(AC::ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED);
  MappedLine(AC::ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_CONVERT_PLAINTEXT);

  // Unlike the login status, this tests for true and not for presence: a standalone mode reported
  // as false also reads "Not Set" on a supporting controller.
  if (IsFlagTrue(AC::ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED)) {
    MappedLine(AC::ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED);
  } else if (supported) {
    Composed(MapString(AC::ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED) + ": Not Set");
  }

  // The order of this list is the order on the screen; a new attribute goes where its line should
  // appear.
  for (const char* name :
       {AC::ATTR_NAME_ENCRYPTION_SUPPORTED, AC::ATTR_NAME_ENCRYPTION_RTC_SRAM_STATUS,
        AC::ATTR_NAME_ENCRYPTION_IKEY_REKEY_IN_PROGRESS, AC::ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_ENABLED,
        AC::ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_ATTEMPTS, AC::ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_INTERVAL,
        AC::ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET, AC::ATTR_NAME_ENCRYPTION_USER_PASSWORD_SET,
        AC::ATTR_NAME_ENCRYPTION_FW_LOCKED, AC::ATTR_NAME_ENCRYPTION_PHYSICAL_DRIVE_COUNT}) {
    MappedLine(name);
  }

  // The controller password: suspended, or set (and then maybe held by
  // the key manager); the line stays open until its end is known.
  const std::string passwordLabel = MapString(AC::ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET) + ": ";
  // Both branches start with the label of the set password, so a suspended password appears under
  // the same heading as a set one.
  if (IsFlagTrue(AC::ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD)) {
    Line(AC::ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD, passwordLabel);
  } else {
    // The empty ending keeps the line open, so each branch below must finish it with exactly one
    // PrintLine. Dropping the empty one would run the next attribute into this line.
    Line(AC::ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET, passwordLabel, "");
    const std::string standaloneFalse = "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE";
    // The suffix needs all three: standalone mode reported as false, a persistent local key cache
    // and a password that is set. With the password unset, the line ends after its value.
    if (Is(AC::ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED, standaloneFalse) &&
        IsFlagTrue(AC::ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_PERSISTENT) &&
        IsFlagTrue(AC::ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET)) {
      m_printer.PrintLine(" - " + MapString(Msg::STR_SET_WITH_KEY_MANAGER_AUTHENTICATION));
    } else {
      m_printer.PrintLine("");
    }
  }

  for (const char* name :
       {AC::ATTR_NAME_ENCRYPTION_HAS_LOCKED_VOLUMES, AC::ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_VOLUMES,
        AC::ATTR_NAME_ENCRYPTION_ALLOW_UNLOCK_VOLUMES, AC::ATTR_NAME_ENCRYPTION_SENTRO_PASSWORD_CHECK_COMPLETE,
        AC::ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK, AC::ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_RESET,
        AC::ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_CONTROLLER_KEY, AC::ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_SUPPORTED,
        AC::ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_PERSISTENT, AC::ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED,
        AC::ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD, AC::ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_UNLOCK_ATTEMPTS,
        AC::ATTR_NAME_ENCRYPTION_HAS_LOCKED_VOLUMES_MISSING_BOOT_PASSWORD, AC::ATTR_NAME_ENCRYPTION_RECOVERY_PARAMS_SET}) {
    MappedLine(name);
  }

  // One key encryption key line is chosen, the local one first. The remote attribute is consulted
  // only when the local flag is not true.
  if (IsFlagTrue(AC::ATTR_NAME_ENCRYPTION_LOCAL_KEK_SET)) {
    MappedLine(AC::ATTR_NAME_ENCRYPTION_LOCAL_KEK_SET);
  } else {
    MappedLine(AC::ATTR_NAME_ENCRYPTION_REMOTE_KEK_SET);
  }

  MappedLine(AC::ATTR_NAME_ENCRYPTION_REMOTE_MODE_KEY_MISMATCH);
  MappedLine(AC::ATTR_NAME_ENCRYPTION_GRAVLO_MIXING_SUPPORTED);
  MappedLine(AC::ATTR_NAME_ENCRYPTION_ZIRUDORUS_MIXING_SUPPORTED);

  // These statuses were already listed above by value; in remote mode, each one that is neither
  // obtained nor not applicable gets a warning as well. Two such statuses give two warnings.
  if (Is(AC::ATTR_NAME_ENCRYPTION_KEK_MODE, AC::ATTR_VALUE_ENCRYPTION_KEK_MODE_REMOTE)) {
    for (const char* name : {AC::ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK, AC::ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_RESET,
                             AC::ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_CONTROLLER_KEY}) {
      if (Is(name, AC::ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_NOT_APPLICABLE) ||
          Is(name, AC::ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_OBTAINED)) {
        continue;
      }
      // Written straight to the printer, so the text brings its own indent, and the leading
      // newline sets the warning apart from the line before.
      m_printer.PrintLine("\n   " + MapString(name) +
                          " cannot be obtained. Please verify the network connectivity to the Remote Key Manager is "
                          "setup correctly.");
    }
  }

  MappedLine(AC::ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_ENABLED);

  // The controller's encryption read publishes the key-missing flag under
  // the name of its key store, which the display table knows by an alias.
  for (const char* name : {AC::ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_KEY_RETREIVAL_CONNECTIVITY_ERROR,
                           AC::ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_KEY_MISSING_FROM_DRUV,
                           AC::ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_DEK_WONT_DECRYPT,
                           AC::ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_BAD_BOOT_PASSWORD,
                           AC::ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_IKEK_MISMATCH}) {
    // Only a raised flag is shown, so a controller without disabled drives adds no lines here.
    if (IsFlagTrue(name)) MappedLine(name);
  }

  MappedLine(AC::ATTR_NAME_PMS_RUNNING);
}

}  // namespace Cli::Show
