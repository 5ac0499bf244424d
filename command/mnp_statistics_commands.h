// The controller commands that change a physical drive's monitor and
// performance statistics, addressed as SenseMNPStatistics
// (command/information_sense_commands.h) is: the drive number's low byte
// in CDB byte 2, the statistics set in byte 3, the function in byte 4 and
// the number's high byte in byte 9.
//
//   - SetMNPStatistics (0xF3, 512 bytes out): writes one set back, as a
//     sense returned it (function 8).
//   - ResetMNPStatistics (0xA0, 512 bytes out): resets every statistic
//     (function 0x84, the buffer carrying kResetText) or erases the
//     monitoring data (function 0x10, the buffer all zero).
#pragma once

#include <cstdint>

#include "command/controller_command.h"
#include "command/controller_traits.h"

class SetMNPStatistics : public SetPhysicalDriveCommand<SetMNPStatisticsTrait, false> {
 public:
  static constexpr std::uint8_t kWriteStatistics = 8;

  SetMNPStatistics(std::uint16_t driveNumber, std::uint8_t selector, std::uint8_t function = kWriteStatistics)
      : m_driveNumber(driveNumber), m_selector(selector), m_function(function) {}

 protected:
  bool Send(BMICDevice& device) override;

 private:
  std::uint16_t m_driveNumber;
  std::uint8_t m_selector;
  std::uint8_t m_function;
};

class ResetMNPStatistics : public SetPhysicalDriveCommand<ResetMNPStatisticsTrait, false> {
 public:
  static constexpr std::uint8_t kResetAll = 0x84;
  static constexpr std::uint8_t kEraseData = 0x10;
  // The 80 characters the controller expects in bytes 0-79 before it
  // resets every statistic; byte 80 and on stay zero.
  static constexpr char kResetText[] =
      "Corvex monitor and performance statistics: reset every counter of this drive now";
  static_assert(sizeof(kResetText) == 81);

  // The buffer is zero, or carries kResetText for kResetAll.
  ResetMNPStatistics(std::uint16_t driveNumber, std::uint8_t selector, std::uint8_t function);

 protected:
  bool Send(BMICDevice& device) override;

 private:
  std::uint16_t m_driveNumber;
  std::uint8_t m_selector;
  std::uint8_t m_function;
};
