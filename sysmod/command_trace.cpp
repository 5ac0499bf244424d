#include "sysmod/command_trace.h"

#include "common/bytes.h"
#include "common/debug_log.h"
#include "common/string_utils.h"

namespace Core::SysMod {

namespace {

const char* Outcome(bool result) { return result ? "OK" : "Failed"; }

void Emit(std::uint32_t category, const std::string& line) {
  Common::DebugLog::Write(category, line.c_str(), true, true);
}

}  // namespace

bool IsTraceActive() { return Common::DebugLog::IsActive(); }

std::string FormatDWordHex(std::uint32_t value) { return Common::DwordToHexString(value); }

// Operations::JoinBytes with an empty separator.
std::string HexBytesText(const std::uint8_t* bytes, std::size_t count) { return Common::JoinBytes(bytes, count, ""); }

const char* DirectionWord(std::uint32_t direction) {
  switch (direction) {
    case Interface::SysMod::Command::kDirectionIn:
      return "In";
    case Interface::SysMod::Command::kDirectionOut:
      return "Out";
    case Interface::SysMod::Command::kDirectionInOut:
      return "InOut";
    case Interface::SysMod::Command::kDirectionNone:
      return "None";
    default:
      return "";
  }
}

void TraceBMICRequest(const Interface::SysMod::Command::BMICRequest& request) {
  std::string line =
      "BMIC(" + Common::ByteToHexString(request.opcode) + "," + FormatDWordHex(request.commandValue) + ")";
  line += std::string(" Dir:") + DirectionWord(request.direction) + ",DBS:";
  line += request.blockCount != 0 ? std::to_string(request.blockCount) + "(Blocks)" : std::to_string(request.length);
  Emit(kTraceBmic, line);
}

void TraceBMICResult(bool result, const Interface::SysMod::Command::BMICRequest& request) {
  Emit(kTraceBmic, "BMIC(" + Common::ByteToHexString(request.opcode) + ")" + " Status:" + Outcome(result));
}

void TraceSCSIRequest(const Interface::SysMod::Command::SCSIRequest& request) {
  Emit(kTraceScsi, "SCSI(" + HexBytesText(request.cdb, request.cdbLength) + ")");
}

void TraceSCSIResult(bool result, const Interface::SysMod::Command::SCSIRequest& request) {
  std::string line = "SCSI(" + HexBytesText(request.cdb, request.cdbLength) + ")" + " Status:" + Outcome(result);
  line += ",bStatus:" + std::to_string(request.scsiStatus) + ",LLCode:0x" + FormatDWordHex(request.lowLevelStatus);
  Emit(kTraceScsi, line);
}

void TraceSCSIPassThroughRequest(std::uint32_t direction, const std::uint8_t* cdb, std::uint8_t cdbLength,
                                 std::uint32_t length, std::uint32_t senseSize) {
  std::string line = "SCSIPT(" + HexBytesText(cdb, cdbLength) + ")" + " Dir:" + DirectionWord(direction);
  line += ",DBS:" + std::to_string(length) + ",SBS:" + std::to_string(senseSize);
  Emit(kTraceScsi, line);
}

void TraceSCSIPassThroughResult(bool result, const std::uint8_t* cdb, std::uint8_t cdbLength,
                                std::uint32_t length, std::uint32_t lowLevelStatus) {
  std::string line = "SCSIPT(" + HexBytesText(cdb, cdbLength) + ")" + " Status:" + Outcome(result);
  if (!result) line += ",LLCode:0x" + FormatDWordHex(lowLevelStatus);
  line += ",DBS:" + std::to_string(length);
  Emit(kTraceScsi, line);
}

void TraceCSMIPassThroughRequest(std::uint8_t phy, const std::uint8_t* sasAddress, std::uint32_t direction,
                                 const std::uint8_t* cdb, std::uint8_t cdbLength, std::uint32_t length,
                                 std::uint32_t senseSize) {
  std::string line = "CSMIPT(" + HexBytesText(cdb, cdbLength) + ") Address:" + Common::ByteToHexString(phy) + ",";
  line += HexBytesText(sasAddress, 8) + ",Dir:" + DirectionWord(direction);
  line += ",DBS:" + std::to_string(length) + ",SBS:" + std::to_string(senseSize);
  Emit(kTraceCsmi, line);
}

void TraceCSMIPassThroughResult(bool result, const std::uint8_t* cdb, std::uint8_t cdbLength,
                                std::uint32_t length, std::uint8_t scsiStatus, std::uint32_t lowLevelStatus) {
  std::string line = "CSMIPT(" + HexBytesText(cdb, cdbLength) + ")" + ",Status:" + Outcome(result);
  line += ",DBS:" + std::to_string(length) + ",bStatus:" + std::to_string(scsiStatus);
  line += ",LLCode:" + FormatDWordHex(lowLevelStatus);
  Emit(kTraceCsmi, line);
}

}  // namespace Core::SysMod
