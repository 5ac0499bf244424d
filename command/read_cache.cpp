#include "command/read_cache.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "command/zero_runs.h"
#include "sysmod/device_address.h"

namespace Cmd = Interface::SysMod::Command;

namespace Common {

bool less<Interface::CommandMod::_BMIC_KEY>::operator()(const Interface::CommandMod::_BMIC_KEY& a,
                                                         const Interface::CommandMod::_BMIC_KEY& b) const {
  if (a.command != b.command) return a.command < b.command;
  return less<std::string>()(a.protocolAddress, b.protocolAddress);
}

bool less<Interface::CommandMod::_SCSI_KEY>::operator()(const Interface::CommandMod::_SCSI_KEY& a,
                                                         const Interface::CommandMod::_SCSI_KEY& b) const {
  const int order = std::memcmp(a.bytes, b.bytes, Interface::CommandMod::_SCSI_KEY::kSize);
  if (order != 0) return order < 0;
  return less<std::string>()(a.protocolAddress, b.protocolAddress);
}

}  // namespace Common

namespace Interface::CommandMod {

namespace {

constexpr std::uint8_t kScsiKeyKind = 0x53;
constexpr std::size_t kLunOffset = 1;
constexpr std::size_t kCdbOffset = 9;
constexpr std::size_t kMaxKeyedCdb = 16;
constexpr std::uint8_t kEncryptionOpcode = 0x1E;

// Module-wide state; every access holds CacheMutex().
bool g_commandCacheEnabled = false;
bool g_defaultCacheFlag = false;
std::uint64_t g_generation = 0;
// ReadCache::ListsClock, and when the adapter lists were last forgotten.
std::uint64_t g_listsClock = 0;
std::uint64_t g_adapterListsForgottenAt = 0;
// The read-only runs open now.
unsigned g_readOnlyRuns = 0;
// Changes whenever a state is added or deleted, a device's answers are
// added to one or its answers are emptied: a pointer into the table, or
// the knowledge that a device has no answers, may no longer hold.
std::uint64_t g_layout = 0;

Common::Synchronization::RecursiveProcessMutex& CacheMutex() {
  static Common::Synchronization::RecursiveProcessMutex mutex;
  return mutex;
}

Common::map<std::string, _CACHE_STATE>& ControllerTable() {
  static Common::map<std::string, _CACHE_STATE> table;
  return table;
}

// The host's lists of the devices behind the controller.
void ForgetDeviceLists(_CACHE_STATE& state) {
  state.physicalDevicesRead = false;
  state.physicalDevices.clear();
  state.physicalDevicesFailed = false;
  state.logicalDevicesRead = false;
  state.logicalDevices.clear();
  state.logicalDrives.clear();
  state.storageVolumesRead = false;
  state.storageVolumes.clear();
  state.listsEmptiedAt = ++g_listsClock;
  ++g_generation;
}

void EmptyState(_CACHE_STATE& state) {
  state.answers.clear();
  ++g_layout;
  ForgetDeviceLists(state);
}

// Where the answers of the address asked about last live: the fields of
// the address that key them, its controller's state and the device's
// answers there (null while none are kept). A show reads each device's
// structures one after the other, so the address is split and looked up
// once for a run of requests rather than once per request. The pointers
// hold while the layout number is the one they were found at. Callers
// hold CacheMutex().
struct AddressRoute {
  std::string address;
  std::string adapterKey;
  std::string protocolAddress;
  _CACHE_STATE* state = nullptr;
  _DEVICE_ANSWERS* answers = nullptr;
  std::uint64_t layout = 0;
  bool valid = false;
};

AddressRoute& RouteOf(const std::string& address) {
  static AddressRoute route;
  if (!route.valid || route.address != address) {
    route.valid = false;
    Core::SysMod::AddressFields fields;
    Core::SysMod::ParseDeviceAddress(address, fields);
    route.adapterKey = std::move(fields[Core::SysMod::kFieldAdapterKey]);
    route.protocolAddress = std::move(fields[Core::SysMod::kFieldProtocolAddress]);
    route.address = address;
    route.layout = g_layout + 1;
    route.valid = true;
  }
  if (route.layout != g_layout) {
    auto& table = ControllerTable();
    auto state = table.lookup(route.adapterKey);
    route.state = state == table.end() ? nullptr : &state->second;
    route.answers = nullptr;
    if (route.state != nullptr) {
      auto answers = route.state->answers.find(route.protocolAddress);
      if (answers != route.state->answers.end()) route.answers = &answers->second;
    }
    route.layout = g_layout;
  }
  return route;
}

// Whether the route's state may serve or keep answers now.
bool IsActive(const AddressRoute& route) {
  return g_commandCacheEnabled && route.state != nullptr && route.state->enabled;
}

// The state that may serve or keep answers for the address, or null.
_CACHE_STATE* ActiveState(const std::string& address) {
  if (!g_commandCacheEnabled) return nullptr;
  const AddressRoute& route = RouteOf(address);
  return IsActive(route) ? route.state : nullptr;
}

// The route's device answers, added when there are none yet. Adding them
// changes the layout: a route to the same device by another address text
// finds them then.
_DEVICE_ANSWERS& AnswersOf(AddressRoute& route) {
  if (route.answers == nullptr) {
    route.answers = &route.state->answers[route.protocolAddress];
    route.layout = ++g_layout;
  }
  return *route.answers;
}

BmicQuestion BmicQuestionOf(const Cmd::BMICRequest& request) {
  BmicQuestion question;
  question.command = std::uint64_t{request.opcode} | (std::uint64_t{request.commandValue} << 8) |
                     (std::uint64_t{request.driveNumber} << 40);
  // The request's CDB transfer-length field: its block count (0 when the
  // buffer's length stands in the CDB).
  question.transferLength = request.blockCount;
  return question;
}

// False when the request cannot be keyed (see MakeScsiCacheKey).
bool ScsiQuestionOf(const Cmd::SCSIRequest& request, ScsiQuestion& question);

// A result worth keeping: delivered, and a success by its statuses (command
// status 2 and 3 are data underrun and overrun).
// A failed answer is never kept: kept, a unit attention (CHECK CONDITION,
// sense key 6) to identify controller (0x11) would be served again to the
// retry, which would never reach the controller.
template <typename Request>
bool IsSuccessfulAnswer(const Request& request) {
  const std::uint16_t status = request.commandStatus;
  return request.lowLevelStatus == 0 && request.scsiStatus == 0 && (status == 0 || status == 2 || status == 3);
}

// A device's refusal of a command it does not take at all: CHECK
// CONDITION with the sense key ILLEGAL REQUEST, in fixed or descriptor
// sense. It stays the device's answer while nothing changes.
bool IsIllegalRequestAnswer(const Cmd::SCSIRequest& request) {
  constexpr std::uint8_t kCheckCondition = 0x02;
  constexpr std::uint8_t kIllegalRequest = 0x05;
  if (request.lowLevelStatus != 0 || request.scsiStatus != kCheckCondition || request.sense == nullptr) return false;
  const std::uint8_t* sense = request.sense;
  const std::uint8_t format = sense[0] & 0x7F;
  if ((format == 0x70 || format == 0x71) && request.senseLength >= 3) return (sense[2] & 0x0F) == kIllegalRequest;
  if ((format == 0x72 || format == 0x73) && request.senseLength >= 2) return (sense[1] & 0x0F) == kIllegalRequest;
  return false;
}

// Keeps the request's answer in record.
template <typename Request>
void Keep(const Request& request, _KEPT_ANSWER& record) {
  record.length = request.buffer == nullptr ? 0 : request.length;
  record.senseLength = request.sense == nullptr ? 0 : request.senseLength;
  // Packed here, then copied out at its exact size: the cache keeps it long.
  thread_local std::string packed;
  packed.clear();
  AppendZeroRuns(packed, request.buffer, record.length);
  record.dataSize = static_cast<std::uint32_t>(packed.size());
  AppendZeroRuns(packed, request.sense, record.senseLength);
  record.packed = std::string(packed);
  record.scsiStatus = request.scsiStatus;
  record.commandStatus = request.commandStatus;
}

// Whether a record may answer the request, and the answer when it may: a
// buffer no longer than the record's data and a sense buffer of the
// record's sense length. A buffer of the record's length gets the kept
// sense and statuses; a shorter one the first bytes of the data, no sense,
// SCSI status 0 and command status 3 (data overrun).
template <typename Request>
bool Answer(Request& request, const _KEPT_ANSWER& record) {
  constexpr std::uint16_t kDataOverrun = 3;
  if (request.length > record.length) return false;
  if (request.senseLength != record.senseLength) return false;
  if (request.length != 0 && request.buffer == nullptr) return false;
  if (request.senseLength != 0 && request.sense == nullptr) return false;
  const std::string_view packed(record.packed);
  UnpackZeroRuns(packed.substr(0, record.dataSize), request.buffer, request.length);
  if (request.length == record.length) {
    UnpackZeroRuns(packed.substr(record.dataSize), request.sense, request.senseLength);
    request.scsiStatus = record.scsiStatus;
    request.commandStatus = record.commandStatus;
  } else {
    if (request.senseLength != 0) std::memset(request.sense, 0, request.senseLength);
    request.scsiStatus = 0;
    request.commandStatus = kDataOverrun;
  }
  return true;
}

}  // namespace

CacheLock::CacheLock() { CacheMutex().lock(); }
CacheLock::~CacheLock() { CacheMutex().unlock(); }

_CACHE_STATE* FindControllerCacheState(const std::string& address) {
  CacheLock lock;
  return RouteOf(address).state;
}

_MODROOT_CACHE_STATE& ModRootCacheState() {
  static _MODROOT_CACHE_STATE state;
  return state;
}

void ClearModRootCacheState() {
  CacheLock lock;
  ModRootCacheState() = _MODROOT_CACHE_STATE();
  g_adapterListsForgottenAt = ++g_listsClock;
  ++g_generation;
}

_BMIC_KEY MakeBmicCacheKey(const std::string& address, const Cmd::BMICRequest& request) {
  const BmicQuestion question = BmicQuestionOf(request);
  _BMIC_KEY key;
  key.command = question.command;
  // The target's protocol address is part of the key: without it the same
  // question to a logical drive or an external controller behind the
  // controller (Identify 0x11 to each) is answered with the controller's own.
  CacheLock lock;
  key.protocolAddress = RouteOf(address).protocolAddress;
  return key;
}

bool MakeScsiCacheKey(const std::string& address, const Cmd::SCSIRequest& request, _SCSI_KEY& key) {
  ScsiQuestion question;
  if (!ScsiQuestionOf(request, question)) return false;
  CacheLock lock;
  const std::string& protocolAddress = RouteOf(address).protocolAddress;
  std::memset(key.bytes, 0, sizeof key.bytes);
  key.bytes[0] = kScsiKeyKind;
  Core::SysMod::LunAddressOfField(protocolAddress, key.bytes + kLunOffset);
  std::memcpy(key.bytes + kCdbOffset, question.cdb, sizeof question.cdb);
  // Also keyed by the protocol address: addresses whose form gives no LUN
  // bytes ("BMIC:1" and "BMIC:2", two logical drives; "SCSI:0:1:0" and
  // "SCSI:0:2:0", two aacraid disks) would share one answer.
  key.protocolAddress = protocolAddress;
  return true;
}

std::size_t BmicQuestionHash::operator()(const BmicQuestion& question) const noexcept {
  return std::hash<std::uint64_t>()(question.command * 0x9E3779B97F4A7C15ull);
}

std::size_t ScsiQuestionHash::operator()(const ScsiQuestion& question) const noexcept {
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  std::memcpy(&low, question.cdb, sizeof low);
  std::memcpy(&high, question.cdb + sizeof low, sizeof high);
  return std::hash<std::uint64_t>()(low * 0x9E3779B97F4A7C15ull ^ high);
}

namespace {

bool ScsiQuestionOf(const Cmd::SCSIRequest& request, ScsiQuestion& question) {
  if (request.cdb == nullptr || request.cdbLength == 0 || request.cdbLength > kMaxKeyedCdb) return false;
  // The CDB without its allocation length: requests that differ only in
  // it share one record.
  std::memset(question.cdb, 0, sizeof question.cdb);
  std::memcpy(question.cdb, request.cdb, request.cdbLength);
  switch (request.cdbLength) {
    case 6:
      question.cdb[4] = 0;
      break;
    case 10:
      question.cdb[7] = question.cdb[8] = 0;
      break;
    case 12:
      std::memset(question.cdb + 6, 0, 4);
      break;
    case 16:
      std::memset(question.cdb + 10, 0, 4);
      break;
    default:
      break;
  }
  return true;
}

}  // namespace

bool IsCommandCacheEnabled() {
  CacheLock lock;
  return g_commandCacheEnabled;
}

void SetCommandCacheEnabled(bool enabled) {
  CacheLock lock;
  if (enabled != g_commandCacheEnabled) {
    ControllerTable().clear();
    // The controllers' states are made when the adapters are discovered
    // with the cache on; the kept adapter lists go with the states, or no
    // later discovery would make them again, nothing would be cached, and
    // a rescan (which turns the cache off and on) would never find an
    // adapter added since.
    ModRootCacheState() = _MODROOT_CACHE_STATE();
    g_adapterListsForgottenAt = ++g_listsClock;
    ++g_layout;
    ++g_generation;
  }
  g_commandCacheEnabled = enabled;
  if (!enabled) g_defaultCacheFlag = false;
}

bool IsDeviceCacheDefaultEnabled() {
  CacheLock lock;
  return g_defaultCacheFlag;
}

void SetDeviceCacheDefaultEnabled(bool enabled) {
  CacheLock lock;
  g_defaultCacheFlag = enabled;
}

bool HasControllerCacheState(const std::string& address) {
  CacheLock lock;
  return FindControllerCacheState(address) != nullptr;
}

bool IsControllerCacheEnabled(const std::string& address) {
  CacheLock lock;
  const _CACHE_STATE* state = FindControllerCacheState(address);
  return state != nullptr && state->enabled;
}

bool GetControllerCacheState(const std::string& address) {
  CacheLock lock;
  const _CACHE_STATE* state = FindControllerCacheState(address);
  if (state == nullptr) return false;
  for (const auto& device : state->answers) {
    if (!device.second.bmic.empty() || !device.second.scsi.empty()) return true;
  }
  return false;
}

void SetControllerCacheEnabled(const std::string& address, bool enabled) {
  CacheLock lock;
  _CACHE_STATE* state = FindControllerCacheState(address);
  if (state == nullptr || state->enabled == enabled) return;
  if (!enabled) EmptyState(*state);
  state->enabled = enabled;
}

void ClearControllerCache(const std::string& address) {
  CacheLock lock;
  _CACHE_STATE* state = FindControllerCacheState(address);
  if (state != nullptr) EmptyState(*state);
}

void ClearControllerCacheIfEnabled(const std::string& address) {
  CacheLock lock;
  _CACHE_STATE* state = FindControllerCacheState(address);
  if (state != nullptr && state->enabled) EmptyState(*state);
}

void CreateControllerCacheState(const std::string& address) {
  CacheLock lock;
  if (FindControllerCacheState(address) != nullptr) return;
  _CACHE_STATE state;
  state.enabled = g_defaultCacheFlag;
  state.listsEmptiedAt = ++g_listsClock;
  ControllerTable().insert(Common::pair<std::string, _CACHE_STATE>(Core::SysMod::GetAddressField3(address), state));
  ++g_layout;
}

bool AreControllerAnswersCached(const std::string& address) {
  CacheLock lock;
  return ActiveState(address) != nullptr;
}

std::uint64_t CachedAnswersGeneration() {
  CacheLock lock;
  return g_generation;
}

ReadOnlyRun::ReadOnlyRun() {
  CacheLock lock;
  ++g_readOnlyRuns;
}

ReadOnlyRun::~ReadOnlyRun() {
  CacheLock lock;
  --g_readOnlyRuns;
}

bool IsReadOnlyRunOpen() {
  CacheLock lock;
  return g_readOnlyRuns != 0;
}

namespace ReadCache {

bool ServeBMIC(const std::string& address, Cmd::BMICRequest& request, bool bypass, bool& cacheable,
               BmicQuestion& question, std::uint64_t& generation) {
  cacheable = false;
  CacheLock lock;
  generation = g_generation;
  // Encryption reads are never kept: their answers hold keys and the
  // recovery question (SenseEncryptionGetKey, the recovery parameters),
  // which a kept copy would hold in the clear, never wiped, for the run.
  if (!g_commandCacheEnabled || bypass || request.opcode == kEncryptionOpcode) return false;
  const AddressRoute& route = RouteOf(address);
  if (!IsActive(route)) return false;
  question = BmicQuestionOf(request);
  cacheable = true;
  if (route.answers == nullptr) return false;
  auto found = route.answers->bmic.find(question);
  if (found == route.answers->bmic.end() || found->second.transferLength != question.transferLength) return false;
  return Answer(request, found->second);
}

bool ServeSCSI(const std::string& address, Cmd::SCSIRequest& request, bool bypass, bool& cacheable,
               ScsiQuestion& question, std::uint64_t& generation) {
  cacheable = false;
  CacheLock lock;
  generation = g_generation;
  if (!g_commandCacheEnabled || bypass) return false;
  const AddressRoute& route = RouteOf(address);
  if (!IsActive(route) || !ScsiQuestionOf(request, question)) return false;
  cacheable = true;
  if (route.answers == nullptr) return false;
  auto found = route.answers->scsi.find(question);
  if (found == route.answers->scsi.end()) return false;
  return Answer(request, found->second);
}

void StoreBMIC(const std::string& address, const BmicQuestion& question, const Cmd::BMICRequest& request,
               std::uint64_t generation) {
  if (!IsSuccessfulAnswer(request)) return;
  CacheLock lock;
  AddressRoute& route = RouteOf(address);
  if (!IsActive(route) || generation != g_generation) return;
  _KEPT_ANSWER record;
  Keep(request, record);
  record.transferLength = question.transferLength;
  AnswersOf(route).bmic.insert_or_assign(question, std::move(record));
}

void StoreSCSI(const std::string& address, const ScsiQuestion& question, const Cmd::SCSIRequest& request,
               std::uint64_t generation) {
  CacheLock lock;
  // Within a read-only run a command the device does not take is refused
  // the same way every time: the refusal is its answer for the run.
  const bool refusal = g_readOnlyRuns != 0 && IsIllegalRequestAnswer(request);
  if (!IsSuccessfulAnswer(request) && !refusal) return;
  AddressRoute& route = RouteOf(address);
  if (!IsActive(route) || generation != g_generation) return;
  _KEPT_ANSWER record;
  Keep(request, record);
  AnswersOf(route).scsi.insert_or_assign(question, std::move(record));
}

std::uint64_t ListsClock() {
  CacheLock lock;
  return g_listsClock;
}

std::uint64_t ListsEmptiedAt(const _CACHE_STATE& state) { return state.listsEmptiedAt; }

std::uint64_t ListsEmptiedAt(const _MODROOT_CACHE_STATE&) { return g_adapterListsForgottenAt; }

void InvalidateController(const std::string& address) {
  CacheLock lock;
  _CACHE_STATE* state = ActiveState(address);
  if (state != nullptr) EmptyState(*state);
}

}  // namespace ReadCache

}  // namespace Interface::CommandMod
