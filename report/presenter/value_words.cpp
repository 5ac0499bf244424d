/*
 * Turns attribute identifiers and camel-case names into the wording of the report. For a display
 * name, the named attribute is unwrapped to its name, the name loses its prefix, and the rest is
 * split at underscores. A value of another kind yields an empty name, which passes through the
 * same steps and stays empty. No state is kept between calls.
 */
#include "report/presenter/value_words.h"

#include "common/pair.h"

namespace VLKSDL_PRIVATE {

namespace {

const char kNamePrefix[] = "ATTR_NAME_";
const char kValuePrefix[] = "ATTR_VALUE_";

bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Upper(char c) { return IsLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

typedef Common::pair<std::string, Core::AttributeValue> NamedAttribute;

// The cast gives null for any other held type. The result points into the holder, so it must not
// outlive the value passed in.
const NamedAttribute* AsNamedAttribute(const Core::AttributeValue& value) {
  const auto* holder = dynamic_cast<const Common::Any::Value<NamedAttribute>*>(value.GetHolder());
  return holder != nullptr ? &holder->value() : nullptr;
}

}  // namespace

std::string IdentifierToWords(const std::string& text, const std::string& separator) {
  std::string words;
  std::string::size_type start = 0;
  // Ends once start passes the size: "A_B" moves start from 0 to 2 to 4. Empty runs, as in "A__B",
  // add neither word nor separator.
  while (start <= text.size()) {
    std::string::size_type end = text.find('_', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) {
      if (!words.empty()) words += separator;
      words += Upper(text[start]);
      for (std::string::size_type i = start + 1; i < end; ++i) words += Lower(text[i]);
    }
    start = end + 1;
  }
  return words;
}

std::string SplitCamelCase(std::string_view text) {
  if (text.size() < 2) return std::string(text);
  std::string out;
  // Room for a blank after every letter: one allocation at most.
  out.reserve(2 * text.size());
  bool endedWithBlank = false;
  for (std::string::size_type i = 1; i < text.size(); ++i) {
    const char previous = text[i - 1];
    const char current = text[i];
    if (IsLower(previous)) {
      out += previous;
      endedWithBlank = !IsLower(current);
    } else if (IsDigit(previous)) {
      out += previous;
      endedWithBlank = IsLower(current);
    } else {
      // A capital followed by a lower-case letter starts a word, so "RISSize" gets its blank
      // before the second S. The flag prevents a double blank in "DriveName", where the e already
      // added one; i >= 2 prevents a leading blank.
      if (IsLower(current) && i >= 2 && !endedWithBlank) out += ' ';
      out += previous;
      endedWithBlank = false;
      continue;
    }
    if (endedWithBlank) out += ' ';
  }
  out += text.back();
  return out;
}

std::string StripAttributeNamePrefix(const std::string& name) {
  return StartsWith(name, kNamePrefix) ? name.substr(sizeof(kNamePrefix) - 1) : name;
}

std::string StripValueNamePrefix(const std::string& name, const std::string& value) {
  // The value prefix is one letter longer than the name prefix, hence the + 1: "ATTR_NAME_STATUS"
  // has 16 characters, so the cut is at 17. A value with no tail comes back whole, not empty.
  if (value.size() > name.size() + 1 && StartsWith(name, kNamePrefix) && StartsWith(value, kValuePrefix)) {
    return value.substr(name.size() + 1);
  }
  return value;
}

std::string NamedAttributeName(const Core::AttributeValue& named) {
  const NamedAttribute* attribute = AsNamedAttribute(named);
  return attribute != nullptr ? attribute->first : std::string();
}

const Core::AttributeValue* NamedAttributeValue(const Core::AttributeValue& named) {
  const NamedAttribute* attribute = AsNamedAttribute(named);
  return attribute != nullptr ? &attribute->second : nullptr;
}

std::string GetAttributeDisplayName(const Core::AttributeValue& named) {
  return IdentifierToWords(StripAttributeNamePrefix(NamedAttributeName(named)), " ");
}

}  // namespace VLKSDL_PRIVATE
