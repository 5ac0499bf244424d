// DiscoverStorageEnclosure: the discovery that puts the storage enclosures
// (boxes of drive bays with their own fans, power supplies and sensors)
// below a controller.
//
// The controller says how many boxes it sees (IDENTIFY CONTROLLER); the
// discovery asks box after box (0x65, at most 16 of them) until it has found
// that many, and makes one Schema::StorageEnclosure per box with its
// identity, connector, environmental status, dual-path state and backplane
// processor. Boxes with the same key (one chassis seen as several boxes)
// become one enclosure with one drive cage per box, whose status is the
// worst of its boxes. Enclosures the controller no longer reports are taken
// off the controller.
//
// Behind a CSMI host bus adapter there is no controller that knows its
// enclosures: the adapter road rebuilds the expander tree from the
// adapter's device addresses and takes each expander with an answering
// enclosure processor as one enclosure, numbered by its depth in the chain
// of expanders (1 for one attached to the adapter). Those enclosures are
// keyed by the processor's SAS address and keep the addresses of the
// drives of their expander.
//
// The enclosure key is the trimmed chassis serial (or, without one, the
// controller's unique id), ":", the box index and ":", the upper address
// byte: the separators keep serial "AB1" at box 12 apart from serial "AB11"
// at box 2.

#ifndef QMVLK_OPERATIONS_DISCOVERY_DISCOVER_STORAGE_ENCLOSURE_H_
#define QMVLK_OPERATIONS_DISCOVERY_DISCOVER_STORAGE_ENCLOSURE_H_

#include <cstdint>
#include <string>

#include "common/list.h"
#include "common/map.h"
#include "common/shared_ptr.h"
#include "core/device_operation.h"
#include "core/filter.h"
#include "schema/array_controller.h"
#include "schema/host_bus_adapter.h"

struct _IDENTIFY_CONTROLLER;
struct _SENSE_BUS_PARAMETERS;
class PhysicalDeviceList;

namespace Operations {

class DiscoverStorageEnclosure : public Schema::VisitorArrayController,
                                 public Schema::VisitorHostBusAdapter,
                                 public Core::DeviceOperation {
 public:
  DiscoverStorageEnclosure() : Core::DeviceOperation(kMaskDefault) {}
  ~DiscoverStorageEnclosure() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;
  // The adapter road; always succeeds.
  Core::OperationReturn visit(Schema::HostBusAdapter& adapter) override;

  typedef Common::list<std::string> KeyList;
  typedef Common::list<Common::shared_ptr<Core::Device> > DeviceList;

  // Asks box (upper * 256 + box) and turns it into an enclosure, or merges
  // it into the one of this visit with the same key. keys holds the keys
  // made in this visit; stale the enclosures not yet found again (the one
  // found is taken off it). False when the command fails or the box holds
  // nothing (no inquiry data, bays or expanders); answered tells the two
  // apart (false: the command failed).
  static bool DiscoverBox(Schema::ArrayController& controller, std::uint8_t box, std::uint8_t upper, KeyList& keys,
                          DeviceList& stale, const _IDENTIFY_CONTROLLER& identify, bool& answered);

  // Expander key -> the expander keys attached there, and expander key ->
  // the addresses of its group (the expander, its SEPs and drives), each in
  // the adapter's list order.
  typedef Common::map<std::string, KeyList> AttachmentMap;
  typedef Common::map<std::string, KeyList> GroupMap;

  // The two keys of a device address behind a CSMI adapter: the expander
  // key (own port number as two hexadecimal digits, then own SAS address)
  // and the attachment key (the same of the device it is attached to; a
  // device attached to an expander has that expander's key).
  static std::string ExpanderKey(const std::string& address);
  static std::string AttachmentKey(const std::string& address);

  // The enclosure of the expander with key expanderKey at depth box, then
  // those of the expanders behind it at depth box + 1. visited holds the
  // expander keys walked already: an expander met a second time (a loop
  // in the device-reported attachment data) is not walked again.
  static void DiscoverCSMIEnclosure(Schema::HostBusAdapter& adapter, PhysicalDeviceList& devices,
                                    const std::string& expanderKey, const GroupMap& groups,
                                    const AttachmentMap& downstream, std::uint8_t box, KeyList& visited);

  // The backplane processor's presence and, when present, its firmware
  // versions, bootloader state and product name.
  static void PublishBackplanePIC(Core::Device& enclosure, const _SENSE_BUS_PARAMETERS& data);

  // The name shown to the user for the enclosure's product identification;
  // "Storage Enclosure" for one the table does not know.
  // A variant the table does not list goes by its family's product id
  // (GetProductID).
  static void PublishMarketingName(const Common::shared_ptr<Core::Device>& enclosure);

 protected:
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_DISCOVER; }
  // Available on a controller that passes the controller-status filter.
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DISCOVERY_DISCOVER_STORAGE_ENCLOSURE_H_
