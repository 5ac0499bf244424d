#include "operations/config/write_create_array.h"

#include <algorithm>
#include <set>
#include <utility>

#include "command/protocol_devices.h"
#include "common/string_utils.h"
#include "core/attributes/configmod_array.h"
#include "core/attributes/configmod_array_controller.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_erase.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_physical_drive_status.h"
#include "core/device_finder.h"
#include "operations/config/drive_status_rules.h"
#include "operations/config/new_array_drive_offer.h"
#include "operations/framework/creation_filters.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/operation_helpers.h"

namespace Operations {

namespace {

namespace A = Interface::StorageMod::Array;
namespace AC = Interface::StorageMod::ArrayController;
namespace Cap = Interface::NIMBMod::Capability;
namespace Dev = Interface::NIMBMod::Device;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Ret = Interface::NIMBMod::OperationReturn;
namespace CA = Interface::ConfigMod::Array;
typedef Common::shared_ptr<Core::Device> Handle;
typedef Common::shared_ptr<Core::Capability> CapHandle;

// The kinds in the order the capability tree lists them; the first one
// offered is the default.
const char* const kKindOrder[] = {
    PD::ATTR_VALUE_INTERFACE_SAS_SSD,     PD::ATTR_VALUE_INTERFACE_SAS,         PD::ATTR_VALUE_INTERFACE_SAS_SMR_DM,
    PD::ATTR_VALUE_INTERFACE_SATA_SSD,    PD::ATTR_VALUE_INTERFACE_SATA,        PD::ATTR_VALUE_INTERFACE_SATA_SMR_DM,
    PD::ATTR_VALUE_INTERFACE_SAS_LOGICAL, PD::ATTR_VALUE_INTERFACE_SATA_LOGICAL,
};

// The kind of a drive with these interface and shingled-recording texts;
// "" for a drive no new array takes.
std::string KindOf(const std::string& interfaceText, const std::string& smr) {
  const bool rotating = interfaceText == PD::ATTR_VALUE_INTERFACE_SATA || interfaceText == PD::ATTR_VALUE_INTERFACE_SAS;
  if (rotating) {
    const bool sata = interfaceText == PD::ATTR_VALUE_INTERFACE_SATA;
    if (smr == PD::ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_NONE) return interfaceText;
    if (smr == PD::ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_DM)
      return sata ? PD::ATTR_VALUE_INTERFACE_SATA_SMR_DM : PD::ATTR_VALUE_INTERFACE_SAS_SMR_DM;
    return std::string();
  }
  for (const char* kind : {PD::ATTR_VALUE_INTERFACE_SATA_SSD, PD::ATTR_VALUE_INTERFACE_SAS_SSD,
                           PD::ATTR_VALUE_INTERFACE_SATA_LOGICAL, PD::ATTR_VALUE_INTERFACE_SAS_LOGICAL})
    if (interfaceText == kind) return interfaceText;
  return std::string();
}

std::uint16_t MaxDrivesPerArray(const Handle& controller) {
  return controller ? Common::StringToNumber<std::uint16_t>(controller->GetValueFor(AC::ATTR_NAME_MAX_DRIVES_PER_ARRAY))
                    : 0;
}

PhysicalDriveMap MapFor(const Handle& controller) {
  BMICDevice* bmic = controller ? dynamic_cast<BMICDevice*>(controller.get()) : nullptr;
  return PhysicalDriveMap(PhysicalDriveMap::ByteCountFor(bmic ? bmic->GetMaxPhysicalDrivesSupported() : 0));
}

Core::OperationReturn Failure(const char* reason) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_FAILURE);
  result.SetAttribute(Core::Attribute(Ret::ATTR_NAME_OPERATION_FAILURE_REASON, Core::AttributeValue(reason)));
  return result;
}

Core::OperationReturn InvalidDrive() {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID);
  result.SetAttribute(Core::Attribute(Ret::ATTR_NAME_ARGUMENT_NAME, Core::AttributeValue(Dev::ATTR_NAME_UNIQUE_ID)));
  return result;
}

}  // namespace

