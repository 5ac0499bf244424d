#include "command/scsi_status.h"

#include <list>

#include "sysmod/pass_through.h"

char const* SCSIStatus::DEFAULT_SUCCESS = "ATTR_VALUE_STATUS_SUCCESS";
char const* SCSIStatus::DEFAULT_FAILURE = "ATTR_VALUE_STATUS_FAILURE";
char const* SCSIStatus::DEFAULT_COMMUNICATION_ERROR = "ATTR_VALUE_STATUS_COMMUNICATION_ERROR";
const std::uint32_t SCSIStatus::kUnreportedFailure = Core::SysMod::kUnreportedFailure;

namespace {

constexpr std::uint16_t kAnyCommandStatus = 0xFFFF;
constexpr std::uint8_t kAny = 0xFF;

// The firmware-flash row's description; the text of the flash module's
// status attribute value.
constexpr char kDeviceFlashError[] = "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR";

bool g_flashDescriptionsRegistered = false;

// Built on first use, in this order, and kept to process exit.
std::list<_STATUS_DESCRIPTION>& StatusRows() {
  static std::list<_STATUS_DESCRIPTION> rows = {
      {0x0000, 0x00, 0x00, 0x00, 0x00, SCSIStatus::DEFAULT_SUCCESS},
      {0x0002, kAny, kAny, kAny, kAny, SCSIStatus::DEFAULT_SUCCESS},
      {0x0003, kAny, kAny, kAny, kAny, SCSIStatus::DEFAULT_SUCCESS},
      {0x0004, kAny, kAny, kAny, kAny, SCSIStatus::DEFAULT_FAILURE},
  };
  return rows;
}

std::list<_LOW_LEVEL_STATUS_DESCRIPTION>& LowLevelRows() {
  static std::list<_LOW_LEVEL_STATUS_DESCRIPTION> rows = {{0, SCSIStatus::DEFAULT_SUCCESS}};
  return rows;
}

bool KeyMatches(std::uint8_t key, std::uint8_t value) { return key == kAny || key == value; }

bool SameKeys(const _STATUS_DESCRIPTION& row, std::uint16_t commandStatus, std::uint8_t scsiStatus,
              std::uint8_t senseKey, std::uint8_t asc, std::uint8_t ascq) {
  return row.commandStatus == commandStatus && row.scsiStatus == scsiStatus && row.senseKey == senseKey &&
         row.asc == asc && row.ascq == ascq;
}

}  // namespace

std::uint16_t SCSIStatus::GetSenseSpecific() const {
  return static_cast<std::uint16_t>((m_senseSpecific[1] << 8) | m_senseSpecific[2]);
}

namespace {

const _STATUS_DESCRIPTION* MatchingRow(std::uint16_t commandStatus, std::uint8_t scsiStatus, std::uint8_t senseKey,
                                       std::uint8_t asc, std::uint8_t ascq) {
  for (const auto& row : StatusRows()) {
    if ((row.commandStatus >= kAnyCommandStatus || row.commandStatus == commandStatus) &&
        KeyMatches(row.scsiStatus, scsiStatus) && KeyMatches(row.senseKey, senseKey) && KeyMatches(row.asc, asc) &&
        KeyMatches(row.ascq, ascq)) {
      return &row;
    }
  }
  return nullptr;
}

}  // namespace

bool SCSIStatus::HasStatusDescription() const {
  if (!m_delivered || m_answerRefused) return true;
  return MatchingRow(m_commandStatus, m_scsiStatus, m_senseKey, m_asc, m_ascq) != nullptr;
}

// A delivered command whose send failed with every status 0 (a SCSI
// command that refused the answer it got back) would match the first
// built-in row and describe itself as success: it is described as
// DEFAULT_FAILURE instead, and counts as described.
char const* SCSIStatus::GetStatusDescription() const {
  if (m_answerRefused) return DEFAULT_FAILURE;
  if (m_delivered) {
    const _STATUS_DESCRIPTION* row = MatchingRow(m_commandStatus, m_scsiStatus, m_senseKey, m_asc, m_ascq);
    return row != nullptr ? row->description : DEFAULT_FAILURE;
  }
  for (const auto& row : LowLevelRows()) {
    if (row.lowLevelStatus == m_lowLevelStatus) return row.description;
  }
  return DEFAULT_COMMUNICATION_ERROR;
}

