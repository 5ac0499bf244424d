/*
 * Finds the enclosure processors that belong to a controller or to a storage enclosure and adds
 * them below it with their identity, component versions and display name. Array controllers and
 * the enclosures below them share one path: DiscoverSEPs lists the addresses, and IdentifySEP
 * reads each processor and keeps it only if its box matches the parent visited. An enclosure below
 * a host bus adapter already holds its processor, so only the versions are read there. Versions
 * and display name both depend on the product identification, which has to be published before
 * them.
 */
#include "operations/discovery/discover_sep.h"

#include <map>
#include <vector>

#include "command/cached_discovery.h"
#include "command/device_address_of.h"
#include "command/ses_commands.h"
#include "command/structures/physical_drive_status.h"
#include "common/copy_ptr.h"
#include "common/string_utils.h"
#include "core/attribute_value.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_host_bus_adapter.h"
#include "core/attributes/storagemod_sep.h"
#include "core/attributes/storagemod_storage_enclosure.h"
#include "operations/discovery/discover_sep_expander_fields.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/operation_helpers.h"
#include "operations/framework/product_identification.h"
#include "schema/physical_drive.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace SE = Interface::StorageMod::StorageEnclosure;
namespace SepNames = Interface::StorageMod::SEP;
namespace Status = Interface::NIMBMod::OperationReturn;
using Interface::NIMBMod::Device::ATTR_NAME_TYPE;

constexpr std::uint8_t kKindSep = 6;
// The box number the array controller passes when it looks for its own processors: those whose
// identify data give 0xFF instead of an enclosure's box.
constexpr std::uint8_t kOutsideEnclosures = 0xFF;

// Indexed by the component type given to GetVersion, so the order has to follow that numbering.
// The array size is fixed: a missing name would leave a null pointer at the end that the
// publishing loop would still use.
const char* const kOlderVersionNames[ReadEnclosureSubcomponentVersions::kComponentTypes] = {
    SepNames::ATTR_NAME_SEP_VERSION,           SepNames::ATTR_NAME_BPM_VERSION,
    SepNames::ATTR_NAME_FCM_VERSION,           SepNames::ATTR_NAME_HMM_VERSION,
    SepNames::ATTR_NAME_7_SEGMENT_LED_DISPLAY_VERSION, SepNames::ATTR_NAME_ISMIC_VERSION,
    SepNames::ATTR_NAME_POWER_SUPPLY_VERSION,
};

// The same arrangement for the newer models, indexed by position. The power supply attribute is in
// both tables, but one processor is read through only one of them.
const char* const kNewerVersionNames[ReadEnclosureSubcomponentVersions2::kPositions] = {
    SepNames::ATTR_NAME_DRIVE_BAY_VERSION,
    SepNames::ATTR_NAME_DRIVE_BAY_CONNECTOR_VERSION,
    SepNames::ATTR_NAME_ENCLOSURE_VERSION,
    SepNames::ATTR_NAME_POWER_SUPPLY_VERSION,
    SepNames::ATTR_NAME_FAN_MODULE_1_VERSION,
    SepNames::ATTR_NAME_FAN_MODULE_2_VERSION,
    SepNames::ATTR_NAME_PORT_A_ENCLOSURE_LINK_MODULE_VERSION,
    SepNames::ATTR_NAME_PORT_A1_SAS_EXTERNAL_CONNECTOR_VERSION,
    SepNames::ATTR_NAME_PORT_A2_SAS_EXTERNAL_CONNECTOR_VERSION,
    SepNames::ATTR_NAME_PORT_A_SAS_EXPANDER_VERSION,
    SepNames::ATTR_NAME_PORT_A_ALPHANUMERIC_DISPLAY_VERSION,
    SepNames::ATTR_NAME_PORT_A_TEMPERATURE_SENSOR_VERSION,
    SepNames::ATTR_NAME_PORT_B_ENCLOSURE_LINK_MODULE_VERSION,
    SepNames::ATTR_NAME_PORT_B1_SAS_EXTERNAL_CONNECTOR_VERSION,
    SepNames::ATTR_NAME_PORT_B2_SAS_EXTERNAL_CONNECTOR_VERSION,
    SepNames::ATTR_NAME_PORT_B_SAS_EXPANDER_VERSION,
    SepNames::ATTR_NAME_PORT_B_ALPHANUMERIC_DISPLAY_VERSION,
    SepNames::ATTR_NAME_PORT_B_TEMPERATURE_SENSOR_VERSION,
    SepNames::ATTR_NAME_MIDPLANE_LOGIC_VERSION,
    SepNames::ATTR_NAME_LED_CONTROL_PSOC_VERSION,
    SepNames::ATTR_NAME_MIDPLANE_TEMPERATURE_SENSOR_VERSION,
    SepNames::ATTR_NAME_POWER_CONVERTER_BOX_VERSION,
};

