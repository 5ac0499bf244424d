// The completion record of every command sent to a device: whether the send
// reached the device's transport, the transport's error code when it did
// not, the command and SCSI status and the decoded sense data. Beside it
// lives the process-wide table that turns an outcome into one of the
// system's status attribute values; other modules add rows of their own.
#pragma once

#include <cstdint>

// One row of the status table; 0xFFFF (or above) in commandStatus and 0xFF
// in the other keys match any value.
struct _STATUS_DESCRIPTION {
  std::uint16_t commandStatus;
  std::uint8_t scsiStatus;
  std::uint8_t senseKey;
  std::uint8_t asc;
  std::uint8_t ascq;
  char const* description;
};

// One row of the low-level table, matched exactly.
struct _LOW_LEVEL_STATUS_DESCRIPTION {
  std::uint32_t lowLevelStatus;
  char const* description;
};

class SCSIStatus {
 public:
  static char const* DEFAULT_SUCCESS;
  static char const* DEFAULT_FAILURE;
  static char const* DEFAULT_COMMUNICATION_ERROR;

  // The low-level code recorded for a send that failed while its transport
  // reported no status at all, so that it is never read as success.
  static const std::uint32_t kUnreportedFailure;

  virtual ~SCSIStatus() = default;

  std::uint32_t GetLowLevelStatus() const { return m_lowLevelStatus; }
  std::uint16_t GetCommandStatus() const { return m_commandStatus; }
  std::uint8_t GetSCSIStatus() const { return m_scsiStatus; }
  std::uint8_t GetSenseKey() const { return m_senseKey; }
  std::uint8_t GetASC() const { return m_asc; }
  std::uint8_t GetASCQ() const { return m_ascq; }
  // Sense bytes 16 and 17, big-endian.
  std::uint16_t GetSenseSpecific() const;
  bool IsDelivered() const { return m_delivered; }

  bool HasStatusDescription() const;
  char const* GetStatusDescription() const;

  // Replaces the row with exactly these keys (wildcards compared as plain
  // values) or adds it, at the end of the table.
  static void AddStatusDescription(const std::uint16_t& commandStatus, const std::uint8_t& scsiStatus,
                                   const std::uint8_t& senseKey, const std::uint8_t& asc, const std::uint8_t& ascq,
                                   char const* description);
  static void DeleteStatusDescription(const std::uint16_t& commandStatus, const std::uint8_t& scsiStatus,
                                      const std::uint8_t& senseKey, const std::uint8_t& asc,
                                      const std::uint8_t& ascq);
  static void AddLowLevelStatusDescription(const std::uint32_t& lowLevelStatus, char const* description);
  static void DeleteLowLevelStatusDescription(const std::uint32_t& lowLevelStatus);

 protected:
  SCSIStatus() = default;

  // Before a send: delivered, every status and sense field cleared.
  void ResetStatus();

  // After a send: records what the transport left in its request and
  // returns the command's verdict. A low-level code marks the command
  // undelivered. A failed send that reported nothing at all is a delivered
  // failure (described as DEFAULT_FAILURE) when answered says the transport
  // brought the device's answer back, so the command itself refused it;
  // without that it is marked undelivered with kUnreportedFailure.
  // Otherwise the statuses are kept
  // when either is non-zero, with the sense key, ASC and ASCQ (and, when
  // withSenseSpecific, bytes 15 to 17) of fixed-format sense data when at
  // least two sense bytes came back; only command status 2 or 3 (data
  // underrun or overrun) then counts as success. With both statuses 0 the
  // send's own result stands.
  bool RecordOutcome(bool sent, std::uint32_t lowLevelStatus, std::uint16_t commandStatus,
                     std::uint8_t scsiStatus, const std::uint8_t* sense, std::uint32_t senseLength,
                     bool withSenseSpecific, bool answered = false);

  bool m_delivered = true;
  // Delivered, but the command refused the answer it got.
  bool m_answerRefused = false;
  std::uint32_t m_lowLevelStatus = 0;
  std::uint16_t m_commandStatus = 0;
  std::uint8_t m_scsiStatus = 0;
  std::uint8_t m_senseKey = 0;
  std::uint8_t m_asc = 0;
  std::uint8_t m_ascq = 0;
  std::uint8_t m_senseSpecific[3] = {};
};

// Adds the firmware-flash row to the table and marks it registered.
bool RegisterFlashStatusDescriptions();
// True once RegisterFlashStatusDescriptions has run.
bool AreFlashStatusDescriptionsRegistered();
