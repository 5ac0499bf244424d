// The attribute groups of the controller information read
// (read_array_controller_info.h) and the small tests they share. Each group
// turns one sensed structure into controller attributes; the read calls
// them in its fixed order and hands each the buffers it needs.
//
// A group owns the attributes its publisher writes (ControllerInfoGroup).
// When the read does not run a group, because a command failed, a step
// before it ended the read, or the controller's mode leaves it out, the
// group's attributes keep the values of an earlier read.
//
#ifndef QMVLK_OPERATIONS_INFO_CONTROLLER_INFO_GROUPS_H_
#define QMVLK_OPERATIONS_INFO_CONTROLLER_INFO_GROUPS_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/shared_ptr.h"
#include "core/attribute_value.h"
#include "core/capability.h"
#include "core/device.h"
#include "operations/framework/structure_bytes.h"
#include "schema/array_controller.h"

namespace Operations::ControllerInfo {

// Identify field-presence tests: bit 20 of dwYetMoreControllerFlags and a
// fixed structure length greater than the field's offset.
// `Operations::IdentifyHasEvenMoreControllerFlags` and, below,
// `Operations::IdentifyHasExtraControllerFlags`.
bool HasEvenMoreControllerFlags(const StructureBytes& identify);
bool HasExtraControllerFlags(const StructureBytes& identify);
bool HasCurrentControllerMode(const StructureBytes& identify);
// No current-mode field, or mode 0 or 2.
bool IsRaidModeActive(const StructureBytes& identify);
// An expansion memory size or a cache board.
bool IsCachePresent(const Schema::ArrayController& controller);
// The battery status value; empty when there are no batteries or no board.
std::string GetBatteryStatus(const StructureBytes& cache);

// The attribute groups of the read, one per publisher; the read calls them
// in this order.
enum class ControllerInfoGroup {
  kConfigurationChecks,  // PMS, drive erase, disabled configuration, lockout
  kMode,                 // the controller mode
  kFeatures,             // the feature and capability publisher
  kEncryption,           // encryption support and status
  kSsdCaching,           // SSD caching (RAID mode)
  kSubsystem,            // serial numbers, ports, temperatures, power
  kCache,                // cache, batteries, cache sizes and ratio
  kParameters,           // the controller parameters
  kSurfaceAnalysis,      // surface analysis (RAID mode)
  kMonitorDelay,         // monitor and performance delay (RAID mode)
  kPower,                // power modes and board power
};
// Every attribute the group's publisher writes.
std::span<const char* const> GroupAttributes(ControllerInfoGroup group);
bool GroupOwns(ControllerInfoGroup group, std::string_view name);
void RemoveGroupAttributes(Core::Device& controller, ControllerInfoGroup group);

// Writes on the controller. A flag's two values repeat its name: for
// ATTR_NAME_X they are ATTR_VALUE_X_TRUE and ATTR_VALUE_X_FALSE. A writer
// of a group writes only the attributes that group owns (checked in debug
// builds), which keeps each group's list the whole of what it writes.
//
// Names are taken as views, and go to the device as views: a reader that
// writes dozens of attributes makes no string per name.
class AttributeWriter {
 public:
  explicit AttributeWriter(Core::Device& device) : m_device(device) {}
  AttributeWriter(Core::Device& device, ControllerInfoGroup group) : m_device(device), m_group(group) {}
  // Always written.
  void Set(std::string_view name, Core::AttributeValue value);
  // Written only when the value's text is not empty.
  void Publish(std::string_view name, Core::AttributeValue value);
  void SetFlag(std::string_view name, bool value);
  void Remove(std::string_view name);
  static std::string FlagValue(std::string_view name, bool value);
  // The attribute of source holds the flag's value for value
  // (FlagValue(name, value)); no text is made to compare.
  static bool HoldsFlag(const Core::AttributeSource& source, std::string_view name, bool value);
  Core::Device& Device() { return m_device; }

 private:
  void CheckOwned(std::string_view name) const;
  void Write(std::string_view name, Core::AttributeValue&& value);

  Core::Device& m_device;
  std::optional<ControllerInfoGroup> m_group;
};

void PublishDisabledConfigStatus(AttributeWriter& out, const StructureBytes& identify);
// Feature flags, counts, limits, revisions, identity and PCIe link.
void PublishControllerFeatures(Schema::ArrayController& controller, const StructureBytes& identify);
// Serial numbers, port counts and temperatures.
// (`Operations::ReadArrayControllerInfo::PublishSubsystemInformation`; it
// needs nothing of the running operation.)
void PublishSubsystemInformation(Schema::ArrayController& controller, const StructureBytes& subsystem);
// Cache status and state, batteries, flash-backed cache, and through
// PublishCacheSizes the sizes and ratios. subsystem may be empty.
void PublishCacheStatus(Schema::ArrayController& controller, const StructureBytes& cache,
                        const StructureBytes& identify, const StructureBytes& subsystem);
// (`Operations::ReadArrayControllerInfo::PublishCacheSizes` and
// `Operations::ReadArrayControllerInfo::PublishCacheRatio`; neither needs
// anything of the running operation.)
void PublishCacheSizes(Schema::ArrayController& controller, const StructureBytes& cache,
                       const StructureBytes& identify);
void PublishCacheRatio(Schema::ArrayController& controller, const StructureBytes& identify,
                       const StructureBytes& cache);

// Whether version, read as a decimal number ("5.18"), is below threshold.
// A version without a number reads as 0, below every threshold.
bool IsVersionBelow(const std::string& version, float threshold);

// The controller's display name from its controller-name value; "Corvex"
// for a controller without one, or with one that has no row.
std::string GetControllerMarketingName(const Core::Device& controller);

// The RAID levels and stripe sizes that logical drives on the device's
// controller may have.
Common::shared_ptr<Core::Capability> BuildRaidCapabilityTree(Common::shared_ptr<Core::Device> device);

// Supported modes, the mode in force and the mode configured for the next
// power-up (which it senses itself, with a result of its own).
void PublishControllerMode(Schema::ArrayController& controller, const StructureBytes& identify);
void PublishControllerParameters(Schema::ArrayController& controller, const StructureBytes& identify,
                                 const StructureBytes& parameters, const StructureBytes& subsystem);
void PublishSurfaceAnalysis(Schema::ArrayController& controller, const StructureBytes& identify,
                            const StructureBytes& surface);
void PublishMNPDelay(Schema::ArrayController& controller, const StructureBytes& identify, const StructureBytes& mnp);
// Power modes, warnings and board power; senses them with results of its
// own.
void PublishPowerMode(Schema::ArrayController& controller, const StructureBytes& identify);
// Encryption support and status from the identify data, then, on a
// controller that supports encryption, the encryption status senses.
void PublishEncryptionStatus(Schema::ArrayController& controller, const StructureBytes& identify);
// The SSD-caching support, RAID levels, version, cache memory and caching
// algorithms (RAID mode only; the caller checks).
void PublishSsdCaching(Schema::ArrayController& controller, const StructureBytes& identify);
// The bottom-up pass: arrays, logical and physical drives below the
// controller, counted by kind, and the cache-array and no-battery warnings.
// (`Operations::ReadArrayControllerInfo::UpdateConfigurationCounts`.)
void UpdateConfigurationCounts(Schema::ArrayController& controller);

}  // namespace Operations::ControllerInfo

#endif  // QMVLK_OPERATIONS_INFO_CONTROLLER_INFO_GROUPS_H_
