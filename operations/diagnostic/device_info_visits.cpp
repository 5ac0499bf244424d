/*
 * Builds the diagnostic records of devices around a controller, with one entry point per device
 * kind. Some records are filled from attributes the device already carries, through tables that
 * pair a member name with an attribute; others come from commands sent to the device. A structure
 * record is appended to the root first and its members are then hung below it, so an attribute
 * record can exist with few members or none. The SEP visit mixes both ways: it performs an
 * operation and then reads the attribute that this left on the device.
 */
#include "operations/diagnostic/device_info_visits.h"

#include <cstdint>
#include <string>

#include "command/information_sense_commands.h"
#include "common/string_utils.h"
#include "core/attributes/diagnosticmod_sep.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_models.h"
#include "core/attributes/storagemod_extended_info.h"
#include "core/attributes/storagemod_external_array_controller.h"
#include "core/attributes/storagemod_host_bus_adapter.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_sep.h"
#include "operations/diagnostic/bus_parameters_dump.h"
#include "operations/diagnostic/diagnostic_records.h"
#include "operations/diagnostic/physical_drive_status_dump.h"
#include "operations/diagnostic/ssd_wear_gauge.h"
#include "operations/diagnostic/subcomponent_versions_dump.h"
#include "operations/diagnostic/vpd_page_dumps.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/product_identification.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace EAC = Interface::StorageMod::ExternalArrayController;
namespace HBA = Interface::StorageMod::HostBusAdapter;
namespace PD = Interface::StorageMod::PhysicalDrive;

// A member of a record built from attributes: its name and the attribute
// whose text it holds.
struct TextSource {
  // AppendTextMember stores this name as a pointer, not a copy, so it has to be text that lives
  // for the whole run, as a literal does.
  const char* member;
  const char* attribute;
};

// Table order is member order in the record, because AppendPresentMembers walks the table from
// front to back.
const TextSource kExternalControllerMembers[] = {
    {"VendorID", EAC::ATTR_NAME_VENDOR_ID},
    {"ProductID", EAC::ATTR_NAME_PRODUCT_ID},
    {"FirmwareRevision", EAC::ATTR_NAME_FIRMWARE_REVISION},
    {"ControllerPort", EAC::ATTR_NAME_CONTROLLER_PORT},
    {"WWID", EAC::ATTR_NAME_WWID},
    {"ActivePort", EAC::ATTR_NAME_ACTIVE_PORT},
    {"TBMAddress", EAC::ATTR_NAME_TBM_ADDRESS},
    {"EnclosureAddress", EAC::ATTR_NAME_ENCLOSURE_ADDRESS},
};

// The members after MarketingName and AdapterType.
const TextSource kAdapterMembers[] = {
    {"SerialNumber", PD::ATTR_NAME_SERIAL_NUMBER},
    {"FirmwareVersion", AC::ATTR_NAME_FIRMWARE_VERSION},
    {"OptionROMVersion", AC::ATTR_NAME_OPTION_ROM_VERSION},
    {"PCIBus", HBA::ATTR_NAME_PCI_BUS},
    {"PCIDevice", HBA::ATTR_NAME_PCI_DEVICE},
    {"PCIFunction", HBA::ATTR_NAME_PCI_FUNCTION},
    {"PCISubsystemID", HBA::ATTR_NAME_SUBSYSTEM_ID},
};

// The members after Interface.
const TextSource kDriveMembers[] = {
    {"WWID", PD::ATTR_NAME_WWID},
    {"DriveModel", PD::ATTR_NAME_DRIVE_MODEL},
    {"SerialNumber", PD::ATTR_NAME_SERIAL_NUMBER},
    {"FirmwareRevision", PD::ATTR_NAME_FIRMWARE_REVISION},
    {"TotalBlocks", PD::ATTR_NAME_TOTAL_BLOCKS},
    {"MarketingBlocks", PD::ATTR_NAME_MARKETING_BLOCKS},
    {"CurrentTemperature", PD::ATTR_NAME_CURRENT_TEMPERATURE},
    {"SupportedLogPageList", PD::ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST},
};

