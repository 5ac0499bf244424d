#include "operations/config/write_create_logical_drive.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "command/logical_device_list.h"
#include "command/protocol_devices.h"
#include "common/debug_log.h"
#include "common/string_utils.h"
#include "core/attributes/configmod_array.h"
#include "core/attributes/configmod_array_controller_encryption.h"
#include "core/attributes/configmod_create_logical_drive.h"
#include "core/attributes/configmod_encryption_accounts.h"
#include "core/attributes/configmod_logical_drive.h"
#include "core/attributes/encryption_setup.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller_features.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_details.h"
#include "core/attributes/storagemod_logical_drive_info.h"
#include "core/attributes/storagemod_logical_drive_status.h"
#include "core/command_manager.h"
#include "core/device_finder.h"
#include "core/operation_arguments.h"
#include "operations/config/array_spare_release.h"
#include "operations/config/logical_drive_layout_codes.h"
#include "operations/config/new_volume_space.h"
#include "operations/config/reapply_controller_settings.h"
#include "operations/config/recorded_array.h"
#include "operations/config/write_delete_logical_drive.h"
#include "operations/discovery/logical_drive_reads.h"
#include "operations/encryption/encryption.h"
#include "operations/framework/bus_rescan_type.h"
#include "operations/framework/creation_filters.h"
#include "operations/framework/change_record.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/drive_map_reader.h"
#include "operations/framework/execute_and_record.h"
#include "operations/framework/logical_reenumerate_predicate.h"
#include "operations/framework/structure_bytes.h"
#include "operations/info/controller_info_groups.h"
#include "schema/logical_drive.h"

namespace Operations {

namespace {

namespace Dev = Interface::NIMBMod::Device;
namespace A = Interface::StorageMod::Array;
namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace Config = Interface::ConfigMod::LogicalDrive;
namespace CA = Interface::ConfigMod::Array;
namespace Enc = Interface::ConfigMod::ArrayController;
namespace Ret = Interface::NIMBMod::OperationReturn;
typedef Common::shared_ptr<Core::Device> Handle;
typedef std::vector<Handle> Handles;

constexpr std::size_t kCpcPort = 4;     // wCPCPort
constexpr std::size_t kBlockSize = 24;  // wBlockSize
constexpr std::uint8_t kHiddenBit = 0x02;
constexpr std::uint8_t kIoBypassFlag = 0x08;
constexpr std::uint8_t kOverprovisioningBit = 0x02;
constexpr std::uint32_t kFull32 = 0xFFFFFFFFu;

void Put16(_LOGICAL_DRIVE_CONFIG& config, std::size_t at, std::uint16_t value) {
  std::memcpy(reinterpret_cast<std::uint8_t*>(&config) + at, &value, sizeof value);
}

Core::OperationReturn Failure(const char* reason) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_FAILURE);
  if (reason != nullptr)
    result.SetAttribute(Core::Attribute(Ret::ATTR_NAME_OPERATION_FAILURE_REASON, Core::AttributeValue(reason)));
  return result;
}

Core::OperationReturn Invalid(const char* argument) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, argument, result);
  return result;
}

Handle FindById(const Handle& from, const std::string& id) {
  const Handles found = FindDevices(from, {Criterion(Dev::ATTR_NAME_UNIQUE_ID, id)});
  return found.size() == 1 ? found.front() : Handle();
}

// The array a logical drive lies in.
Handle ArrayOf(const Handle& drive) {
  if (!drive) return Handle();
  Core::DeviceFinder finder(drive);
  finder.AddCriterion(Criterion(Dev::ATTR_NAME_TYPE, A::ATTR_VALUE_TYPE_ARRAY));
  Core::DeviceFinder::DeviceList found;
  finder.Find(found, Core::DeviceFinder::kUpward);
  return found.empty() ? Handle() : *found.begin();
}

std::uint64_t Number(const Core::Device& device, const char* name) {
  return Common::StringToNumber<unsigned long long>(device.GetValueFor(name));
}

// The cache flag: false only on a controller that says it has no cache
// operations.
bool CacheOperationsSupported(const Core::Device& controller) {
  return !controller.HasAttributeAndIs(Interface::StorageMod::ArrayController::ATTR_NAME_CACHE_OPERATIONS_SUPPORTED,
                                       Interface::StorageMod::ArrayController::ATTR_VALUE_CACHE_OPERATIONS_SUPPORTED_FALSE);
}

// Senses logical drive number's configuration into config.
bool SenseConfig(Schema::Array& array, std::uint16_t number, Core::OperationReturn& result,
                 Common::copy_ptr<_LOGICAL_DRIVE_CONFIG>& config) {
  SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> sense(number);
  if (!ExecuteAndRecordCommand(sense, array, result)) return false;
  config = sense.GetBuffer();
  if (config.get() == nullptr || config.size() < sizeof(_LOGICAL_DRIVE_CONFIG)) {
    Common::DebugLog::Printf("The configuration of logical drive %u is too short", static_cast<unsigned>(number));
    result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
    return false;
  }
  return true;
}

