// SEP: an enclosure processor, the SCSI enclosure-services device that a
// controller or a storage enclosure exposes for its backplane.
//
// Controller commands sent to it climb to the controller; SCSI, SMP and
// CSMI requests go to the processor's own device address. A processor is
// recognised on rediscovery by its device address (adapter key and
// protocol address). Its number is the address number of that address cut
// to 16 bits; the unique id is the owning controller's id, ",S:" and that
// number, so the SEP of an enclosure carries the controller's id, not the
// enclosure's.
//
// The two model checks decide whether the configuration-mode and zoning
// operations apply to a processor; they read the PRODUCT_ID and
// FIRMWARE_REVISION attributes that discovery publishes.

#ifndef QMVLK_SCHEMA_SEP_H_
#define QMVLK_SCHEMA_SEP_H_

#include <cstdint>
#include <string>

#include "command/concrete_devices.h"
#include "common/cloneable_inherit.h"
#include "common/shared_ptr.h"
#include "core/device.h"
#include "core/operation_registry.h"
#include "core/operation_return.h"
#include "schema/forward_devices.h"

namespace Schema {

class SEP;

class VisitorSEP {
 public:
  virtual ~VisitorSEP() = default;
  virtual Core::OperationReturn visit(SEP& sep) = 0;
};

class SEP : public Common::CloneableInherit<Core::DeviceComposite,
                                            Common::shared_ptr<Core::Device>,
                                            SEP>,
            public BMICForwardDevice,
            public ConcreteSCSIDevice,
            public ConcreteCSMIDevice,
            public DeviceOperationRegistry<SEP> {
 public:
  // Publishes TYPE and DEVICE_NUMBER (the address number).
  explicit SEP(const std::string& address);
  SEP(const SEP& other) = default;
  ~SEP() override;

  // The address number (field 19) of the SCSI address, cut to 16 bits.
  std::uint16_t GetAddressNumber() const;

  // Another SEP whose SCSI address names the same device.
  bool IsEqual(Core::Device* other) override;
  // Takes over the rediscovered processor's device addresses: the match
  // compares only the adapter key and protocol address, so the device node
  // may have moved, and the old one may now reach another device.
  void UpdateFrom(Common::shared_ptr<Core::Device> fresh) override;
  // Owning controller's id + ",S:" + the address number (the SAS address
  // for a SEP reached through CSMI, whose address carries no number);
  // without a controller above it, ",S:" and the number.
  std::string MakeUniqueId() const override;

  using Core::Device::Accept;
  Core::OperationReturn Accept(Core::VisitorDevice* visitor) override;

  // The SEP_TYPE value of the per-box processor kind a controller reports;
  // SIMPLE for unknown kinds.
  static const char* GetSEPTypeText(const std::uint8_t& kind);

  // True when the processor's PRODUCT_ID is one of the models that offer
  // configuration modes (zoning) and its FIRMWARE_REVISION reads as at
  // least 2.0 (3.1). The product id is compared over all 16 characters,
  // padding included; the revision is read by the rules of strtod (its
  // numeric prefix, 0 when there is none) in the C locale.
  static bool SupportsConfigurationMode(const SEP& sep);
  static bool SupportsZoning(const SEP& sep);
};

}  // namespace Schema

#endif  // QMVLK_SCHEMA_SEP_H_