WriteCreateArray::Candidates WriteCreateArray::FindCandidates(const Handle& controller) {
  Candidates candidates;
  if (!controller) return candidates;
  const bool predictiveSpareRebuild =
      controller->HasAttributeAndIs(AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD, AC::ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED);
  for (const Handle& drive : FindPhysicalDrives(controller)) {
    if (!drive->HasAttributeAndIs(Dev::ATTR_NAME_TYPE, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE)) continue;
    if (!drive->HasAttributeAndIs(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED)) continue;
    if (IsUnofferedDriveStatus(WeighedDriveStatus(*drive), predictiveSpareRebuild)) continue;
    const std::string kind = KindOf(drive->GetValueFor(PD::ATTR_NAME_INTERFACE),
                                    drive->GetValueFor(PD::ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT));
    if (!kind.empty()) candidates.emplace_back(drive, kind);
  }
  return candidates;
}

// The lowest number no array holds, not the count of arrays: the count can
// equal a number still in use. A discovery whose logical-drive walk failed
// keeps the numbers arrays had: on extend-lab.json with 0x50 of drive 2
// refused (after 3, count 2), "ld 2 delete ; rescan ; create type=ld
// drives=1I:1:12 raid=0" leaves arrays 0 and 2, the count, 2, is array C's,
// and the new RAID 0 drive is made on array C's drives, not on 1I:1:12.
std::uint16_t WriteCreateArray::LowestFreeArrayNumber(const Handle& controller) {
  std::set<std::uint32_t> used;
  for (const Handle& array : FindArrays(controller))
    used.insert(Common::StringToNumber<std::uint32_t>(array->GetValueFor(A::ATTR_NAME_ARRAY_NUMBER)));
  std::uint16_t number = 0;
  while (used.count(number) != 0) ++number;
  return number;
}

CapHandle WriteCreateArray::pCapabilitiesImpl(Handle device) {
  const Handle controller = FindParentController(device);
  const std::string maximum = std::to_string(MaxDrivesPerArray(controller));
  CapHandle root(new Core::Capability());
  AddDrivesByInterface(root, std::vector<const char*>(std::begin(kKindOrder), std::end(kKindOrder)), FindCandidates(controller),
                       maximum);
  return root;
}

Core::OperationReturn WriteCreateArray::visit(Schema::ArrayController& visited) {
  const Handle controller = FindParentController(visited.GetSelf());
  const bool unsupportedSas = controller && controller->HasAttributeAndIs(
                                                AC::ATTR_NAME_CONTROLLER_HAS_UNSUPPORTED_SAS_DRIVES,
                                                AC::ATTR_VALUE_CONTROLLER_HAS_UNSUPPORTED_SAS_DRIVES_TRUE);
  const Candidates candidates = FindCandidates(controller);
  const std::optional<std::vector<Handle>> offeredByCaller = std::exchange(m_OfferForNextRun, std::nullopt);
  PhysicalDriveMap map = MapFor(controller);
  std::string interfaceText, smrText;
  std::vector<Handle> chosen;
  for (ArgumentIterator it = ArgumentsBegin(); it != ArgumentsEnd(); ++it) {
    if (it->first != ACTION_EXPLICIT || it->second.first != Dev::ATTR_NAME_UNIQUE_ID) continue;
    const std::string id = it->second.second.GetText();
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::Attribute(Dev::ATTR_NAME_UNIQUE_ID, Core::AttributeValue(id)));
    const Handle drive = finder.FindFirst(Core::DeviceFinder::kDepthFirst);
    if (!drive)
      return chosen.empty() ? Failure(CA::ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DRIVE_TYPE) : InvalidDrive();
    const std::string driveInterface = drive->GetValueFor(PD::ATTR_NAME_INTERFACE);
    if (unsupportedSas &&
        (driveInterface == PD::ATTR_VALUE_INTERFACE_SAS || driveInterface == PD::ATTR_VALUE_INTERFACE_SAS_SSD))
      return Failure(CA::ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DRIVE_TYPE);
    if (m_IsCachingArray && driveInterface != PD::ATTR_VALUE_INTERFACE_SAS_SSD &&
        driveInterface != PD::ATTR_VALUE_INTERFACE_SATA_SSD)
      return Failure(CA::ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DRIVE_TYPE);
    // A named device without a drive number (a drive without one, or a
    // device that is no drive, such as an array) is left out silently:
    // neither counted nor marked.
    if (!drive->HasAttribute(PD::ATTR_NAME_DEVICE_NUMBER)) continue;
    // Only a drive the capability tree offers now may join: never a data
    // drive or spare of another array, a failed or erasing drive, or a
    // device of another type that carries a device number: an enclosure
    // processor or tape drive numbered 5 would put drive 5's bit in the
    // new array's map. Run for the drives another operation's tree offered,
    // the drive is tested against that offer, exactly as it was made.
    const bool offered =
        offeredByCaller ? std::find(offeredByCaller->begin(), offeredByCaller->end(), drive) != offeredByCaller->end()
                        : std::find_if(candidates.begin(), candidates.end(), [&](const auto& candidate) {
                            return candidate.first == drive;
                          }) != candidates.end();
    if (!offered) return Failure(CA::ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DRIVE_TYPE);
    const std::string driveSmr = drive->GetValueFor(PD::ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT);
    if ((!smrText.empty() && smrText != driveSmr) || (!interfaceText.empty() && interfaceText != driveInterface))
      return Failure(CA::ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DRIVE_TYPE);
    if (interfaceText.empty()) interfaceText = driveInterface;
    if (smrText.empty()) smrText = driveSmr;
    // Counted: marked a data drive now. A later drive that breaks a rule,
    // or an array that cannot be made, leaves the marks already set.
    drive->SetAttribute(Core::Attribute(PD::ATTR_NAME_DRIVE_TYPE, Core::AttributeValue(PD::ATTR_VALUE_DRIVE_TYPE_DATA)));
    // The whole drive number: its low byte alone would name another drive
    // on a controller of more than 256 drives (drive 300 would join as
    // drive 44). A number read leniently ("abc" as 0) would put another
    // drive in the array, and one beyond the map would set no bit while the
    // drive counts: the array would be made without it, or with a count of
    // one and an empty map not made at all while success is reported. Such
    // a number is refused.
    std::uint32_t number = 0;
    const std::string numberText = drive->GetValueFor(PD::ATTR_NAME_DEVICE_NUMBER);
    if (!Common::TryStringToNumberStrict(numberText, number) || !map.Set(number)) return InvalidDrive();
    if (std::find(chosen.begin(), chosen.end(), drive) == chosen.end()) chosen.push_back(drive);
  }
  if (chosen.empty()) return Failure(CA::ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DRIVE_TYPE);

  Common::shared_ptr<Schema::Array> array;
  Core::OperationReturn result = CreateArrayOnController(m_IsCachingArray, map, interfaceText, controller, array);
  if (!result.IsSuccess() || !array) return result;
  controller->AddChild(array);
  if (m_IsCachingArray)
    array->SetAttribute(Core::Attribute(A::ATTR_NAME_ARRAY_TYPE, Core::AttributeValue(A::ATTR_VALUE_ARRAY_TYPE_CACHE)));
  return result;
}