// Stores map through the view, which clears the forms not in use.
template <typename View>
bool StoreMap(const PhysicalDriveMap& map, std::uint16_t maxPhysicalDrives, Common::copy_ptr<_LOGICAL_DRIVE_CONFIG>& config) {
  return View::Write(map, maxPhysicalDrives, config.bytes(), config.size());
}

}  // namespace

Core::OperationReturn WriteCreateLogicalDrive::visit(Schema::Array& array) {
  const Handle self = array.GetSelf();
  const Handle controllerHandle = FindParentArrayController(self);
  const Handle parentController = FindParentController(self);
  if (!controllerHandle || !parentController) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
  Core::Device& controller = *controllerHandle;
  const bool skipUndo = HasArgumentAndIs(Config::ATTR_NAME_SKIP_UNDO, Config::ATTR_VALUE_SKIP_UNDO_TRUE);

  // ---- Encryption: everything a plaintext volume needs, first ----------
  const bool plaintext = HasArgumentAndIs(LD::ATTR_NAME_ENCRYPTION_CREATE_PLAINTEXT_VOLUME,
                                          LD::ATTR_VALUE_ENCRYPTION_CREATE_PLAINTEXT_VOLUME_TRUE);
  Encryption encryption(controllerHandle);
  bool ownLogin = false;
  const bool encrypting =
      controller.HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_ENABLED, AC::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE) &&
      controller.HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED,
                                   AC::ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_TRUE);
  if (plaintext) {
    // A login is made only with a password and without a valid login.
    // Without a password no login is tried: the controller's answer to the
    // disable-encryption command after the creation decides.
    const char* refusal = nullptr;
    const bool validLogin = encryption.IsLoggedIn() && encryption.IsLoginValid();
    if (encrypting && !validLogin && HasArgument(LD::ATTR_NAME_ENCRYPTION_PASSWORD)) {
      // A password longer than its 16-byte field is refused, never cut:
      // cut, a wrong password whose first 16 bytes match would log in.
      if (GetArgument(LD::ATTR_NAME_ENCRYPTION_PASSWORD).size() > Encryption::kPasswordWidth)
        return Invalid(LD::ATTR_NAME_ENCRYPTION_PASSWORD);
      const int role = !HasArgument(Enc::ATTR_NAME_ENCRYPTION_MYROLE) ||
                               GetArgument(Enc::ATTR_NAME_ENCRYPTION_MYROLE) == Enc::ATTR_VALUE_ENCRYPTION_MYROLE_CRYPTO
                           ? Encryption::kRoleCrypto
                           : Encryption::kRoleUser;
      std::string password = GetArgument(LD::ATTR_NAME_ENCRYPTION_PASSWORD);
      const bool verified = encryption.VerifyPassword(role, password);
      std::fill(password.begin(), password.end(), '\0');
      if (verified)
        ownLogin = true;
      else
        refusal = Enc::ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD;
    }
    // An expired login is told as such, whatever the login attempt did.
    if (encryption.IsLoggedIn() && !encryption.IsLoginValid())
      refusal = Enc::ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT;
    if (refusal != nullptr) {
      if (ownLogin) encryption.Logout();
      return Failure(refusal);
    }
  }
  const LogicalDriveMap drivesBefore = array.GetLogicalDriveMap();
  // A plaintext volume is asked of the controller whatever its encryption
  // settings say: its answer decides.
  Core::OperationReturn result = Create(array, controller, parentController, plaintext, encryption);
  if (ownLogin) encryption.Logout();
  if (result.IsSuccess() && !skipUndo) {
    std::unique_ptr<WriteCreateLogicalDrive> record(new WriteCreateLogicalDrive());
    record->m_root = FindTreeRoot(self);
    record->m_controllerId = m_controllerId;
    record->m_arrayId = m_arrayId;
    record->m_arrayDrives = m_arrayDrives;
    // The undo takes off the last volume made: the others stay with the array.
    record->m_arrayOtherLogicalDrives = drivesBefore;
    for (std::size_t i = 0; i + 1 < m_volumes.size(); ++i) record->m_arrayOtherLogicalDrives.Set(m_volumes[i].number);
    record->m_volumeVisible = m_volumeVisible;
    record->m_raid = m_raid;
    record->m_stripeSize = m_stripeSize;
    record->m_sectors = m_sectors;
    record->m_useableBlocks = m_useableBlocks;
    record->m_arrayAccelerator = m_arrayAccelerator;
    record->m_volumes = m_volumes;
    ConfigMod::CommandManager.AddCommand(parentController->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID), record.release());
  }
  return result;
}