// Product identification (16 characters with their trailing blanks) to the
// name shown to the user.
const std::map<std::string, std::string>& SepMarketingNames() {
  // Built at the first call and then shared by reference. Lookups compare the whole key, so the
  // padding blanks count: "CVX ISEP 8" without them would not be found.
  static const std::map<std::string, std::string> kNames = {
      {"CVX E1200 SAS   ", "Corvex E1200 Enclosure Processor"},
      {"CVX E1225 SAS   ", "Corvex E1225 Enclosure Processor"},
      {"CVX E1260 SAS   ", "Corvex E1260 Enclosure Processor"},
      {"CVX E3300 12G   ", "Corvex E3300 Enclosure Processor"},
      {"CVX E3300 12GB  ", "Corvex E3300 Enclosure Processor"},
      {"CVX X6000 SASX  ", "Corvex X6000 SAS Expander Card"},
      {"CVX ISEP 8      ", "Corvex Internal SEP"},
      {"CVX ESEP 8      ", "Corvex External SEP"},
      {"CVX SW3000 SAS  ", "Corvex SW3000 SAS Switch"},
      {"CVX SW3100 SAS  ", "Corvex SW3100 SAS Switch"},
  };
  return kNames;
}

void Publish(Core::Device& device, const char* name, const std::string& value) {
  PublishAttribute(device, Core::Attribute(name, value));
}

// Admits the devices the two visit overloads can handle: array controllers, and enclosures that
// either sit directly below a host bus adapter or know their box index.
class DiscoverSEPFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result;
    const std::string type = device->GetValueFor(ATTR_NAME_TYPE);
    if (type == AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER) return result;
    if (type == SE::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE) {
      Common::shared_ptr<Core::Device> parent = device->GetParent();
      // No box index is needed here, because the visit takes the processor the enclosure already
      // holds and compares no box numbers.
      if (parent && parent->GetValueFor(ATTR_NAME_TYPE) == Interface::StorageMod::HostBusAdapter::ATTR_VALUE_TYPE_HBA)
        return result;
      // Below any other parent the box index is required, since the visit uses it to pick the
      // enclosure's processors from the controller's full list.
      if (device->HasAttribute(SE::ATTR_NAME_BOX_INDEX)) return result;
    }
    // Reached by every other device type and by enclosures that meet neither condition.
    result.SetUnavailableReason(Interface::NIMBMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
    return result;
  }
};

}  // namespace

std::string DiscoverSEP::nameImpl() const { return AC::OPERATION_DISCOVER_SEPS; }

Common::shared_ptr<Core::Filter> DiscoverSEP::pFilterImpl() const {
  return Core::SharedFilter<DiscoverSEPFilter>();
}

Core::OperationReturn DiscoverSEP::visit(Schema::ArrayController& controller) {
  // The controller plays three roles here: parent of the processors found, transport for the
  // identify command, and the device whose addresses are listed.
  return DiscoverSEPs(controller, controller, controller, kOutsideEnclosures);
}

