// Phy: one SAS phy (physical link) of a physical drive, an expander or an
// enclosure processor.
//
// The phy discovery creates one below its owner per phy the owner reports
// and sets the link-rate, attached-device and status attributes on it. A
// phy only carries attributes and gives the link a place and an id in the
// tree; controller commands sent to it climb to the controller. Its
// PHY_NUMBER attribute holds the number itself (a 16-bit value), whose
// text is its decimal form.
//
// The unique id is the owner's id, ",PY:" and the phy number.

#ifndef QMVLK_SCHEMA_PHY_H_
#define QMVLK_SCHEMA_PHY_H_

#include <cstdint>
#include <string>

#include "common/cloneable_inherit.h"
#include "common/shared_ptr.h"
#include "core/device.h"
#include "core/operation_registry.h"
#include "core/operation_return.h"
#include "schema/forward_devices.h"

namespace Schema {

class Phy;

class VisitorPhy {
 public:
  virtual ~VisitorPhy() = default;
  virtual Core::OperationReturn visit(Phy& phy) = 0;
};

class Phy : public Common::CloneableInherit<Core::DeviceComposite,
                                            Common::shared_ptr<Core::Device>,
                                            Phy>,
            public BMICForwardDevice,
            public DeviceOperationRegistry<Phy> {
 public:
  explicit Phy(const std::uint16_t& phyNumber);
  Phy(const Phy& other) = default;
  ~Phy() override;

  std::uint16_t GetPhyNumber() const { return m_phyNumber; }

  // Another Phy with the same number. A rediscovered phy keeps the old
  // node: the merge overwrites the attributes the new one carries and
  // keeps the others.
  bool IsEqual(Core::Device* other) override;
  // The fields IsEqual compares.
  bool EqualityKey(Core::DeviceKey& key) const override;
  // The parent's id + ",PY:" + the number; without a parent, ",PY:" and
  // the number.
  std::string MakeUniqueId() const override;

  using Core::Device::Accept;
  Core::OperationReturn Accept(Core::VisitorDevice* visitor) override;

  // The MAXIMUM_LINK_RATE value of a SAS link-rate code
  // (schema/physical_drive_texts.cpp); UNKNOWN outside the table.
  static const char* GetMaximumLinkRateText(std::uint8_t code);

 private:
  std::uint16_t m_phyNumber;
};

}  // namespace Schema

#endif  // QMVLK_SCHEMA_PHY_H_