void SCSIStatus::AddStatusDescription(const std::uint16_t& commandStatus, const std::uint8_t& scsiStatus,
                                      const std::uint8_t& senseKey, const std::uint8_t& asc,
                                      const std::uint8_t& ascq, char const* description) {
  DeleteStatusDescription(commandStatus, scsiStatus, senseKey, asc, ascq);
  StatusRows().push_back({commandStatus, scsiStatus, senseKey, asc, ascq, description});
}

void SCSIStatus::DeleteStatusDescription(const std::uint16_t& commandStatus, const std::uint8_t& scsiStatus,
                                         const std::uint8_t& senseKey, const std::uint8_t& asc,
                                         const std::uint8_t& ascq) {
  auto& rows = StatusRows();
  for (auto it = rows.begin(); it != rows.end(); ++it) {
    if (SameKeys(*it, commandStatus, scsiStatus, senseKey, asc, ascq)) {
      rows.erase(it);
      return;
    }
  }
}

void SCSIStatus::AddLowLevelStatusDescription(const std::uint32_t& lowLevelStatus, char const* description) {
  DeleteLowLevelStatusDescription(lowLevelStatus);
  LowLevelRows().push_back({lowLevelStatus, description});
}

void SCSIStatus::DeleteLowLevelStatusDescription(const std::uint32_t& lowLevelStatus) {
  auto& rows = LowLevelRows();
  for (auto it = rows.begin(); it != rows.end(); ++it) {
    if (it->lowLevelStatus == lowLevelStatus) {
      rows.erase(it);
      return;
    }
  }
}

void SCSIStatus::ResetStatus() {
  m_delivered = true;
  m_answerRefused = false;
  m_lowLevelStatus = 0;
  m_commandStatus = 0;
  m_scsiStatus = 0;
  m_senseKey = 0;
  m_asc = 0;
  m_ascq = 0;
  m_senseSpecific[0] = m_senseSpecific[1] = m_senseSpecific[2] = 0;
}

bool SCSIStatus::RecordOutcome(bool sent, std::uint32_t lowLevelStatus, std::uint16_t commandStatus,
                               std::uint8_t scsiStatus, const std::uint8_t* sense, std::uint32_t senseLength,
                               bool withSenseSpecific, bool answered) {
  if (lowLevelStatus == 0 && !sent && commandStatus == 0 && scsiStatus == 0) {
    if (answered) {
      m_answerRefused = true;
      return false;
    }
    lowLevelStatus = kUnreportedFailure;
  }
  if (lowLevelStatus != 0) {
    m_lowLevelStatus = lowLevelStatus;
    m_delivered = false;
    return false;
  }
  if (commandStatus == 0 && scsiStatus == 0) return sent;
  m_commandStatus = commandStatus;
  m_scsiStatus = scsiStatus;
  if (sense != nullptr && senseLength >= 2) {
    m_senseKey = senseLength > 2 ? static_cast<std::uint8_t>(sense[2] & 0x0F) : 0;
    m_asc = senseLength > 12 ? sense[12] : 0;
    m_ascq = senseLength > 13 ? sense[13] : 0;
    if (withSenseSpecific && senseLength > 17) {
      m_senseSpecific[0] = sense[15];
      m_senseSpecific[1] = sense[16];
      m_senseSpecific[2] = sense[17];
    }
  }
  return commandStatus == 2 || commandStatus == 3;
}

bool RegisterFlashStatusDescriptions() {
  // Command status is a wildcard: a CHECK CONDITION comes back with command
  // status 0 over SCSI generic paths and 1 through the controller.
  SCSIStatus::AddStatusDescription(kAnyCommandStatus, 0x02, 0x05, 0x2C, kAny, kDeviceFlashError);
  g_flashDescriptionsRegistered = true;
  return true;
}

bool AreFlashStatusDescriptionsRegistered() { return g_flashDescriptionsRegistered; }
