#include "operations/flash/byte_area.h"

#include "common/any.h"

namespace Operations {

ByteArea::ByteArea(std::size_t size) : m_bytes(std::make_shared<std::vector<std::uint8_t>>(size, 0)) {}

std::string ByteArea::toString() const { return "byte area of " + std::to_string(Size()) + " bytes"; }

Core::AttributeValue ByteArea::AsArgument() const { return Core::AttributeValue::Of(*this); }

const ByteArea* ByteArea::FromArgument(const Core::AttributeValue& value) {
  const auto* held = dynamic_cast<const Common::Any::Value<ByteArea>*>(value.GetHolder());
  return held == nullptr ? nullptr : &held->value();
}

}  // namespace Operations