Core::OperationReturn WriteCreateArray::CreateArrayOnController(bool cachingArray, const PhysicalDriveMap& drives,
                                                                const std::string& interfaceText, Handle controller,
                                                                Common::shared_ptr<Schema::Array>& out) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  const std::uint32_t count = drives.CountDrives();
  if (count > MaxDrivesPerArray(FindParentArrayController(controller)))
    return Failure(CA::ATTR_VALUE_OPERATION_FAILURE_REASON_EXCEEDED_MAXIMUM_PHYSICAL_DRIVES_PER_ARRAY);
  if (count == 0) return result;
  const bool ssd = interfaceText == PD::ATTR_VALUE_INTERFACE_SAS_SSD || interfaceText == PD::ATTR_VALUE_INTERFACE_SATA_SSD;
  const bool bypass =
      !cachingArray && ssd &&
      controller->HasAttributeAndIs(AC::ATTR_NAME_IO_BYPASS_SUPPORTED, AC::ATTR_VALUE_IO_BYPASS_SUPPORTED_TRUE);
  BMICDevice* bmic = dynamic_cast<BMICDevice*>(controller.get());
  const std::uint16_t maxLogical = bmic ? bmic->GetMaxLogicalDrivesSupported() : 0;
  const PhysicalDriveMap empty = MapFor(controller);
  out = Common::shared_ptr<Schema::Array>(new Schema::Array(
      LowestFreeArrayNumber(controller), LogicalDriveMap(LogicalDriveMap::ByteCountFor(maxLogical)), drives, empty,
      empty, empty, empty, Schema::Array::EntryList(), 0, bypass ? 1 : 0));
  PublishAttribute(result, Core::Attribute(A::ATTR_NAME_ARRAY_NUMBER,
                                           Core::AttributeValue(out->GetValueFor(A::ATTR_NAME_ARRAY_NUMBER))));
  return result;
}

std::string WriteCreateArray::nameImpl() const {
  return Interface::ConfigMod::ArrayController::OPERATION_WRITE_CREATE_ARRAY;
}

Common::shared_ptr<Core::Filter> WriteCreateArray::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new FilterCreateArray());
}

}  // namespace Operations
