// Small helpers that every operation uses to turn controller data into
// result and device attributes.
//
// Their output is visible in every operation's result, so it is fixed:
// numbers in plain unsigned decimal without leading zeros, and an attribute
// whose value text is empty is not written at all (an older value of that
// name stays in place) unless the caller forces it.

#ifndef QMVLK_OPERATIONS_FRAMEWORK_OPERATION_HELPERS_H_
#define QMVLK_OPERATIONS_FRAMEWORK_OPERATION_HELPERS_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "core/attribute_source.h"
#include "core/attribute_value.h"

namespace Operations {

// The byte in unsigned decimal: "0", "7", "255".
std::string ByteToString(std::uint8_t value);

// The value in unsigned decimal ("%u"); defined for unsigned short, the
// width of the 16-bit controller fields: "0", "65535".
template <typename T>
std::string NumberToString(T value);
template <>
std::string NumberToString<unsigned short>(unsigned short value);

// Whether PublishAttribute writes a value unforced: its text is not empty
// (a value holding nothing counts as empty).
bool HasPublishableText(const Core::AttributeValue& value);

// Writes attribute into set, except when force is false and the value's
// text is empty (a value holding nothing counts as empty). Only list-valued
// attributes, whose text may legitimately be empty, are forced.
void PublishAttribute(Core::AttributeSubscriber& set,
                      const Core::Attribute& attribute, bool force = false);
// The same, handing the attribute over.
void PublishAttribute(Core::AttributeSubscriber& set, Core::Attribute&& attribute, bool force = false);
// The same for the attribute of that name and value; the name is made into
// a string only when the attribute is written.
void PublishAttribute(Core::AttributeSubscriber& set, std::string_view name, Core::AttributeValue&& value,
                      bool force = false);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FRAMEWORK_OPERATION_HELPERS_H_
