// ParityGroup: one parity group of a logical drive whose data is striped
// over several groups (RAID 50, RAID 60).
//
// A child of its logical drive, made by the parity-group discovery. It
// holds the drive numbers of the physical drives that form the group, in
// the discovery's order; the association that links the group to its data
// drives tests drive numbers against this list. It sends no commands.
//
// The group is recognised on rediscovery by its PARITY_GROUP_NUMBER alone,
// so a group whose drives changed keeps its node and takes the new list.
// The unique id is the logical drive's id, ",PG:" and the group number.

#ifndef QMVLK_SCHEMA_PARITY_GROUP_H_
#define QMVLK_SCHEMA_PARITY_GROUP_H_

#include <cstdint>
#include <string>

#include "common/cloneable_inherit.h"
#include "common/list.h"
#include "common/shared_ptr.h"
#include "core/device.h"
#include "core/operation_registry.h"
#include "core/operation_return.h"

namespace Schema {

class ParityGroup;

class VisitorParityGroup {
 public:
  virtual ~VisitorParityGroup() = default;
  virtual Core::OperationReturn visit(ParityGroup& group) = 0;
};

class ParityGroup
    : public Common::CloneableInherit<Core::DeviceComposite,
                                      Common::shared_ptr<Core::Device>,
                                      ParityGroup>,
      public DeviceOperationRegistry<ParityGroup> {
 public:
  typedef Common::list<std::uint16_t> DriveNumberList;

  // Publishes TYPE and PARITY_GROUP_NUMBER; copies the list.
  ParityGroup(const std::uint8_t& groupNumber, const DriveNumberList& drives);
  ParityGroup(const ParityGroup& other) = default;
  ~ParityGroup() override;

  DriveNumberList& GetDriveNumbers() { return m_driveNumbers; }
  const DriveNumberList& GetDriveNumbers() const { return m_driveNumbers; }

  // other is a parity group by its TYPE attribute and both carry the same
  // PARITY_GROUP_NUMBER text.
  bool IsEqual(Core::Device* other) override;
  // Takes the rediscovered group's member list; the attributes are left
  // to the merge that follows.
  void UpdateFrom(Common::shared_ptr<Core::Device> fresh) override;
  // The parent's id + ",PG:" + PARITY_GROUP_NUMBER; without a parent,
  // ",PG:" and the number.
  std::string MakeUniqueId() const override;

  using Core::Device::Accept;
  Core::OperationReturn Accept(Core::VisitorDevice* visitor) override;

 private:
  DriveNumberList m_driveNumbers;
};

}  // namespace Schema

#endif  // QMVLK_SCHEMA_PARITY_GROUP_H_
