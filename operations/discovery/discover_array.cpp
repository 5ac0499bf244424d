#include "operations/discovery/discover_array.h"

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "command/logical_device_list.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_read_failure.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/device_finder.h"
#include "core/read_failures.h"
#include "operations/discovery/logical_drive_reads.h"
#include "operations/framework/apply_filter.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/execute_and_record.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace Status = Interface::NIMBMod::OperationReturn;

constexpr std::uint8_t kRoamingSpareRebuild = 0x01;
constexpr std::uint8_t kAcceleratedIOPath = 0x08;

void MergeInto(DiscoverArray::ArrayInfo& into, const DiscoverArray::ArrayInfo& from) {
  into.logicalDrives.Add(from.logicalDrives);
  into.dataDrives.Add(from.dataDrives);
  into.transientDataDrives.Add(from.transientDataDrives);
  into.spareDrives.Add(from.spareDrives);
  into.activeSpareDrives.Add(from.activeSpareDrives);
  into.failedDrives.Add(from.failedDrives);
  if (from.spareRebuildMode == 1) into.spareRebuildMode = 1;
  into.acceleratedIOPath = into.acceleratedIOPath && from.acceleratedIOPath;
}

}  // namespace

std::string DiscoverArray::nameImpl() const { return AC::OPERATION_DISCOVER_ARRAYS; }

namespace {

class DiscoverArrayFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result;
    FilterControllerStatusNoEncryptionLockoutCheck status;
    if (!TakeFilterResult(result, status, device)) return result;
    FilterControllerStatusHBAMode hbaMode;
    TakeFilterResult(result, hbaMode, device);
    return result;
  }
};

}  // namespace

Common::shared_ptr<Core::Filter> DiscoverArray::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new DiscoverArrayFilter());
}

void DiscoverArray::MergeArrayInfo(std::vector<ArrayInfo>& arrays, const ArrayInfo& info) {
  std::size_t match = arrays.size();
  for (std::size_t i = 0; i < arrays.size(); ++i) {
    if (arrays[i].dataDrives.SharesDriveWith(info.dataDrives)) {
      match = i;
      break;
    }
  }
  if (match == arrays.size()) {
    arrays.push_back(info);
    return;
  }
  if (info.carriedOver) return;
  MergeInto(arrays[match], info);
  // The drives the merged array now has may reach groups after it: they
  // are one array too. Merged into the first match only, logical drives 0
  // on drives {0,1}, 1 on {2,3} and 2 on {1,2} would give arrays {0,1,2}
  // and {2,3} that share drive 2; the second array's free space is laid
  // out from logical drive 1 alone, so a logical drive created there, at
  // the end of logical drive 1, is written over logical drive 2's blocks
  // on drive 2 (data destroyed).
  bool merged = true;
  while (merged) {
    merged = false;
    for (std::size_t i = match + 1; i < arrays.size(); ++i) {
      if (arrays[i].dataDrives.SharesDriveWith(arrays[match].dataDrives)) {
        MergeInto(arrays[match], arrays[i]);
        arrays.erase(arrays.begin() + static_cast<std::ptrdiff_t>(i));
        merged = true;
        break;
      }
    }
  }
}