Core::OperationReturn WriteCreateLogicalDrive::Create(Schema::Array& array, Core::Device& controller,
                                                      const Handle& parentController, bool plaintext,
                                                      Encryption& encryption) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  m_volumes.clear();
  const std::string raid = GetArgument(LD::ATTR_NAME_RAID);
  std::uint16_t blockSize = static_cast<std::uint16_t>(Number(array, A::ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE));
  if (blockSize == 0) blockSize = Schema::LogicalDrive::kDefaultBlockSize;
  const std::uint64_t alignment =
      array.HasAttribute(A::ATTR_NAME_ALIGNMENT_SIZE) ? Number(array, A::ATTR_NAME_ALIGNMENT_SIZE) : 512;
  const std::uint16_t maxPhysical = array.GetMaxPhysicalDrivesSupported();

  // ---- A caching drive. The drive it caches is looked up, and its caching
  // arguments read, once it is made (below): a primary that is not
  // acceptable leaves the caching drive made, unbound; caching arguments
  // that are not take it off again.
  // One primary drive takes one cache: with "count=2" the first caching
  // drive would stay on the cache array caching nothing, told as done.
  if (m_isCaching && HasArgument(Config::ATTR_NAME_VOLUMES_TO_CREATE) &&
      GetArgument(Config::ATTR_NAME_VOLUMES_TO_CREATE) != "1")
    return Invalid(Config::ATTR_NAME_VOLUMES_TO_CREATE);

  // ---- Numbers: the lowest free ones, from the set in use -------------
  std::uint16_t volumes = HasArgument(Config::ATTR_NAME_VOLUMES_TO_CREATE)
                              ? Common::StringToNumber<std::uint16_t>(GetArgument(Config::ATTR_NAME_VOLUMES_TO_CREATE))
                              : 1;
  std::vector<std::uint16_t> numbers;
  // The numbers in use: a drive deleted since the last discovery stays in
  // the tree, but no longer in its array's map, and is left out: counted,
  // the undo of "ld 1 delete" would make the drive again under another
  // number.
  DeviceList existing;
  for (const Handle& drive : FindLogicalDrives(controller.GetSelf())) {
    Schema::Array* home = dynamic_cast<Schema::Array*>(ArrayOf(drive).get());
    if (home == nullptr || home->GetLogicalDriveMap().IsSet(Schema::LogicalDrive::GetDriveNumber(*drive)))
      existing.push_back(drive);
  }
  // Any 16-bit number: the controller's room is the size check's.
  FindFreeDriveNumbers(existing, numbers, volumes == 0 ? 1 : volumes, 0x10000u);
  if (numbers.empty()) return Failure(Config::ATTR_VALUE_OPERATION_FAILURE_REASON_VOLUME_COUNT_TOO_BIG);

  // ---- The configuration of the first number N -------------------------
  Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> sensed;
  if (!SenseConfig(array, numbers.front(), result, sensed)) return result;
  if (sensed->wAssignedDrives != 0) return Failure(Config::ATTR_VALUE_OPERATION_FAILURE_REASON_NO_DRIVES);
  // sensed now holds the first number's record. On a controller of more
  // than 128 drives the maps lie behind the fixed part, where the record's
  // offsets say; a record that names no such place inside it (a number
  // never configured) gets the two maps behind its fixed part, so that no
  // map is ever written over the record's own members.
  const std::uint16_t maxPhysicalDrives = array.GetMaxPhysicalDrivesSupported();
  if (maxPhysicalDrives > 128) {
    const std::size_t mapBytes = PhysicalDriveMap::ByteCountFor(maxPhysicalDrives);
    const std::size_t fixed = sizeof(_LOGICAL_DRIVE_CONFIG);
    const _LOGICAL_DRIVE_CONFIG& old = *sensed.get();
    auto inside = [&](std::size_t at) { return at >= fixed && at <= sensed.size() && sensed.size() - at >= mapBytes; };
    if (!inside(old.wOffsetToExtendedDriveAssignmentMap) || !inside(old.wOffsetToExtendedSpareAssignmentMap)) {
      const std::size_t length = std::max<std::size_t>(sensed.size(), fixed + 2 * mapBytes);
      Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> grown = Common::copy_ptr<_LOGICAL_DRIVE_CONFIG>::ByteArray(static_cast<unsigned>(length));
      std::memset(grown.bytes(), 0, length);
      std::memcpy(grown.bytes(), sensed.bytes(), sensed.size());
      grown->wOffsetToExtendedDriveAssignmentMap = static_cast<std::uint16_t>(fixed);
      grown->wOffsetToExtendedSpareAssignmentMap = static_cast<std::uint16_t>(fixed + mapBytes);
      grown->dwTotalStructureLength = static_cast<std::uint32_t>(length);
      sensed = grown;
    }
  }
  _LOGICAL_DRIVE_CONFIG& r = *sensed.get();

  // ---- The record -------------------------------------------------------
  Put16(r, kCpcPort, 2);
  r.bDataDistributionMode = 2;
  r.bParityShiftFactor = 4;
  r.bParityDistributionMode = 0;
  r.bDriveTypeMixFlag = 0;
  if (m_isCaching) {
    r.bBIOSDisableFlag |= kHiddenBit;
  } else if (HasArgumentAndIs(Config::ATTR_NAME_VOLUME_VISIBLE, Config::ATTR_VALUE_VOLUME_VISIBLE_TRUE)) {
    r.bBIOSDisableFlag &= static_cast<std::uint8_t>(~kHiddenBit);
  } else if (HasArgumentAndIs(Config::ATTR_NAME_VOLUME_VISIBLE, Config::ATTR_VALUE_VOLUME_VISIBLE_FALSE)) {
    r.bBIOSDisableFlag |= kHiddenBit;
  }
  if (parentController->HasAttribute(AC::ATTR_NAME_PHYSICAL_DRIVE_COUNT))
    r.wPhysicalDrives = static_cast<std::uint16_t>(Number(*parentController, AC::ATTR_NAME_PHYSICAL_DRIVE_COUNT));
  Put16(r, kBlockSize, blockSize);
  if (m_isCaching) {
    r.wDistribution = CachingStripSize(raid, array.GetDataDriveMap().CountDrives(),
                                       static_cast<std::uint32_t>(Number(controller, AC::ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE)),
                                       r.wDistribution);
    // A RAID 5 caching drive on one data drive has no strip: the strip
    // would double for ever (s x 0 stays below any full stripe) and the
    // run would hang. Other levels keep the sensed strip as it is.
    if (raid == LD::ATTR_VALUE_RAID_5 && r.wDistribution == 0) return Invalid(LD::ATTR_NAME_RAID);
  } else {
    // The strip as a decimal number, 0 when the text holds no digit (the
    // controller refuses a strip of 0). A negative strip or one past 16
    // bits is refused, never cut to its low 16 bits: "65664" would be made
    // as a strip of 128 that nobody asked for.
    const std::string text = GetArgument(LD::ATTR_NAME_STRIPE_SIZE);
    std::uint16_t strip = 0;
    if (!Common::TryStringToNumber(text, strip) && Common::StringToNumber<unsigned long long>(text) != 0)
      return Invalid(LD::ATTR_NAME_STRIPE_SIZE);
    r.wDistribution = strip;
  }
  SetFaultToleranceFields(array, r, raid);
  SetParityLayout(r, raid);
  SetParityInitialization(r);
  // An array's first drive that takes no spares leaves them unassigned.
  if (array.GetLogicalDriveMap().IsEmpty() && !CanAssignSpares(controller, r)) ReleaseArraySpares(array);

  // A data drive the record's map has no place for (drive 200 of an array
  // on a 128-drive controller) is refused: dropped, the new drive would lie
  // on the array's other drives only.
  PhysicalDriveMap data(PhysicalDriveMap::ByteCountFor(maxPhysical));
  data.Add(array.GetDataDriveMap());
  if (!array.GetDataDriveMap().IsWithin(data.GetCapacity()) ||
      !StoreMap<LogicalDriveDataDriveMapView>(data, maxPhysical, sensed))
    return Failure(Config::ATTR_VALUE_OPERATION_FAILURE_REASON_NO_DRIVES);
  if (const Schema::ArrayController* typed = dynamic_cast<const Schema::ArrayController*>(&controller))
    if (typed->IsExtendedDriveMapSupported()) r.wOffsetToExtendedPhysicalDriveOrderList = 0;
  r.wAssignedDrives = static_cast<std::uint16_t>(data.CountDrives());
  if (CanAssignSpares(controller, r)) {
    PhysicalDriveMap spares(PhysicalDriveMap::ByteCountFor(maxPhysical));
    spares.Add(array.GetSpareDriveMap());
    // Nothing reaches this refusal: the record is at least its fixed part
    // and its extended maps were placed inside it above, as the data map's
    // write just showed. It stays as a guard: ignored, a failed write would
    // make the drive without the array's spares and tell it as done.
    if (!StoreMap<LogicalDriveSpareDriveMapView>(spares, maxPhysical, sensed))
      return Failure(Config::ATTR_VALUE_OPERATION_FAILURE_REASON_NO_DRIVES);
    if (controller.HasAttributeAndIs(AC::ATTR_NAME_ROAMING_SPARES_SUPPORTED, AC::ATTR_VALUE_ROAMING_SPARES_SUPPORTED_TRUE))
      r.bMoreUnitFlags |= static_cast<std::uint8_t>(array.GetSpareRebuildMode() & 1);
  }

  // ---- Alignment and offset: the first volume at the array's next data
  // offset; every volume keeps the alignment code that offset gives.
  std::uint64_t offset = Number(array, A::ATTR_NAME_NEXT_DATA_OFFSET);
  r.bLogicalDriveAlignment = AlignmentExponent(alignment, blockSize, offset);
  Schema::LogicalDrive::SetBlockCount(controller.GetSelf(), r, offset);

  // ---- The controller's configured count --------------------------------
  // A failed identify counts no drive and makes no first drive; the size
  // is still judged, and its refusal is the reason told.
  SenseControllerCommand<IdentifyControllerTrait> identify;
  const bool identified = ExecuteAndRecordCommand(identify, array, result);
  const std::uint16_t configured = identified ? ConfiguredLogicalDriveCount(StructureBytes(identify.GetBuffer())) : 0;
  const bool firstDrive = identified && configured == 0;

  // ---- Size, count and every extent, before anything is sent ------------
  std::string reason;
  std::uint64_t volumeBlocks = 0;
  // Sectors "0" (or "256", cut to 8 bits) would divide the cylinder count by
  // zero and crash; sent unchecked, the geometry has no sector per track.
  if (HasArgument(LD::ATTR_NAME_SECTORS) && Common::StringToNumber<std::uint8_t>(GetArgument(LD::ATTR_NAME_SECTORS)) == 0)
    return Invalid(LD::ATTR_NAME_SECTORS);
  const std::uint64_t largest = ComputeLargestSize(array, controller, raid);
  if (!DecodeSizeAndGeometry(r, controller, volumes, configured, largest, reason, volumeBlocks))
    return Failure(reason.c_str());
  // The identify's failure, as recorded: no volume is made.
  if (!result.IsSuccess()) return result;
  if (numbers.size() < volumes) return Failure(Config::ATTR_VALUE_OPERATION_FAILURE_REASON_VOLUME_COUNT_TOO_BIG);
  numbers.resize(volumes);
  // Every further number is sensed too, before anything is sent: a number
  // the tree missed (a drive another program made since the tree was read,
  // or one a creation made without reading it in, where a deletion then
  // freed a lower number) is in use, and "count=2" would write its
  // configuration over that drive.
  for (std::size_t i = 1; i < numbers.size(); ++i) {
    Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> further;
    if (!SenseConfig(array, numbers[i], result, further)) return result;
    if (further->wAssignedDrives != 0) return Failure(Config::ATTR_VALUE_OPERATION_FAILURE_REASON_NO_DRIVES);
  }
  if (m_isCaching) r.bLogicalDriveProperty |= 0x04;
  if (IsAcceleratedPathArray(array)) r.bMoreUnitFlags |= kIoBypassFlag;
  if (volumes > 1 && HasFastParityInitialization(r) &&
      !controller.HasAttributeAndIs(AC::ATTR_NAME_ENHANCED_RPI_SUPPORTED, AC::ATTR_VALUE_ENHANCED_RPI_SUPPORTED_TRUE))
    r.bFastParityInitialization = 0;
  std::uint8_t unused = 0;
  if (IsOverprovisioningUsable(array, controller, unused) && HasArgument(LD::ATTR_NAME_OVERPROVISIONING_OPTIMIZATION_ENABLED)) {
    if (GetArgument(LD::ATTR_NAME_OVERPROVISIONING_OPTIMIZATION_ENABLED) == LD::ATTR_VALUE_OVERPROVISIONING_OPTIMIZATION_ENABLED_TRUE)
      r.bFastParityInitialization |= kOverprovisioningBit;
    else
      r.bFastParityInitialization &= static_cast<std::uint8_t>(~kOverprovisioningBit);
  }
  // ---- The volumes --------------------------------------------------------
  BMICDevice& transport = array;
  // The numbers the controller took, each a drive that stays.
  std::vector<std::uint16_t> taken;
  for (std::uint16_t k = 0; k < volumes && result.IsSuccess(); ++k) {
    const std::uint16_t number = numbers[k];
    r.dwSignature = Schema::LogicalDrive::MakeTimeStamp(number);
    Schema::LogicalDrive::SetConfigurationTypeCode(controller.GetSelf(), transport, sensed);
    SetLogicalDriveCommand<SetLogicalDriveConfigurationTrait> set(number);
    set.SetBuffer(sensed);
    if (!ExecuteAndRecordCommand(set, array, result)) {
      result = Failure(CA::ATTR_VALUE_OPERATION_FAILURE_REASON_UNKNOWN_ERROR);
      break;
    }
    taken.push_back(number);
    // The setting whose command failed once the drive existed: the drive
    // stays, and the result names it and the setting.
    const char* failedSetting = nullptr;
    if (plaintext) encryption.DisableOnLogicalDrive(number, result);
    if (!result.IsSuccess()) failedSetting = LD::ATTR_NAME_ENCRYPTION_CREATE_PLAINTEXT_VOLUME;
    // A caching drive's controller cache goes off here too, before the
    // pairing turns it on for the drive it caches.
    if (result.IsSuccess() && CacheOperationsSupported(controller)) SetArrayAccelerator(array, number, result);
    if (!result.IsSuccess() && failedSetting == nullptr) failedSetting = LD::ATTR_NAME_ARRAY_ACCELERATOR;
    if (result.IsSuccess()) LabelNewLogicalDrive(array, number, result);
    if (!result.IsSuccess() && failedSetting == nullptr) failedSetting = LD::ATTR_NAME_LOGICAL_DRIVE_NAME;
    Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> made;
    if (!result.IsSuccess() || !SenseConfig(array, number, result, made)) {
      result = Failure(nullptr);
      result.SetAttribute(Core::Attribute(LD::ATTR_NAME_DRIVE_NUMBER, Core::AttributeValue(std::to_string(number))));
      if (failedSetting != nullptr)
        result.SetAttribute(Core::Attribute(Ret::ATTR_NAME_ARGUMENT_NAME, Core::AttributeValue(failedSetting)));
      break;
    }
    Volume volume;
    volume.number = number;
    // The record holds each volume as the controller reports it, which is
    // what a later read of the drive shows and an undo finds again.
    volume.usableBlocks = Schema::LogicalDrive::GetUseableBlocks(*made);
    Schema::LogicalDrive::GetBlockCounts(controller.GetSelf(), *made, volume.dataOffset, volume.blocksPerDrive);
    m_volumes.push_back(volume);
    // StampDiskSignature serves as `WriteDiskSignature`.
    if (r.bFastParityInitialization == 0 && !m_isCaching)
      Schema::LogicalDrive::StampDiskSignature(transport, number, false, *made);
    if (k + 1 == volumes) break;
    // The next volume goes behind this one as the controller placed it,
    // while it still fits the array's free space (an end past 64 bits
    // does not: wrapped, it would start over the first volume).
    offset = volume.dataOffset + volume.blocksPerDrive;
    if (offset < volume.dataOffset ||
        !FitsInFreeSpace(array, offset, volume.blocksPerDrive, static_cast<std::uint32_t>(std::min<std::uint64_t>(alignment, kFull32)))) {
      result = Failure(Config::ATTR_VALUE_OPERATION_FAILURE_REASON_NOT_ALL_VOLUMES_CREATED);
      break;
    }
    Schema::LogicalDrive::SetBlockCount(controller.GetSelf(), r, offset);
  }
  // The drive a caching drive caches, once the caching drive is made.
  std::uint16_t primary = 0;
  // A primary that is not acceptable leaves the caching drive made, and the
  // failed result carries its number as the other failures after a made
  // drive do: without it, a primary naming the cache array itself would
  // fail the creation with no word of the caching drive that stays on the
  // cache array (a half-done change hidden).
  if (result.IsSuccess() && m_isCaching && !ResolvePrimaryLun(controller, primary, result))
    result.SetAttribute(Core::Attribute(LD::ATTR_NAME_DRIVE_NUMBER, Core::AttributeValue(std::to_string(m_volumes.back().number))));
  // The pair is made unless the controller reports no cache operations;
  // a pair that cannot be made is the creation's failure, and the caching
  // drive, which would cache nothing, is taken off again. One the
  // controller keeps is named by its number.
  if (result.IsSuccess() && m_isCaching && CacheOperationsSupported(controller) &&
      !ConfigureSSDCaching(array, primary, m_volumes.back().number, result)) {
    Core::OperationReturn failed = Failure(nullptr);
    ChangeRecord::CarryPartialState(result, failed);
    const std::uint16_t caching = m_volumes.back().number;
    if (RemoveCachingDrive(array, caching))
      taken.pop_back();
    else
      failed.SetAttribute(Core::Attribute(LD::ATTR_NAME_DRIVE_NUMBER, Core::AttributeValue(std::to_string(caching))));
    result = failed;
  }
  if (!result.IsSuccess()) {
    // A drive the controller took stays. The failed result names the one
    // it carries by number, and the command names it from that number.
    // Only a drive the result does not carry is read into the tree, though
    // a failure re-reads nothing otherwise: of three volumes whose third
    // configuration write (0x51) is refused, the result names none of the
    // first two, and without the read the command would say only that it
    // did not complete while those two stay on the controller (a half-done
    // change hidden: the command names them from the tree).
    const std::string carried = result.GetValueFor(LD::ATTR_NAME_DRIVE_NUMBER);
    bool uncarried = false;
    for (std::uint16_t number : taken)
      if (!result.HasAttribute(LD::ATTR_NAME_DRIVE_NUMBER) || std::to_string(number) != carried) uncarried = true;
    if (uncarried) {
      Core::Device::ReenumeratePredicate all;
      parentController->Reenumerate(all);
    }
    // Of several volumes, those the controller took stay: each is named as
    // made, so that a failure after the first is never read as none made.
    if (volumes > 1 && uncarried) {
      ChangeRecord change;
      for (std::uint16_t number : taken)
        for (const Handle& drive : FindDevices(controller.GetSelf(), {Criterion(Dev::ATTR_NAME_TYPE, LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE),
                                                                      Criterion(LD::ATTR_NAME_DRIVE_NUMBER, std::to_string(number))}))
          change.ChangedHow(drive->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID), ChangeRecord::kHowCreated);
      change.Fail(result);
    }
    return result;
  }

  // ---- Completion -----------------------------------------------------------
  m_controllerId = controller.GetValueFor(Dev::ATTR_NAME_UNIQUE_ID);
  m_arrayId = array.GetValueFor(Dev::ATTR_NAME_UNIQUE_ID);
  m_arrayDrives = array.GetDataDriveMap();
  m_volumeVisible = HasArgument(Config::ATTR_NAME_VOLUME_VISIBLE) ? GetArgument(Config::ATTR_NAME_VOLUME_VISIBLE)
                                                                  : std::string(Config::ATTR_VALUE_VOLUME_VISIBLE_FALSE);
  m_raid = raid;
  // A caching drive's strip and sectors are not its arguments': the record
  // holds the fixed texts. Its redo makes nothing: the cache array offers
  // no plain creation (that creation's filter asks for a data array).
  m_stripeSize = m_isCaching ? std::string("ATTR_VALUE_STRIPE_SIZE_128") : GetArgument(LD::ATTR_NAME_STRIPE_SIZE);
  m_sectors = m_isCaching ? std::string("32") : GetArgument(LD::ATTR_NAME_SECTORS);
  m_useableBlocks = GetArgument(LD::ATTR_NAME_USEABLE_BLOCKS);
  m_arrayAccelerator = HasArgument(LD::ATTR_NAME_ARRAY_ACCELERATOR) ? GetArgument(LD::ATTR_NAME_ARRAY_ACCELERATOR)
                                                                     : std::string(LD::ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED);
  result.SetAttribute(Core::Attribute(LD::ATTR_NAME_DRIVE_NUMBER, Core::AttributeValue(std::to_string(m_volumes.back().number))));
  // A refused settings write is the creation's failure, with the drive
  // named: ignored, "create type=ld" of the controller's first drive would
  // end in exit 0 with a setting the controller refused.
  bool reapplied = true;
  if (firstDrive) {
    // The controller's first logical drive: its settings are sent again,
    // after a fresh read under predictive spare rebuild, and the logical
    // side of the tree is read again.
    LogicalReenumeratePredicate logical;
    if (parentController->HasAttributeAndIs(AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD,
                                            AC::ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED)) {
      parentController->Refresh();
      reapplied = ReapplyControllerSettings(parentController, false).IsSuccess();
      parentController->Reenumerate(logical);
    } else {
      parentController->Reenumerate(logical);
      reapplied = ReapplyControllerSettings(parentController, false).IsSuccess();
    }
  }
  if (WriteBusRescanType::IsBusRescanEnabled() && !(firstDrive && WriteBusRescanType::IsDiscoveryRescanEnabled()))
    if (SCSIDevice* scsi = dynamic_cast<SCSIDevice*>(parentController.get())) scsi->Rescan();
  if (!firstDrive && HasArgumentAndIs(LD::ATTR_NAME_AUTO_REENUMERATE, "YES")) {
    LogicalDriveMap made(array.GetLogicalDriveMap().GetByteCount());
    for (const Volume& volume : m_volumes) made.Set(volume.number);
    AddNewLogicalDrives(array, made);
  }
  // A failed release of the boot volumes is the creation's failure, with
  // the drive named: ignored, "create type=ld drives=..." taking the
  // controller's boot drive would end in exit 0 with the boot settings
  // still naming a drive that now holds the array's data.
  const bool released = !controller.IsTrue(AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED) || ReleaseBootVolumes(controller, array);
  if (!reapplied || !released) {
    // The volume is made; the boot settings still name a drive it took.
    result = Failure(nullptr);
    result.SetAttribute(Core::Attribute(LD::ATTR_NAME_DRIVE_NUMBER, Core::AttributeValue(std::to_string(m_volumes.back().number))));
  }
  return result;
}

