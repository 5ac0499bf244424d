// The array and logical-drive rules that read more than one attribute: the
// split-mirror partner, the parity rebuild, the expansion and the cache
// volume rules.

#include "common/string_utils.h"
#include "core/device_finder.h"
#include "sal/sal_globals.h"
#include "sal/views/status_evaluation.h"
#include "sal/views/status_rules.h"

namespace VLKSAL_PRIVATE {

namespace {

const char kDeleteLogicalDrive[] = "OPERATION_WRITE_DELETE_LOGICAL_DRIVE";


// The array holding the logical drive whose signature the array's first
// logical drive names as its other half, searched below the current master
// device; empty when the array has no logical drive, no master device is
// set or no drive carries that signature.
Common::shared_ptr<Core::Device> SplitMirrorPartner(const Common::shared_ptr<Core::Device>& array) {
  if (array->ChildrenBegin() == array->ChildrenEnd()) return Common::shared_ptr<Core::Device>();
  const Common::shared_ptr<Core::Device> first = *array->ChildrenBegin();
  if (!first || !first->HasAttribute("ATTR_NAME_SIGNATURE_OTHER")) return Common::shared_ptr<Core::Device>();
  const Common::shared_ptr<Core::Device>& master = SALGlobals.m_deviceManager.GetMasterDevice();
  if (!master) return Common::shared_ptr<Core::Device>();
  Core::DeviceFinder finder(master);
  finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
  finder.AddCriterion(Core::Attribute("ATTR_NAME_SIGNATURE", first->GetValueFor("ATTR_NAME_SIGNATURE_OTHER")));
  Core::DeviceFinder::DeviceList found;
  finder.Find(found, Core::DeviceFinder::kDepthFirst);
  if (found.empty()) return Common::shared_ptr<Core::Device>();
  return (*found.begin())->GetParent();
}

}  // namespace

void SplitMirrorRule(StatusRuleContext& context) {
  const bool primary = Is(context, "ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY");
  if (!primary && !Is(context, "ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP")) return;
  const Common::shared_ptr<Core::Device> partner = SplitMirrorPartner(context.device);
  if (partner) {
    const std::string label = partner->GetValueFor("ATTR_NAME_ARRAY_LABEL");
    context.File(std::string(primary ? "STR_MSG_ARRAY_IS_SPLIT_MIRROR_PRIMARY_WITH_BACKUP|"
                                     : "STR_MSG_ARRAY_IS_SPLIT_MIRROR_BACKUP_WITH_PRIMARY|") +
                     label,
                 kStatusInfo, 804);
  } else {
    context.File(primary ? "STR_MSG_ARRAY_IS_SPLIT_MIRROR_PRIMARY" : "STR_MSG_ARRAY_IS_SPLIT_MIRROR_BACKUP", kStatusInfo,
                 804);
  }
}

void ParityRebuildRules(StatusRuleContext& context) {
  const bool running = Is(context, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_RPI_IN_PROGRESS");
  const bool queued = Is(context, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_RPI_QUEUED");
  if (running || queued) {
    if (running) context.File("STR_MSG_LD_PARITY_RPI", kStatusWarn, 807);
    if (queued) context.File("STR_MSG_LD_PARITY_RPI_QUEUED", kStatusWarn, 810);
    return;
  }
  if (Is(context, "ATTR_NAME_PARITY_INITIALIZATION_STATUS", "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS"))
    context.File("STR_MSG_PARITY_INITIALIZATION_NOT_COMPLETE", kStatusInfo, 785);
  if (Is(context, "ATTR_NAME_PARITY_INITIALIZATION_STATUS", "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_NOT_STARTED"))
    context.File("STR_MSG_PARITY_INITIALIZATION_NOT_COMPLETE", kStatusInfo, 786);
}

void ExpansionRule(StatusRuleContext& context) {
  if (!Is(context, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_EXPANDING")) return;
  if (Is(context, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING", "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING_TRUE")) {
    context.File("STR_MSG_ENCRYPTED_LDRIVE_REKEY_RUNNING", kStatusInfo, 944);
  } else if (Is(context, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING",
                "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING_TRUE")) {
    context.File("STR_MSG_ENCRYPTED_LDRIVE_ENCODE_RUNNING", kStatusInfo, 945);
  } else {
    context.File("STR_MSG_LDRIVE_EXPANDING", kStatusInfo, 777);
  }
}

void CacheVolumeRules(StatusRuleContext& context) {
  const Common::shared_ptr<Core::Device>& drive = context.device;
  if (Is(context, "ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE")) {
    if (drive->HasOperation(kDeleteLogicalDrive)) return;
    // A drive without an unavailable entry either gives the empty reason.
    const Common::shared_ptr<Core::AttributeSource> entry = drive->GetUnavailableOperation(kDeleteLogicalDrive);
    const std::string reason = entry ? entry->GetValueFor("ATTR_NAME_UNAVAILABLE_REASON") : std::string();
    if (reason == "ATTR_VALUE_UNAVAILABLE_REASON_CACHE_IS_WRITEBACK") {
      context.File("STR_LDRIVE_CACHE_IS_WRITEBACK", kStatusInfo, 946);
    } else if (reason == "ATTR_VALUE_UNAVAILABLE_REASON_HAS_UNSUPPORTED_SSD_CACHING") {
      context.File("STR_LDRIVE_HAS_UNSUPPORTED_SSD_CACHING", kStatusInfo, 959);
    } else {
      context.File("STR_MSG_ZEPHCACHE_NOT_LAST", kStatusInfo, 811);
    }
    return;
  }
  if (!Is(context, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS") &&
      Is(context, "ATTR_NAME_IS_VOLUME_HIDDEN", "ATTR_VALUE_IS_VOLUME_HIDDEN_TRUE")) {
    context.File("STR_MSG_LDRIVE_IS_HIDDEN_FROM_OS", kStatusInfo, 806);
  }
  if (IsCachedLogicalDriveNotLast(drive) &&
      Is(context, "ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN")) {
    context.File("STR_MSG_CACHED_LDRIVE_NOT_LAST", kStatusInfo, 812);
  }
  const Common::shared_ptr<Core::Device> array = drive->GetParent();
  if (array && array->HasAttribute("ATTR_NAME_ALIGNMENT_SIZE") && drive->HasAttribute("ATTR_NAME_DATA_OFFSET")) {
    const std::uint64_t alignment = Common::StringToNumber<std::uint64_t>(array->GetValueFor("ATTR_NAME_ALIGNMENT_SIZE"));
    const std::uint64_t offset = Common::StringToNumber<std::uint64_t>(drive->GetValueFor("ATTR_NAME_DATA_OFFSET"));
    const std::uint64_t blocks = alignment >> 9;
    if (blocks != 0 && offset % blocks != 0) context.File("STR_LDRIVE_IS_NOT_ALIGNED", kStatusWarn, 854);
  }
  if (drive->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR") == "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_SSD_CACHE" &&
      Is(context, "ATTR_NAME_CACHE_WRITE_POLICY_STATUS", "ATTR_VALUE_CACHE_WRITE_POLICY_STATUS_CACHE_LUN_DEGRADED")) {
    context.File("STR_MSG_CACHE_WRITE_POLICY_STATUS_CACHE_LUN_DEGRADED", kStatusWarn, 948);
  }
}

}  // namespace VLKSAL_PRIVATE
