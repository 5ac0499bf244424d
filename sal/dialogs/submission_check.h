// SubmissionCheck: what the checks of one submitted dialog page found.
// Warnings are questions the user answers by confirming ("Confirmed",
// "Yes" as the last answer); a confirmed submission skips them. Errors
// refuse the answers whether confirmed or not: confirming never runs what
// the checks refuse. The result code only ever rises ("ConfirmNeeded",
// then "ResubmitNeeded", then "ExecutedWithError"), so a later warning
// never hides an earlier error, but for the one warning that replaces it.

#ifndef QMVLK_SAL_DIALOGS_SUBMISSION_CHECK_H_
#define QMVLK_SAL_DIALOGS_SUBMISSION_CHECK_H_

#include <string>

#include "common/vector.h"
#include "sal/dialogs/operation_records.h"

namespace VLKSAL_PRIVATE {

class SubmissionCheck {
 public:
  explicit SubmissionCheck(bool confirmed) : m_confirmed(confirmed), m_goAhead(true) {}

  bool Confirmed() const { return m_confirmed; }
  bool GoAhead() const { return m_goAhead; }
  const std::string& Result() const { return m_result; }
  const Common::vector<VLKSAL::OperationMessage>& Messages() const { return m_messages; }

  // A warning of level ("CONFIRM", "CONFIRMCRITICAL", "WARNING", "NOTE")
  // that the user must accept; nothing when the submission is confirmed.
  void Warn(const std::string& text, const char* level = "CONFIRM", const char* result = "ConfirmNeeded");
  // A warning of several texts (or none) in one message, likewise.
  void Warn(const VLKSAL::OperationMessage& message, const char* result = "ConfirmNeeded");
  // A "CONFIRM" warning whose "ConfirmNeeded" replaces the result an
  // earlier error set, so that the page asks to confirm; nothing when the
  // submission is confirmed.
  void WarnReplacingResult(const std::string& text);
  // Asks for confirmation without a message of its own; nothing when the
  // submission is confirmed.
  void AskConfirmation();
  // An error ("ResubmitNeeded": the user can change the answers;
  // "ExecutedWithError": the operation cannot run).
  void Refuse(const std::string& text, const char* result = "ResubmitNeeded");

  // Without go-ahead: the page gets the messages (with the closing
  // "STR_CONFIRM_CONTINUE" question when only confirmation is missing)
  // and the result code. Returns the go-ahead.
  bool Finish(VLKSAL::OperationPage& page) const;

 private:
  void Add(const char* level, const std::string& text, const char* result);
  void Raise(const char* result);

  bool m_confirmed;
  bool m_goAhead;
  std::string m_result;
  Common::vector<VLKSAL::OperationMessage> m_messages;
};

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_DIALOGS_SUBMISSION_CHECK_H_