bool WriteCreateLogicalDrive::ResolvePrimaryLun(Core::Device& controller, std::uint16_t& primary,
                                                 Core::OperationReturn& result) {
  if (!m_primaryLunFromArgument) {
    primary = m_primaryLunNumber;
    return true;
  }
  const Handles found = FindDevices(controller.GetSelf(), {Criterion(Dev::ATTR_NAME_UNIQUE_ID, GetArgument(LD::ATTR_NAME_PRIMARY_LUN_TO_CACHE))});
  const Handle lun = found.empty() ? Handle() : found.front();
  if (!HasArgument(LD::ATTR_NAME_PRIMARY_LUN_TO_CACHE) || !lun ||
      !lun->HasAttributeAndIs(Dev::ATTR_NAME_TYPE, LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE) ||
      !lun->HasAttributeAndIs(LD::ATTR_NAME_LOGICAL_DRIVE_TYPE, LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA) ||
      lun->HasAttributeAndIs(LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN) ||
      !Common::TryStringToNumberStrict(lun->GetValueFor(LD::ATTR_NAME_DRIVE_NUMBER), primary)) {
    result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID);
    return false;
  }
  return true;
}

bool WriteCreateLogicalDrive::RemoveCachingDrive(Schema::Array& array, std::uint16_t number) {
  // Its own result, so that the removal is sent although the creation
  // failed; discarded after.
  Core::OperationReturn own(Ret::ATTR_VALUE_STATUS_SUCCESS);
  Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> record;
  if (!SenseConfig(array, number, own, record)) return false;
  record->wAssignedDrives = 0;
  SetLogicalDriveCommand<SetLogicalDriveConfigurationTrait> set(number);
  set.SetBuffer(record);
  const bool removed = ExecuteAndRecordCommand(set, array, own) && own.IsSuccess();
  // Dropped from the array's map whatever the controller answered.
  array.RemoveLogicalDrive(number);
  return removed;
}

