// LogicalIOCommand: a block read or write at a logical block address of a
// logical drive's operating-system block device, sent through a
// LogicalIODevice. Reports only true or false and the transport's status
// word; it carries no sense data and never retries.
#pragma once

#include <cstdint>

#include "command/protocol_devices.h"
#include "sysmod/requests.h"

class LogicalIOCommand {
 public:
  // blockSize is the volume's block size: the transfer counts length /
  // blockSize blocks from the block address on. Counted in 512-byte blocks
  // whatever the volume's size, one 4096-byte block of a volume of 4096-byte
  // blocks would go out as a transfer of eight blocks (32 KiB) for a buffer
  // of 4 KiB: a read past the buffer, a write over the seven blocks after
  // the one meant. The default is the 512-byte block.
  LogicalIOCommand(bool write, void* buffer, std::uint32_t length, std::uint16_t transferSize,
                   std::uint32_t lbaLow, std::uint32_t lbaHigh, std::uint32_t blockSize = 512);
  virtual ~LogicalIOCommand() = default;

  // True when the transfer completed with status 0.
  bool Execute(LogicalIODevice& device);

  Interface::SysMod::Command::LogicalIORequest* GetRequest() { return &m_request; }

 protected:
  virtual bool Issue(LogicalIODevice& device);

  Interface::SysMod::Command::LogicalIORequest m_request;
};
