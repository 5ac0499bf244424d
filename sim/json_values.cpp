/*
 * Parses topology JSON and gives the rest of the simulator checked access to its members. Parse
 * tries the quick reader first and falls back to the general parser, with extra passes that
 * explain a failure or find a repeated key. The Read functions report a wrong type through an
 * error text and a false result, leaving absent members to the caller's default. The Or functions
 * return a fallback instead and pass the complaint to the innermost FaultRecorder of the thread.
 * ObjectAt, KeepValue and DropIfEmpty edit an object for writing back with as little change as
 * possible.
 */
#include "sim/json_values.h"

#include <cctype>

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string_view>
#include <utility>

#include "sim/json_reader.h"

namespace Sim::Json {

namespace {

constexpr std::size_t kDescribeLength = 60;

std::string Quoted(const char* key) { return std::string("\"") + key + "\""; }

// The deepest nesting of [ and { in text, strings skipped; stops counting
// once past limit.
std::size_t Depth(const std::string& text, std::size_t limit) {
  // Works on raw text that may not be valid JSON, so it only balances brackets and does not check
  // that their kinds agree.
  std::size_t depth = 0;
  std::size_t deepest = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > deepest) deepest = depth;
      if (deepest > limit) return deepest;
    } else if ((c == ']' || c == '}') && depth > 0) {
      // The guard on depth keeps a stray closing bracket from wrapping the unsigned counter below
      // zero.
      --depth;
    }
  }
  return deepest;
}

// Walks a text that did not parse, keeping the key each value sits under,
// to say where the parser stopped when a number was too large to hold.
class KeyTracker : public nlohmann::json_sax<nlohmann::json> {
 public:
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override {
    // An empty key stands in until the object's first key arrives.
    m_keys.emplace_back();
    return true;
  }
  bool key(string_t& name) override {
    m_keys.back() = name;
    return true;
  }
  bool end_object() override { return Leave(); }
  bool start_array(std::size_t) override {
    // In {"a": [1, 2]} both numbers are thus tracked under "a", which is the name a message about
    // either would give.
    m_keys.push_back(m_keys.empty() ? std::string() : m_keys.back());  // a list's entries sit under its key
    return true;
  }
  bool end_array() override { return Leave(); }
  bool parse_error(std::size_t, const std::string& token, const nlohmann::detail::exception& fault) override {
    constexpr int kNumberOverflow = 406;
    // Only an overflow under a known key gets a message; any other parse error, or a too large
    // number at the top level, leaves the error empty.
    if (fault.id == kNumberOverflow && !m_keys.empty() && !m_keys.back().empty())
      m_error = Quoted(m_keys.back().c_str()) + " holds a number too large to read: " + token;
    return false;
  }

  const std::string& Error() const { return m_error; }

 private:
  bool Leave() {
    if (!m_keys.empty()) m_keys.pop_back();
    return true;
  }

  // Per open object or list, the key of the value being read.
  std::vector<std::string> m_keys;
  std::string m_error;
};