void WriteCreateLogicalDrive::AddNewLogicalDrives(Schema::Array& array, const LogicalDriveMap& created) {
  if (!array.HasParent()) return;
  const Handle owner = FindParentArrayController(array.GetParent());
  SCSIDevice* scsi = dynamic_cast<SCSIDevice*>(owner.get());
  if (scsi == nullptr) return;
  LogicalDeviceList addresses(*scsi);
  for (std::uint32_t n = 0; n < created.GetCapacity(); ++n) {
    if (!created.IsSet(n)) continue;
    const std::uint16_t number = static_cast<std::uint16_t>(n);
    const auto found = addresses.FindLogicalDrive(number);
    // A number the controller's list does not know is left out.
    if (found == addresses.m_byNumber.end()) continue;
    const Handle drive(new Schema::LogicalDrive(number, found->second));
    array.AddChild(drive);
    Core::Device::ReenumeratePredicate whole;
    drive->Reenumerate(whole);
    array.AddLogicalDrive(number);
    array.Refresh();
  }
  for (Core::Device::ChildIterator it = array.ChildrenBegin(); it != array.ChildrenEnd(); ++it)
    if ((*it)->HasAttributeAndIs(Dev::ATTR_NAME_TYPE, LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE)) (*it)->Refresh();
  array.GetParent()->Refresh();
}

