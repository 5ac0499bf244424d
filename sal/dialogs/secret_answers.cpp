/*
 * Matches answer names against a fixed list and overwrites the matching values, or the whole
 * list's texts, in place.
 */
#include "sal/dialogs/secret_answers.h"

#include "common/secure_zero.h"

namespace VLKSAL_PRIVATE {

namespace {

// Names are compared exactly, case included; a new secret answer must be added here, or
// BlankSecretAnswers leaves its value readable.
const char* const kSecretNames[] = {
    "ATTR_NAME_ENCRYPTION_PASSWORD",      "ATTR_NAME_NEW_PASSWORD",
    "ATTR_NAME_CURRENT_PASSWORD",         "ATTR_NAME_ENCRYPTION_BOOT_PASSWORD",
    "ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER", "ATTR_NAME_KEK_NAME",
};

}  // namespace

bool IsSecretAnswerName(const std::string& name) {
  for (const char* secret : kSecretNames) {
    if (name == secret) return true;
  }
  return false;
}

void BlankSecretAnswers(VLKSAL::AnswerList& answers) {
  for (auto it = answers.begin(); it != answers.end(); ++it) {
    if (IsSecretAnswerName(it->first)) Common::SecureClear(it->second);
  }
}

void WipeAnswers(VLKSAL::AnswerList& answers) {
  for (auto it = answers.begin(); it != answers.end(); ++it) {
    Common::SecureClear(it->first);
    Common::SecureClear(it->second);
  }
  // Comes last, since clear() alone would release the strings without overwriting their
  // characters.
  answers.clear();
}

}  // namespace VLKSAL_PRIVATE
