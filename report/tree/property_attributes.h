// PropertyAttributes: the text attributes of one report property, kept in
// ascending byte order of their names, each name at most once.
//
// A report holds some hundred thousand properties of four or five
// attributes each, so the set is small: names and values are held as the
// numbers ReportTexts gives them, up to six attributes inside the set
// itself and more in one array beside it. Reading an attribute hands out
// the store's text, which stays valid while this set holds it (until the
// attribute is set again or the set goes).

#ifndef QMVLK_REPORT_TREE_PROPERTY_ATTRIBUTES_H_
#define QMVLK_REPORT_TREE_PROPERTY_ATTRIBUTES_H_

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "report/tree/report_texts.h"

namespace VLKSDL_PRIVATE {

class PropertyAttributes {
 public:
  // One attribute: its name and its value.
  struct value_type {
    const std::string& first;
    const std::string& second;
  };

  class const_iterator {
   public:
    typedef std::forward_iterator_tag iterator_category;
    typedef PropertyAttributes::value_type value_type;
    typedef std::ptrdiff_t difference_type;
    typedef void pointer;
    typedef value_type reference;

    const_iterator() = default;
    const_iterator(const PropertyAttributes* set, uint32_t at) : m_set(set), m_at(at) {}

    value_type operator*() const { return value_type{m_set->NameAt(m_at), m_set->ValueAt(m_at)}; }
    const_iterator& operator++() {
      ++m_at;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before(*this);
      ++m_at;
      return before;
    }
    bool operator==(const const_iterator& other) const { return m_set == other.m_set && m_at == other.m_at; }

   private:
    const PropertyAttributes* m_set = nullptr;
    uint32_t m_at = 0;
  };
  typedef const_iterator iterator;

  PropertyAttributes() = default;
  ~PropertyAttributes();
  PropertyAttributes(const PropertyAttributes&) = delete;
  PropertyAttributes& operator=(const PropertyAttributes&) = delete;

  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, m_count); }
  // The attribute of that name, or end().
  const_iterator find(std::string_view name) const;
  std::size_t size() const { return m_count; }
  bool empty() const { return m_count == 0; }

  // The value of name; null when absent.
  const std::string* Lookup(std::string_view name) const;
  // The same by the name's number.
  const std::string* Lookup(ReportTexts::NameId name) const {
    const NameId* names = Names();
    for (uint32_t i = 0; i < m_count; ++i) {
      if (names[i] == name) return &ValueAt(i);
    }
    return nullptr;
  }
  // Inserts name in its place, or replaces its value.
  void Set(std::string_view name, std::string_view value);

 private:
  static constexpr uint32_t kInline = 6;

  const std::string& NameAt(uint32_t at) const { return ReportTexts::Name(Names()[at]); }
  typedef ReportTexts::NameId NameId;

  const std::string& ValueAt(uint32_t at) const { return ReportTexts::Value(Values()[at]); }
  // The place of name, or m_count.
  uint32_t IndexOf(std::string_view name) const;

  bool Spilled() const { return m_capacity > kInline; }
  ReportTexts::ValueId* Values();
  const ReportTexts::ValueId* Values() const;
  ReportTexts::NameId* Names();
  const ReportTexts::NameId* Names() const;
  // Makes room for one more attribute.
  void Grow();

  // Inline: kInline values, then kInline names. Spilled: the address of
  // one array of m_capacity values followed by m_capacity names.
  alignas(8) unsigned char m_slots[kInline * (sizeof(ReportTexts::ValueId) + sizeof(ReportTexts::NameId))] = {};
  // Two 16-bit counts fill the set's last word as two bytes did.
  uint16_t m_count = 0;
  uint16_t m_capacity = kInline;
};

}  // namespace VLKSDL_PRIVATE

#endif  // QMVLK_REPORT_TREE_PROPERTY_ATTRIBUTES_H_