bool WriteCreateLogicalDrive::Undo() {
  const Handle controller = FindById(m_root, m_controllerId);
  if (!controller || m_volumes.empty()) return false;
  // The drive taken back is the last one the creation made (after
  // "count=3" the other two stay). It must still be the one made (number,
  // array, offset and size): after "ld 4 delete" and a new drive made under
  // number 4, a lookup by number alone would delete the new drive and its data.
  const Volume& volume = m_volumes.back();
  const Handles found = FindDevices(controller, {Criterion(Dev::ATTR_NAME_TYPE, LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE),
                                                 Criterion(LD::ATTR_NAME_DRIVE_NUMBER, std::to_string(volume.number))});
  if (found.size() != 1) return false;
  const Handle& drive = found.front();
  const Handle array = ArrayOf(drive);
  if (!array || array->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID) != m_arrayId) return false;
  if (Number(*drive, LD::ATTR_NAME_DATA_OFFSET) != volume.dataOffset ||
      Number(*drive, LD::ATTR_NAME_USEABLE_BLOCKS) != volume.usableBlocks)
    return false;
  // The drive's own deletion, as the tree offers it: none for a drive that
  // may not go now (a write-back cache, whose blocks not yet written would
  // go with it).
  const Common::shared_ptr<Core::DeviceOperation> remove = drive->GetOperation(Config::OPERATION_WRITE_DELETE_LOGICAL_DRIVE);
  if (!remove) return false;
  Core::SetExplicitArgument(*remove, Config::ATTR_NAME_SKIP_UNDO, Config::ATTR_VALUE_SKIP_UNDO_TRUE);
  return drive->Perform(remove).IsSuccess();
}

