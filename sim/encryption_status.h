// The encryption status a simulated controller reports through its
// encryption senses (opcode 0x1E, read direction), each asked by the
// sub-function code in the command value: 1 master-key cache, 2 roles
// (sim/encryption_engine.h), 3 recovery question, 4 key (always zeros), 5
// server name ("serverName"), 6
// boot password, 7 IKEK status, 8 boot status, 9 password attempts, 10 key
// manager. Each reply is 512 bytes written at its own
// offsets. A controller without the optional object "encryption" of its
// "information" answers with all-zero replies; the keys change fields:
//
//   "encryption": {"kekCacheSupportedBits": 7, "kekCacheRetryAttempts": 3,
//                  "kekCacheMinRetryAttempts": 1, "kekCacheMaxRetryAttempts": 10,
//                  "kekCacheMinRetryInterval": 1, "kekCacheMaxRetryInterval": 60,
//                  "kekCacheRetryInterval": 30, "kekCacheFlags": 2,
//                  "bootPasswordStatus": "0x3001", "passwordRoles": 2,
//                  "cryptoAttempts": 5, "cryptoLockoutSeconds": 0,
//                  "userAttempts": 5, "userLockoutSeconds": 0,
//                  "keyManagerRetrieval": 3, "keyManagerConnection": 1,
//                  "bootComplete": 1, "bootStatus": 0,
//                  "ikek": 3, "ikekReset": 0, "controllerKey": 3,
//                  "recoveryQuestion": "...", "refusedSubFunctions": [10]}
//
// A sub-function it does not know, or one listed in "refusedSubFunctions",
// is refused. The encryption state bits of
// the identify data are "information.identify.encryptionStatus".
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "sim/topology.h"

namespace Sim {

inline constexpr std::uint8_t kOpcodeEncryption = 0x1E;

std::optional<std::vector<std::uint8_t>> BuildEncryptionStatus(const Controller& controller, std::uint32_t subFunction);

}  // namespace Sim
