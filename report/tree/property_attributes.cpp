#include "report/tree/property_attributes.h"

#include <cstring>
#include <new>
#include <stdexcept>

namespace VLKSDL_PRIVATE {
namespace {

typedef ReportTexts::ValueId ValueId;
typedef ReportTexts::NameId NameId;

// Each name at most once, and the report's names are numbered in 16 bits:
// a set can hold every name but one, which no record comes near.
constexpr uint32_t kMostAttributes = 0xFFFF;

// Byte order, a prefix first.
bool Before(std::string_view a, std::string_view b) { return a.compare(b) < 0; }

unsigned char* SpilledArray(const unsigned char* slots) {
  unsigned char* array = nullptr;
  std::memcpy(&array, slots, sizeof array);
  return array;
}

}  // namespace

PropertyAttributes::~PropertyAttributes() {
  ReportTexts::ReleaseValues(Values(), m_count);
  if (Spilled()) ::operator delete(SpilledArray(m_slots));
}

ValueId* PropertyAttributes::Values() {
  return reinterpret_cast<ValueId*>(Spilled() ? SpilledArray(m_slots) : m_slots);
}

const ValueId* PropertyAttributes::Values() const {
  return reinterpret_cast<const ValueId*>(Spilled() ? SpilledArray(m_slots) : m_slots);
}

NameId* PropertyAttributes::Names() { return reinterpret_cast<NameId*>(Values() + m_capacity); }

const NameId* PropertyAttributes::Names() const { return reinterpret_cast<const NameId*>(Values() + m_capacity); }

uint32_t PropertyAttributes::IndexOf(std::string_view name) const {
  const NameId* names = Names();
  for (uint32_t i = 0; i < m_count; ++i) {
    if (ReportTexts::Name(names[i]) == name) return i;
  }
  return m_count;
}

PropertyAttributes::const_iterator PropertyAttributes::find(std::string_view name) const {
  return const_iterator(this, IndexOf(name));
}

const std::string* PropertyAttributes::Lookup(std::string_view name) const {
  const uint32_t at = IndexOf(name);
  return at == m_count ? nullptr : &ValueAt(at);
}

void PropertyAttributes::Grow() {
  if (m_capacity >= kMostAttributes) throw std::length_error("too many report attributes");
  const uint32_t capacity = m_capacity * 2 > kMostAttributes ? kMostAttributes : m_capacity * 2;
  unsigned char* array =
      static_cast<unsigned char*>(::operator new(capacity * (sizeof(ValueId) + sizeof(NameId))));
  ValueId* values = reinterpret_cast<ValueId*>(array);
  NameId* names = reinterpret_cast<NameId*>(values + capacity);
  std::memcpy(values, Values(), m_count * sizeof(ValueId));
  std::memcpy(names, Names(), m_count * sizeof(NameId));
  if (Spilled()) ::operator delete(SpilledArray(m_slots));
  std::memcpy(m_slots, &array, sizeof array);
  m_capacity = static_cast<uint16_t>(capacity);
}

void PropertyAttributes::Set(std::string_view name, std::string_view value) {
  // Nearly every call inserts a new attribute, which needs the name's
  // number anyway; with it, the search compares numbers, not texts.
  const NameId nameId = ReportTexts::InternName(name);
  const NameId* present = Names();
  uint32_t at = 0;
  while (at < m_count && present[at] != nameId) ++at;
  // The new value is held before the old one is let go: both may be one.
  const ValueId id = ReportTexts::InternValue(value);
  if (at != m_count) {
    ValueId& slot = Values()[at];
    const ValueId old = slot;
    slot = id;
    ReportTexts::ReleaseValues(&old, 1);
    return;
  }
  if (m_count == m_capacity) {
    try {
      Grow();
    } catch (...) {
      ReportTexts::ReleaseValues(&id, 1);
      throw;
    }
  }
  ValueId* values = Values();
  NameId* names = Names();
  uint32_t place = m_count;
  while (place > 0 && Before(name, ReportTexts::Name(names[place - 1]))) {
    values[place] = values[place - 1];
    names[place] = names[place - 1];
    --place;
  }
  values[place] = id;
  names[place] = nameId;
  ++m_count;
}

}  // namespace VLKSDL_PRIVATE