// Walks a text the general parser read, to find a key given twice in one
// object, which the parser would take silently (the later one) and a save
// would then write once: such a file says two things and is refused.
class DuplicateKeyFinder : public nlohmann::json_sax<nlohmann::json> {
 public:
  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t) override { return Value(); }
  bool number_unsigned(number_unsigned_t) override { return Value(); }
  bool number_float(number_float_t, const string_t&) override { return Value(); }
  bool string(string_t&) override { return Value(); }
  bool binary(binary_t&) override { return Value(); }
  bool start_object(std::size_t) override {
    // Counted before the new level is pushed, so the object counts as an entry of the list around
    // it and not of itself.
    Value();
    m_open.push_back(Level{false, 0, std::string(), {}});
    return true;
  }
  bool key(string_t& name) override {
    Level& level = m_open.back();
    level.key = name;
    if (!level.keys.insert(name).second) {
      // Leaves out the innermost level, the object that holds the repeated key. For {"a": [{},
      // {"b": 1, "b": 2}]} the levels left are the top object at key "a" and the list with two
      // entries seen, giving a[1].
      m_error = "the key " + Quoted(name.c_str()) + " is given twice in " + Path(m_open.size() - 1);
      return false;
    }
    return true;
  }
  bool end_object() override {
    m_open.pop_back();
    return true;
  }
  bool start_array(std::size_t) override {
    Value();
    m_open.push_back(Level{true, 0, std::string(), {}});
    return true;
  }
  bool end_array() override {
    m_open.pop_back();
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

  const std::string& Error() const { return m_error; }

 private:
  // One object or list that is open at the moment; the stack of them spells out the current place.
  struct Level {
    bool list;
    std::size_t next;  // a list's entries seen so far
    std::string key;   // an object's key being read
    std::set<std::string> keys;
  };

  // Counts a value in the list it is an entry of.
  bool Value() {
    if (!m_open.empty() && m_open.back().list) ++m_open.back().next;
    return true;
  }

  // The place of the value open at depth, as keys and list indexes.
  std::string Path(std::size_t depth) const {
    std::string path;
    for (std::size_t i = 0; i < depth; ++i) {
      const Level& level = m_open[i];
      if (level.list) {
        path += '[';
        // The entry was counted when it began, so its index is one less than the count.
        path += std::to_string(level.next - 1);
        path += ']';
      } else {
        path += (path.empty() ? "" : ".") + level.key;
      }
    }
    return path.empty() ? "the top-level object" : path;
  }

  std::vector<Level> m_open;
  std::string m_error;
};

}  // namespace

bool Parse(const std::string& text, nlohmann::json& out, std::string& error) {
  error.clear();
  // A topology as written by hand or generated reads on the quick path;
  // the general parser takes the rest and says what is wrong.
  nlohmann::json quick;
  // Read into a value of its own, so that a half-read result from a failed attempt never reaches
  // out.
  if (ReadPlainJson(text, kMaxDepth, quick)) {
    out = std::move(quick);
    return true;
  }
  // Too deep a nesting returns false with error empty and out untouched. Callers must therefore go
  // by the result and not by whether error has a text.
  if (Depth(text, kMaxDepth) > kMaxDepth) return false;
  // With exceptions turned off, a syntax error comes back as a discarded value.
  out = nlohmann::json::parse(text, nullptr, false);
  if (!out.is_discarded()) {
    DuplicateKeyFinder finder;
    // The text has already parsed, so this pass stops early only when the finder meets a repeated
    // key. The value is then reset to null.
    if (nlohmann::json::sax_parse(text, &finder)) return true;
    out = nlohmann::json();
    error = finder.Error();
    return false;
  }
  KeyTracker tracker;
  // The result is known to be a failure; the pass is run only for the message the tracker may
  // collect.
  nlohmann::json::sax_parse(text, &tracker);
  error = tracker.Error();
  return false;
}

bool ToUnsigned(const nlohmann::json& value, std::uint64_t& out) {
  // Must come before the signed test, because is_number_integer is true for unsigned numbers too,
  // and one above INT64_MAX would then read as negative and be refused.
  if (value.is_number_unsigned()) {
    out = value.get<std::uint64_t>();
    return true;
  }
  if (value.is_number_integer()) {
    const auto v = value.get<std::int64_t>();
    if (v < 0) return false;
    out = static_cast<std::uint64_t>(v);
    return true;
  }
  if (!value.is_string()) return false;  // a fraction or exponent form is no count
  return TextToUnsigned(value.get_ref<const std::string&>(), out);
}

// Takes decimal digits, or hex digits after 0x or 0X: "16" and "0x10" both give 16. An empty text,
// a sign, a blank or a bare "0x" fails, and out is written only on success.
bool TextToUnsigned(std::string_view text, std::uint64_t& out) {
  std::size_t i = 0;
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    i = 2;
  }
  if (i == text.size()) return false;
  std::uint64_t result = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return false;
    }
    // Checks that result * base + digit still fits in 64 bits before computing it, since unsigned
    // arithmetic would wrap silently.
    if (result > (UINT64_MAX - static_cast<std::uint64_t>(digit)) / static_cast<std::uint64_t>(base)) return false;
    result = result * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
  }
  out = result;
  return true;
}

