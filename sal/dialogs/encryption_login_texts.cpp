/*
 * Turns the reason of a failed encryption login into message texts, appended to the caller's list.
 * For a wrong password or too many attempts, the role found in the login's arguments picks which
 * pair of master controller attributes is read: the attempts left and, when those are "0", the
 * lock-out seconds, which pass through LockoutMinutesText. Whatever cannot be found on the way
 * (role, controller, attribute) leaves the plain reason as the text.
 */
#include "sal/dialogs/encryption_login_texts.h"

#include <climits>
#include <cmath>
#include <cstdlib>

#include "common/string_utils.h"
#include "sal/sal_globals.h"

namespace VLKSAL_PRIVATE {

namespace {

const char kCrypto[] = "ATTR_VALUE_ENCRYPTION_MYROLE_CRYPTO";
const char kUser[] = "ATTR_VALUE_ENCRYPTION_MYROLE_USER";

// The order of the arguments decides, as the first of the two names ends the search. With neither,
// the empty result matches no role, and the caller reports the reason alone.
std::string RoleOf(const VLKSAL::AnswerList& arguments) {
  for (auto it = arguments.begin(); it != arguments.end(); ++it) {
    if (it->first == "ATTR_NAME_ENCRYPTION_MYROLE") return it->second;
    if (it->first == "ATTR_NAME_ENCRYPTION_PASSWORD") return kCrypto;
  }
  return std::string();
}

}  // namespace

std::string LockoutMinutesText(const std::string& seconds) {
  const float value = static_cast<float>(std::strtod(seconds.c_str(), nullptr));
  // "60" gives 1, "61" gives 1.02 and so 2, and an empty text gives 0.
  const double minutes = std::ceil(value / 60.0);
  // A "nan" or a figure no int holds ("1e20") would make the conversion
  // to int undefined, so they read as 0 and as the nearest int. Every
  // figure a controller reports (an unsigned 32-bit count of seconds)
  // gives the plain rounded-up quotient.
  if (std::isnan(minutes)) return Common::ToString(0);
  if (minutes >= static_cast<double>(INT_MAX)) return Common::ToString(INT_MAX);
  if (minutes <= static_cast<double>(INT_MIN)) return Common::ToString(INT_MIN);
  return Common::ToString(static_cast<int>(minutes));
}

void AddEncryptionLoginFailureTexts(Common::vector<std::string>& texts, const std::string& reason,
                                    const VLKSAL::AnswerList& arguments) {
  if (reason != "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD" &&
      reason != "ATTR_VALUE_OPERATION_FAILURE_REASON_LOGIN_ATTEMPTS_EXCEEDED") {
    texts.push_back(reason);
    return;
  }
  const std::string role = RoleOf(arguments);
  const char* attempts = nullptr;
  const char* lockout = nullptr;
  if (role == kCrypto) {
    attempts = "ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO";
    lockout = "ATTR_NAME_ENCRYPTION_LOCKOUT_SECONDS_REMAINING_CRYPTO";
  } else if (role == kUser) {
    attempts = "ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_USER";
    lockout = "ATTR_NAME_ENCRYPTION_LOCKOUT_SECONDS_REMAINING_USER";
  }
  const Common::shared_ptr<Core::Device>& master = SALGlobals.m_deviceManager.GetMasterDevice();
  std::string remaining;
  // An unknown role leaves attempts null, so that test has to come before HasAttribute.
  if (attempts && master && master->HasAttribute(attempts)) remaining = master->GetValueFor(attempts);
  if (remaining.empty()) {
    texts.push_back(reason);
  } else if (remaining != "0") {
    texts.push_back(reason);
    texts.push_back("STR_ENCRYPTION_LOGIN_ATTEMP_REMAIN|" + remaining);
  } else {
    // A non-empty remaining proves that master is set and that lockout was chosen along with
    // attempts.
    texts.push_back("STR_ENCRYPTION_LOGIN_LOCKED_OUT|" + LockoutMinutesText(master->GetValueFor(lockout)));
  }
}

}  // namespace VLKSAL_PRIVATE
