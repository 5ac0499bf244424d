// Schema::ArrayController: a controller of the Corvex family, the top of
// every device tree below it.
//
// It owns the real transports: a ConcreteBMICDevice (controller commands;
// every BMICForwardDevice below it ends here) and a ConcreteSCSIDevice, both
// on the controller's device address. It is identified across
// rediscoveries by its controller key, and keeps the capability flags that
// discovery takes from IDENTIFY CONTROLLER and the cache facts that the
// controller information read takes from SENSE EXPANSION ABILITY.
//
// Rediscovery replaces a controller's state: UpdateFrom clears its
// attributes (the merge that follows brings in the fresh ones) and copies
// the flags, the cache facts and the drive limits; the key and the
// transports (address, learned transfer sizes) stay. A controller's device
// node follows from its adapter key, which is part of the controller key,
// so an equal controller is always on the same node.
//
// Children are kept with every non-array device first (in linking order)
// and the arrays after them (in linking order).
//
// The Get...Text functions turn the codes of controller structures into
// attribute values; their tables are in array_controller_texts.cpp.

#ifndef QMVLK_SCHEMA_ARRAY_CONTROLLER_H_
#define QMVLK_SCHEMA_ARRAY_CONTROLLER_H_

#include <cstdint>
#include <string>

#include "command/concrete_devices.h"
#include "command/structures/identify_controller.h"
#include "common/cloneable_inherit.h"
#include "common/shared_ptr.h"
#include "core/device.h"
#include "core/operation_registry.h"

namespace Schema {

class ArrayController;

class VisitorArrayController {
 public:
  virtual ~VisitorArrayController() = default;
  virtual Core::OperationReturn visit(ArrayController& device) = 0;
};

class ArrayController
    : public Common::CloneableInherit<Core::DeviceComposite,
                                      Common::shared_ptr<Core::Device>,
                                      ArrayController>,
      public ConcreteBMICDevice,
      public ConcreteSCSIDevice,
      public DeviceOperationRegistry<ArrayController> {
 public:
  // maxLogicalDrives and maxPhysicalDrives are the controller's limits as
  // IDENTIFY CONTROLLER reports them (discovery substitutes 32 and 128 for
  // a 0). Publishes only ATTR_NAME_TYPE.
  ArrayController(const std::string& address,
                  const std::uint16_t& maxLogicalDrives,
                  const std::uint16_t& maxPhysicalDrives,
                  const std::string& controllerKey);
  // The same; the flag is not used.
  ArrayController(const std::string& address, bool unused,
                  const std::uint16_t& maxLogicalDrives,
                  const std::uint16_t& maxPhysicalDrives,
                  const std::string& controllerKey);
  ArrayController(const ArrayController& other) = default;
  ~ArrayController() override = default;

  // Both transports answer to Send and GetAddress; the argument chooses.
  using ConcreteBMICDevice::Send;
  using ConcreteSCSIDevice::Send;
  using ConcreteSCSIDevice::GetAddress;

  // True for another ArrayController with a byte-equal key.
  bool IsEqual(Core::Device* other) override;
  // The fields IsEqual compares.
  bool EqualityKey(Core::DeviceKey& key) const override;
  void UpdateFrom(Common::shared_ptr<Core::Device> fresh) override;
  // "AC:" and the key.
  std::string MakeUniqueId() const override;
  // Non-arrays before the first array; arrays at the end. Always true.
  // Every child comes through here, so the arrays stay the tail of the
  // list (removals keep that too).
  bool LinkChild(Common::shared_ptr<Core::Device> child) override;

  using Core::Device::Accept;
  Core::OperationReturn Accept(Core::VisitorDevice* visitor) override;

  const std::string& GetControllerKey() const { return m_controllerKey; }

  // Sets the six capability flags from the controller's identify data.
  // The device class names it `SetCapabilitiesFromIdentify`, controller
  // discovery `Schema::ArrayController::SetIdentifyFlags`; the feature
  // publication, which gives each flag its bit, names it so.
  void UpdateIdentifyFlags(const _IDENTIFY_CONTROLLER& identify);

  // Takes the drive limits and capability flags of earlier: a discovery
  // whose IDENTIFY CONTROLLER failed keeps what the last good one found.
  void KeepIdentifyStateOf(const ArrayController& earlier);

  bool IsRAID5Supported() const { return m_raid5Supported; }
  // `IsRAID1VOZSupported` to the device class.
  bool IsVOZSupported() const { return m_raid1VozSupported; }
  bool IsExtendedDriveMapSupported() const { return m_extendedDriveMapSupported; }
  bool IsLargeLogicalDriveSupported() const { return m_largeLogicalDriveSupported; }
  // `IsWWNSupported` to the device class: the same bit of the identify data.
  bool UsesSubsystemPortInfo() const { return m_subsystemPortInfo; }
  bool IsJoinSplitSupported() const { return m_joinSplitSupported; }

  // The expansion memory size as last sensed; 0 until then.
  std::uint32_t GetCacheWord() const { return m_cacheWord; }
  void SetCacheWord(std::uint32_t value) { m_cacheWord = value; }
  bool HasCacheWord() const { return m_cacheWord != 0; }
  bool IsCacheBoardPresent() const { return m_cacheBoardPresent; }
  void SetCacheBoardPresent(bool value) { m_cacheBoardPresent = value; }

  // The recovery question that the one-step encryption setup stores on the
  // controller: 255 characters and a NUL. A controller whose question is
  // this text was set up that way.
  static const char WriteSetEncryptionOneButtonSetupQuestion[256];

  // Sets ATTR_NAME_STATUS to ATTR_VALUE_STATUS_NOT_OK and
  // ATTR_NAME_CONTROLLER_STATE to state.
  void MarkNotOK(const std::string& state);

  // Attribute values of controller codes.
  static const char* GetCacheDisableCodeText(std::uint16_t code);
  static const char* GetDevicePathSelectionMethodText(std::uint8_t code);
  static const char* GetExpandPriorityText(std::uint16_t logicalDriveCount,
                                           std::uint8_t priority);
  static const char* GetForcedTransferModeText(std::uint8_t code);
  static const char* GetForcedTransferWidthText(std::uint8_t code);
  static const char* GetExternalDriveSupportText(std::uint8_t code);
  static const char* GetRebuildPriorityText(bool rapidRebuild,
                                            std::uint16_t logicalDriveCount,
                                            std::uint8_t priority);
  // "" for code 0 (no failure).
  static const char* GetRedundancyFailureText(std::uint8_t code);

 private:
  std::string m_controllerKey;
  bool m_raid5Supported = true;
  bool m_raid1VozSupported = false;
  bool m_extendedDriveMapSupported = false;
  bool m_largeLogicalDriveSupported = false;
  bool m_subsystemPortInfo = false;
  bool m_joinSplitSupported = false;
  std::uint32_t m_cacheWord = 0;
  bool m_cacheBoardPresent = false;
};

}  // namespace Schema

#endif  // QMVLK_SCHEMA_ARRAY_CONTROLLER_H_
