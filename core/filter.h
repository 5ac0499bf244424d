// Filters: whether an operation is available on a device, and why not.
//
// Filter::Apply gives a FilterReturn: an availability flag and, when the
// operation is unavailable, the reason (a reason constant under
// ATTR_NAME_UNAVAILABLE_REASON), an optional comment and an optional fix
// advice. Whenever the flag is false the reason is present. NullFilter
// admits every device.

#ifndef QMVLK_CORE_FILTER_H_
#define QMVLK_CORE_FILTER_H_

#include <string>

#include "common/list.h"
#include "common/shared_ptr.h"
#include "core/attribute_source.h"

namespace Core {

class Device;

class FilterReturn : public AttributePublisher, public AttributeSource {
 public:
  // The attribute names of comment and advice; plain texts of their own.
  static const char* const
      kCommentName;  // "ATTR_NAME_UNAVAILABLE_REASON_COMMENT"
  static const char* const kFixAdviceName;  // "ATTR_NAME_FIX_ADVICE"

  // Available, no attributes.
  FilterReturn();
  // Unavailable for reason.
  explicit FilterReturn(const std::string& reason);
  explicit FilterReturn(const char* reason);
  FilterReturn(const FilterReturn& other) = default;
  FilterReturn& operator=(const FilterReturn& other) = default;
  // Takes the other's flag and attributes; the other keeps its flag and is
  // left with no attributes.
  FilterReturn(FilterReturn&& other) noexcept = default;
  FilterReturn& operator=(FilterReturn&& other) noexcept = default;
  ~FilterReturn() override;

  bool IsAvailable() const { return m_available; }

  // Unavailable, with the reason (a second call replaces the first).
  FilterReturn& SetUnavailableReason(const std::string& reason);
  FilterReturn& SetUnavailableReason(const char* reason);
  // True drops the reason (comment and advice stay); false sets the reason
  // ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN.
  FilterReturn& SetAvailable(const bool& available);
  // Neither changes the flag. The const char* forms take the constant
  // texts of the filters without a string made of them first.
  FilterReturn& SetComment(const std::string& text);
  FilterReturn& SetComment(const char* text);
  FilterReturn& SetFixAdvice(const std::string& text);
  FilterReturn& SetFixAdvice(const char* text);

 private:
  bool m_available;
};

class Filter {
 public:
  Filter();
  virtual ~Filter();

  Filter(const Filter&) = delete;
  Filter& operator=(const Filter&) = delete;

  virtual FilterReturn Apply(Common::shared_ptr<Device> device) = 0;

 protected:
  // Filters chained to this one; nothing in the object model adds to it.
  Common::list<Common::shared_ptr<Filter> > m_filters;
};

class NullFilter : public Filter {
 public:
  // Available, no attributes.
  FilterReturn Apply(Common::shared_ptr<Device> device) override;
};

// The one filter of class F every caller shares, for a filter that holds
// nothing: each re-enumeration asks every device for its operations'
// filters, and a new one each time would cost an allocation each.
template <typename F>
const Common::shared_ptr<Filter>& SharedFilter() {
  static const Common::shared_ptr<Filter> filter(new F());
  return filter;
}

}  // namespace Core

#endif  // QMVLK_CORE_FILTER_H_
