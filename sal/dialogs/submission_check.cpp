#include "sal/dialogs/submission_check.h"

namespace VLKSAL_PRIVATE {

namespace {

int Rank(const std::string& result) {
  if (result == "ExecutedWithError") return 3;
  if (result == "ResubmitNeeded") return 2;
  if (result == "ConfirmNeeded") return 1;
  return 0;
}

}  // namespace

void SubmissionCheck::Warn(const std::string& text, const char* level, const char* result) {
  if (m_confirmed) return;
  Add(level, text, result);
}

void SubmissionCheck::Warn(const VLKSAL::OperationMessage& message, const char* result) {
  if (m_confirmed) return;
  m_messages.push_back(message);
  Raise(result);
}

void SubmissionCheck::WarnReplacingResult(const std::string& text) {
  if (m_confirmed) return;
  m_messages.push_back(VLKSAL::OperationMessage("CONFIRM", text));
  m_result = "ConfirmNeeded";
  m_goAhead = false;
}

void SubmissionCheck::AskConfirmation() {
  if (m_confirmed) return;
  Raise("ConfirmNeeded");
}

void SubmissionCheck::Refuse(const std::string& text, const char* result) { Add("ERROR", text, result); }

void SubmissionCheck::Add(const char* level, const std::string& text, const char* result) {
  m_messages.push_back(VLKSAL::OperationMessage(level, text));
  Raise(result);
}

void SubmissionCheck::Raise(const char* result) {
  if (Rank(result) >= Rank(m_result)) m_result = result;
  m_goAhead = false;
}

bool SubmissionCheck::Finish(VLKSAL::OperationPage& page) const {
  if (m_goAhead) return true;
  Common::vector<VLKSAL::OperationMessage> messages = m_messages;
  if (m_result == "ConfirmNeeded") {
    messages.push_back(VLKSAL::OperationMessage("CONFIRMNOTE", "STR_CONFIRM_CONTINUE"));
  }
  page.m_ConfirmMessages = messages;
  page.m_Result = m_result;
  return false;
}

}  // namespace VLKSAL_PRIVATE
