/*
 * Reads a device's identify data and adds one phy child for each entry it reports. The three
 * visits differ only in where the device number comes from; Discover does the rest. It checks the
 * command result and the reply size before it touches the per-phy tables, so a failed read adds no
 * children.
 */
#include "operations/discovery/discover_phy.h"

#include "command/structures/physical_drive_status.h"
#include "common/copy_ptr.h"
#include "core/attribute_value.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_phy.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_status.h"
#include "operations/framework/operation_helpers.h"
#include "schema/phy.h"

namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Ret = Interface::NIMBMod::OperationReturn;

namespace Operations {

namespace {

namespace PhyNames = Interface::StorageMod::Phy;

// Device type code of a phy with nothing attached. Every lower value, 0 included, counts as an
// attached device.
constexpr std::uint8_t kNothingAttached = 255;
// Entries of each per-phy table of the identify data.
constexpr std::uint16_t kPhyTableEntries = 256;

}  // namespace

std::string DiscoverPhy::nameImpl() const { return Interface::StorageMod::PhysicalDrive::OPERATION_DISCOVER_PHYS; }

Core::OperationReturn DiscoverPhy::visit(Schema::Expander& expander) {
  // The same object is passed twice: as the tree node that receives the phys and as the transport
  // that carries the command.
  return Discover(expander, expander, static_cast<std::uint16_t>(expander.GetAddressNumber()));
}

Core::OperationReturn DiscoverPhy::visit(Schema::PhysicalDrive& drive) {
  return Discover(drive, drive, drive.GetDriveNumber());
}

Core::OperationReturn DiscoverPhy::visit(Schema::SEP& sep) { return Discover(sep, sep, sep.GetAddressNumber()); }

Core::OperationReturn DiscoverPhy::Discover(Core::Device& device, BMICDevice& transport, std::uint16_t number) {
  Common::copy_ptr<PHYSICAL_DRIVE_STATUS> identify;
  Core::OperationReturn result = Schema::PhysicalDrive::IdentifyPhysicalDrive(transport, number, identify);
  if (!result.IsSuccess()) return result;
  // A successful command may still return a short reply. The tables are read at fixed offsets in
  // the structure, so anything smaller than the whole structure is refused as a failure.
  if (identify.get() == nullptr || identify.size() < sizeof(PHYSICAL_DRIVE_STATUS)) {
    return Core::OperationReturn(Interface::NIMBMod::OperationReturn::ATTR_VALUE_STATUS_FAILURE);
  }
  const PHYSICAL_DRIVE_STATUS& data = *identify;
  // The tables hold 256 entries; a larger count names phys the reply does
  // not describe: with a phy count of 300, entries 256 and up would be
  // read from the fields after each table, and the maximum link rates of
  // phys 529 and up from beyond the 2560-byte reply.
  const std::uint16_t count = data.wPHYCount < kPhyTableEntries ? data.wPHYCount : kPhyTableEntries;
  // The index p is both the phy's number and its position in every table, so the tables must be
  // read with the same index. A count of 0 adds nothing and still returns success.
  for (std::uint16_t p = 0; p < count; ++p) {
    auto* phy = new Schema::Phy(p);
    // The shared pointer takes ownership; phy stays only as a typed view for the calls below and
    // must not be deleted.
    Common::shared_ptr<Core::Device> child(phy);
    const std::uint8_t type = data.bPHYConnectedDeviceType[p];
    if (type < kNothingAttached) {
      PublishAttribute(*phy, Core::Attribute(Ret::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_OK));
      PublishAttribute(*phy, Core::Attribute(PhyNames::ATTR_NAME_NEGOTIATED_LINK_RATE,
                                             Schema::PhysicalDrive::GetNegotiatedLinkRateText(data.bNegotiatedLinkRate[p])));
      PublishAttribute(*phy, Core::Attribute(PhyNames::ATTR_NAME_MAXIMUM_LINK_RATE,
                                             Schema::Phy::GetMaximumLinkRateText(data.bMaxLinkRate[p])));
      // The type and index are stored as numbers, unlike the link rates, which are first turned
      // into text.
      phy->SetAttribute(Core::Attribute(PhyNames::ATTR_NAME_ATTACHED_DEVICE_TYPE,
                                        Core::AttributeValue::Of<unsigned char>(type)));
      phy->SetAttribute(Core::Attribute(PhyNames::ATTR_NAME_ATTACHED_BMIC_INDEX,
                                        Core::AttributeValue::Of<unsigned short>(data.wPHYToAttachedDeviceIndex[p])));
    } else {
      PublishAttribute(*phy, Core::Attribute(Ret::ATTR_NAME_STATUS, "ATTR_VALUE_STATUS_DEVICE_NOT_ATTACHED"));
    }
    device.AddChild(child);
  }
  return result;
}

}  // namespace Operations