// The prefix every interface value shares, left out of the Interface
// member.
constexpr std::size_t kInterfacePrefix = std::char_traits<char>::length("ATTR_VALUE_INTERFACE_");

// Taking the table by array reference lets the compiler deduce its length, so a row can be added
// without changing a count.
template <std::size_t N>
void AppendPresentMembers(Core::Device& device, const RecordNode& structure, const TextSource (&members)[N]) {
  for (const TextSource& source : members)
    if (device.HasAttribute(source.attribute))
      AppendTextMember(structure, source.member, device.GetValueFor(source.attribute));
}

// The adapter type as the report shows it; a type of no known kind (or
// none) shows as its own text.
std::string AdapterTypeText(Core::Device& adapter) {
  const std::string type = adapter.HasAttribute(HBA::ATTR_NAME_ADAPTER_TYPE)
                               ? adapter.GetValueFor(HBA::ATTR_NAME_ADAPTER_TYPE)
                               : std::string();
  if (type == HBA::ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA) return "QM SAS HBA";
  if (type == HBA::ATTR_VALUE_ADAPTER_TYPE_GENERIC_HBA) return "Generic HBA";
  if (type == HBA::ATTR_VALUE_ADAPTER_TYPE_NVME) return "NVMe";
  return type;
}

}  // namespace

void DumpExternalControllerDiagnostics(Schema::ExternalArrayController& controller, const RecordNode& root) {
  // The cast keeps the low 16 bits: address number 65537 would become 1.
  const auto number = static_cast<std::uint16_t>(controller.GetAddressNumber());
  DumpPhysicalDriveStatus(controller, root, &number);
  AppendPresentMembers(controller, AppendEmptyStructureRecord(root, "DEVICE_INFO"), kExternalControllerMembers);
}

void DumpHostBusAdapterDiagnostics(Schema::HostBusAdapter& adapter, const RecordNode& root) {
  const RecordNode structure = AppendEmptyStructureRecord(root, "HOST_BUS_ADAPTER_INFO");
  if (adapter.HasAttribute(HBA::ATTR_NAME_MARKETING_NAME))
    AppendTextMember(structure, "MarketingName", adapter.GetValueFor(HBA::ATTR_NAME_MARKETING_NAME));
  // Appended without an attribute check, unlike its neighbours: an adapter without a type still
  // gets this member, holding whatever AdapterTypeText returns.
  AppendTextMember(structure, "AdapterType", AdapterTypeText(adapter));
  AppendPresentMembers(adapter, structure, kAdapterMembers);
}

void DumpNonCorvexDriveDiagnostics(Schema::NonCorvexPhysicalDrive& drive, const RecordNode& root) {
  const RecordNode structure = AppendEmptyStructureRecord(root, "PHYSICAL_DRIVE_INFO");
  if (drive.HasAttribute(PD::ATTR_NAME_INTERFACE)) {
    // Every interface value carries the prefix and loses its first 21
    // characters; a shorter text is kept whole rather than cut past its end.
    const std::string value = drive.GetValueFor(PD::ATTR_NAME_INTERFACE);
    // ATTR_VALUE_INTERFACE_SAS, 24 characters long, would show as SAS. A text of exactly 21
    // characters passes the test and gives an empty member, since substr accepts a start equal to
    // the size and throws only beyond it.
    AppendTextMember(structure, "Interface", value.size() >= kInterfacePrefix ? value.substr(kInterfacePrefix) : value);
  }
  AppendPresentMembers(drive, structure, kDriveMembers);
  // Tests the full attribute value, not the shortened text put in the record.
  if (drive.HasAttributeAndIs(PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_SAS_SSD) ||
      drive.HasAttributeAndIs(PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_SATA_SSD) ||
      drive.HasAttributeAndIs(PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_NVME))
    DumpSsdWearGauge(drive, root);
}