// Puts an outer place in front of an error on its way up. With place "controllers[0]", an error
// starting "drives[2]: " becomes "controllers[0].drives[2]: ", while one starting with a quoted
// key is joined with a colon instead.
void PrefixPlace(const std::string& place, std::string& error) {
  // A place is a key of letters and digits followed by "[" or ".".
  std::size_t letters = 0;
  while (letters < error.size() && std::isalnum(static_cast<unsigned char>(error[letters]))) ++letters;
  const bool within = letters > 0 && letters < error.size() && (error[letters] == '[' || error[letters] == '.');
  error = place + (within ? "." : ": ") + error;
}

std::string Describe(const nlohmann::json& value) {
  // The replace handler matters: by default dump throws on invalid UTF-8, and this runs while an
  // error is being reported.
  std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (text.size() > kDescribeLength) text = text.substr(0, kDescribeLength) + "...";
  return text;
}

// An absent key counts as success and leaves out as it was, so callers set the default beforehand.
// The text and flag readers below keep the same rule.
bool ReadUnsigned(const nlohmann::json& object, const char* key, std::uint64_t max, std::uint64_t& out,
                  std::string& error) {
  return ReadUnsignedValue(Find(object, key), key, max, out, error);
}

// For callers that already hold the member's pointer, such as one from SplitMembers; null means
// absent. A failure leaves out unchanged too.
bool ReadUnsignedValue(const nlohmann::json* it, const char* key, std::uint64_t max, std::uint64_t& out,
                       std::string& error) {
  if (it == nullptr) return true;
  std::uint64_t value = 0;
  if (!ToUnsigned(*it, value) || value > max) {
    error = Quoted(key) + " is not a whole number from 0 to " + std::to_string(max) + ": " + Describe(*it);
    return false;
  }
  out = value;
  return true;
}

bool ReadText(const nlohmann::json& object, const char* key, std::string& out, std::string& error) {
  return ReadTextValue(Find(object, key), key, out, error);
}

bool ReadTextValue(const nlohmann::json* it, const char* key, std::string& out, std::string& error) {
  if (it == nullptr) return true;
  if (!it->is_string()) {
    error = Quoted(key) + " is not a text: " + Describe(*it);
    return false;
  }
  out = it->get_ref<const std::string&>();
  return true;
}

bool ReadFlag(const nlohmann::json& object, const char* key, bool& out, std::string& error) {
  return ReadFlagValue(Find(object, key), key, out, error);
}

bool ReadFlagValue(const nlohmann::json* it, const char* key, bool& out, std::string& error) {
  if (it == nullptr) return true;
  if (!it->is_boolean()) {
    error = Quoted(key) + " is not true or false: " + Describe(*it);
    return false;
  }
  out = it->get<bool>();
  return true;
}

bool ReadTexts(const nlohmann::json& object, const char* key, std::vector<std::string>& out, std::string& error,
               bool allowNull) {
  const nlohmann::json* it = Find(object, key);
  if (it == nullptr) return true;
  if (!it->is_array()) {
    error = Quoted(key) + " is not a list: " + Describe(*it);
    return false;
  }
  // Cleared only once the member is known to be a list, so an absent or mistyped one keeps the
  // caller's default. A bad entry further on leaves the entries before it in out.
  out.clear();
  for (const auto& item : *it) {
    if (allowNull && item.is_null()) {
      // A null becomes an empty text, so the entries after it keep their positions.
      out.emplace_back();
    } else if (item.is_string()) {
      out.push_back(item.get<std::string>());
    } else {
      error = Quoted(key) + " holds a non-text entry: " + Describe(item);
      return false;
    }
  }
  return true;
}

// Three results: true with a pointer, true with null when the member is absent, and false with
// null when it has the wrong type. The pointer leads into object and is good only as long as that
// member stays in place.
bool ReadObject(const nlohmann::json& object, const char* key, const nlohmann::json*& out, std::string& error) {
  out = nullptr;
  const nlohmann::json* it = Find(object, key);
  if (it == nullptr) return true;
  if (!it->is_object()) {
    error = Quoted(key) + " is not an object: " + Describe(*it);
    return false;
  }
  out = it;
  return true;
}

