// The command trace: one debug-log line before and one after every
// controller request, every CDB sent on a device address, every controller
// pass-through and every CSMI SSP pass-through, showing what went to the
// driver and what came back. Callers test IsTraceActive() first, so no text
// is built while the log has no sink.
#pragma once

#include <cstdint>
#include <string>

#include "sysmod/requests.h"

namespace Core::SysMod {

// Debug-log categories of the trace lines.
inline constexpr std::uint32_t kTraceBmic = 16;
inline constexpr std::uint32_t kTraceScsi = 32;
inline constexpr std::uint32_t kTraceCsmi = 64;

bool IsTraceActive();

// Eight upper-case hex digits, most significant first.
std::string FormatDWordHex(std::uint32_t value);
// The bytes in order, two upper-case hex digits each, no separator.
std::string HexBytesText(const std::uint8_t* bytes, std::size_t count);
// "In", "Out", "InOut", "None"; empty for the controller messages.
const char* DirectionWord(std::uint32_t direction);

void TraceBMICRequest(const Interface::SysMod::Command::BMICRequest& request);
void TraceBMICResult(bool result, const Interface::SysMod::Command::BMICRequest& request);
void TraceSCSIRequest(const Interface::SysMod::Command::SCSIRequest& request);
void TraceSCSIResult(bool result, const Interface::SysMod::Command::SCSIRequest& request);
void TraceSCSIPassThroughRequest(std::uint32_t direction, const std::uint8_t* cdb, std::uint8_t cdbLength,
                                 std::uint32_t length, std::uint32_t senseSize);
void TraceSCSIPassThroughResult(bool result, const std::uint8_t* cdb, std::uint8_t cdbLength,
                                std::uint32_t length, std::uint32_t lowLevelStatus);
void TraceCSMIPassThroughRequest(std::uint8_t phy, const std::uint8_t* sasAddress, std::uint32_t direction,
                                 const std::uint8_t* cdb, std::uint8_t cdbLength, std::uint32_t length,
                                 std::uint32_t senseSize);
void TraceCSMIPassThroughResult(bool result, const std::uint8_t* cdb, std::uint8_t cdbLength,
                                std::uint32_t length, std::uint8_t scsiStatus, std::uint32_t lowLevelStatus);

}  // namespace Core::SysMod
