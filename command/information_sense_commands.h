// The controller commands of the information read that are classes of
// their own rather than plain SenseControllerCommand<Trait> objects:
//
//   - SenseEncryptionClass<Base, Trait, N>: the encryption status senses.
//     They share opcode 0x1E and tell the controller which status they
//     want by the sub-function code N in the command value (CDB bytes 2
//     to 5), whatever the command value held before the send. The plain
//     SenseControllerCommand<Trait> of the same trait sends its command
//     value unchanged.
//   - GetTotalBoardPower: the board power (0xED). It reads the device's
//     transfer size for the opcode, 512 bytes (which the device then
//     keeps) when the device has none; the power is the first four bytes.
//   - SenseControllerCacheConfigStatusBase and SenseControllerCacheRamInfo:
//     the logical-unit cache senses of opcode 0xC1. The request carries 1
//     in the drive-index low byte (CDB byte 1) and the function code in the
//     upper 16 bits of the command value, the index in the lower 16; that
//     is what tells them from the cache configuration status of the same
//     opcode. The cache memory report is function code 3, index 0.
//   - SenseMNPStatistics: one set of a physical drive's monitor and
//     performance counters (0xA0, 512 bytes). Before every send it
//     rebuilds the command's block field: the drive number's low byte in
//     the top byte of the command value (CDB byte 2), the set in the next
//     (CDB byte 3), the function below it (CDB byte 4); the number's high
//     byte goes in the drive-index high byte (CDB byte 9), and CDB byte 1
//     stays 0.
//   - SenseSerialSCSIErrorLog: the SCSI error log the controller keeps
//     for one physical drive (0xA6, 1,536 bytes), addressed as
//     SenseMNPStatistics is: the number's low byte in CDB byte 2, its high
//     byte in CDB byte 9, CDB bytes 1 and 3 to 5 zero. The transfer size
//     is the one the device keeps for the opcode (1,536, then kept, when
//     it keeps none); the buffer grows to it.
//   - SenseSpecialInquiry: the special inquiry of a tape drive (0x92, 802
//     bytes), addressed as the error log is.
#pragma once

#include <cstdint>

#include "command/controller_command.h"
#include "command/controller_traits.h"

template <typename Base, typename Trait, std::uint32_t N>
class SenseEncryptionClass : public Base {
 public:
  static constexpr std::uint32_t kSubFunction = N;

 protected:
  bool Send(BMICDevice& device) override {
    this->SetCommandValue(N);
    return Base::Send(device);
  }
};

class GetTotalBoardPower : public SenseControllerCommand<GetTotalBoardPowerTrait> {
 public:
  static constexpr std::uint32_t kTransferSize = 512;

  // The power the controller reported; 0 before a successful send.
  std::uint32_t TotalBoardPower() const;

 protected:
  bool Send(BMICDevice& device) override;
};

// The configured and operational power modes and the power-mode warnings
// (0xEE, one 12-byte GET_POWER_MODE), asked of the controller with block
// number 1.
class GetPowerMode : public SenseControllerCommand<GetPowerModeTrait> {
 public:
  static constexpr std::uint32_t kBlockNumber = 1;
  GetPowerMode() : SenseControllerCommand<GetPowerModeTrait>(kBlockNumber) {}
};

class SenseControllerCacheConfigStatusBase : public SenseControllerCommand<SenseSSDCacheLUNTrait> {
 public:
  // The logical drive addressed, then the kind of report (the function).
  SenseControllerCacheConfigStatusBase(std::uint16_t index, std::uint32_t functionCode)
      : m_functionCode(functionCode), m_index(index) {}

 protected:
  bool Send(BMICDevice& device) override;

 private:
  std::uint32_t m_functionCode;
  std::uint16_t m_index;
};

class SenseControllerCacheRamInfo : public SenseControllerCacheConfigStatusBase {
 public:
  static constexpr std::uint32_t kFunctionCode = 3;

  SenseControllerCacheRamInfo() : SenseControllerCacheConfigStatusBase(0, kFunctionCode) {}

  // The report, copied out of the buffer; all zero before a successful
  // send.
  _LU_CACHE_RAM_INFO RamInfo() const;
};

// The statistics (function 1) and the settings (function 0) of one
// logical drive's logical-unit cache, addressed by logical-drive number.
class SenseControllerCacheConfigStatistics : public SenseControllerCacheConfigStatusBase {
 public:
  static constexpr std::uint32_t kFunctionCode = 1;
  explicit SenseControllerCacheConfigStatistics(std::uint16_t logicalDrive)
      : SenseControllerCacheConfigStatusBase(logicalDrive, kFunctionCode) {}
};

class SenseControllerCacheConfigSettings : public SenseControllerCacheConfigStatusBase {
 public:
  static constexpr std::uint32_t kFunctionCode = 0;
  explicit SenseControllerCacheConfigSettings(std::uint16_t logicalDrive)
      : SenseControllerCacheConfigStatusBase(logicalDrive, kFunctionCode) {}
};

class SenseMNPStatistics : public SensePhysicalDriveCommand<SenseMNPStatisticsTrait, false> {
 public:
  // Statistics sets.
  static constexpr std::uint8_t kSinceFactory = 0;
  static constexpr std::uint8_t kSinceReset = 1;
  // Functions: read a set; the read sent once more after a set is written.
  static constexpr std::uint8_t kReadStatistics = 2;
  static constexpr std::uint8_t kReadAfterWrite = 8;

  explicit SenseMNPStatistics(std::uint16_t driveNumber, std::uint8_t selector = kSinceFactory,
                              std::uint8_t function = kReadStatistics)
      : m_driveNumber(driveNumber), m_selector(selector), m_function(function) {}

 protected:
  bool Send(BMICDevice& device) override;

 private:
  std::uint16_t m_driveNumber;
  std::uint8_t m_selector;
  std::uint8_t m_function;
};

// A physical-drive sense addressed as every physical-drive command is: the
// drive number's low byte in CDB byte 2, its high byte in CDB byte 9, CDB
// bytes 1 and 3 to 5 zero.
template <typename Trait>
class BlockAddressedDriveSense : public SensePhysicalDriveCommand<Trait, false> {
 public:
  explicit BlockAddressedDriveSense(std::uint16_t driveNumber) : SensePhysicalDriveCommand<Trait, false>(driveNumber) {}
};

class SenseSerialSCSIErrorLog : public BlockAddressedDriveSense<GetSerialSCSIPhysicalDriveErrorLogTrait> {
 public:
  using BlockAddressedDriveSense::BlockAddressedDriveSense;
};

// The outcome and answers of the INQUIRY commands the controller runs on a
// tape drive for the host (0x92, 802 bytes).
class SenseSpecialInquiry : public BlockAddressedDriveSense<PassThroughSpecialInquiryTrait> {
 public:
  using BlockAddressedDriveSense::BlockAddressedDriveSense;
};
