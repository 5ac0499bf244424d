// Schema::Array: one array of physical drives on a controller.
//
// It keeps the array's membership as drive bitmaps taken from the
// controller's configuration (array discovery) or built by array creation:
// its logical drives, and its data, transient data, spare, active spare
// and failed physical drives; so filters and operations can test
// membership without another controller command. Controller commands for
// the array go up to the controller through BMICForwardDevice. Its
// children are logical drives; its parent is the controller.
//
// Rediscovery recognises an array again when its data drives are
// unchanged, or when its logical drives are unchanged and it still shares
// a data drive with the earlier object (after an expansion, say). The
// shared drive is looked for over the bytes both data-drive maps have; a
// drive of the new array beyond the end of the earlier map is one that map
// cannot rule out, so it counts as shared.
//
// The changed flag records that a configuration write touched the array
// since it was last discovered.

#ifndef QMVLK_SCHEMA_ARRAY_H_
#define QMVLK_SCHEMA_ARRAY_H_

#include <cstdint>
#include <string>

#include "common/cloneable_inherit.h"
#include "common/list.h"
#include "common/pair.h"
#include "common/shared_ptr.h"
#include "core/device.h"
#include "core/operation_registry.h"
#include "schema/drive_map.h"
#include "schema/forward_devices.h"

namespace Schema {

class Array;

class VisitorArray {
 public:
  virtual ~VisitorArray() = default;
  virtual Core::OperationReturn visit(Array& device) = 0;
};

class Array : public Common::CloneableInherit<Core::DeviceComposite,
                                              Common::shared_ptr<Core::Device>,
                                              Array>,
              public BMICForwardDevice,
              public DeviceOperationRegistry<Array> {
 public:
  // (logical-drive address text, logical drive number), as array discovery
  // lists them; stored and copied, not read by the class.
  typedef Common::pair<std::string, std::uint16_t> Entry;
  typedef Common::list<Entry> EntryList;

  // Publishes ATTR_NAME_TYPE, ATTR_NAME_ARRAY_NUMBER and, for spare rebuild
  // mode 0 (dedicated) or 1 (roaming), ATTR_NAME_SPARE_REBUILD_MODE.
  Array(std::uint16_t arrayNumber, const LogicalDriveMap& logicalDrives,
        const PhysicalDriveMap& dataDrives,
        const PhysicalDriveMap& transientDataDrives,
        const PhysicalDriveMap& spareDrives,
        const PhysicalDriveMap& activeSpareDrives,
        const PhysicalDriveMap& failedDrives, const EntryList& entries,
        std::uint32_t spareRebuildMode, std::uint8_t acceleratedIOPath);
  Array(const Array& other) = default;
  ~Array() override = default;

  bool IsEqual(Core::Device* other) override;
  // Takes number, maps, entries, mode and accelerated-I/O flag from fresh
  // and clears the changed flag.
  void UpdateFrom(Common::shared_ptr<Core::Device> fresh) override;
  // The owning controller's id, ",A:" and the array number.
  std::string MakeUniqueId() const override;

  using Core::Device::Accept;
  Core::OperationReturn Accept(Core::VisitorDevice* visitor) override;

  std::uint16_t GetArrayNumber() const { return m_arrayNumber; }
  const EntryList& GetEntries() const { return m_entries; }

  // The stored maps; callers may change them in place.
  LogicalDriveMap& GetLogicalDriveMap() { return m_logicalDrives; }
  PhysicalDriveMap& GetDataDriveMap() { return m_dataDrives; }
  PhysicalDriveMap& GetTransientDataDriveMap() { return m_transientDataDrives; }
  PhysicalDriveMap& GetSpareDriveMap() { return m_spareDrives; }
  PhysicalDriveMap& GetActiveSpareDriveMap() { return m_activeSpareDrives; }
  PhysicalDriveMap& GetFailedDriveMap() { return m_failedDrives; }
  void SetSpareDriveMap(const PhysicalDriveMap& map) { m_spareDrives = map; }

  // Set or clear logical drive n; ignored beyond the map's capacity.
  void AddLogicalDrive(std::uint16_t logicalDrive) { m_logicalDrives.Set(logicalDrive); }
  void RemoveLogicalDrive(std::uint16_t logicalDrive) { m_logicalDrives.Clear(logicalDrive); }

  // The field only; the published attribute stays as constructed.
  std::uint32_t GetSpareRebuildMode() const { return m_spareRebuildMode; }
  void SetSpareRebuildMode(std::uint32_t mode) { m_spareRebuildMode = mode; }
  bool IsAcceleratedIOPath() const { return m_acceleratedIOPath; }
  void SetAcceleratedIOPath(bool value) { m_acceleratedIOPath = value; }
  bool GetChangedFlag() const { return m_changed; }
  void SetChangedFlag(bool value) { m_changed = value; }

  // The drive-type mixing value of a controller code.
  static const char* GetDriveTypeMixingText(std::uint8_t code);

 private:
  EntryList m_entries;
  std::uint16_t m_arrayNumber;
  LogicalDriveMap m_logicalDrives;
  PhysicalDriveMap m_dataDrives;
  PhysicalDriveMap m_transientDataDrives;
  PhysicalDriveMap m_spareDrives;
  PhysicalDriveMap m_activeSpareDrives;
  PhysicalDriveMap m_failedDrives;
  std::uint32_t m_spareRebuildMode;
  bool m_acceleratedIOPath;
  bool m_changed = false;
};

}  // namespace Schema

#endif  // QMVLK_SCHEMA_ARRAY_H_
