// The ATA commands the tool sends to SATA drives: IDENTIFY DEVICE, READ
// LOG EXT, the SANITIZE DEVICE family and REQUEST SENSE DATA EXT. Each
// only sets its taskfile registers in its constructor; IDENTIFY also
// puts the identify strings into reading order after a successful send.
#pragma once

#include <cstdint>
#include <string>

#include "command/ata_command.h"
#include "common/copy_ptr.h"

class ATAIdentify : public ATACommand {
 public:
  static constexpr std::uint32_t kLength = 512;
  ATAIdentify();
  // The request points into the command's own buffer: not copyable.
  ATAIdentify(const ATAIdentify&) = delete;
  ATAIdentify& operator=(const ATAIdentify&) = delete;
  const std::uint8_t* GetData() const { return m_data.get(); }

 protected:
  // Swaps the bytes of each word of the serial number, firmware revision,
  // model number and world wide name.
  void ParseResponse() override;

 private:
  Common::copy_ptr<std::uint8_t> m_data;
};

class ATAReadLogExt : public ATACommand {
 public:
  ATAReadLogExt(std::uint8_t logAddress, std::uint8_t pageNumber, std::uint8_t pageCount, std::uint8_t* buffer,
                const std::uint16_t& length);
};

// SANITIZE DEVICE, status: the sanitize state and progress come back in
// the output registers.
class ATAGetSanitizeStatus : public ATACommand {
 public:
  ATAGetSanitizeStatus();

  // Read after Execute.
  bool IsAborted() const;
  bool IsFixedFormatSense() const;
  bool IsCountUpperNonzero() const;
  std::uint16_t GetCount() const;
  std::uint16_t GetProgress() const;
};

class ATAClearFailedSanitize : public ATACommand {
 public:
  ATAClearFailedSanitize();
};

class ATASanitizeBlockErase : public ATACommand {
 public:
  explicit ATASanitizeBlockErase(bool failureMode);
};

class ATASanitizeCryptoScramble : public ATACommand {
 public:
  explicit ATASanitizeCryptoScramble(bool failureMode);
};

class ATASanitizeOverwrite : public ATACommand {
 public:
  explicit ATASanitizeOverwrite(bool failureMode);
};

class ATARequestSense : public ATACommand {
 public:
  ATARequestSense();
};
