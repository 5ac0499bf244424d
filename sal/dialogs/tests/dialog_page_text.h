// What a dialog test submits and reads back as a client does: the answers
// of a page, the confirmation of its warnings, and the page's messages
// (the notes an operation's page opens with among them) as text to
// compare.
#pragma once

#include <initializer_list>
#include <string>

#include "sal/dialogs/dialog_entry_points.h"
#include "sal/dialogs/operation_notes.h"

namespace dialog_test {

// One message a line: its level, ":", then its texts joined by between.
inline std::string MessagesText(const Common::vector<VLKSAL::OperationMessage>& messages, const char* between = ",") {
  std::string out;
  for (auto m = messages.begin(); m != messages.end(); ++m) {
    out += m->m_Level + ":";
    for (auto t = m->m_Texts.begin(); t != m->m_Texts.end(); ++t) {
      if (t != m->m_Texts.begin()) out += between;
      out += *t;
    }
    out += "\n";
  }
  return out;
}

// The notes of the operation's page for target, the page holding no
// controls and no capability given, texts joined by blanks.
inline std::string Notes(const char* operation, const Common::shared_ptr<Core::Device>& target) {
  return MessagesText(VLKSAL_PRIVATE::BuildOperationNotes(operation, target, VLKSAL::OperationPage(),
                                                          Common::shared_ptr<Core::Capability>()),
                      " ");
}

inline VLKSAL::AnswerList Answers(std::initializer_list<VLKSAL::Answer> answers) {
  VLKSAL::AnswerList list;
  for (const VLKSAL::Answer& answer : answers) list.push_back(answer);
  return list;
}

// The answers with the confirmation a client sends once it has accepted
// the page's warnings.
inline VLKSAL::AnswerList Confirmed(VLKSAL::AnswerList answers) {
  answers.push_back(VLKSAL::Answer("Confirmed", "Yes"));
  return answers;
}

}  // namespace dialog_test