bool ReadList(const nlohmann::json& object, const char* key, const nlohmann::json*& out, std::string& error) {
  out = nullptr;
  const nlohmann::json* it = Find(object, key);
  if (it == nullptr) return true;
  if (!it->is_array()) {
    error = Quoted(key) + " is not a list: " + Describe(*it);
    return false;
  }
  out = it;
  return true;
}

std::string Hex(std::uint64_t value, int digits) {
  // Room for 0x, the 16 digits of a 64-bit value and the terminator. The digits argument is a
  // minimum width: Hex(0x1A, 4) gives 0x001A, and a longer value is not cut to it.
  char text[24];
  std::snprintf(text, sizeof text, "0x%0*llX", digits, static_cast<unsigned long long>(value));
  return text;
}

nlohmann::json Remaining(const nlohmann::json& object, std::initializer_list<const char*> known) {
  nlohmann::json extra = nlohmann::json::object();
  const std::vector<std::string_view> keys(known.begin(), known.end());
  // SplitMembers needs a place for the known members it finds; here they are simply dropped.
  std::vector<const nlohmann::json*> found(keys.size());
  SplitMembers(object, keys.data(), keys.size(), found.data(), extra);
  return extra;
}

// Sorts the members in one walk: found[i] points at the member named known[i], or is null, and
// everything else is copied into rest. Both arrays must have count entries, and the pointers lead
// into object, which must outlive them.
void SplitMembers(const nlohmann::json& object, const std::string_view* known, std::size_t count,
                  const nlohmann::json** found, nlohmann::json& rest) {
  std::fill(found, found + count, nullptr);
  // For a value that is no object, the found entries are all null and rest is left alone.
  if (!object.is_object()) return;
  if (!rest.is_object()) rest = nlohmann::json::object();
  auto& members = rest.get_ref<nlohmann::json::object_t&>();
  for (const auto& [name, value] : object.get_ref<const nlohmann::json::object_t&>()) {
    const std::string_view* key = std::find(known, known + count, std::string_view(name));
    if (key != known + count) {
      found[key - known] = &value;
    } else {
      // The members come in order: into a rest that starts empty, each
      // goes in at the end.
      members.emplace_hint(members.end(), name, value);
    }
  }
}

namespace {
// One chain of recorders per thread, so that faults noted on one thread do not land in another's
// recorder.
thread_local FaultRecorder* g_recorder = nullptr;
}  // namespace

// Recorders nest: the newest takes the notes and its destructor puts the previous one back. They
// must therefore be destroyed in the reverse order of their creation, on the same thread.
FaultRecorder::FaultRecorder() : m_previous(g_recorder) { g_recorder = this; }

FaultRecorder::~FaultRecorder() { g_recorder = m_previous; }

void FaultRecorder::Note(const std::string& fault) {
  // Only the first fault is kept, and only by the innermost recorder. With no recorder on this
  // thread the note is dropped.
  if (g_recorder != nullptr && g_recorder->m_first.empty()) g_recorder->m_first = fault;
}

std::string TextOr(const nlohmann::json& object, const char* key, const std::string& fallback) {
  const nlohmann::json* it = Find(object, key);
  if (it == nullptr) return fallback;
  if (it->is_string()) return it->get<std::string>();
  FaultRecorder::Note(std::string("\"") + key + "\" is not a text: " + Describe(*it));
  return fallback;
}

std::string ChoiceOr(const nlohmann::json& object, const char* key, std::initializer_list<const char*> words,
                     const std::string& fallback) {
  const nlohmann::json* it = Find(object, key);
  if (it == nullptr) return fallback;
  if (it->is_string()) {
    const std::string& text = it->get_ref<const std::string&>();
    for (const char* word : words)
      if (strcasecmp(text.c_str(), word) == 0) return word;
  }
  std::string names;
  for (const char* word : words) names += std::string(names.empty() ? "" : ", ") + word;
  FaultRecorder::Note(Quoted(key) + " is not one of " + names + ": " + Describe(*it));
  return fallback;
}

