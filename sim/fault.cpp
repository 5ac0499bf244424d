/*
 * Reads fault descriptions from JSON, decides at run time whether a fault strikes, and writes
 * faults back as JSON. Parsing rejects unknown, conflicting and misplaced keys before it reads the
 * values, then settles on one trigger and one outcome. Matches only compares, while Fire uses up
 * the fault's counters, so Fire belongs after a match; otherwise commands the fault is not aimed
 * at would spend it. FaultToJson writes the counters as they stand, so a partly used fault is
 * saved with what is left of it.
 */
#include "sim/fault.h"

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string_view>

#include "sim/json_values.h"
#include "sim/wire_formats.h"

namespace Sim {

namespace {

// One table serves both directions: ParseErrno searches it by name and ErrnoName by value.
struct ErrnoRow {
  const char* name;
  int value;
};

// The errors a fault is likely to name; others may be given as numbers.
constexpr ErrnoRow kErrnoNames[] = {
    {"EPERM", EPERM},   {"ENOENT", ENOENT}, {"EINTR", EINTR},       {"EIO", EIO},
    {"ENXIO", ENXIO},   {"EBADF", EBADF},   {"EAGAIN", EAGAIN},     {"ENOMEM", ENOMEM},
    {"EACCES", EACCES}, {"EFAULT", EFAULT}, {"EBUSY", EBUSY},       {"ENODEV", ENODEV},
    {"EINVAL", EINVAL}, {"ENOTTY", ENOTTY}, {"ENOSYS", ENOSYS},     {"ETIMEDOUT", ETIMEDOUT},
    {"EROFS", EROFS},   {"ENOSPC", ENOSPC}, {"EOPNOTSUPP", EOPNOTSUPP},
};

struct IoctlRow {
  const char* name;
  unsigned long request;
};

constexpr IoctlRow kIoctlNames[] = {
    {"SG_IO", Wire::kSgIo},
    {"PASSTHRU", Wire::kPassThru},
    {"BIG_PASSTHRU", Wire::kBigPassThru},
    {"GETDRIVVER", Wire::kGetDriverVersion},
    {"GETPCIINFO", Wire::kGetPciInfo},
    {"REGISTER_NEW_DISKS", Wire::kRegisterNewDisks},
    {"NVME_ADMIN", Wire::kNvmeAdminCommand},
};

// Null means that the request has no name here, and FaultToJson then writes the number instead.
const char* IoctlName(unsigned long request) {
  for (const auto& row : kIoctlNames)
    if (row.request == request) return row.name;
  return nullptr;
}

// Refuses foreign keys before it reads a value, so a misspelled one is reported and not passed
// over. The reads stop at the first failure, so error tells of that one, and fault may by then
// hold some of the values.
bool ReadSense(const nlohmann::json& sense, Fault& fault, std::string& error) {
  if (!sense.is_object()) {
    error = "\"checkCondition\" wants an object with senseKey, asc and ascq";
    return false;
  }
  for (auto it = sense.begin(); it != sense.end(); ++it) {
    if (it.key() == "senseKey" || it.key() == "asc" || it.key() == "ascq") continue;
    error = "\"checkCondition\" takes no key \"" + it.key() + "\"";
    return false;
  }
  return Json::Read(sense, "senseKey", fault.senseKey, error) && Json::Read(sense, "asc", fault.asc, error) &&
         Json::Read(sense, "ascq", fault.ascq, error);
}

// An absent key is no error and leaves the opcode as it was. The text "any" becomes -1, since
// Matches takes a negative opcode as fitting every command.
bool ReadOpcode(const nlohmann::json& json, const char* key, Fault& fault, std::string& error) {
  const auto it = json.find(key);
  if (it == json.end()) return true;
  if (it->is_string() && it->get<std::string>() == "any") {
    fault.opcode = -1;
    return true;
  }
  std::uint64_t opcode = 0;
  // The opcode is a single byte on the wire. The bound also keeps a given number from turning into
  // a negative int and so into "any".
  if (!Json::ToUnsigned(*it, opcode) || opcode > 0xFF) {
    error = std::string("\"") + key + "\" is not an opcode: " + it->dump();
    return false;
  }
  fault.opcode = static_cast<int>(opcode);
  return true;
}

// False, with the reason in error, where json holds two of keys.
bool AtMostOneOf(const nlohmann::json& json, std::initializer_list<const char*> keys, const char* what,
                 std::string& error) {
  // Remembers the first key found, so the message can name both when a second turns up. The order
  // of the list, not of the JSON, decides which is named first.
  const char* first = nullptr;
  for (const char* key : keys) {
    if (!json.contains(key)) continue;
    if (first != nullptr) {
      error = std::string(what) + " takes one of \"" + first + "\" and \"" + key + "\", not both";
      return false;
    }
    first = key;
  }
  return true;
}

// A controller command fault's "function" or "drive": one 16-bit field of
// the command it aims at.
bool ReadCommandField(const nlohmann::json& json, const char* key, const char* what, int& field,
                      std::string& error) {
  const auto it = json.find(key);
  if (it == json.end()) return true;
  std::uint64_t value = 0;
  if (!Json::ToUnsigned(*it, value) || value > 0xFFFF) {
    error = std::string("\"") + key + "\" wants " + what + " (0 to 0xFFFF): " + it->dump();
    return false;
  }
  // The value is at most 0xFFFF, so a field that was given is never negative. Negative is kept for
  // "not given", which Matches lets pass.
  field = static_cast<int>(value);
  return true;
}

}  // namespace

// A negative field fits everything, and all three must fit. The function is the upper half of the
// command value: 0x000A0000 fits function 10, whatever the lower 16 bits hold.
bool Fault::Matches(std::uint8_t commandOpcode, std::uint32_t commandValue, std::uint16_t driveNumber) const {
  return (opcode < 0 || opcode == commandOpcode) && (function < 0 || function == static_cast<int>(commandValue >> 16)) &&
         (drive < 0 || drive == driveNumber);
}

// Each call counts as one matching send. The sends to let pass are used up first and do not touch
// remaining: with after 2 and remaining 1, four calls answer false, false, true, false. A negative
// remaining is never counted down, so such a fault keeps firing.
bool Fault::Fire() {
  if (after > 0) {
    --after;
    return false;
  }
  if (remaining == 0) return false;
  if (remaining > 0) --remaining;
  return true;
}

// A text that is not in the table still goes on to the number conversion and is refused only if
// that fails as well. On failure errnoValue is left unchanged.
bool ParseErrno(const nlohmann::json& value, int& errnoValue) {
  if (value.is_string()) {
    const std::string name = value.get<std::string>();
    for (const auto& row : kErrnoNames) {
      if (name == row.name) {
        errnoValue = row.value;
        return true;
      }
    }
  }
  std::uint64_t number = 0;
  // Zero would mean success and so is no error to inject. 4095 is the highest errno a Linux system
  // call can return.
  if (!Json::ToUnsigned(value, number) || number == 0 || number > 4095) return false;
  errnoValue = static_cast<int>(number);
  return true;
}

// A value without a name comes back as decimal text, so the result is never empty.
std::string ErrnoName(int errnoValue) {
  for (const auto& row : kErrnoNames)
    if (row.value == errnoValue) return row.name;
  return std::to_string(errnoValue);
}

// Takes a name from the table or a bare number, so a request without a name can be targeted too.
// On failure request is left unchanged.
bool ParseIoctlRequest(const nlohmann::json& value, unsigned long& request) {
  if (value.is_string()) {
    const std::string name = value.get<std::string>();
    for (const auto& row : kIoctlNames) {
      if (name == row.name) {
        request = row.request;
        return true;
      }
    }
  }
  std::uint64_t number = 0;
  // Linux ioctl request codes are 32 bits wide, which is also why FaultToJson writes them with
  // eight hex digits.
  if (!Json::ToUnsigned(value, number) || number > 0xFFFFFFFFull) return false;
  request = static_cast<unsigned long>(number);
  return true;
}

namespace {

// The signals a "signal" fault may send, by name.
struct SignalRow {
  const char* name;
  int number;
};
// SIGKILL ends the run where it stands, with no clean-up of its own.
const SignalRow kSignals[] = {{"SIGHUP", SIGHUP}, {"SIGINT", SIGINT}, {"SIGTERM", SIGTERM}, {"SIGKILL", SIGKILL}};

// Accepts names only. A signal number is refused, so a parsed fault can carry only a signal from
// the table.
bool ParseSignal(const nlohmann::json& value, int& number) {
  if (!value.is_string()) return false;
  for (const SignalRow& row : kSignals)
    if (value.get<std::string>() == row.name) {
      number = row.number;
      return true;
    }
  return false;
}

// The fallback keeps the result from being null for a number outside the table, which ParseSignal
// never produces.
const char* SignalName(int number) {
  for (const SignalRow& row : kSignals)
    if (row.number == number) return row.name;
  return "SIGINT";
}

}  // namespace

// Starts from a default Fault, so nothing of the caller's earlier value remains. When it answers
// false, error holds the reason and fault may be half filled, so it must not be used.
bool FaultFromJson(const nlohmann::json& json, Fault& fault, std::string& error) {
  fault = Fault{};
  if (!json.is_object()) {
    error = "a fault is not an object: " + json.dump();
    return false;
  }
  // A misspelled key would be dropped without a word and change what the
  // fault does (a "count" lost makes it fire for ever).
  static constexpr std::string_view kKeys[] = {
      "node",  "open",           "ioctl",       "errno",       "opcode",      "scsiOpcode", "device", "commandStatus",
      "after", "checkCondition", "unitAttention", "taskSetFull", "signal", "function",   "drive",  "count"};
  for (auto it = json.begin(); it != json.end(); ++it) {
    if (std::find(std::begin(kKeys), std::end(kKeys), it.key()) != std::end(kKeys)) continue;
    error = "a fault takes no key \"" + it.key() + "\"";
    return false;
  }
  // One trigger, and one outcome of a command: a second one would be passed
  // over without a word, and the fault do something else than it says.
  if (!AtMostOneOf(json, {"open", "ioctl", "opcode", "scsiOpcode"}, "a fault", error) ||
      !AtMostOneOf(json, {"commandStatus", "checkCondition", "unitAttention", "taskSetFull", "signal"},
                   "a command fault", error))
    return false;
  // A key that one kind of fault takes only.
  static constexpr struct {
    std::string_view key;
    std::string_view trigger;  // the key the fault needs; "command": "opcode" or "scsiOpcode"
    const char* kind;
  } kBelonging[] = {{"errno", "ioctl", "an ioctl fault"},
                    {"device", "scsiOpcode", "a SCSI fault"},
                    {"function", "opcode", "a controller command fault"},
                    {"drive", "opcode", "a controller command fault"},
                    {"after", "command", "a command fault"},
                    {"commandStatus", "command", "a command fault"},
                    {"checkCondition", "command", "a command fault"},
                    {"unitAttention", "command", "a command fault"},
                    {"taskSetFull", "command", "a command fault"},
                    {"signal", "command", "a command fault"}};
  // True for both kinds of command, since several keys below belong to either of them.
  const bool command = json.contains("opcode") || json.contains("scsiOpcode");
  for (const auto& row : kBelonging) {
    if (!json.contains(row.key)) continue;
    // The word "command" in the table is no JSON key, so it is tested before the lookup. An
    // "after" beside "open" is refused here, and so is a "device" beside "opcode", which needs
    // "scsiOpcode".
    if (row.trigger == "command" ? command : json.contains(row.trigger)) continue;
    error = "\"" + std::string(row.key) + "\" belongs to " + row.kind;
    return false;
  }
  if (!Json::ReadText(json, "node", fault.node, error)) return false;
  if (json.contains("open")) {
    // The value of "open" is itself the errno to return, which is why "errno" belongs to ioctl
    // faults only.
    fault.trigger = Fault::Trigger::kOpen;
    fault.outcome = Fault::Outcome::kErrno;
    if (!ParseErrno(json["open"], fault.errnoValue)) {
      error = "\"open\" is not an errno: " + json["open"].dump();
      return false;
    }
  } else if (json.contains("ioctl")) {
    fault.trigger = Fault::Trigger::kIoctl;
    fault.outcome = Fault::Outcome::kErrno;
    if (!ParseIoctlRequest(json["ioctl"], fault.ioctlRequest)) {
      error = "\"ioctl\" is not an ioctl request: " + json["ioctl"].dump();
      return false;
    }
    // The request says only where the fault strikes, so the error to return has to be given
    // separately and has no default.
    if (!json.contains("errno") || !ParseErrno(json["errno"], fault.errnoValue)) {
      error = "an ioctl fault needs \"errno\"";
      return false;
    }
  } else if (json.contains("opcode") || json.contains("scsiOpcode")) {
    // At most one of the two keys is present, as checked above, so this alone tells the two kinds
    // apart.
    const bool scsi = json.contains("scsiOpcode");
    fault.trigger = scsi ? Fault::Trigger::kScsiCommand : Fault::Trigger::kCommand;
    if (!ReadOpcode(json, scsi ? "scsiOpcode" : "opcode", fault, error)) return false;
    if (!Json::ReadText(json, "device", fault.device, error)) return false;
    if (json.contains("commandStatus")) {
      fault.outcome = Fault::Outcome::kCommandStatus;
      if (!Json::Read(json, "commandStatus", fault.commandStatus, error)) return false;
    } else if (json.contains("checkCondition")) {
      fault.outcome = Fault::Outcome::kCheckCondition;
      if (!ReadSense(json["checkCondition"], fault, error)) return false;
    } else if (json.contains("unitAttention")) {
      fault.outcome = Fault::Outcome::kUnitAttention;
      std::uint64_t count = 0;
      if (!Json::ToUnsigned(json["unitAttention"], count) || count > 1000000) {
        error = "\"unitAttention\" wants the number of sends";
        return false;
      }
      // The number of sends is kept in remaining, so Fire ends the fault without a counter of its
      // own: 2 makes it fire twice, and 0 not at all. A "count" in the same fault is read later
      // and replaces it.
      fault.remaining = static_cast<long>(count);
    } else if (json.contains("taskSetFull")) {
      fault.outcome = Fault::Outcome::kTaskSetFull;
      std::uint64_t count = 0;
      if (!Json::ToUnsigned(json["taskSetFull"], count) || count > 1000000) {
        error = "\"taskSetFull\" wants the number of sends";
        return false;
      }
      // Shares the remaining counter in the same way as "unitAttention".
      fault.remaining = static_cast<long>(count);
    } else if (json.contains("signal")) {
      fault.outcome = Fault::Outcome::kSignal;
      if (!ParseSignal(json["signal"], fault.signalNumber)) {
        error = "\"signal\" wants \"SIGHUP\", \"SIGINT\", \"SIGTERM\" or \"SIGKILL\"";
        return false;
      }
    } else {
      error = "a command fault needs \"commandStatus\", \"checkCondition\", \"unitAttention\", \"taskSetFull\" or \"signal\"";
      return false;
    }
  } else {
    error = "a fault needs \"open\", \"ioctl\", \"opcode\" or \"scsiOpcode\": " + json.dump();
    return false;
  }
  if (json.contains("after")) {
    std::uint64_t after = 0;
    if (!Json::ToUnsigned(json["after"], after) || after > 1000000) {
      error = "\"after\" wants the number of sends that pass first";
      return false;
    }
    fault.after = static_cast<long>(after);
  }
  // Both keys were refused above for anything but "opcode", so for other faults these calls find
  // nothing and change nothing.
  if (!ReadCommandField(json, "function", "the upper 16 bits of the command value", fault.function, error) ||
      !ReadCommandField(json, "drive", "the CDB's drive number", fault.drive, error))
    return false;
  // Read last, so it has the final word over a number of sends taken from the outcome. Without it,
  // remaining keeps the value it has by now.
  if (json.contains("count")) {
    std::uint64_t count = 0;
    if (!Json::ToUnsigned(json["count"], count) || count > 1000000) {
      error = "\"count\" wants a number of firings";
      return false;
    }
    fault.remaining = static_cast<long>(count);
  }
  return true;
}

// Writes the keys that FaultFromJson reads, with the counters as Fire left them: a fault given
// with "count" 3 that fired once is written with 2.
nlohmann::json FaultToJson(const Fault& fault) {
  nlohmann::json json = nlohmann::json::object();
  if (!fault.node.empty()) json["node"] = fault.node;
  switch (fault.trigger) {
    case Fault::Trigger::kOpen:
      json["open"] = ErrnoName(fault.errnoValue);
      break;
    case Fault::Trigger::kIoctl: {
      const char* name = IoctlName(fault.ioctlRequest);
      json["ioctl"] = name != nullptr ? nlohmann::json(name) : nlohmann::json(Json::Hex(fault.ioctlRequest, 8));
      json["errno"] = ErrnoName(fault.errnoValue);
      break;
    }
    case Fault::Trigger::kCommand:
    case Fault::Trigger::kScsiCommand: {
      const char* key = fault.trigger == Fault::Trigger::kCommand ? "opcode" : "scsiOpcode";
      // The reverse of ReadOpcode: a negative opcode goes out as "any", all others as two hex
      // digits.
      json[key] = fault.opcode < 0 ? nlohmann::json("any") : nlohmann::json(Json::Hex(fault.opcode, 2));
      if (!fault.device.empty()) json["device"] = fault.device;
      if (fault.function >= 0) json["function"] = fault.function;
      if (fault.drive >= 0) json["drive"] = fault.drive;
      switch (fault.outcome) {
        case Fault::Outcome::kCommandStatus:
          json["commandStatus"] = fault.commandStatus;
          break;
        case Fault::Outcome::kCheckCondition:
          json["checkCondition"] = {{"senseKey", Json::Hex(fault.senseKey, 2)},
                                    {"asc", Json::Hex(fault.asc, 2)},
                                    {"ascq", Json::Hex(fault.ascq, 2)}};
          break;
        case Fault::Outcome::kUnitAttention:
          json["unitAttention"] = fault.remaining < 0 ? 0 : fault.remaining;
          if (fault.after > 0) json["after"] = fault.after;
          // Returns early because the outcome's own value already carries the remaining sends, and
          // the code after the switch would add them again as "count". That is why "after" has to
          // be written here as well.
          return json;
        case Fault::Outcome::kTaskSetFull:
          json["taskSetFull"] = fault.remaining < 0 ? 0 : fault.remaining;
          if (fault.after > 0) json["after"] = fault.after;
          return json;
        case Fault::Outcome::kSignal:
          json["signal"] = SignalName(fault.signalNumber);
          break;
        // Parsing sets this outcome only for open and ioctl faults, so a command read from JSON
        // never gets here and there is nothing to write.
        case Fault::Outcome::kErrno:
          break;
      }
      break;
    }
  }
  // A negative remaining means no limit and is expressed by leaving the key out. A zero is
  // written, so a fault that is used up stays so when it is read back.
  if (fault.remaining >= 0) json["count"] = fault.remaining;
  if (fault.after > 0) json["after"] = fault.after;
  return json;
}

}  // namespace Sim
