// The concrete protocol devices: each binds one protocol interface to a
// device address and sends every request through the command layer. Each
// send is timed; with the command layer's profiling switch on, it writes
// how long the request took to the debug log. Rediscovery may assign a
// fresh device's state to a live one while another thread sends through
// it, so that state sits behind a lock of its own (command/guarded.h). The
// address is held as a shared text that is never changed, only replaced:
// a send takes its own reference under the lock instead of a copy.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "command/guarded.h"
#include "command/protocol_devices.h"
#include "common/map.h"

class ConcreteBMICDevice : public BMICDevice {
 public:
  // The counts are the controller's maximum logical and physical drives.
  ConcreteBMICDevice(const std::string& address, const std::uint16_t& maxLogicalDrives,
                     const std::uint16_t& maxPhysicalDrives);

  std::uint16_t GetMaxLogicalDrivesSupported() override;
  std::uint16_t GetMaxPhysicalDrivesSupported() override;
  void SetMaxDrivesSupported(std::uint16_t maxLogicalDrives, std::uint16_t maxPhysicalDrives);
  // True when the request went through with SCSI status 0.
  bool Send(BmicCommand& command) override;
  std::uint32_t GetTransferSize(const unsigned char& opcode) override;
  void SetTransferSize(const unsigned char& opcode, const unsigned int& size) override;

  std::string GetAddress() const;

 private:
  struct State {
    std::shared_ptr<const std::string> address;
    std::uint16_t maxLogicalDrives;
    std::uint16_t maxPhysicalDrives;
    Common::map<unsigned char, unsigned int> transferSizes;
  };
  Guarded<State> m_state;
};

class ConcreteSCSIDevice : public SCSIDevice {
 public:
  explicit ConcreteSCSIDevice(const std::string& address)
      : m_address(std::make_shared<const std::string>(address)) {}

  // True when the request went through with SCSI status 0.
  bool Send(ScsiCommand& command) override;
  bool Rescan() override;
  bool IsExpander() override;
  // The command layer's result.
  bool Send(SMPCommand& command) override;

  std::string GetAddress() const { return *m_address.Get(); }

 private:
  Guarded<std::shared_ptr<const std::string>> m_address;
};

class ConcreteATADevice : public ATADevice {
 public:
  explicit ConcreteATADevice(const std::string& address) : m_address(address) {}
  bool Send(ATACommand& command) override;
  std::string GetAddress() const { return m_address.Get(); }

 private:
  Guarded<std::string> m_address;
};

class ConcreteCSMIDevice : public CSMIDevice {
 public:
  explicit ConcreteCSMIDevice(const std::string& address) : m_address(address) {}
  bool Send(unsigned char* request) override;
  std::string GetAddress() const { return m_address.Get(); }

 private:
  Guarded<std::string> m_address;
};

class ConcreteNVMEDevice : public NVMEDevice {
 public:
  explicit ConcreteNVMEDevice(const std::string& address) : m_address(address) {}
  bool Send(NVMECommand& command) override;
  std::string GetAddress() const { return m_address.Get(); }

 private:
  Guarded<std::string> m_address;
};

class ConcreteLogicalIODevice : public LogicalIODevice {
 public:
  explicit ConcreteLogicalIODevice(const std::string& address) : m_address(address) {}
  // True when the transfer went through with completion status 0.
  bool Send(Interface::SysMod::Command::LogicalIORequest* request) override;
  std::string GetAddress() const { return m_address.Get(); }

 private:
  Guarded<std::string> m_address;
};