std::vector<std::string> TextsOr(const nlohmann::json& object, const char* key, std::size_t count) {
  std::vector<std::string> texts;
  std::string error;
  if (!ReadTexts(object, key, texts, error)) {
    FaultRecorder::Note(error);
    return {};
  }
  // More texts than allowed yields none at all, not the first few. A nonempty result also means
  // the key is present, so at() below cannot throw.
  if (texts.size() > count) {
    FaultRecorder::Note(Quoted(key) + " holds more than " + std::to_string(count) + " texts: " +
                        Describe(object.at(key)));
    return {};
  }
  return texts;
}

bool FlagOr(const nlohmann::json& object, const char* key, bool fallback) {
  const nlohmann::json* it = Find(object, key);
  if (it == nullptr) return fallback;
  if (it->is_boolean()) return it->get<bool>();
  FaultRecorder::Note(std::string("\"") + key + "\" is not true or false: " + Describe(*it));
  return fallback;
}

nlohmann::json& ObjectAt(nlohmann::json& object, const char* key) {
  // The member is created when absent, and a value of another type is replaced by an empty object.
  // The reference leads into object, so later changes there may invalidate it.
  nlohmann::json& member = object[key];
  if (!member.is_object()) member = nlohmann::json::object();
  return member;
}

bool SameValue(const nlohmann::json& a, const nlohmann::json& b) {
  std::uint64_t x = 0;
  std::uint64_t y = 0;
  // The number 16 and the text "0x10" count as the same; values that do not both read as unsigned
  // must be equal as JSON.
  return a == b || (ToUnsigned(a, x) && ToUnsigned(b, y) && x == y);
}

// Updates a member without needless change. A present "0x10" stays as written when value is 16,
// even if 16 is also the fallback, and an absent member stays absent when value equals the
// fallback. Otherwise the member is erased if value is the fallback, or else set.
void KeepValue(nlohmann::json& object, const char* key, const nlohmann::json& value, const nlohmann::json& fallback) {
  const nlohmann::json* present = Find(object, key);
  if (present != nullptr ? SameValue(*present, value) : SameValue(value, fallback)) return;
  if (SameValue(value, fallback))
    object.erase(key);
  else
    object[key] = value;
}

// Undoes ObjectAt when nothing was put into the object it made; members of other types are kept.
void DropIfEmpty(nlohmann::json& object, const char* key) {
  const nlohmann::json* member = Find(object, key);
  if (member != nullptr && member->is_object() && member->empty()) object.erase(key);
}

const nlohmann::json& ObjectOr(const nlohmann::json& object, const char* key) {
  // Static so that the returned reference stays valid after the call, which lets calls be chained
  // through absent members.
  static const nlohmann::json kEmpty = nlohmann::json::object();
  const nlohmann::json* it = Find(object, key);
  if (it == nullptr) return kEmpty;
  if (it->is_object()) return *it;
  FaultRecorder::Note(std::string("\"") + key + "\" is not an object: " + Describe(*it));
  return kEmpty;
}

const nlohmann::json& ListOr(const nlohmann::json& object, const char* key) {
  static const nlohmann::json kEmpty = nlohmann::json::array();
  const nlohmann::json* it = Find(object, key);
  if (it == nullptr) return kEmpty;
  if (it->is_array()) return *it;
  FaultRecorder::Note(Quoted(key) + " is not a list: " + Describe(*it));
  return kEmpty;
}

bool ReadHexBytes(const nlohmann::json& object, const char* key, std::vector<std::uint8_t>& out, std::string& error) {
  std::string hex;
  // An absent key leaves hex empty, so unlike the readers above this one empties out and succeeds.
  if (!Json::ReadText(object, key, hex, error)) return false;
  if (hex.size() % 2 != 0) {
    error = std::string("\"") + key + "\" wants pairs of hex digits";
    return false;
  }
  out.clear();
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    std::uint64_t value = 0;
    // Each pair is read as a hex number of its own, so "0A1F" gives 0x0A and 0x1F and the value
    // always fits a byte. A bad pair leaves the bytes before it in out.
    if (!Json::ToUnsigned(nlohmann::json("0x" + hex.substr(i, 2)), value)) {
      error = std::string("\"") + key + "\" wants hex digits";
      return false;
    }
    out.push_back(static_cast<std::uint8_t>(value));
  }
  return true;
}

}  // namespace Sim::Json
