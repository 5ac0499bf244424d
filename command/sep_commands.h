// Settings and vendor exchanges of an enclosure processor (SEP), an
// expander or a switch, and the controller interface's scan: SEP zoning
// and configuration mode in the controller's vendor CDB, the switch
// configuration and chassis serial number buffers with the readiness poll
// that follows their writes, the auto revision register read, and the
// self-describing structure read with READ BUFFER mode 5.
#pragma once

#include <cstdint>
#include <vector>

#include "command/scsi_command.h"

// Asks the controller interface to scan for devices: a controller message
// without data.
class KVSIScan : public ScsiCommand {
 public:
  KVSIScan() = default;

 protected:
  bool Issue(SCSIDevice& device) override;

 private:
  std::uint8_t m_cdb[16] = {};
};

class ReadSEPZoning : public ScsiCommand {
 public:
  static constexpr std::uint32_t kLength = 2;
  explicit ReadSEPZoning(std::uint8_t* buffer) : m_buffer(buffer) {}

 protected:
  bool Issue(SCSIDevice& device) override;

 private:
  std::uint8_t* m_buffer;
  std::uint8_t m_cdb[10] = {};
};

class ReadSEPConfigurationMode : public ScsiCommand {
 public:
  static constexpr std::uint32_t kLength = 4;
  explicit ReadSEPConfigurationMode(std::uint8_t* buffer) : m_buffer(buffer) {}

 protected:
  bool Issue(SCSIDevice& device) override;

 private:
  std::uint8_t* m_buffer;
  std::uint8_t m_cdb[10] = {};
};

// The value travels in CDB byte 2; no data follows.
class WriteSEPZoning : public ScsiCommand {
 public:
  explicit WriteSEPZoning(const std::uint8_t& zoning) : m_zoning(zoning) {}

 protected:
  bool Issue(SCSIDevice& device) override;

 private:
  std::uint8_t m_zoning;
  std::uint8_t m_cdb[10] = {};
};

class WriteSEPConfigurationMode : public ScsiCommand {
 public:
  explicit WriteSEPConfigurationMode(const std::uint8_t& mode) : m_mode(mode) {}

 protected:
  bool Issue(SCSIDevice& device) override;

 private:
  std::uint8_t m_mode;
  std::uint8_t m_cdb[10] = {};
};

// The 352-byte switch configuration; the 16-bit fields at 2 and 16 are
// converted to host order.
class ReadSwitchConfiguration : public ScsiCommand {
 public:
  static constexpr std::uint32_t kLength = 352;
  explicit ReadSwitchConfiguration(std::uint8_t* buffer) : m_buffer(buffer) {}

 protected:
  bool Issue(SCSIDevice& device) override;

 private:
  std::uint8_t* m_buffer;
  std::uint8_t m_cdb[10] = {};
};

// Writes a copy of the configuration (its 16-bit fields at 2 and 16 turned
// big-endian) and then waits for the switch: up to 120 TEST UNIT READY,
// 2 s apart. True once the write succeeded, whatever the wait found.
class WriteSwitchConfiguration : public ScsiCommand {
 public:
  static constexpr std::uint32_t kLength = 352;
  explicit WriteSwitchConfiguration(const std::uint8_t* configuration);

 protected:
  bool Issue(SCSIDevice& device) override;

 private:
  std::uint8_t m_configuration[kLength];
  std::uint8_t m_cdb[10] = {};
};

class ReadChassisSerialNumber : public ScsiCommand {
 public:
  static constexpr std::uint32_t kLength = 32;
  explicit ReadChassisSerialNumber(std::uint8_t* buffer) : m_buffer(buffer) {}

 protected:
  bool Issue(SCSIDevice& device) override;

 private:
  std::uint8_t* m_buffer;
  std::uint8_t m_cdb[6] = {};
};

// Writes a copy of the serial number, then waits 500 ms, polls with up to
// 59 TEST UNIT READY 500 ms apart, and waits 500 ms more. True once the
// write succeeded.
class WriteChassisSerialNumber : public ScsiCommand {
 public:
  static constexpr std::uint32_t kLength = 32;
  explicit WriteChassisSerialNumber(const std::uint8_t* serialNumber);

 protected:
  bool Issue(SCSIDevice& device) override;

 private:
  std::uint8_t m_serialNumber[kLength];
  std::uint8_t m_cdb[6] = {};
};

// Reads the 256-byte auto revision table in 64 register exchanges and
// gives the byte three places after its first "s"; the result byte stays
// as it was when the table holds none.
class ReadAutoRevNumber : public ScsiCommand {
 public:
  explicit ReadAutoRevNumber(std::uint8_t* result) : m_result(result) {}

 protected:
  bool Issue(SCSIDevice& device) override;

 private:
  std::uint8_t* m_result;
  std::uint8_t m_cdb[6] = {};
};

// The self-describing structure of READ BUFFER mode 5, read again at the
// size it reports until two reads agree. The size must hold the structure's
// header and fit the 24-bit allocation length, and the device gets a
// bounded number of rereads to settle on one size.
class ReadSOB : public ScsiCommand {
 public:
  static constexpr std::uint32_t kFirstLength = 1024;
  static constexpr std::uint32_t kMinimumSize = 12;
  static constexpr std::uint32_t kMaximumSize = 0xFFFFFF;
  static constexpr int kMaximumReads = 16;

  ReadSOB() = default;
  const std::vector<std::uint8_t>& GetBuffer() const { return m_buffer; }

 protected:
  bool Issue(SCSIDevice& device) override;

 private:
  bool ReadOnce(SCSIDevice& device, std::uint32_t size);
  std::vector<std::uint8_t> m_buffer;
  std::uint8_t m_cdb[10] = {};
};
