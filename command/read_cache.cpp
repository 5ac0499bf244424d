#include "command/read_cache.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "sysmod/device_address.h"

namespace Cmd = Interface::SysMod::Command;

namespace Common {

bool less<Interface::CommandMod::_BMIC_KEY>::operator()(const Interface::CommandMod::_BMIC_KEY& a,
                                                         const Interface::CommandMod::_BMIC_KEY& b) const {
  if (a.command != b.command) return a.command < b.command;
  if (a.transferLength != b.transferLength) return a.transferLength < b.transferLength;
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
  state.logicalDevicesRead = false;
  state.logicalDevices.clear();
  state.logicalDrives.clear();
  state.storageVolumesRead = false;
  state.storageVolumes.clear();
  ++g_generation;
}

void EmptyState(_CACHE_STATE& state) {
  state.bmicResults.clear();
  state.scsiResults.clear();
  ForgetDeviceLists(state);
}

// The state that may serve or keep answers for the address, or null.
_CACHE_STATE* ActiveState(const std::string& address);

// The fields of the address that key its answers, read once for a run of
// requests to the same device rather than once per request (a show reads
// each device's structures one after the other). Callers hold
// CacheMutex().
struct AddressKeyFields {
  std::string address;
  std::string adapterKey;
  std::string protocolAddress;
  bool valid = false;
};

const AddressKeyFields& KeyFieldsOf(const std::string& address) {
  static AddressKeyFields last;
  if (!last.valid || last.address != address) {
    last.valid = false;
    Core::SysMod::AddressFields fields;
    Core::SysMod::ParseDeviceAddress(address, fields);
    last.adapterKey = std::move(fields[Core::SysMod::kFieldAdapterKey]);
    last.protocolAddress = std::move(fields[Core::SysMod::kFieldProtocolAddress]);
    last.address = address;
    last.valid = true;
  }
  return last;
}

// The controller's state by the address's adapter key, or null.
_CACHE_STATE* StateOf(const AddressKeyFields& fields) {
  auto& table = ControllerTable();
  auto found = table.lookup(fields.adapterKey);
  return found == table.end() ? nullptr : &found->second;
}

_CACHE_STATE* ActiveState(const AddressKeyFields& fields) {
  if (!g_commandCacheEnabled) return nullptr;
  _CACHE_STATE* state = StateOf(fields);
  return state != nullptr && state->enabled ? state : nullptr;
}

_CACHE_STATE* ActiveState(const std::string& address) {
  if (!g_commandCacheEnabled) return nullptr;
  return ActiveState(KeyFieldsOf(address));
}

void FillBmicKey(const AddressKeyFields& fields, const Cmd::BMICRequest& request, _BMIC_KEY& key) {
  key.command = std::uint64_t{request.opcode} | (std::uint64_t{request.commandValue} << 8) |
                (std::uint64_t{request.driveNumber} << 40);
  key.transferLength = request.blockCount;
  key.protocolAddress = fields.protocolAddress;
}

bool FillScsiKey(const AddressKeyFields& fields, const Cmd::SCSIRequest& request, _SCSI_KEY& key);

// A result worth keeping: delivered, and a success by its statuses (command
// status 2 and 3 are data underrun and overrun).
template <typename Request>
bool IsSuccessfulAnswer(const Request& request) {
  const std::uint16_t status = request.commandStatus;
  return request.lowLevelStatus == 0 && request.scsiStatus == 0 && (status == 0 || status == 2 || status == 3);
}

std::string Bytes(const void* data, std::uint32_t length) {
  if (data == nullptr || length == 0) return std::string();
  return std::string(static_cast<const char*>(data), length);
}

// The answer's bytes without its trailing zeros.
std::string TrimmedBytes(const void* data, std::uint32_t length) {
  if (data == nullptr) return std::string();
  const char* bytes = static_cast<const char*>(data);
  // Eight bytes at a time while whole words of zeros end the answer.
  std::uint64_t word = 0;
  while (length >= sizeof word && (std::memcpy(&word, bytes + length - sizeof word, sizeof word), word == 0)) {
    length -= sizeof word;
  }
  while (length != 0 && bytes[length - 1] == 0) --length;
  return std::string(bytes, length);
}

// Keeps the request's answer in record.
template <typename Request, typename Record>
void Keep(const Request& request, Record& record) {
  record.length = request.buffer == nullptr ? 0 : request.length;
  record.data = TrimmedBytes(request.buffer, record.length);
  record.sense = Bytes(request.sense, request.senseLength);
  record.scsiStatus = request.scsiStatus;
  record.commandStatus = request.commandStatus;
}

// Whether a record may answer the request, and the answer when it may.
template <typename Request, typename Record>
bool Answer(Request& request, const Record& record) {
  if (request.length > record.length) return false;
  if (request.senseLength != record.sense.size()) return false;
  if (request.length != 0 && request.buffer == nullptr) return false;
  if (request.senseLength != 0 && request.sense == nullptr) return false;
  if (request.length != 0) {
    const std::size_t kept = std::min<std::size_t>(request.length, record.data.size());
    std::memcpy(request.buffer, record.data.data(), kept);
    std::memset(static_cast<char*>(request.buffer) + kept, 0, request.length - kept);
  }
  if (request.senseLength != 0) std::memcpy(request.sense, record.sense.data(), request.senseLength);
  request.scsiStatus = record.scsiStatus;
  request.commandStatus = record.commandStatus;
  return true;
}

}  // namespace

