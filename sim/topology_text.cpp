#include "sim/topology_text.h"

#include <cstddef>
#include <optional>
#include <vector>

#include "sim/list_entry_identity.h"

namespace Sim {

using nlohmann::ordered_json;

namespace {

// Where one value lies in the text: [begin, end), and for an object or a
// list where each member lies (a member's key from keyBegin on).
struct Span {
  std::size_t begin = 0;
  std::size_t end = 0;
  char kind = 0;  // '{', '[' or 0 for a scalar
  // Each member: where it begins (its key's text, in an object), its key
  // and its value.
  std::vector<std::size_t> memberBegins;
  std::vector<std::string> keys;
  std::vector<Span> values;
};

class SpanReader {
 public:
  explicit SpanReader(const std::string& text) : m_text(text) {}

  bool Read(Span& span) {
    if (!Value(span, 0)) return false;
    SkipBlanks();
    return m_at == m_text.size();
  }

 private:
  static constexpr int kMaxDepth = 256;

  void SkipBlanks() {
    while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\t' || m_text[m_at] == '\n' ||
                                    m_text[m_at] == '\r'))
      ++m_at;
  }

  bool String(std::string* raw) {
    if (m_at >= m_text.size() || m_text[m_at] != '"') return false;
    const std::size_t begin = m_at++;
    while (m_at < m_text.size() && m_text[m_at] != '"') m_at += m_text[m_at] == '\\' ? 2 : 1;
    if (m_at >= m_text.size()) return false;
    ++m_at;
    if (raw != nullptr) {
      const ordered_json key = ordered_json::parse(m_text.substr(begin, m_at - begin), nullptr, false);
      if (!key.is_string()) return false;
      *raw = key.get<std::string>();
    }
    return true;
  }

  bool Value(Span& span, int depth) {
    if (depth > kMaxDepth) return false;
    SkipBlanks();
    if (m_at >= m_text.size()) return false;
    span.begin = m_at;
    const char c = m_text[m_at];
    if (c == '{' || c == '[') {
      span.kind = c;
      const char close = c == '{' ? '}' : ']';
      ++m_at;
      SkipBlanks();
      if (m_at < m_text.size() && m_text[m_at] == close) {
        span.end = ++m_at;
        return true;
      }
      for (;;) {
        SkipBlanks();
        std::string key;
        std::size_t begin = m_at;
        if (c == '{') {
          if (!String(&key)) return false;
          SkipBlanks();
          if (m_at >= m_text.size() || m_text[m_at] != ':') return false;
          ++m_at;
        }
        Span member;
        if (!Value(member, depth + 1)) return false;
        if (c == '[') begin = member.begin;
        span.memberBegins.push_back(begin);
        span.keys.push_back(std::move(key));
        span.values.push_back(std::move(member));
        SkipBlanks();
        if (m_at >= m_text.size()) return false;
        if (m_text[m_at] == ',') {
          ++m_at;
          continue;
        }
        if (m_text[m_at] != close) return false;
        span.end = ++m_at;
        return true;
      }
    }
    if (c == '"') {
      if (!String(nullptr)) return false;
    } else {
      while (m_at < m_text.size() && m_text[m_at] != ',' && m_text[m_at] != '}' && m_text[m_at] != ']' &&
             m_text[m_at] != ' ' && m_text[m_at] != '\n' && m_text[m_at] != '\r' && m_text[m_at] != '\t')
        ++m_at;
    }
    span.end = m_at;
    return span.end > span.begin;
  }

  const std::string& m_text;
  std::size_t m_at = 0;
};

class TextEditor {
 public:
  explicit TextEditor(const std::string& text) : m_text(text), m_lineEnd(LineEndOf(text)) {}

  // The text for value where the file has file (parsed) at span.
  std::string Edit(const Span& span, const ordered_json& file, const ordered_json& value) const {
    if (file == value) return Text(span);
    if (!span.values.empty() && span.values.size() == file.size() &&
        ((span.kind == '{' && file.is_object() && value.is_object()) ||
         (span.kind == '[' && file.is_array() && value.is_array())))
      return EditMembers(span, file, value);
    // An empty list or object that gets entries lays them out on lines of
    // their own when they are objects.
    const bool oneLine = span.values.empty() ? !HoldsObjects(value) : OnOneLine(span);
    return Fresh(value, IndentAt(span.begin), oneLine);
  }

 private:
  std::string Text(const Span& span) const { return m_text.substr(span.begin, span.end - span.begin); }

  // The blanks that open the line holding offset.
  std::string IndentAt(std::size_t offset) const {
    const std::size_t line = m_text.rfind('\n', offset == 0 ? 0 : offset - 1);
    const std::size_t start = line == std::string::npos ? 0 : line + 1;
    std::size_t end = start;
    while (end < m_text.size() && (m_text[end] == ' ' || m_text[end] == '\t')) ++end;
    return m_text.substr(start, end - start);
  }

  bool OnOneLine(const Span& span) const { return m_text.find('\n', span.begin) >= span.end; }

