// The per-controller read cache of the command layer and its switches.
//
// A controller's state holds the answers of data-in controller (BMIC) and
// SCSI requests sent to it or to any device behind it, keyed by what makes
// two requests ask the same question, and the discovery results kept for
// it. Any other request to the controller first empties the state. The
// process-wide switch turns the cache on and off; a controller's own switch
// starts from the process-wide default when its state is created.
//
// Only successful answers are kept, so the retry of a failed command always
// reaches the device. Encryption reads (opcode 0x1E) are never kept. Inside
// a read-only run (below), where nothing changes, a SCSI command the
// device refuses as an ILLEGAL REQUEST keeps that refusal. A drive's ATA
// commands are never answered from here: each one reaches the drive.
//
// Every piece of this state is guarded by one process-wide lock (CacheLock).
// Functions of this header take it themselves; code that reads or fills a
// state directly (the cached discovery) holds a CacheLock while it does,
// and only then: never while it sends.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

#include "common/less.h"
#include "common/list.h"
#include "common/map.h"
#include "common/mutex.h"
#include "sysmod/requests.h"

namespace Interface::CommandMod {

// What makes two controller requests ask the same question: opcode, block
// field and both drive-index bytes (bits 0-7, 8-39 and 40-55 of command)
// and the target's protocol address. The CDB transfer length is no part of
// it: a record answers only a request of its own transfer length.
struct _BMIC_KEY {
  std::uint64_t command = 0;
  std::string protocolAddress;
};

// A SCSI request's question: kind byte 'S', the 8-byte LUN address and the
// CDB with its allocation-length field cleared, then the protocol address.
struct _SCSI_KEY {
  static constexpr std::size_t kSize = 25;
  std::uint8_t bytes[kSize] = {};
  std::string protocolAddress;
};

// A kept answer: the lengths of the data and sense buffers it was read
// into, its statuses, and the bytes of both buffers packed without their
// zeros (command/zero_runs.h), the data's first, dataSize bytes long. The
// answers are mostly structures padded with zeros, and many are kept, one
// or more per drive; the zeros read back as they were. One record serves
// as both _BMIC_READ_CACHE and _SCSI_READ_CACHE.
struct _KEPT_ANSWER {
  std::uint32_t length = 0;
  // The CDB transfer length of the controller request it answers.
  std::uint32_t transferLength = 0;
  std::uint32_t senseLength = 0;
  std::uint32_t dataSize = 0;
  std::uint16_t commandStatus = 0;
  std::uint8_t scsiStatus = 0;
  std::string packed;
};

// The questions of the requests to one device, which its protocol address
// names: a controller request's opcode, block field and drive-index bytes
// (the command of _BMIC_KEY); a SCSI request's CDB, in 16 bytes, its
// allocation-length field cleared. A controller request's CDB transfer
// length travels with its question for the hit test, outside the key.
struct BmicQuestion {
  std::uint64_t command = 0;
  std::uint32_t transferLength = 0;
  bool operator==(const BmicQuestion& other) const { return command == other.command; }
};

struct ScsiQuestion {
  std::uint8_t cdb[16] = {};
  bool operator==(const ScsiQuestion&) const = default;
};

// Cheap to compute, so the tables below compute them again rather than
// keep them beside each answer.
struct BmicQuestionHash {
  std::size_t operator()(const BmicQuestion& question) const noexcept;
};

struct ScsiQuestionHash {
  std::size_t operator()(const ScsiQuestion& question) const noexcept;
};

// The answers kept for one device of a controller.
struct _DEVICE_ANSWERS {
  std::unordered_map<BmicQuestion, _KEPT_ANSWER, BmicQuestionHash> bmic;  // bmicResults, for this device
  std::unordered_map<ScsiQuestion, _KEPT_ANSWER, ScsiQuestionHash> scsi;  // scsiResults, for this device
};

}  // namespace Interface::CommandMod

namespace Common {

template <>
struct less<Interface::CommandMod::_BMIC_KEY> {
  bool operator()(const Interface::CommandMod::_BMIC_KEY& a, const Interface::CommandMod::_BMIC_KEY& b) const;
};

template <>
struct less<Interface::CommandMod::_SCSI_KEY> {
  bool operator()(const Interface::CommandMod::_SCSI_KEY& a, const Interface::CommandMod::_SCSI_KEY& b) const;
};

}  // namespace Common

