// Host access control of an external storage target: ACCESS CONTROL IN
// reads of the access control list, the host modes and the host
// attributes, and the ACCESS CONTROL OUT write of host attributes. Each
// command carries the first 8 bytes of a caller's management identifier
// key. Every walk over a reply ends at the received bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "command/scsi_command.h"
#include "common/list.h"
#include "common/map.h"

struct HostAttributeRecord {
  std::uint8_t attribute0 = 0;
  std::uint8_t attribute1 = 0;
  std::uint8_t hostName[24] = {};
  std::uint32_t value = 0;  // as received
  std::uint8_t enabled = 0;
};

// One access control list entry: entry bytes 32-39, then 24-31.
struct AccessControlRecord {
  std::uint8_t bytes[16] = {};
};

class HostAccessCommand : public ScsiCommand {
 public:
  void SetManagementIdentifierKey(const std::string& key) { m_key = key; }

 protected:
  HostAccessCommand() = default;
  // The 16-byte CDB: operation code, service action, the key (reports
  // only) and the 32-bit length.
  void BuildCdb(std::uint8_t operationCode, std::uint8_t serviceAction, bool withKey, std::uint32_t length);
  // One ACCESS CONTROL IN report with the key into reply, of reply's size;
  // the request keeps no pointer to reply afterwards.
  bool ReadReport(SCSIDevice& device, std::uint8_t serviceAction, std::vector<std::uint8_t>& reply);

  std::string m_key;
  std::uint8_t m_cdb[16] = {};
};

class SSP1ReportACL : public HostAccessCommand {
 public:
  static constexpr std::uint32_t kLength = 0xA08;
  SSP1ReportACL(std::uint8_t* flag, Common::list<AccessControlRecord>* result) : m_flag(flag), m_result(result) {}

 protected:
  bool Issue(SCSIDevice& device) override;

 private:
  std::uint8_t* m_flag;
  Common::list<AccessControlRecord>* m_result;
};

class ReportHostModes : public HostAccessCommand {
 public:
  static constexpr std::uint32_t kLength = 0xA1C;
  ReportHostModes(Common::map<std::uint8_t, std::string>* modes, std::uint32_t* result)
      : m_modes(modes), m_result(result) {}

 protected:
  bool Issue(SCSIDevice& device) override;

 private:
  Common::map<std::uint8_t, std::string>* m_modes;
  std::uint32_t* m_result;
};

class ReportHostAttributes : public HostAccessCommand {
 public:
  static constexpr std::uint32_t kLength = 0x13E0;
  static constexpr std::size_t kMaxEntries = 127;
  ReportHostAttributes(Common::list<HostAttributeRecord>* attributes, std::uint32_t* result)
      : m_attributes(attributes), m_result(result) {}

 protected:
  bool Issue(SCSIDevice& device) override;

 private:
  Common::list<HostAttributeRecord>* m_attributes;
  std::uint32_t* m_result;
};

class MaintainHostAttributes : public HostAccessCommand {
 public:
  static constexpr std::size_t kMaxEntries = 127;
  MaintainHostAttributes(const Common::list<HostAttributeRecord>* attributes, const std::string& secondKey,
                         const std::uint32_t& value)
      : m_attributes(attributes), m_secondKey(secondKey), m_value(value) {}

 protected:
  bool Issue(SCSIDevice& device) override;

 private:
  const Common::list<HostAttributeRecord>* m_attributes;
  std::string m_secondKey;
  std::uint32_t m_value;
  std::vector<std::uint8_t> m_parameters;
};
