// Schema::MirrorGroup: one copy of the data of a mirrored logical drive,
// a child of the logical drive listing the physical drives of that copy.
//
// Discovery builds two groups (numbered 0 and 1) under a RAID 1 or RAID 10
// logical drive and three (0 to 2) under the triple-mirror levels; the
// association step links each with its drives through the drive list. It
// sends no commands and has no protocol interface. Two groups are the same
// device when their numbers are; rediscovery only compares the children of
// one logical drive, and replaces the drive list with the fresh one.

#ifndef QMVLK_SCHEMA_MIRROR_GROUP_H_
#define QMVLK_SCHEMA_MIRROR_GROUP_H_

#include <string>

#include "common/cloneable_inherit.h"
#include "common/list.h"
#include "common/shared_ptr.h"
#include "core/device.h"
#include "core/operation_registry.h"

namespace Schema {

class MirrorGroup;

class VisitorMirrorGroup {
 public:
  virtual ~VisitorMirrorGroup() = default;
  virtual Core::OperationReturn visit(MirrorGroup& device) = 0;
};

class MirrorGroup
    : public Common::CloneableInherit<Core::DeviceComposite,
                                      Common::shared_ptr<Core::Device>,
                                      MirrorGroup>,
      public DeviceOperationRegistry<MirrorGroup> {
 public:
  typedef Common::list<unsigned short> DriveList;

  // Publishes ATTR_NAME_TYPE and ATTR_NAME_MIRROR_GROUP_NUMBER.
  MirrorGroup(unsigned char const& groupNumber, DriveList const& drives);
  MirrorGroup(const MirrorGroup& other) = default;
  ~MirrorGroup() override = default;

  // other has the mirror-group type and a group number text byte-equal to
  // this one's; both must have a number.
  bool IsEqual(Core::Device* other) override;
  // Replaces the drive list with fresh's when fresh is a MirrorGroup.
  void UpdateFrom(Common::shared_ptr<Core::Device> fresh) override;
  // The parent's unique id, ",MG:" and the group number.
  std::string MakeUniqueId() const override;

  using Core::Device::Accept;
  Core::OperationReturn Accept(Core::VisitorDevice* visitor) override;

  // The BMIC drive numbers of this copy, in the order given.
  DriveList& GetDriveList() { return m_drives; }
  // The same list under the parity group's accessor name, so that one
  // data-drive predicate serves both kinds of group.
  DriveList& GetDriveNumbers() { return m_drives; }

 private:
  DriveList m_drives;
};

}  // namespace Schema

#endif  // QMVLK_SCHEMA_MIRROR_GROUP_H_
