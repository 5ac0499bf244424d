// What a dialog test submits and reads back as a client does: the answers
// of a page, the confirmation of its warnings, and the page's messages as
// text to compare.
#pragma once

#include <initializer_list>
#include <string>

#include "sal/dialogs/dialog_entry_points.h"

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