CacheLock::CacheLock() { CacheMutex().lock(); }
CacheLock::~CacheLock() { CacheMutex().unlock(); }

_CACHE_STATE* FindControllerCacheState(const std::string& address) {
  CacheLock lock;
  return StateOf(KeyFieldsOf(address));
}

_MODROOT_CACHE_STATE& ModRootCacheState() {
  static _MODROOT_CACHE_STATE state;
  return state;
}

_BMIC_KEY MakeBmicCacheKey(const std::string& address, const Cmd::BMICRequest& request) {
  _BMIC_KEY key;
  CacheLock lock;
  FillBmicKey(KeyFieldsOf(address), request, key);
  return key;
}

bool MakeScsiCacheKey(const std::string& address, const Cmd::SCSIRequest& request, _SCSI_KEY& key) {
  CacheLock lock;
  return FillScsiKey(KeyFieldsOf(address), request, key);
}

namespace {

bool FillScsiKey(const AddressKeyFields& fields, const Cmd::SCSIRequest& request, _SCSI_KEY& key) {
  if (request.cdb == nullptr || request.cdbLength == 0 || request.cdbLength > kMaxKeyedCdb) return false;
  std::memset(key.bytes, 0, sizeof key.bytes);
  key.bytes[0] = kScsiKeyKind;
  Core::SysMod::LunAddressOfField(fields.protocolAddress, key.bytes + kLunOffset);
  std::uint8_t* cdb = key.bytes + kCdbOffset;
  std::memcpy(cdb, request.cdb, request.cdbLength);
  // Requests that differ only in how much they accept ask the same question.
  switch (request.cdbLength) {
    case 6:
      cdb[4] = 0;
      break;
    case 10:
      cdb[7] = cdb[8] = 0;
      break;
    case 12:
      std::memset(cdb + 6, 0, 4);
      break;
    case 16:
      std::memset(cdb + 10, 0, 4);
      break;
    default:
      break;
  }
  key.protocolAddress = fields.protocolAddress;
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
  return state != nullptr && (!state->bmicResults.empty() || !state->scsiResults.empty());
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
  ControllerTable().insert(Common::pair<std::string, _CACHE_STATE>(Core::SysMod::GetAddressField3(address), state));
}

bool AreControllerAnswersCached(const std::string& address) {
  CacheLock lock;
  return ActiveState(address) != nullptr;
}

std::uint64_t CachedAnswersGeneration() {
  CacheLock lock;
  return g_generation;
}

namespace ReadCache {

bool ServeBMIC(const std::string& address, Cmd::BMICRequest& request, bool bypass, bool& cacheable, _BMIC_KEY& key,
               std::uint64_t& generation) {
  cacheable = false;
  CacheLock lock;
  generation = g_generation;
  if (!g_commandCacheEnabled || bypass || request.opcode == kEncryptionOpcode) return false;
  // The address is read once for the state and the key alike.
  const AddressKeyFields& fields = KeyFieldsOf(address);
  _CACHE_STATE* state = ActiveState(fields);
  if (state == nullptr) return false;
  FillBmicKey(fields, request, key);
  cacheable = true;
  auto found = state->bmicResults.find(key);
  if (found == state->bmicResults.end()) return false;
  if (found->second.transferLength != request.blockCount) return false;
  return Answer(request, found->second);
}

bool ServeSCSI(const std::string& address, Cmd::SCSIRequest& request, bool bypass, bool& cacheable, _SCSI_KEY& key,
               std::uint64_t& generation) {
  cacheable = false;
  CacheLock lock;
  generation = g_generation;
  if (!g_commandCacheEnabled || bypass) return false;
  // The address is read once for the state and the key alike.
  const AddressKeyFields& fields = KeyFieldsOf(address);
  _CACHE_STATE* state = ActiveState(fields);
  if (state == nullptr || !FillScsiKey(fields, request, key)) return false;
  cacheable = true;
  auto found = state->scsiResults.find(key);
  if (found == state->scsiResults.end()) return false;
  return Answer(request, found->second);
}

void StoreBMIC(const std::string& address, const _BMIC_KEY& key, const Cmd::BMICRequest& request,
               std::uint64_t generation) {
  if (!IsSuccessfulAnswer(request)) return;
  CacheLock lock;
  _CACHE_STATE* state = ActiveState(address);
  if (state == nullptr || generation != g_generation) return;
  _BMIC_READ_CACHE record;
  Keep(request, record);
  record.transferLength = request.blockCount;
  state->bmicResults.insert_or_assign(key, std::move(record));
}

void StoreSCSI(const std::string& address, const _SCSI_KEY& key, const Cmd::SCSIRequest& request,
               std::uint64_t generation) {
  if (!IsSuccessfulAnswer(request)) return;
  CacheLock lock;
  _CACHE_STATE* state = ActiveState(address);
  if (state == nullptr || generation != g_generation) return;
  _SCSI_READ_CACHE record;
  Keep(request, record);
  state->scsiResults.insert_or_assign(key, std::move(record));
}

std::uint64_t Generation() {
  CacheLock lock;
  return g_generation;
}

void InvalidateController(const std::string& address) {
  CacheLock lock;
  _CACHE_STATE* state = ActiveState(address);
  if (state != nullptr) EmptyState(*state);
}

void InvalidateDeviceLists(const std::string& address) {
  CacheLock lock;
  _CACHE_STATE* state = ActiveState(address);
  if (state != nullptr) ForgetDeviceLists(*state);
}

}  // namespace ReadCache

}  // namespace Interface::CommandMod
