// The SSD-cache logical-unit requests of opcode 0xC0: the low byte 1 of the
// drive index selects them (0 selects the cache configuration status), and
// the request's block number carries the function in its upper 16 bits and
// the logical unit in its lower 16. The 512-byte record is all zero for a
// destroy.
//
//   SetSSDCacheDestroy destroy(cacheUnit, SetSSDCacheDestroy::kForced);
//   Operations::ExecuteAndRecordCommand(destroy, controller, result);

#ifndef QMVLK_COMMAND_SSD_CACHE_COMMANDS_H_
#define QMVLK_COMMAND_SSD_CACHE_COMMANDS_H_

#include <cstdint>

#include "command/controller_command.h"
#include "command/controller_traits.h"

// What every SSD-cache logical-unit request shares: the function code in the
// upper 16 bits of the block number, the logical unit in the lower 16, and
// the logical-unit form of the drive index.
class SetSSDCacheConfigBase : public SetControllerCommand<SetSSDCacheLUNTrait> {
 public:
  static constexpr std::uint8_t kLogicalUnitForm = 1;

  SetSSDCacheConfigBase(std::uint32_t function, std::uint16_t unit)
      : SetControllerCommand<SetSSDCacheLUNTrait>((function << 16) | unit) {
    SetDriveIndexLow(kLogicalUnitForm);
  }
};

// Breaks the SSD cache pair that logical unit belongs to.
class SetSSDCacheDestroy : public SetSSDCacheConfigBase {
 public:
  static constexpr std::uint32_t kForced = 2;  // also when dirty lines are lost
  static constexpr std::uint32_t kSafe = 3;    // only once the cache is clean

  SetSSDCacheDestroy(std::uint16_t unit, std::uint32_t mode)
      : SetSSDCacheConfigBase(mode, unit), m_unit(unit), m_mode(mode) {}

  std::uint16_t GetUnit() const { return m_unit; }
  std::uint32_t GetMode() const { return m_mode; }

 private:
  std::uint16_t m_unit;
  std::uint32_t m_mode;
};

// Binds logical unit cacheUnit as the SSD cache of the primary unit its
// 512-byte LU_CACHE_CREATE record names (given with SetBuffer).
class SetSSDCacheConfigCreate : public SetSSDCacheConfigBase {
 public:
  static constexpr std::uint32_t kCreate = 1;

  // The controller's caching-algorithm codes (bLUCacheCachingAlgorithm).
  enum eCachingAlgorithm : std::uint8_t { kHashing = 1, kHashing2 = 2, kRegional = 3, kSimple = 4 };

  explicit SetSSDCacheConfigCreate(std::uint16_t cacheUnit) : SetSSDCacheConfigBase(kCreate, cacheUnit) {}
};

// Changes the write policy and command limits of the SSD cache pair that
// cache unit cacheUnit belongs to; the 512-byte record (SetBuffer) names
// the pair's primary unit.
class SetSSDCacheChangeParameters : public SetSSDCacheConfigBase {
 public:
  static constexpr std::uint32_t kChangeParameters = 5;

  explicit SetSSDCacheChangeParameters(std::uint16_t cacheUnit)
      : SetSSDCacheConfigBase(kChangeParameters, cacheUnit) {}
};

#endif  // QMVLK_COMMAND_SSD_CACHE_COMMANDS_H_
