// The NVMe admin commands the tool sends: Identify Controller, for drive
// discovery, and Get Log Page of the SMART / health information log. Each
// owns its data buffer, filled with 0x55 before anything is sent, so that
// what the drive did not write stays recognisable.
#pragma once

#include <cstdint>

#include "command/nvme_command.h"
#include "common/copy_ptr.h"

class NVMEIdentifyController : public NVMECommand {
 public:
  static constexpr std::uint32_t kLength = 4096;
  NVMEIdentifyController();
  // The request points into the command's own buffer: not copyable.
  NVMEIdentifyController(const NVMEIdentifyController&) = delete;
  NVMEIdentifyController& operator=(const NVMEIdentifyController&) = delete;
  const std::uint8_t* GetData() const { return m_data.get(); }

 private:
  Common::copy_ptr<std::uint8_t> m_data;
};

class NVMEGetLogPage : public NVMECommand {
 public:
  static constexpr std::uint32_t kLength = 512;
  NVMEGetLogPage();
  // The request points into the command's own buffer: not copyable.
  NVMEGetLogPage(const NVMEGetLogPage&) = delete;
  NVMEGetLogPage& operator=(const NVMEGetLogPage&) = delete;
  const std::uint8_t* GetData() const { return m_data.get(); }

 private:
  Common::copy_ptr<std::uint8_t> m_data;
};
