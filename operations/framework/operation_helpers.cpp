/*
 * Formats small unsigned numbers as decimal text and writes attributes into a subscriber. The
 * three PublishAttribute forms share HasPublishableText as their gate; force skips it, and a
 * refused attribute returns before the set is touched.
 */
#include "operations/framework/operation_helpers.h"

#include <cstdio>
#include <utility>

namespace Operations {

std::string ByteToString(std::uint8_t value) {
  char text[21] = {};
  std::snprintf(text, sizeof text, "%u", static_cast<unsigned int>(value));
  return std::string(text);
}

template <>
std::string NumberToString<unsigned short>(unsigned short value) {
  // The largest 16-bit value, 65535, takes five digits and a NUL, six of these eight bytes.
  char text[8] = {};
  std::snprintf(text, sizeof text, "%u", static_cast<unsigned int>(value));
  return std::string(text);
}

bool HasPublishableText(const Core::AttributeValue& value) { return !value.TextIs(""); }

void PublishAttribute(Core::AttributeSubscriber& set,
                      const Core::Attribute& attribute, bool force) {
  if (!force && !HasPublishableText(attribute.second)) return;
  set.SetAttribute(attribute);
}

// The value is tested before the move, so a refused attribute stays intact for the caller.
void PublishAttribute(Core::AttributeSubscriber& set, Core::Attribute&& attribute, bool force) {
  if (!force && !HasPublishableText(attribute.second)) return;
  set.SetAttribute(std::move(attribute));
}

void PublishAttribute(Core::AttributeSubscriber& set, std::string_view name, Core::AttributeValue&& value, bool force) {
  if (!force && !HasPublishableText(value)) return;
  set.SetAttribute(name, std::move(value));
}

}  // namespace Operations
