/*
 * Turns each logical device address of a controller into a remote volume child. The visit walks
 * the address list, and MakeVolume splits one address into fields and builds the device from them,
 * so everything a volume carries comes from its address text.
 */
#include "operations/discovery/discover_remote_volume.h"

#include <cstring>

#include "command/logical_device_list.h"
#include "common/any.h"
#include "core/attribute_value.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_remote_volume.h"
#include "schema/remote_volume.h"
#include "sysmod/device_address.h"

namespace Operations {

namespace {

namespace RV = Interface::StorageMod::RemoteVolume;
using Core::SysMod::AddressFields;

// Available on every device: the operation exists only where the offline
// operation set enabled it.
class DiscoverRemoteVolumeFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device>) override { return Core::FilterReturn(); }
};

}  // namespace

std::string DiscoverRemoteVolumes::nameImpl() const {
  return Interface::StorageMod::ArrayController::OPERATION_DISCOVER_REMOTE_VOLUMES;
}

Common::shared_ptr<Core::Filter> DiscoverRemoteVolumes::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new DiscoverRemoteVolumeFilter());
}

std::uint16_t DiscoverRemoteVolumes::RemoteEnclosureBoxIndex(const std::string& address) {
  return Core::SysMod::GetLogicalUnitNumber(address);
}

Common::shared_ptr<Core::Device> DiscoverRemoteVolumes::MakeVolume(const std::string& address) {
  AddressFields fields;
  Core::SysMod::ParseDeviceAddress(address, fields);
  Common::shared_ptr<Core::Device> volume(new Schema::RemoteVolume());
  // Refers into fields, which therefore has to outlive the uses below.
  const std::string& identifier = fields[Core::SysMod::kFieldLogicalDeviceId];
  // An address without an identifier still gives a volume; the attribute is left off and not set
  // to an empty text. The volume number is treated the same way.
  if (!identifier.empty()) volume->SetAttribute(Core::Attribute(RV::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, identifier));
  // Set for every volume, as a 16-bit number and not as text, even when the index is 0.
  volume->SetAttribute(Core::Attribute(RV::ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX,
                                       Core::AttributeValue::Of<std::uint16_t>(RemoteEnclosureBoxIndex(address))));
  const std::string& number = fields[Core::SysMod::kFieldDeviceNumber];
  if (!number.empty()) volume->SetAttribute(Core::Attribute(RV::ATTR_NAME_VOLUME_NUMBER, number));
  return volume;
}

Core::OperationReturn DiscoverRemoteVolumes::visit(Schema::ArrayController& controller) {
  // The list stays alive for the whole loop, which reads its addresses in place. An empty list
  // adds no child.
  LogicalDeviceList devices(controller);
  for (auto it = devices.m_addresses.begin(); it != devices.m_addresses.end(); ++it)
    controller.AddChild(MakeVolume(*it));
  return Core::OperationReturn(Interface::NIMBMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
}

}  // namespace Operations