namespace Interface::CommandMod {

using AddressList = Common::list<std::string>;

// One controller's cached answers and discovery results. The answers are
// many (several per drive and per logical drive): they are kept per device,
// by the protocol address of the device asked, and there by question.
struct _CACHE_STATE {
  bool enabled = false;
  std::map<std::string, _DEVICE_ANSWERS, std::less<>> answers;
  bool physicalDevicesRead = false;
  Common::map<std::uint16_t, AddressList> physicalDevices;
  // The physical LUN report that physicalDevices holds the (empty) result
  // of failed.
  bool physicalDevicesFailed = false;
  bool logicalDevicesRead = false;
  AddressList logicalDevices;
  Common::map<std::uint16_t, std::string> logicalDrives;
  bool storageVolumesRead = false;
  AddressList storageVolumes;
  // When the discovery results above were last emptied, or the state made,
  // by ReadCache::ListsClock.
  std::uint64_t listsEmptiedAt = 0;
};

// The adapter lists of the cached adapter discovery, kept until the
// application shuts down (ClearModRootCacheState).
struct _MODROOT_CACHE_STATE {
  bool adaptersRead = false;
  AddressList arrayControllers;
  AddressList adapterList2;
  AddressList adapterList3;
  AddressList adapterList4;
};

// Holds the cache's lock for its lifetime. The lock is recursive, so a
// holder may call the functions below.
class CacheLock {
 public:
  CacheLock();
  ~CacheLock();
  CacheLock(const CacheLock&) = delete;
  CacheLock& operator=(const CacheLock&) = delete;
};

// The state of the address's controller (field 3 of the address), or null.
// The caller holds a CacheLock while it uses the pointer.
_CACHE_STATE* FindControllerCacheState(const std::string& address);
// The module-wide adapter lists; the caller holds a CacheLock.
_MODROOT_CACHE_STATE& ModRootCacheState();
// Forgets the adapter lists, as the application's shut-down does: the next
// cached adapter discovery reads them again and gives each controller its
// cache state anew.
void ClearModRootCacheState();

_BMIC_KEY MakeBmicCacheKey(const std::string& address, const Interface::SysMod::Command::BMICRequest& request);
// False when the request cannot be keyed (no CDB, or one longer than 16
// bytes); such a request is never served from or kept in the cache.
bool MakeScsiCacheKey(const std::string& address, const Interface::SysMod::Command::SCSIRequest& request,
                      _SCSI_KEY& key);

bool IsCommandCacheEnabled();
// A change deletes every controller state; false also clears the default.
void SetCommandCacheEnabled(bool enabled);
bool IsDeviceCacheDefaultEnabled();
void SetDeviceCacheDefaultEnabled(bool enabled);

bool HasControllerCacheState(const std::string& address);
bool IsControllerCacheEnabled(const std::string& address);
// A state exists and holds at least one cached answer.
bool GetControllerCacheState(const std::string& address);
// Disabling empties the state first.
void SetControllerCacheEnabled(const std::string& address, bool enabled);
// Empties answers and discovery results; the switch stays as it is.
void ClearControllerCache(const std::string& address);
void ClearControllerCacheIfEnabled(const std::string& address);
// Adds a state for the address's controller unless it has one.
void CreateControllerCacheState(const std::string& address);
// Whether data-in answers of the address's controller are kept now (the
// command cache on, the controller's state there and switched on).
bool AreControllerAnswersCached(const std::string& address);
// A number that changes whenever any cached answer may have become stale;
// while it stays the same, a repeated read of a kept answer is answered
// from memory with the same bytes.
std::uint64_t CachedAnswersGeneration();

// A run of reads that changes nothing, such as the diagnostic report.
// While one is open, the cached answers are taken as current until the
// cache is next emptied: a read that would go to the controller only to be
// sure of a current answer (a fresh read) may be answered from the cache.
// The run's own refreshes still empty the cache first, so each of them
// reads the controllers again. A changing request still empties its
// controller's state, run or no run. The opener vouches that the cache
// holds nothing older than its own command: the command's start emptied
// it. Runs nest; the scope lives on the opener's stack.
class ReadOnlyRun {
 public:
  ReadOnlyRun();
  ~ReadOnlyRun();
  ReadOnlyRun(const ReadOnlyRun&) = delete;
  ReadOnlyRun& operator=(const ReadOnlyRun&) = delete;
};
bool IsReadOnlyRunOpen();

// Internal to the command layer: the sends' use of the cache.
namespace ReadCache {

// Tries to answer a data-in request from its controller's state. Sets
// cacheable when the request may be kept after it is sent, with the
// question it is kept under, and generation to a number that changes
// whenever any cached answer may have become stale: an answer is kept only
// when it has not changed since its request began.
bool ServeBMIC(const std::string& address, Interface::SysMod::Command::BMICRequest& request, bool bypass,
               bool& cacheable, BmicQuestion& question, std::uint64_t& generation);
bool ServeSCSI(const std::string& address, Interface::SysMod::Command::SCSIRequest& request, bool bypass,
               bool& cacheable, ScsiQuestion& question, std::uint64_t& generation);
void StoreBMIC(const std::string& address, const BmicQuestion& question,
               const Interface::SysMod::Command::BMICRequest& request, std::uint64_t generation);
void StoreSCSI(const std::string& address, const ScsiQuestion& question,
               const Interface::SysMod::Command::SCSIRequest& request, std::uint64_t generation);
// Empties the controller's state when it exists and is enabled under an
// enabled command cache.
void InvalidateController(const std::string& address);
// A clock that moves on whenever a controller's discovery results are
// emptied, a controller state is made, or the adapter lists are forgotten.
std::uint64_t ListsClock();
// When the results a state holds were last emptied (the state made, the
// adapter lists forgotten), by ListsClock; the caller holds a CacheLock.
std::uint64_t ListsEmptiedAt(const _CACHE_STATE& state);
std::uint64_t ListsEmptiedAt(const _MODROOT_CACHE_STATE& state);

}  // namespace ReadCache

}  // namespace Interface::CommandMod