// The SEP information read runs inside this visit's own perform on the
// same SEP: the device's mutex is taken a second time on this thread.
void DumpSepDiagnostics(Schema::SEP& sep, const RecordNode& root) {
  const std::uint16_t number = sep.GetAddressNumber();
  DumpPhysicalDriveStatus(sep, root, &number);
  const char* read = Interface::DiagnosticMod::SEP::OPERATION_READ_SEP_INFO;
  // From here on each early return leaves the drive status record as the visit's only output;
  // HARDWARE_REVISIONS is created last, so it never stands empty.
  if (!sep.HasOperation(read)) return;
  const Common::shared_ptr<Core::DeviceOperation> operation = sep.GetOperation(read);
  if (!operation) return;
  // Works only while the device's mutex may be taken again by the thread that holds it.
  const Core::OperationReturn result = sep.Perform(operation);
  const char* revision = Interface::DiagnosticMod::SEP::ATTR_NAME_ASIC_REVISION;
  // The revision is looked up after the perform because the read delivers it as an attribute of
  // the SEP, not in its result. A failed read ends the visit even if the SEP already carries a
  // revision.
  if (!result.IsSuccess() || !sep.HasAttribute(revision)) return;
  AppendTextMember(AppendEmptyStructureRecord(root, "HARDWARE_REVISIONS"), "cASICRevision", sep.GetValueFor(revision));
}

void DumpStorageEnclosureDiagnostics(Schema::StorageEnclosure& enclosure, const RecordNode& root) {
  for (const auto& cage : enclosure.GetDriveCageList()) {
    // The dump takes addresses, hence the byte-sized locals. Note the order of the call: the
    // pair's second value goes before its first.
    const std::uint8_t first = cage.first;
    const std::uint8_t second = cage.second;
    DumpSenseBusParameters(enclosure, root, &second, &first);
  }
  const Common::shared_ptr<Core::Device> found = FindFirstSepOfEnclosure(enclosure);
  // A null pointer stays null through dynamic_cast, so the test below covers both no SEP found and
  // a device of another type. The raw pointer is valid only while found holds the device.
  auto* sep = dynamic_cast<Schema::SEP*>(found.get());
  if (sep == nullptr || !sep->HasAttribute(Interface::StorageMod::SEP::ATTR_NAME_PRODUCT_ID)) return;
  // The comparisons below are exact, so blanks around the product id would make a known model
  // miss.
  const std::string model = Common::Trim(GetProductID(found));
  for (const char* name : kVendorBufferVersionModels) {
    if (model != name) continue;
    DumpSubcomponentVersions(*sep, root);
    // Returning on the first match keeps an enclosure to one versions dump; the descriptor model
    // is tried only when no table name fits.
    return;
  }
  if (model == kDescriptorVersionModel) DumpEnclosureSubcomponentVersions(*sep, root);
}

void DumpTapeDriveDiagnostics(Schema::TapeDrive& tape, const RecordNode& root) {
  const Common::shared_ptr<Core::Device> parent = tape.GetParent();
  // A tape drive without a parent passes the null handle on. It then counts as not ZAMFIR, so its
  // VPD pages are still read.
  const Common::shared_ptr<Core::Device> controller = parent ? FindParentArrayController(parent) : parent;
  const bool zamfir = controller && controller->HasAttributeAndIs(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                                                  AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ZAMFIR);
  const std::uint16_t number = tape.GetDriveNumber();
  DumpPhysicalDriveStatus(tape, root, &number);

  // Static because the record keeps a pointer to its name; an ordinary local array would leave
  // that pointer dangling after the return.
  static const char kName[] = "PASS_THROUGH_SPECIAL_INQUIRY";
  SenseSpecialInquiry inquiry(number);
  BMICDevice& transport = tape;
  if (inquiry.Execute(&transport))
    DumpStructureMembers(kName, inquiry.GetBytes(), AppendEmptyStructureRecord(root, kName));
  else
    DumpCommandStatus(inquiry, kName, root);
  // Placed after the status and inquiry records, so the family holds back the VPD pages alone.
  if (zamfir) return;
  SCSIDevice& scsi = tape;
  DumpVpdPage80(scsi, root);
  DumpVpdPage83(scsi, root);
}

}  // namespace Operations
