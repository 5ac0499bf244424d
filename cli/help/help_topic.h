// HelpTopic: one topic of the documentation that the "help" command prints,
// and the table of all topics.
//
// A topic documents one command form: the words that find it, a syntax line,
// the sentence on what may be targeted, a description and example command
// lines. Topics have no key of their own; they are known by their position
// in the table, whose order is the order in which matches are printed.

#ifndef QMVLK_CLI_HELP_HELP_TOPIC_H_
#define QMVLK_CLI_HELP_HELP_TOPIC_H_

#include <string>

#include "common/list.h"

namespace Cli::Help {

struct HelpTopic {
  // Search words separated by blanks; a double-quoted phrase is one word.
  std::string m_keywords;
  // Free text, wrapped under the syntax line; may hold line breaks.
  std::string m_description;
  // Example command lines separated by line breaks.
  std::string m_examples;
  // The end of the sentence " The target ..."; empty for none.
  std::string m_target;
  // The command word(s) after "<target> " in the syntax line; "target" marks
  // a topic whose syntax is printed unchanged. Also a search word.
  std::string m_command;
  // The parameter syntax; may hold line breaks; may be empty.
  std::string m_syntax;
  // Example lines printed only when asked for.
  std::string m_extraExamples;
};

// Appends one topic at the end of topics; the texts come in field order.
void AddHelpTopic(Common::list<HelpTopic>& topics, const std::string& keywords, const std::string& description,
                  const std::string& examples, const std::string& target, const std::string& command,
                  const std::string& syntax, const std::string& extraExamples);

// Appends the whole table, in its fixed order.
void AddHelpTopics(Common::list<HelpTopic>& topics);

}  // namespace Cli::Help

#endif  // QMVLK_CLI_HELP_HELP_TOPIC_H_
