#include "operations/flash/firmware_image.h"

#include <utility>

#include "common/any.h"

namespace Operations {

FirmwareImage::FirmwareImage() : m_bytes(std::make_shared<const std::vector<std::uint8_t>>()) {}

FirmwareImage::FirmwareImage(std::vector<std::uint8_t> bytes)
    : m_bytes(std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes))) {}

const std::uint8_t* FirmwareImage::Data() const { return m_bytes->data(); }

std::size_t FirmwareImage::Size() const { return m_bytes->size(); }

std::string FirmwareImage::toString() const { return "firmware image of " + std::to_string(Size()) + " bytes"; }

Core::AttributeValue FirmwareImage::AsArgument() const { return Core::AttributeValue::Of(*this); }

const FirmwareImage* FirmwareImage::FromArgument(const Core::AttributeValue& value) {
  const auto* held = dynamic_cast<const Common::Any::Value<FirmwareImage>*>(value.GetHolder());
  return held == nullptr ? nullptr : &held->value();
}

}  // namespace Operations
