#include "core/filter.h"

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

FilterReturn::~FilterReturn() = default;

FilterReturn& FilterReturn::SetUnavailableReason(const std::string& reason) {
  m_available = false;
  SetAttribute(Attribute(Names::ATTR_NAME_UNAVAILABLE_REASON, reason));
  return *this;
}

FilterReturn& FilterReturn::SetAvailable(const bool& available) {
  m_available = available;
  if (available) {
    RemoveAttribute(Names::ATTR_NAME_UNAVAILABLE_REASON);
  } else {
    SetAttribute(Attribute(Names::ATTR_NAME_UNAVAILABLE_REASON,
                           Names::ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN));
  }
  return *this;
}

FilterReturn& FilterReturn::SetComment(const std::string& text) {
  SetAttribute(Attribute(kCommentName, text));
  return *this;
}

FilterReturn& FilterReturn::SetFixAdvice(const std::string& text) {
  SetAttribute(Attribute(kFixAdviceName, text));
  return *this;
}

Filter::Filter() = default;

Filter::~Filter() = default;

FilterReturn NullFilter::Apply(Common::shared_ptr<Device> /*device*/) {
  return FilterReturn();
}

}  // namespace Core
