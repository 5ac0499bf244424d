// FirmwareImage: a firmware image in memory, the read-only bytes that a
// caller loaded and the flash operations send. Copies share the bytes, so
// a command line can hand its image to an operation as an argument
// (AsArgument) without giving away a process address: the operation finds
// the image again in the argument's value (FromArgument), typed, and a
// text in that argument is never read as a location.

#ifndef QMVLK_OPERATIONS_FLASH_FIRMWARE_IMAGE_H_
#define QMVLK_OPERATIONS_FLASH_FIRMWARE_IMAGE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/convertible.h"
#include "core/attribute_value.h"

namespace Operations {

class FirmwareImage : public Common::Convertible {
 public:
  // No bytes.
  FirmwareImage();
  explicit FirmwareImage(std::vector<std::uint8_t> bytes);

  const std::uint8_t* Data() const;
  std::size_t Size() const;

  // "firmware image of N bytes": what a log or a dump of the argument
  // shows; never the bytes or their address.
  std::string toString() const override;
  // The same bytes (not equal contents).
  bool operator==(const FirmwareImage& other) const { return m_bytes == other.m_bytes; }

  // An argument value holding this image (sharing its bytes).
  Core::AttributeValue AsArgument() const;
  // The image an argument value holds; null when it holds anything else,
  // a text among them.
  static const FirmwareImage* FromArgument(const Core::AttributeValue& value);

 private:
  std::shared_ptr<const std::vector<std::uint8_t>> m_bytes;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FLASH_FIRMWARE_IMAGE_H_
