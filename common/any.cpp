#include "common/any.h"

#include <charconv>
#include <cstdio>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "common/interned_name.h"

namespace Common {

namespace any_detail {

// std::to_chars writes the same digits as printf's decimal conversions at a
// fraction of their cost; numbers are the most frequent held values after
// strings.
std::string SignedText(long long value) {
  char buffer[24];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof(buffer), value).ptr);
}

std::string UnsignedText(unsigned long long value) {
  char buffer[24];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof(buffer), value).ptr);
}

std::string DoubleText(double value) {
  // "%f" of the largest double has 309 integral digits.
  char buffer[400] = {};
  std::snprintf(buffer, sizeof(buffer), "%f", value);
  return std::string(buffer);
}

std::string SharedText(std::uintptr_t address, unsigned long count) {
  char buffer[48] = {};
  std::snprintf(buffer, sizeof(buffer), "%llx:%lx",
                static_cast<unsigned long long>(address), count);
  return std::string(buffer);
}

}  // namespace any_detail

Any::ValueInterface::~ValueInterface() = default;

namespace {

struct ViewHash {
  std::size_t operator()(std::string_view text) const { return NameHash(text); }
};

// The shared holders by their texts (views of the holders' own strings);
// never destroyed, so an Any holding one may outlive every static object.
struct SharedTable {
  std::mutex mutex;
  std::unordered_map<std::string_view, const Any::SharedString*, ViewHash> holders;
};

SharedTable& TheSharedTable() {
  static SharedTable* table = new SharedTable;
  return *table;
}

// The holders a thread met last, by bits of their texts' hashes: the same
// few texts are asked for again and again, and are found here without the
// table's lock.
constexpr std::size_t kRecentShared = 256;
thread_local const Any::SharedString* t_recentShared[kRecentShared] = {};

const Any::SharedString* SharedHolderOf(std::string_view text) {
  const std::size_t hash = NameHash(text);
  const Any::SharedString*& recent = t_recentShared[(hash >> 40) & (kRecentShared - 1)];
  if (recent != nullptr && SameText(recent->value(), text)) return recent;
  SharedTable& table = TheSharedTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto found = table.holders.find(text);
  if (found == table.holders.end()) {
    std::unique_ptr<const Any::SharedString> made(new Any::SharedString(text));
    found = table.holders.emplace(std::string_view(made->value()), made.get()).first;
    made.release();
  }
  recent = found->second;
  return recent;
}

}  // namespace

Any Any::Shared(std::string_view text) {
  // Only const access is ever given to a held value, so the holder is
  // never written through this pointer.
  return Any(const_cast<SharedString*>(SharedHolderOf(text)));
}

void Any::CopyHolderOf(const Any& other) {
  if (other.m_value == nullptr) return;
  m_value = other.m_value->IsShared() ? other.m_value : other.m_value->clone();
}

Any::Any(const char* text) : m_value(nullptr) {
  if (text == nullptr) {
    HoldString(std::string());
  } else {
    HoldString(text);
  }
}

Any::Any(const Any& other) : m_value(nullptr) {
  if (other.InlineHeld()) {
    HoldString(other.InlineString());
  } else {
    CopyHolderOf(other);
  }
}

Any& Any::operator=(const Any& other) {
  if (this == &other) return *this;
  if (InlineHeld() && other.InlineHeld()) {
    // String to string: the string is assigned, keeping its room.
    InlineString() = other.InlineString();
    return *this;
  }
  // The copy is made before the old value goes, so assigning a holder that
  // belongs to the other's value (a list item, say) keeps its value.
  Any copy(other);
  Release();
  TakeFrom(copy);
  return *this;
}

std::string Any::toString() const {
  // Any other holder, a string holder on the heap too, gives its own text;
  // asking first whether it holds a string would compare type names.
  if (InlineHeld()) return InlineString();
  return m_value == nullptr ? std::string() : m_value->toString();
}

}  // namespace Common
