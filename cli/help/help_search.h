// CHelpSearch: one help request over the help topic table.
//
// The constructor builds the whole table afresh and keeps the topics whose
// search words (keywords and command) hold every word of the query; the
// kept topics stay in table order. The two text methods render them; the
// search itself prints nothing and cannot fail.

#ifndef QMVLK_CLI_HELP_HELP_SEARCH_H_
#define QMVLK_CLI_HELP_HELP_SEARCH_H_

#include <string>

#include "cli/help/help_topic.h"
#include "common/list.h"
#include "common/set.h"

namespace Cli::Help {

// One help search and its result, found flag included (`HelpSearchResult`).
class CHelpSearch {
 public:
  // `SearchHelpTopics`: fills the result for query and intro.
  // An empty intro keeps the usual heading of the documentation; an intro
  // of exactly one blank leaves the heading out.
  CHelpSearch(const std::string& query, const std::string& intro);

  // `FormatHelpTopics`: a syntax line and the description of every kept
  // topic, under the heading (or the wrapped intro).
  std::string GetDocumentation() const;
  // `FormatHelpExamples`: "Examples:" and the examples of every kept
  // topic; with includeExtraExamples, each topic's extra examples after
  // its own.
  std::string GetExamples(bool includeExtraExamples) const;

  // The search words of text: split at blanks (a run of blanks counts as
  // its last one), double-quoted runs kept whole, lower-case "s" dropped
  // outside quotes, A-Z lowered.
  static Common::set<std::string> Tokenize(const std::string& text);

  // The kept topics, in table order.
  Common::list<HelpTopic> m_topics;
  std::string m_query;
  // At least one topic was kept.
  bool m_found;
  std::string m_intro;
};

}  // namespace Cli::Help

#endif  // QMVLK_CLI_HELP_HELP_SEARCH_H_
