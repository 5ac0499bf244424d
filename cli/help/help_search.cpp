#include "cli/help/help_search.h"

#include "cli/words/cli_error.h"

namespace Cli::Help {

namespace {

constexpr size_t kWidth = 79;

std::string Lowered(std::string word) {
  for (char& c : word) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return word;
}

// The two topics whose syntax is a whole command line of its own.
bool IsStandaloneSyntax(const std::string& syntax) { return syntax == "qmvlkcli -page" || syntax == "version"; }

}  // namespace

void AddHelpTopic(Common::list<HelpTopic>& topics, const std::string& keywords, const std::string& description,
                  const std::string& examples, const std::string& target, const std::string& command,
                  const std::string& syntax, const std::string& extraExamples) {
  topics.push_back(HelpTopic{keywords, description, examples, target, command, syntax, extraExamples});
}

Common::set<std::string> CHelpSearch::Tokenize(const std::string& text) {
  Common::set<std::string> words;
  std::string word;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      const size_t close = text.find('"', i + 1);
      const size_t stop = close == std::string::npos ? text.size() : close;
      word.append(text, i + 1, stop - i - 1);
      i = stop;  // the closing mark, or the end
    } else if (c == ' ') {
      if (i + 1 < text.size() && text[i + 1] == ' ') continue;
      words.insert(Lowered(word));
      word.clear();
    } else if (c != 's') {
      word += c;
    }
  }
  if (!word.empty()) words.insert(Lowered(word));
  return words;
}

CHelpSearch::CHelpSearch(const std::string& query, const std::string& intro)
    : m_query(query), m_found(false), m_intro(intro) {
  AddHelpTopics(m_topics);
  const Common::set<std::string> wanted = Tokenize(m_query);
  for (auto topic = m_topics.begin(); topic != m_topics.end();) {
    const Common::set<std::string> words = Tokenize(topic->m_keywords + " " + topic->m_command);
    bool all = true;
    for (const std::string& word : wanted) {
      if (words.find(word) == words.end()) {
        all = false;
        break;
      }
    }
    if (all) {
      ++topic;
    } else {
      topic = m_topics.erase(topic);
    }
  }
  m_found = !m_topics.empty();
}

std::string CHelpSearch::GetDocumentation() const {
  const bool noHeading = m_intro == " ";
  std::string text;
  if (m_intro.empty()) {
    text = "The following documentation pertains to your search:\n";
  } else if (!noHeading) {
    text = WrapText(m_intro, "", kWidth);
  }
  bool first = true;
  for (const HelpTopic& topic : m_topics) {
    std::string line;
    if (topic.m_command == "target") {
      line = topic.m_syntax;
    } else {
      const std::string prefix = IsStandaloneSyntax(topic.m_syntax) ? " " + topic.m_command + " "
                                                                     : "<target> " + topic.m_command + " ";
      line = WrapText(topic.m_syntax, prefix, kWidth);
    }
    if (!(first && noHeading)) text += "\n";
    first = false;
    if (!line.empty()) {
      text += line;
      text += "\n";
    }
    const std::string targetSentence = topic.m_target.empty() ? "" : " The target " + topic.m_target;
    text += WrapText(topic.m_description + targetSentence + "\n", "   ", kWidth);
  }
  return text;
}

std::string CHelpSearch::GetExamples(bool includeExtraExamples) const {
  std::string text = "Examples:\n";
  for (const HelpTopic& topic : m_topics) {
    const std::string examples =
        includeExtraExamples ? topic.m_examples + "\n" + topic.m_extraExamples : topic.m_examples;
    text += WrapText(examples, "   ", kWidth);
    text += "\n";
  }
  return text;
}

}  // namespace Cli::Help
