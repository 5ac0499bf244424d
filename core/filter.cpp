#include "core/filter.h"

#include <string_view>

#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/device.h"

namespace Core {

namespace Names = Interface::NIMBMod::UnavailableOperationReason;

const char* const FilterReturn::kCommentName =
    "ATTR_NAME_UNAVAILABLE_REASON_COMMENT";
const char* const FilterReturn::kFixAdviceName = "ATTR_NAME_FIX_ADVICE";

FilterReturn::FilterReturn() : m_available(true) {}

FilterReturn::FilterReturn(const std::string& reason) : m_available(true) {
  SetUnavailableReason(reason);
}

FilterReturn::FilterReturn(const char* reason) : m_available(true) {
  SetUnavailableReason(reason);
}

FilterReturn::~FilterReturn() = default;

// The names are set as the constants they are, never copied into strings:
// a re-enumeration records a verdict for every operation a device refuses.
FilterReturn& FilterReturn::SetUnavailableReason(const std::string& reason) {
  m_available = false;
  SetAttribute(std::string_view(Names::ATTR_NAME_UNAVAILABLE_REASON), AttributeValue(reason));
  return *this;
}

FilterReturn& FilterReturn::SetUnavailableReason(const char* reason) {
  m_available = false;
  SetAttribute(std::string_view(Names::ATTR_NAME_UNAVAILABLE_REASON), AttributeValue(reason));
  return *this;
}

FilterReturn& FilterReturn::SetAvailable(const bool& available) {
  m_available = available;
  if (available) {
    RemoveAttribute(Names::ATTR_NAME_UNAVAILABLE_REASON);
  } else {
    SetAttribute(std::string_view(Names::ATTR_NAME_UNAVAILABLE_REASON),
                 AttributeValue(Names::ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN));
  }
  return *this;
}

FilterReturn& FilterReturn::SetComment(const std::string& text) {
  SetAttribute(std::string_view(kCommentName), AttributeValue(text));
  return *this;
}

FilterReturn& FilterReturn::SetComment(const char* text) {
  SetAttribute(std::string_view(kCommentName), AttributeValue(text));
  return *this;
}

FilterReturn& FilterReturn::SetFixAdvice(const std::string& text) {
  SetAttribute(std::string_view(kFixAdviceName), AttributeValue(text));
  return *this;
}

FilterReturn& FilterReturn::SetFixAdvice(const char* text) {
  SetAttribute(std::string_view(kFixAdviceName), AttributeValue(text));
  return *this;
}

Filter::Filter() = default;

Filter::~Filter() = default;

FilterReturn NullFilter::Apply(Common::shared_ptr<Device> /*device*/) {
  return FilterReturn();
}

}  // namespace Core