Core::OperationReturn DiscoverArray::visit(Schema::ArrayController& controller) {
  Core::OperationReturn result(Status::ATTR_VALUE_STATUS_SUCCESS);
  const std::uint16_t maxLogical = controller.GetMaxLogicalDrivesSupported();
  const std::uint16_t maxPhysical = controller.GetMaxPhysicalDrivesSupported();
  const std::size_t physicalBytes = PhysicalDriveMap::ByteCountFor(maxPhysical);
  const std::size_t logicalBytes = LogicalDriveMap::ByteCountFor(maxLogical);

  SenseControllerCommand<IdentifyControllerTrait> identify;
  if (!ExecuteAndRecordCommand(identify, controller, result)) return result;

  const bool rpiSupported = controller.HasAttributeAndIs(
      AC::ATTR_NAME_RAPID_PARITY_INITIALIZATION_SUPPORTED,
      AC::ATTR_VALUE_RAPID_PARITY_INITIALIZATION_SUPPORTED_TRUE);
  const bool ioBypassSupported = controller.HasAttributeAndIs(
      AC::ATTR_NAME_IO_BYPASS_SUPPORTED, AC::ATTR_VALUE_IO_BYPASS_SUPPORTED_TRUE);
  LogicalDriveWalk walk = ReadConfiguredLogicalDrives(
      controller, ConfiguredLogicalDriveCount(StructureBytes(identify.GetBuffer())), !rpiSupported);
  // The controller carries the failed read of its logical drives until
  // this walk reads them all again; physical-drive discovery, later in the
  // same pass, only adds its own failure to it.
  if (walk.failed) {
    KeepFirstFailure(result, walk.failure);
    Core::MarkReadFailure(controller, Interface::NIMBMod::ReadFailure::ATTR_NAME_READ_FAILURE_LOGICAL_DRIVES,
                          kUnreadLogicalDrives);
  } else {
    Core::ClearReadFailure(controller, Interface::NIMBMod::ReadFailure::ATTR_NAME_READ_FAILURE_LOGICAL_DRIVES);
  }

  PhysicalDriveMap allData(physicalBytes);
  PhysicalDriveMap allSpares(physicalBytes);
  std::vector<ArrayInfo> arrays;
  for (const LogicalDriveRecord& drive : walk.drives) {
    allData.Add(drive.dataDrives);
    allSpares.Add(drive.spareDrives);
    allSpares.Add(drive.activeSpareDrives);
    ArrayInfo info;
    info.logicalDrives = LogicalDriveMap(logicalBytes);
    info.logicalDrives.Set(drive.number);
    info.dataDrives = drive.dataDrives;
    info.transientDataDrives = drive.originalDataDrives;
    info.transientDataDrives.Remove(drive.dataDrives);
    info.spareDrives = drive.spareDrives;
    info.activeSpareDrives = drive.activeSpareDrives;
    info.failedDrives = drive.failedDrives;
    info.spareRebuildMode =
        !drive.spareDrives.IsEmpty() && (drive.moreUnitFlags & kRoamingSpareRebuild) != 0 ? 1 : 0;
    info.acceleratedIOPath = ioBypassSupported && (drive.moreUnitFlags & kAcceleratedIOPath) != 0;
    MergeArrayInfo(arrays, info);
  }

  // Arrays without logical drives live only in the tree: carried over,
  // unless a configuration write changed them since.
  Core::DeletedDeviceFinder finder(controller.GetSelf());
  finder.AddCriterion(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                                      Interface::StorageMod::Array::ATTR_VALUE_TYPE_ARRAY));
  Core::DeviceFinder::DeviceList earlier;
  finder.Find(earlier, Core::DeviceFinder::kDepthFirst);
  for (auto it = earlier.begin(); it != earlier.end(); ++it) {
    Schema::Array* array = dynamic_cast<Schema::Array*>(it->get());
    if (array == nullptr || !array->GetLogicalDriveMap().IsEmpty() || array->GetChangedFlag()) {
      continue;
    }
    ArrayInfo info;
    info.carriedOver = true;
    info.logicalDrives = LogicalDriveMap(logicalBytes);
    info.dataDrives = array->GetDataDriveMap();
    info.spareDrives = array->GetSpareDriveMap();
    info.transientDataDrives = PhysicalDriveMap(physicalBytes);
    info.activeSpareDrives = PhysicalDriveMap(physicalBytes);
    info.failedDrives = PhysicalDriveMap(physicalBytes);
    info.spareRebuildMode = info.spareDrives.IsEmpty() ? 0 : array->GetSpareRebuildMode();
    info.acceleratedIOPath = array->IsAcceleratedIOPath();
    MergeArrayInfo(arrays, info);
  }

  LogicalDeviceList addresses(controller);
  // With a logical drive unread, numbering afresh could give a found array
  // the number of one that was not confirmed: arrays found again keep their
  // numbers, and new ones take numbers that no array of the tree has.
  std::vector<Schema::Array*> numbered;
  std::uint16_t nextFree = 0;
  if (walk.failed) {
    for (auto it = earlier.begin(); it != earlier.end(); ++it) {
      Schema::Array* array = dynamic_cast<Schema::Array*>(it->get());
      if (array == nullptr) continue;
      numbered.push_back(array);
      if (array->GetArrayNumber() >= nextFree) nextFree = static_cast<std::uint16_t>(array->GetArrayNumber() + 1);
    }
  }
  std::uint16_t arrayNumber = 0;
  for (ArrayInfo& info : arrays) {
    Schema::Array::EntryList entries;
    for (std::uint32_t n = 0; n < info.logicalDrives.GetCapacity(); ++n) {
      if (!info.logicalDrives.IsSet(n)) continue;
      const std::uint16_t number = static_cast<std::uint16_t>(n);
      auto found = addresses.FindLogicalDrive(number);
      const std::string address = found == addresses.m_byNumber.end() ? std::string() : found->second;
      entries.push_back(Schema::Array::Entry(address, number));
    }
    // A drive that some logical drive or spare list uses now is not left
    // over from an earlier configuration.
    info.transientDataDrives.Remove(allData);
    info.transientDataDrives.Remove(allSpares);
    std::uint16_t number = arrayNumber++;
    Schema::Array* fresh = new Schema::Array(
        number, info.logicalDrives, info.dataDrives, info.transientDataDrives,
        info.spareDrives, info.activeSpareDrives, info.failedDrives, entries,
        info.spareRebuildMode, info.acceleratedIOPath ? 1 : 0);
    Common::shared_ptr<Core::Device> array(fresh);
    if (walk.failed) {
      number = nextFree;
      for (Schema::Array* known : numbered) {
        if (known->IsEqual(fresh)) {
          number = known->GetArrayNumber();
          break;
        }
      }
      if (number == nextFree) ++nextFree;
      array = Common::shared_ptr<Core::Device>(new Schema::Array(
          number, info.logicalDrives, info.dataDrives, info.transientDataDrives,
          info.spareDrives, info.activeSpareDrives, info.failedDrives, entries,
          info.spareRebuildMode, info.acceleratedIOPath ? 1 : 0));
    }
    controller.AddChild(array);
  }
  return result;
}

}  // namespace Operations
