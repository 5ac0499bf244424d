/*
 * Turns text into the holder behind an attribute value, choosing by prefix and length between a
 * plain string and Any::Shared, and reads or compares the value as text.
 */
#include "core/attribute_value.h"

#include <string>
#include <string_view>
#include <utility>

namespace Core {

namespace {

// The texts of the attribute value constants start so.
constexpr std::string_view kConstantPrefix = "ATTR_VALUE_";

// The shortest text too long for a string's own room.
const std::size_t kShortestShared = std::string().capacity() + 1;

Common::Any HolderOfConstant(std::string_view text) {
  // Where an empty string's capacity is 15, a text of 15 characters is held as a plain string and
  // one of 16 is shared.
  if (text.size() < kShortestShared) return Common::Any(std::string(text));
  return Common::Any::Shared(text);
}

Common::Any HolderOf(const char* text) {
  // A string_view must not be built from null, so null becomes the empty string first.
  if (text == nullptr) return Common::Any(std::string());
  const std::string_view view(text);
  if (view.starts_with(kConstantPrefix)) return HolderOfConstant(view);
  return Common::Any(std::string(view));
}

}  // namespace

AttributeValue::AttributeValue(const char* text) : m_value(HolderOf(text)) {}

AttributeValue::AttributeValue(Common::Any::ValueInterface* holder)
    : m_value(holder) {}

// The prefix is not checked here, so length alone decides.
AttributeValue AttributeValue::OfConstant(std::string_view text) { return AttributeValue(HolderOfConstant(text)); }

std::string AttributeValue::GetText() const { return m_value.toString(); }

bool AttributeValue::operator==(const char* text) const {
  // Null compares as empty text, as the constructor holds it.
  return TextIs(text == nullptr ? std::string_view() : std::string_view(text));
}

}  // namespace Core