Core::OperationReturn DiscoverSEP::visit(Schema::StorageEnclosure& enclosure) {
  Common::shared_ptr<Core::Device> parent = enclosure.GetParent();
  // Without a parent this stays null, the adapter branch is skipped, and both casts below give
  // null, so the visit ends in failure.
  Common::shared_ptr<Core::Device> controller = parent ? FindParentController(parent) : parent;
  if (controller &&
      controller->GetValueFor(ATTR_NAME_TYPE) == Interface::StorageMod::HostBusAdapter::ATTR_VALUE_TYPE_HBA) {
    // The processor through which the adapter found the enclosure.
    const Common::shared_ptr<Schema::SEP>& sep = enclosure.GetSEP();
    // An enclosure without a stored processor gets no child, and the visit still succeeds.
    if (sep) {
      const Common::shared_ptr<Core::Device> device(sep);
      ReadSEPVersions(device);
      enclosure.AddChild(device);
    }
    return Core::OperationReturn(Status::ATTR_VALUE_STATUS_SUCCESS);
  }
  // The controller has to offer both interfaces: BMIC for the identify command and SCSI for
  // listing the addresses.
  auto* bmic = dynamic_cast<ConcreteBMICDevice*>(controller.get());
  auto* scsi = dynamic_cast<ConcreteSCSIDevice*>(controller.get());
  if (bmic == nullptr || scsi == nullptr) return Core::OperationReturn(Status::ATTR_VALUE_STATUS_FAILURE);
  // The attribute holds the index as text; "3" becomes 3, to be compared with the box byte of each
  // processor's identify data.
  const auto box = static_cast<std::uint8_t>(Common::StringToNumber(enclosure.GetValueFor(SE::ATTR_NAME_BOX_INDEX)));
  return DiscoverSEPs(enclosure, *bmic, *scsi, box);
}

Core::OperationReturn DiscoverSEP::DiscoverSEPs(Core::Device& parent, BMICDevice& bmic, SCSIDevice& scsi,
                                                std::uint8_t box) {
  Core::OperationReturn result(Status::ATTR_VALUE_STATUS_SUCCESS);
  Common::shared_ptr<Core::Device> self = parent.GetSelf();
  Common::shared_ptr<Core::Device> controller = self ? FindParentController(self) : self;
  // The device whose type and long-name support steer the published fields. The parent itself
  // stands in when no controller is found above it.
  Core::Device& owner = controller ? *controller : parent;
  // The addresses are copied first: identifying a processor may refill
  // the command layer's lists.
  Interface::CommandMod::AddressList listed;
  Interface::CommandMod::DiscoverUnmaskedPhysicalDevicesOfKind(DeviceAddressOf(scsi), kKindSep, listed);
  // No processors is a normal outcome, not a failure.
  if (listed.empty()) return result;
  std::vector<std::string> addresses(listed.begin(), listed.end());
  for (const std::string& address : addresses) {
    // The first processor that cannot be identified ends the loop and its failure is returned; the
    // ones added before it stay below the parent. A processor of another box counts as a success,
    // so the loop goes on.
    if (!result.IsSuccess()) break;
    result = IdentifySEP(parent, owner, bmic, new Schema::SEP(address), box);
  }
  return result;
}

Core::OperationReturn DiscoverSEP::IdentifySEP(Core::Device& parent, Core::Device& controller, BMICDevice& bmic,
                                               Schema::SEP* fresh, std::uint8_t box) {
  // Takes ownership of the raw pointer before anything can fail, so each early return below
  // releases the processor.
  Common::shared_ptr<Core::Device> held(fresh);
  Schema::SEP& sep = *fresh;
  Common::copy_ptr<PHYSICAL_DRIVE_STATUS> identify;
  Core::OperationReturn result = Schema::PhysicalDrive::IdentifyPhysicalDrive(bmic, sep.GetAddressNumber(), identify);
  if (!result.IsSuccess()) return result;
  // The reply is read as a whole structure afterwards, so a missing or shorter buffer has to be
  // turned away first.
  if (identify.get() == nullptr || identify.size() < sizeof(PHYSICAL_DRIVE_STATUS))
    return Core::OperationReturn(Status::ATTR_VALUE_STATUS_FAILURE);
  const PHYSICAL_DRIVE_STATUS& data = *identify;
  // The list covers the whole controller, so processors of other parents turn up here too. When
  // box 2 is visited, one that reports 3 is dropped without error and is kept by the visit of box
  // 3.
  if (data.bBoxIndex != box) return result;

  const std::string port =
      IdentifyFields::ConnectorName(data, controller.IsTrue(AC::ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED));
  Publish(sep, SepNames::ATTR_NAME_PORT, port == "??" ? std::string(SepNames::ATTR_VALUE_PORT_UNKNOWN) : port);
  Publish(sep, SepNames::ATTR_NAME_BOX, IdentifyFields::Box(data));
  // The model field holds two texts one after the other: 8 characters of vendor, then 16 of
  // product.
  Publish(sep, SepNames::ATTR_NAME_VENDOR_ID, IdentifyFields::Text(data, IdentifyFields::kModel, 8));
  Publish(sep, SepNames::ATTR_NAME_PRODUCT_ID, IdentifyFields::Text(data, IdentifyFields::kModel + 8, 16));
  Publish(sep, SepNames::ATTR_NAME_FIRMWARE_REVISION,
          IdentifyFields::Text(data, IdentifyFields::kFirmwareRevision, IdentifyFields::kFirmwareRevisionWidth));
  Publish(sep, SepNames::ATTR_NAME_WWID, IdentifyFields::Wwid(data));
  // The active path is published only when the owner is an array controller.
  if (controller.GetValueFor(ATTR_NAME_TYPE) == AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER) {
    IdentifyFields::PublishActivePath(sep, data, controller, SepNames::ATTR_NAME_ACTIVE_PATH_PORT,
                                      SepNames::ATTR_NAME_ACTIVE_PATH_BOX);
  }
  // Has to follow the product identification above, since it returns at once when that attribute
  // is missing.
  ReadSEPVersions(held);
  PublishSEPMarketingName(sep);
  // Added last, so the parent never holds a processor that is only partly filled in.
  parent.AddChild(held);
  return result;
}

