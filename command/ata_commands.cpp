#include "command/ata_commands.h"

#include <utility>


namespace Cmd = Interface::SysMod::Command;

namespace {

constexpr std::uint8_t kIdentifyDevice = 0xEC;
constexpr std::uint8_t kReadLogExt = 0x2F;
constexpr std::uint8_t kSanitizeDevice = 0xB4;
constexpr std::uint8_t kRequestSenseDataExt = 0x0B;
constexpr std::uint8_t kFailureModeBit = 0x10;

void SwapWords(std::uint8_t* data, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i + 1 <= to; i += 2) std::swap(data[i], data[i + 1]);
}

void SetSanitize(Cmd::ATARequest& r, std::uint16_t features) {
  r.direction = Cmd::kDirectionNone;
  r.command = kSanitizeDevice;
  r.featuresHigh = static_cast<std::uint8_t>(features >> 8);
  r.featuresLow = static_cast<std::uint8_t>(features);
}

void SetLba32(Cmd::ATARequest& r, std::uint32_t value) {
  r.lba7_0 = static_cast<std::uint8_t>(value);
  r.lba15_8 = static_cast<std::uint8_t>(value >> 8);
  r.lba23_16 = static_cast<std::uint8_t>(value >> 16);
  r.lba31_24 = static_cast<std::uint8_t>(value >> 24);
}

}  // namespace

ATAIdentify::ATAIdentify() : m_data(kLength) {
  m_request.direction = Cmd::kDirectionIn;
  m_request.command = kIdentifyDevice;
  m_request.buffer = m_data.get();
  m_request.length = kLength;
}

void ATAIdentify::ParseResponse() {
  std::uint8_t* data = m_data.get();
  SwapWords(data, 20, 39);
  SwapWords(data, 46, 53);
  SwapWords(data, 54, 93);
  SwapWords(data, 216, 223);
}

ATAReadLogExt::ATAReadLogExt(std::uint8_t logAddress, std::uint8_t pageNumber, std::uint8_t pageCount,
                             std::uint8_t* buffer, const std::uint16_t& length) {
  m_request.direction = Cmd::kDirectionIn;
  m_request.command = kReadLogExt;
  m_request.countLow = pageCount;
  m_request.lba7_0 = logAddress;
  m_request.lba15_8 = pageNumber;
  m_request.buffer = buffer;
  m_request.length = length;
}

ATAGetSanitizeStatus::ATAGetSanitizeStatus() { SetSanitize(m_request, 0x0000); }

bool ATAGetSanitizeStatus::IsAborted() const { return (m_request.outError & 0x04) != 0; }

bool ATAGetSanitizeStatus::IsFixedFormatSense() const {
  return m_request.outResponseCode == 0x70 || m_request.outResponseCode == 0x71;
}

bool ATAGetSanitizeStatus::IsCountUpperNonzero() const { return (m_request.outLba47_40 & 0x40) != 0; }

std::uint16_t ATAGetSanitizeStatus::GetCount() const {
  return static_cast<std::uint16_t>((m_request.outCountHigh << 8) | m_request.outCountLow);
}

std::uint16_t ATAGetSanitizeStatus::GetProgress() const {
  return static_cast<std::uint16_t>((m_request.outLba15_8 << 8) | m_request.outLba7_0);
}

ATAClearFailedSanitize::ATAClearFailedSanitize() {
  SetSanitize(m_request, 0x0000);
  m_request.countLow = 1;
}

ATASanitizeBlockErase::ATASanitizeBlockErase(bool failureMode) {
  SetSanitize(m_request, 0x0012);
  m_request.countLow = failureMode ? kFailureModeBit : 0;
  SetLba32(m_request, 0x426B4572);
}

ATASanitizeCryptoScramble::ATASanitizeCryptoScramble(bool failureMode) {
  SetSanitize(m_request, 0x0011);
  m_request.countLow = failureMode ? kFailureModeBit : 0;
  SetLba32(m_request, 0x43727970);
}

ATASanitizeOverwrite::ATASanitizeOverwrite(bool failureMode) {
  SetSanitize(m_request, 0x0014);
  m_request.countLow = static_cast<std::uint8_t>(0x01 | (failureMode ? kFailureModeBit : 0));
  m_request.lba39_32 = 0x57;  // bits 47-32: 0x4F57
  m_request.lba47_40 = 0x4F;
}

ATARequestSense::ATARequestSense() {
  m_request.direction = Cmd::kDirectionNone;
  m_request.command = kRequestSenseDataExt;
}
