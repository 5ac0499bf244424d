/*
 * Answers one encryption sub-function with a fixed-size page built from the "encryption" section
 * of the controller's JSON. The section is looked up first, refusals are decided next, and only
 * then does one switch case write its fields into a zeroed buffer at fixed offsets. The roles page
 * is the exception, since it is built elsewhere from the whole controller. An empty optional means
 * refused, while a page of zeros is a valid answer with nothing set.
 */
#include "sim/encryption_status.h"

#include <cstdint>
#include <string>

#include "sim/encryption_engine.h"
#include "sim/json_values.h"
#include "sim/le_bytes.h"

namespace Sim {

namespace {

constexpr std::size_t kReplySize = 512;
constexpr std::size_t kQuestionSize = 256;
constexpr std::size_t kServerNameSize = 64;

enum SubFunction : std::uint32_t {
  kLocalKekCache = 1,
  kRoles = 2,
  kRecoveryQuestion = 3,
  kGetKey = 4,
  kServerName = 5,
  kBootPassword = 6,
  kIkekStatus = 7,
  kBootStatus = 8,
  kPasswordStatus = 9,
  kKeyManager = 10,
};

const nlohmann::json& Encryption(const Controller& controller) {
  return Json::ObjectOr(Json::ObjectOr(controller.extra, "information"), "encryption");
}

// The fallback is zero, which the page already holds, so an absent key and a key set to 0 give the
// same bytes. T has to match the width of the Put call it feeds.
template <typename T>
T Value(const nlohmann::json& section, const char* key) {
  return Json::ValueOr(section, key, T{0});
}

}  // namespace

std::optional<std::vector<std::uint8_t>> BuildEncryptionStatus(const Controller& controller, std::uint32_t subFunction) {
  const nlohmann::json& s = Encryption(controller);
  // A refusal wins over the switch: with 10 in the list, the key manager page is refused although
  // a case for it exists.
  for (const std::uint32_t refused : Json::NumbersOr<std::uint32_t>(s, "refusedSubFunctions", SIZE_MAX))
    if (refused == subFunction) return std::nullopt;
  std::vector<std::uint8_t> data(kReplySize, 0);
  std::uint8_t* p = data.data();
  switch (subFunction) {
    case kLocalKekCache:
      Bytes::Put32(p, 0, Value<std::uint32_t>(s, "kekCacheSupportedBits"));
      Bytes::Put16(p, 4, Value<std::uint16_t>(s, "kekCacheMinRetryAttempts"));
      Bytes::Put16(p, 6, Value<std::uint16_t>(s, "kekCacheMaxRetryAttempts"));
      Bytes::Put16(p, 10, Value<std::uint16_t>(s, "kekCacheMinRetryInterval"));
      Bytes::Put16(p, 12, Value<std::uint16_t>(s, "kekCacheMaxRetryInterval"));
      // The offset, not the order of the calls, fixes the layout: the current attempts at 8 follow
      // their limits at 4 and 6, and the current interval at 14 follows its limits at 10 and 12.
      Bytes::Put16(p, 8, Value<std::uint16_t>(s, "kekCacheRetryAttempts"));
      Bytes::Put16(p, 14, Value<std::uint16_t>(s, "kekCacheRetryInterval"));
      Bytes::Put32(p, 16, Value<std::uint32_t>(s, "kekCacheFlags"));
      break;
    // This leaves the zeroed buffer unused, so the length and content of the roles page are
    // decided by BuildRolePage alone.
    case kRoles: return BuildRolePage(controller);
    // The engine never hands out a key: the page answers zeros.
    case kGetKey: break;
    case kRecoveryQuestion:
      // The limit is 255, one less than the field, so byte 255 keeps the buffer's zero and the
      // longest question still ends in a NUL.
      Bytes::PutText(p, 0, kQuestionSize - 1, Json::TextOr(s, "recoveryQuestion", ""), '\0');
      break;
    case kServerName: Bytes::PutText(p, 0, kServerNameSize, Json::TextOr(s, "serverName", ""), '\0'); break;
    case kBootPassword: Bytes::Put16(p, 0, Value<std::uint16_t>(s, "bootPasswordStatus")); break;
    case kIkekStatus:
      Bytes::Put8(p, 0, Value<std::uint8_t>(s, "ikek"));
      Bytes::Put8(p, 1, Value<std::uint8_t>(s, "ikekReset"));
      Bytes::Put8(p, 2, Value<std::uint8_t>(s, "controllerKey"));
      break;
    case kBootStatus:
      Bytes::Put32(p, 0, Value<std::uint32_t>(s, "bootComplete"));
      Bytes::Put32(p, 4, Value<std::uint32_t>(s, "bootStatus"));
      break;
    case kPasswordStatus:
      Bytes::Put32(p, 0, Value<std::uint32_t>(s, "passwordRoles"));
      Bytes::Put32(p, 4, Value<std::uint32_t>(s, "cryptoAttempts"));
      Bytes::Put32(p, 8, Value<std::uint32_t>(s, "cryptoLockoutSeconds"));
      Bytes::Put32(p, 12, Value<std::uint32_t>(s, "userAttempts"));
      Bytes::Put32(p, 16, Value<std::uint32_t>(s, "userLockoutSeconds"));
      break;
    case kKeyManager:
      Bytes::Put8(p, 0, Value<std::uint8_t>(s, "keyManagerRetrieval"));
      Bytes::Put8(p, 1, Value<std::uint8_t>(s, "keyManagerConnection"));
      break;
    default: return std::nullopt;
  }
  return data;
}

}  // namespace Sim
