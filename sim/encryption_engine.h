// The encryption engine of a simulated controller: what the encryption
// set commands (opcode 0x1E, write direction, function code in the command
// value) change, and the state words and pages that show it.
//
// The engine lives in the controller's "information.encryption" object,
// beside the status keys of sim/encryption_status.h, and is saved back with
// the topology:
//
//   "enabled", "localKeyManager", "mixedVolumes"   the mode (booleans)
//   "cryptoPassword", "userPassword", "recoveryAnswer", "localKey",
//   "remoteKey"       {"salt": "<32 hex digits>", "sha256": "<64 hex>"}:
//                     SHA-256 of the salt's bytes followed by the secret
//                     (its bytes up to the first zero byte of its field);
//                     null once cleared. The secrets themselves are never
//                     held or written.
//   "roles"           the role page: [{"value": 0, "type": "crypto",
//                     "capabilities": "0x7FFFFF"}, ...]
//   "keyRescans"      how many key rescans the controller ran
//   "bootPassword"    the boot-time controller password, sealed as above
//
// A mode or secret key that is absent is taken from the identify data's
// "encryptionStatus" word (bits 0, 2 and 19 the mode; 11 crypto-officer
// password, 12 user password, 16 recovery answer, 17 local key, 27 remote
// key), and the identify data shows the engine's state in those bits.
//
// Commands the engine carries out:
//   20 verify password: bPassword (16) at 0, dwRole at 16. A wrong one
//      costs an attempt of that role ("cryptoAttempts", "userAttempts");
//      at 0 the role's lock-out seconds are set and verifies are refused.
//   12 set password: dwMyRole at 0, bMyPassword (16) at 4, dwRoleToChange
//      at 20, bNewPassword (16) at 24; once a crypto-officer password
//      exists the caller's credential must verify. A role's first password
//      starts with 5 attempts.
//   13 set mode: credential header (bPassword at 0, dwRole at 16), dwAction
//      at 20: bit 0 enabled, bit 1 local key manager, bit 2 mixed volumes.
//   24 rescan keys: refused under a local key manager.
//   25 set boot password: credential header, bBootPassword (32) at 20;
//      kept as "bootPassword" (identify bit 25), page-6 bit 0 set.
//      Refused while the controller is locked or the password suspended.
//   27 remove boot password: clears page-6 bits 0 to 2; on a controller
//      locked for want of it encryption goes off too (identify bits 0 and
//      18 clear).
//   28 suspend, 29 resume the boot password: page-6 bit 2.
//   19 local master key: credential header, bLocalKEK (32) at 20; kept
//      as "localKey" (identify bit 17).
//   10 remote master key: credential header, bIKEK (64) at 20; the key
//      manager of "keyManager" answers on page 7: "retrieved" (ikek and
//      controllerKey 3, kept as "remoteKey", bit 27), "notFound" (ikek 4)
//      or a number, the progress code kept (5, 9, 12) and answered on
//      every read; a key that replaces a remote key reports the code in
//      ikekReset too.
//   21 recovery: credential header, bQuestion (256) at 20, bAnswer (64) at
//      276; page 3 the question, "recoveryAnswer" the answer (bit 16).
//   22 recovery check: bAnswer (64) at 0, bNewPassword (16) at 64, no
//      credential; the right answer sets the crypto-officer password, a
//      wrong one costs a crypto-officer attempt (refused at 0, locked out).
//   32 role services: dwRole at 0, bPassword (16) at 4, dwRoleToModify at
//      20, dwNewCaps at 24: that role record's mask; the topology's page is
//      kept as "topologyRoles" until 33 (dwRole at 0, bPassword at 4)
//      restores it.
//   17 firmware lock: credential header, dwAction at 20, 0 lock and 1
//      unlock ("firmwareLocked", identify bit 14).
//   18 return to factory: dwAction at 0 (1), bKEK (64) at 4, no
//      credential: accounts, keys, recovery, boot password and mode
//      cleared. With an encrypted logical drive only when bKEK is the
//      master key.
//   16 rekey: credential header, dwKeyType at 20, dwIndex at 24,
//      dwDriveType at 28; key types 4 and 8 on drive type 0 encode logical
//      drive dwIndex (its 0x12 byte 1026 bit 0 set).
//   14 local key cache: credential header, dwControl at 20, wRetryAttempts
//      at 24, wRetryInterval at 26, each held to the page-1 limits
//      ("kekCacheMin/MaxRetryAttempts", "kekCacheMin/MaxRetryInterval")
//      when given; saved as "kekCacheFlags", "kekCacheRetryAttempts" and
//      "kekCacheRetryInterval"; identify bits 10 and 28 follow dwControl
//      bits 0 and 1. Refused when the cache is not supported.
//   11 server name: bServerName (64) at 0, no credential; kept as the
//      text "serverName" (not a secret), which page 5 answers.
//   23 foreign key import: credential header, bKeyName (32) at 20; a name
//      whose sealed digest "foreignKeys" lists ([{"salt", "sha256"}, ...])
//      releases the logical drives waiting for their key (0x12 byte 1026
//      bit 1 cleared); any other name is refused.
//   26 unlock volumes (4096 bytes): bCount at 0 (1), bBootPassword at 1,
//      its first 32 bytes used; no credential. On a controller locked for
//      want of its boot password (page-6 bit 1) the right one clears that
//      bit and identify bit 18; a wrong one costs one of the page-6
//      attempts (bits 12 to 15); with none left it is refused.
// A wrong credential or any other function is refused ("invalid command")
// and nothing changes. A function listed in "abortedFunctions" fails on
// its way instead (CHECK CONDITION, ABORTED COMMAND), changing nothing: a
// command that failed, not a refusal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "sim/topology.h"

namespace Sim {

struct EncryptionWriteOutcome {
  bool accepted = false;
  bool changed = false;  // the topology changed and wants saving
  bool aborted = false;  // answered CHECK CONDITION, ABORTED COMMAND
};

// erased, when given, receives the logical drive whose data a crypto erase
// destroyed: the volume's blocks held in memory go with it.
EncryptionWriteOutcome ApplyEncryptionWrite(Controller& controller, std::uint32_t functionCode,
                                            const std::uint8_t* data, std::size_t length,
                                            std::optional<std::uint16_t>* erased = nullptr);

// The identify data's dwEncryptionStatus: identifyStatus with the engine's
// bits in place.
std::uint32_t EngineEncryptionStatus(const Controller& controller, std::uint32_t identifyStatus);

// Whether the controller encrypts a logical drive it creates: encryption is
// on (identify status bit 0). A plaintext volume is made by taking
// encryption off the new drive afterwards (function 16).
bool EncryptsNewVolumes(const Controller& controller);

// Page 2, the role list: dwNumberOfROles at 0, record i with its role value
// at 4 + 20 i, its text (15 bytes) at 5 + 20 i and its capability mask at
// 20 + 20 i.
std::vector<std::uint8_t> BuildRolePage(const Controller& controller);

}  // namespace Sim
