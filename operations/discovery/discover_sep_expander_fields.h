// The identify-data fields that enclosure-processor (SEP) and expander
// discovery read alike: the connector name, the box on the connector, the
// world-wide id and the active path. Texts are taken up to their first
// NUL within their field, with control characters replaced.

#ifndef QMVLK_OPERATIONS_DISCOVERY_DISCOVER_SEP_EXPANDER_FIELDS_H_
#define QMVLK_OPERATIONS_DISCOVERY_DISCOVER_SEP_EXPANDER_FIELDS_H_

#include <cstdint>
#include <string>

#include "command/structures/physical_drive_status.h"
#include "core/device.h"

namespace Operations {
namespace IdentifyFields {

constexpr std::size_t kModel = 12;          // 40 bytes
constexpr std::size_t kSerialNumber = 52;   // 40 bytes
constexpr std::size_t kFirmwareRevision = 92;
constexpr std::size_t kFirmwareRevisionWidth = 8;
constexpr std::size_t kWwid = 142;          // the first 8 of 20 bytes
constexpr std::size_t kWwidWidth = 8;
constexpr std::uint8_t kNoBoxIndex = 0xFF;

// The text of [offset, offset + width) of the identify data.
std::string Text(const PHYSICAL_DRIVE_STATUS& data, std::size_t offset, std::size_t width);

// The long connector name, trimmed, when the controller supports long
// names and it is not blank; else the 2-character short name.
std::string ConnectorName(const PHYSICAL_DRIVE_STATUS& data, bool longNames);

// The box number on the connector in decimal, or the empty text for 0 and
// 255 (no box).
std::string Box(const PHYSICAL_DRIVE_STATUS& data);

// The first 8 world-wide id bytes as 16 upper-case hexadecimal digits.
std::string Wwid(const PHYSICAL_DRIVE_STATUS& data);

// Publishes portName and boxName of the active path when the controller
// supports multiple paths and that path is present.
void PublishActivePath(Core::Device& device, const PHYSICAL_DRIVE_STATUS& data, Core::Device& controller,
                       const char* portName, const char* boxName);

}  // namespace IdentifyFields
}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DISCOVERY_DISCOVER_SEP_EXPANDER_FIELDS_H_