void DiscoverSEP::ReadSEPVersions(const Common::shared_ptr<Core::Device>& device) {
  auto* processor = dynamic_cast<Schema::SEP*>(device.get());
  // Leaves devices that are not processors, or not yet identified, as they are. The caller gets no
  // error in either case.
  if (processor == nullptr || !processor->HasAttribute(SepNames::ATTR_NAME_PRODUCT_ID)) return;
  Schema::SEP& sep = *processor;
  // Trimmed because the model names compared below carry no padding, unlike the keys of the
  // display-name table.
  const std::string model = Common::Trim(GetProductID(device));
  bool older = false;
  for (const char* name : kVendorBufferVersionModels) older = older || model == name;
  SCSIDevice& transport = sep;
  if (older) {
    // The buffer belongs to this method and the command works on its memory, so it has to stay
    // alive until the last GetVersion.
    std::vector<std::uint8_t> buffer(ReadEnclosureSubcomponentVersions::kLength, 0);
    ReadEnclosureSubcomponentVersions read(buffer.data());
    // If sending or parsing fails, none of the version attributes is published.
    if (!read.Send(transport) || !read.ParseVersions()) return;
    for (std::size_t type = 0; type < ReadEnclosureSubcomponentVersions::kComponentTypes; ++type)
      Publish(sep, kOlderVersionNames[type], read.GetVersion(type));
    return;
  }
  // Any model outside both groups has no version read at all.
  if (model != kDescriptorVersionModel) return;
  std::vector<std::uint8_t> configuration(ReadEnclosureConfigurationDiagnosticPage::kLength, 0);
  ReadEnclosureConfigurationDiagnosticPage page(configuration.data());
  if (!page.Send(transport)) return;
  // Published before the second command is sent, so this version remains even if the subcomponent
  // read fails.
  Publish(sep, SepNames::ATTR_NAME_SEP_VERSION, "(1) " + page.GetProductRevision());
  std::vector<std::uint8_t> descriptors(ReadEnclosureSubcomponentVersions2::kLength, 0);
  ReadEnclosureSubcomponentVersions2 versions(descriptors.data());
  // Parsing the descriptors needs the configuration page, which is why that page is read first and
  // its buffer kept.
  if (!versions.Send(transport) || !versions.ParseVersions(configuration.data())) return;
  for (std::size_t position = 0; position < ReadEnclosureSubcomponentVersions2::kPositions; ++position)
    Publish(sep, kNewerVersionNames[position], versions.GetVersion(position));
}

void DiscoverSEP::PublishSEPMarketingName(Core::Device& sep) {
  // The name used when the product is missing or not in the table. A listed one, such as "CVX
  // E1200 SAS" with its three trailing blanks, becomes "Corvex E1200 Enclosure Processor".
  std::string name = "SEP";
  if (sep.HasAttribute(SepNames::ATTR_NAME_PRODUCT_ID)) {
    auto it = SepMarketingNames().find(sep.GetValueFor(SepNames::ATTR_NAME_PRODUCT_ID));
    if (it != SepMarketingNames().end()) name = it->second;
  }
  Publish(sep, SepNames::ATTR_NAME_MARKETING_NAME, name);
}

}  // namespace Operations
