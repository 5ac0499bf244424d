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
//      exists the caller's credential must verify.
//   13 set mode: credential header (bPassword at 0, dwRole at 16), dwAction
//      at 20: bit 0 enabled, bit 1 local key manager, bit 2 mixed volumes.
//   24 rescan keys: refused under a local key manager.
// A wrong credential or any other function is refused ("invalid command")
// and nothing changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/topology.h"

namespace Sim {

struct EncryptionWriteOutcome {
  bool accepted = false;
  bool changed = false;  // the topology changed and wants saving
};

EncryptionWriteOutcome ApplyEncryptionWrite(Controller& controller, std::uint32_t functionCode,
                                            const std::uint8_t* data, std::size_t length);

// The identify data's dwEncryptionStatus: identifyStatus with the engine's
// bits in place.
std::uint32_t EngineEncryptionStatus(const Controller& controller, std::uint32_t identifyStatus);

// Page 2, the role list: dwNumberOfROles at 0, record i with its role value
// at 4 + 20 i, its text (15 bytes) at 5 + 20 i and its capability mask at
// 20 + 20 i.
std::vector<std::uint8_t> BuildRolePage(const Controller& controller);

}  // namespace Sim