bool WriteCreateLogicalDrive::Redo() {
  // A caching drive's record finds its cache array, which offers no plain
  // creation: the redo answers false and sends nothing.
  if (m_volumes.empty()) return false;
  const Handle controller = FindById(m_root, m_controllerId);
  if (!controller) return false;
  // Only on an array on the drives the array had: the id is the array's
  // number. Once the undo took array A away with its only drive, the
  // controller numbers array B as A, or another array made on other drives
  // (or the new half of a split mirror, which records nothing and so leaves
  // the redo) takes the number: by id alone the redo would make the drive
  // on those drives and tell it as done.
  const Handle array = FindRecordedArray(controller, m_arrayId, m_arrayDrives, m_arrayOtherLogicalDrives);
  if (!array) return false;
  const Common::shared_ptr<Core::DeviceOperation> create = array->GetOperation(CA::OPERATION_WRITE_CREATE_LOGICAL_DRIVE);
  WriteCreateLogicalDrive* typed = dynamic_cast<WriteCreateLogicalDrive*>(create.get());
  if (typed == nullptr) return false;
  const Core::DeviceOperation::EnAction tag = Core::DeviceOperation::ACTION_EXPLICIT;
  auto set = [&](const char* name, const std::string& value) { Core::SetActionArgument(*create, tag, name, value); };
  set(Config::ATTR_NAME_VOLUME_VISIBLE, m_volumeVisible);
  set(LD::ATTR_NAME_RAID, m_raid);
  set(LD::ATTR_NAME_STRIPE_SIZE, m_stripeSize);
  // An empty sectors text is left unset: read, it is 0 sectors per track,
  // which the size step divides the cylinder count by (a crash, refused by
  // the creation as an invalid argument), so that after a creation that
  // gave none (made with the default 32) the redo would fail.
  if (!m_sectors.empty()) set(LD::ATTR_NAME_SECTORS, m_sectors);
  set(LD::ATTR_NAME_USEABLE_BLOCKS, m_useableBlocks);
  set(LD::ATTR_NAME_ARRAY_ACCELERATOR, m_arrayAccelerator);
  set(Config::ATTR_NAME_SKIP_UNDO, Config::ATTR_VALUE_SKIP_UNDO_TRUE);
  if (!array->Perform(create).IsSuccess()) return false;
  // The next undo removes what this redo made: the redo's drive may take
  // another number, and an undo by the old one would delete whatever drive
  // holds it now.
  m_volumes = typed->GetVolumes();
  return true;
}

std::string WriteCreateLogicalDrive::GetDescription() {
  std::string text("Create Logical Drive ");
  text.append(m_volumes.empty() ? std::string("0") : std::to_string(m_volumes.back().number));
  return text;
}

std::string WriteCreateLogicalDrive::nameImpl() const { return CA::OPERATION_WRITE_CREATE_LOGICAL_DRIVE; }

Common::shared_ptr<Core::Filter> WriteCreateLogicalDrive::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new FilterCreateLogicalDrive(false, false));
}

}  // namespace Operations