  static bool HoldsObjects(const ordered_json& value) {
    if (value.is_object()) return true;
    if (!value.is_array()) return false;
    for (const ordered_json& entry : value)
      if (entry.is_object() || entry.is_array()) return true;
    return false;
  }

  // A value written anew: on one line where its place was, else laid out
  // two blanks a step, its lines after the first at the indent of the
  // line it starts on.
  // The file's own line end: "\r\n" where its first line ends so, else "\n".
  static std::string LineEndOf(const std::string& text) {
    const std::size_t end = text.find('\n');
    return end != std::string::npos && end > 0 && text[end - 1] == '\r' ? "\r\n" : "\n";
  }

  std::string Fresh(const ordered_json& value, const std::string& indent, bool oneLine) const {
    if (oneLine || !(value.is_object() || value.is_array()) || value.empty()) {
      if (!(value.is_object() || value.is_array())) return value.dump();
      return OneLine(value);
    }
    std::string text = value.dump(2);
    std::string out;
    for (const char c : text) {
      if (c == '\n')
        out += m_lineEnd + indent;
      else
        out.push_back(c);
    }
    return out;
  }

  // "{"a": 1, "b": [2, 3]}", as files written by hand have short values.
  static std::string OneLine(const ordered_json& value) {
    if (value.is_object()) {
      std::string out = "{";
      for (auto it = value.begin(); it != value.end(); ++it)
        out += (it == value.begin() ? "" : ", ") + ordered_json(it.key()).dump() + ": " + OneLine(it.value());
      return out + "}";
    }
    if (value.is_array()) {
      std::string out = "[";
      for (std::size_t i = 0; i < value.size(); ++i) out += (i == 0 ? "" : ", ") + OneLine(value[i]);
      return out + "]";
    }
    return value.dump();
  }

  // The member of the file's object or list that value's entry at index
  // (of key) stands for: by key, by identity, else by place where the
  // file's entry there has no identity; none for a new one.
  static std::optional<std::size_t> Counterpart(const ordered_json& file, const ordered_json& value,
                                                std::size_t index, const std::string& key) {
    if (file.is_object()) {
      std::size_t i = 0;
      for (auto it = file.begin(); it != file.end(); ++it, ++i)
        if (it.key() == key) return i;
      return std::nullopt;
    }
    const auto identity = ListEntryIdentity(value[index]);
    if (identity) {
      for (std::size_t i = 0; i < file.size(); ++i)
        if (ListEntryIdentity(file[i]) == identity) return i;
    }
    // An entry the file knows by its place only (its number left to the
    // loader, say) keeps the place's text where it can.
    if (index < file.size() && (!identity || !ListEntryIdentity(file[index]))) return index;
    return std::nullopt;
  }

  std::string EditMembers(const Span& span, const ordered_json& file, const ordered_json& value) const {
    const bool object = span.kind == '{';
    if (value.empty()) return object ? "{}" : "[]";
    // The text before the first member, between members and after the
    // last, as the file has them.
    const std::string opening = m_text.substr(span.begin, span.memberBegins.front() - span.begin);
    const std::string closing = m_text.substr(span.values.back().end, span.end - span.values.back().end);
    const auto between = [this, &span](std::size_t i) {
      return m_text.substr(span.values[i].end, span.memberBegins[i + 1] - span.values[i].end);
    };
    const std::string indent = IndentAt(span.memberBegins.front());
    const bool oneLine = OnOneLine(span);
    const std::string separator = span.values.size() > 1 ? between(0) : oneLine ? ", " : "," + m_lineEnd + indent;
    std::vector<const ordered_json*> fileEntries;
    for (auto it = file.begin(); it != file.end(); ++it) fileEntries.push_back(&it.value());
    std::string out = opening;
    std::optional<std::size_t> previous;
    std::size_t index = 0;
    for (auto it = value.begin(); it != value.end(); ++it, ++index) {
      const std::string key = object ? it.key() : std::string();
      const auto match = Counterpart(file, value, index, key);
      if (index > 0) out += previous && match && *match == *previous + 1 ? between(*previous) : separator;
      if (match) {
        const Span& member = span.values[*match];
        out += m_text.substr(span.memberBegins[*match], member.begin - span.memberBegins[*match]);
        out += Edit(member, *fileEntries[*match], it.value());
      } else {
        if (object) out += ordered_json(key).dump() + ": ";
        out += Fresh(it.value(), indent, oneLine);
      }
      previous = match;
    }
    return out + closing;
  }

  const std::string& m_text;
  const std::string m_lineEnd;
};

}  // namespace

std::string EditTopologyText(const std::string& source, const ordered_json& file, const ordered_json& shaped) {
  Span span;
  if (!SpanReader(source).Read(span)) return shaped.dump(2) + "\n";
  std::string text = TextEditor(source).Edit(span, file, shaped);
  // What follows the value in the file (its last line break) stays.
  return source.substr(0, span.begin) + text + source.substr(span.end);
}

}  // namespace Sim
