// ByteArea: a caller's writable area of a fixed number of bytes, handed to
// an operation that fills it (the deferred-update status read) as an
// argument value, the way FirmwareImage hands an image over: the operation
// finds the area again in the value (FromArgument), typed and sized, and a
// text address in that argument is never written through. Copies share
// the bytes.

#ifndef QMVLK_OPERATIONS_FLASH_BYTE_AREA_H_
#define QMVLK_OPERATIONS_FLASH_BYTE_AREA_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/convertible.h"
#include "core/attribute_value.h"

namespace Operations {

class ByteArea : public Common::Convertible {
 public:
  // size zero bytes.
  explicit ByteArea(std::size_t size = 0);

  std::uint8_t* Data() const { return m_bytes->data(); }
  std::size_t Size() const { return m_bytes->size(); }

  // "byte area of N bytes"; never the bytes or their address.
  std::string toString() const override;
  // The same bytes (not equal contents).
  bool operator==(const ByteArea& other) const { return m_bytes == other.m_bytes; }

  Core::AttributeValue AsArgument() const;
  // The area an argument value holds; null for anything else, texts among
  // them.
  static const ByteArea* FromArgument(const Core::AttributeValue& value);

 private:
  std::shared_ptr<std::vector<std::uint8_t>> m_bytes;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FLASH_BYTE_AREA_H_
