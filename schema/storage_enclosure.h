// StorageEnclosure: a drive enclosure (a box of drive bays with its
// backplane) below a controller or a host bus adapter.
//
// Enclosure discovery makes it and fills what the discoveries below it
// read: the drive cages of the box (two identifying bytes each, in
// discovery order), the enclosure's own processor, and the device addresses
// of the drives seen through the enclosure. Controller commands sent to it
// climb to the controller.
//
// The enclosure key, chosen by discovery, identifies the enclosure below
// its controller; the unique id is the owning controller's (or adapter's)
// id, ",SE:" and the key. The box number is published but identifies
// nothing.

#ifndef QMVLK_SCHEMA_STORAGE_ENCLOSURE_H_
#define QMVLK_SCHEMA_STORAGE_ENCLOSURE_H_

#include <cstdint>
#include <string>

#include "common/cloneable_inherit.h"
#include "common/list.h"
#include "common/pair.h"
#include "common/shared_ptr.h"
#include "core/device.h"
#include "core/operation_registry.h"
#include "core/operation_return.h"
#include "schema/forward_devices.h"
#include "schema/sep.h"

namespace Schema {

class StorageEnclosure;

class VisitorStorageEnclosure {
 public:
  virtual ~VisitorStorageEnclosure() = default;
  virtual Core::OperationReturn visit(StorageEnclosure& enclosure) = 0;
};

class StorageEnclosure
    : public Common::CloneableInherit<Core::DeviceComposite,
                                      Common::shared_ptr<Core::Device>,
                                      StorageEnclosure>,
      public BMICForwardDevice,
      public DeviceOperationRegistry<StorageEnclosure> {
 public:
  // The two bytes that identify a drive cage to the controller.
  typedef Common::pair<std::uint8_t, std::uint8_t> DriveCageId;
  typedef Common::list<DriveCageId> DriveCageList;
  typedef Common::list<std::string> DriveAddressList;

  // Publishes TYPE, BOX (decimal) and SERIAL_NUMBER (as given). The
  // discovery byte is kept for the discovery and not interpreted here.
  StorageEnclosure(std::uint8_t box, const std::string& serialNumber,
                   const std::string& enclosureKey,
                   const std::uint8_t& discoveryByte);
  // Shares the processor with the source; copies everything else.
  StorageEnclosure(const StorageEnclosure& other) = default;
  ~StorageEnclosure() override;

  void AddDriveCage(const DriveCageId& cage) { m_driveCages.push_back(cage); }
  DriveCageList& GetDriveCageList() { return m_driveCages; }
  const std::string& GetEnclosureKey() const { return m_enclosureKey; }
  // The enclosure key again: callers that find an enclosure by it call it
  // the enclosure's address.
  const std::string& GetAddress() const { return GetEnclosureKey(); }
  std::uint8_t GetDiscoveryByte() const { return m_discoveryByte; }

  // The enclosure's own processor; empty until discovery sets it.
  const Common::shared_ptr<SEP>& GetSEP() const { return m_sep; }
  void SetSEP(const Common::shared_ptr<SEP>& sep) { m_sep = sep; }

  // Device addresses of the drives reached through the enclosure.
  DriveAddressList& GetDriveAddressList() { return m_driveAddresses; }

  // Another StorageEnclosure with a byte-equal key.
  bool IsEqual(Core::Device* other) override;
  // The fields IsEqual compares.
  bool EqualityKey(Core::DeviceKey& key) const override;
  // Takes the rediscovered enclosure's key, drive-cage list (also when it
  // is empty), discovery byte and processor; keeps the drive address list
  // and leaves the attributes to the merge that follows.
  void UpdateFrom(Common::shared_ptr<Core::Device> fresh) override;
  // Owning controller's id + ",SE:" + the key; without a controller above
  // it, ",SE:" and the key.
  std::string MakeUniqueId() const override;

  using Core::Device::Accept;
  Core::OperationReturn Accept(Core::VisitorDevice* visitor) override;

 private:
  std::string m_enclosureKey;
  DriveCageList m_driveCages;
  std::uint8_t m_discoveryByte;
  Common::shared_ptr<SEP> m_sep;
  DriveAddressList m_driveAddresses;
};

}  // namespace Schema

#endif  // QMVLK_SCHEMA_STORAGE_ENCLOSURE_H_
