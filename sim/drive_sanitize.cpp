/*
 * Plays the sanitize feature of a simulated drive over both SCSI and ATA, on one shared
 * DriveSanitize. ReadDriveSanitize loads it from the drive description and StoreDriveSanitize
 * writes the changing part back. The SCSI and ATA start commands check a request by their own
 * rules, then both go through StartSanitizing, so a sanitize begun one way is visible the other
 * way. Request sense and the ATA status command report the state. Each state change made by a
 * command sets the changed flag; the progress value is reported here but not advanced.
 */
#include "sim/drive_sanitize.h"

#include "sim/json_values.h"
#include "sim/le_bytes.h"

namespace Sim {

namespace {

constexpr std::size_t kPageLength = 60;
constexpr std::uint8_t kPageLengthByte = 0x38;
constexpr std::uint8_t kSanitizeOpcode = 0x48;
constexpr std::uint8_t kExitFailureMode = 0x1F;
constexpr std::uint8_t kReportOneCommandWithServiceAction = 2;
constexpr std::uint8_t kAscInvalidField = 0x24;

// Builds the 60-byte page from its JSON form. Every value is read into a local first, so a bad one
// leaves out untouched.
bool ReadInformationPage(const nlohmann::json& page, std::vector<std::uint8_t>& out, std::string& error) {
  bool overwrite = false, blockErase = false, crypto = false;
  bool unrestrictedOverwrite = false, unrestrictedBlockErase = false, unrestrictedCrypto = false;
  std::uint16_t overwriteTime = 0, blockEraseTime = 0, cryptoTime = 0;
  // 0x38 is 56, the 60 bytes less the 4-byte header. The description may give another value, which
  // changes only this byte and not the real size of the page.
  std::uint8_t lengthByte = kPageLengthByte;
  if (!Json::ReadFlag(page, "overwrite", overwrite, error) || !Json::ReadFlag(page, "blockErase", blockErase, error) ||
      !Json::ReadFlag(page, "cryptoScramble", crypto, error) ||
      !Json::ReadFlag(page, "unrestrictedOverwrite", unrestrictedOverwrite, error) ||
      !Json::ReadFlag(page, "unrestrictedBlockErase", unrestrictedBlockErase, error) ||
      !Json::ReadFlag(page, "unrestrictedCryptoScramble", unrestrictedCrypto, error) ||
      !Json::Read(page, "overwriteTime", overwriteTime, error) ||
      !Json::Read(page, "blockEraseTime", blockEraseTime, error) ||
      !Json::Read(page, "cryptoScrambleTime", cryptoTime, error) || !Json::Read(page, "lengthByte", lengthByte, error))
    return false;
  out.assign(kPageLength, 0);
  out[3] = lengthByte;
  Bytes::PutBig(out.data(), 28, overwriteTime, 2);
  Bytes::PutBig(out.data(), 30, blockEraseTime, 2);
  Bytes::PutBig(out.data(), 32, cryptoTime, 2);
  // One bit per method: overwrite and crypto scramble together give 0x02 | 0x08 = 0x0A.
  out[42] = static_cast<std::uint8_t>((overwrite ? 0x02 : 0) | (blockErase ? 0x04 : 0) | (crypto ? 0x08 : 0));
  out[46] = unrestrictedOverwrite ? 1 : 0;
  out[47] = unrestrictedBlockErase ? 1 : 0;
  out[48] = unrestrictedCrypto ? 1 : 0;
  return true;
}

// The accepted words must stay the same as those SanitizeStateName returns, or a stored state
// could not be loaded again. Unknown text leaves state as it was and is cut to 40 characters in
// the message.
bool ReadState(const std::string& text, DriveSanitize::State& state, std::string& error) {
  if (text == "idle") {
    state = DriveSanitize::State::kIdle;
  } else if (text == "inProgress") {
    state = DriveSanitize::State::kInProgress;
  } else if (text == "completed") {
    state = DriveSanitize::State::kCompleted;
  } else if (text == "failed") {
    state = DriveSanitize::State::kFailed;
  } else {
    error = "\"state\" is not one of idle, inProgress, completed, failed: \"" + text.substr(0, 40) + "\"";
    return false;
  }
  return true;
}

// The service action of a method's SANITIZE form.
bool SupportsServiceAction(const DriveSanitize& sanitize, std::uint8_t serviceAction) {
  switch (serviceAction) {
    case 1:
      return sanitize.overwrite;
    case 2:
      return sanitize.blockErase;
    case 3:
      return sanitize.cryptoScramble;
    default:
      return false;
  }
}

// Appends to out rather than replacing it. A missing list is fine and adds nothing; at a bad entry
// the codes before it have already been added.
bool ReadCodes(const nlohmann::json& object, const char* key, std::vector<std::uint8_t>& out, std::string& error) {
  const nlohmann::json* list = nullptr;
  if (!Json::ReadList(object, key, list, error)) return false;
  if (list == nullptr) return true;
  for (const nlohmann::json& code : *list) {
    std::uint64_t value = 0;
    if (!Json::ToUnsigned(code, value) || value > 0xFF) {
      error = std::string("\"") + key + "\" holds a value that is no code: " + Json::Describe(code);
      return false;
    }
    out.push_back(static_cast<std::uint8_t>(value));
  }
  return true;
}

constexpr std::size_t kOverwriteListLength = 8;
constexpr std::uint16_t kAtaFailureModeBit = 0x0010;
constexpr std::uint64_t kCrypSignature = 0x43727970;  // "Cryp"
constexpr std::uint64_t kBkErSignature = 0x426B4572;  // "BkEr"
constexpr std::uint64_t kOwSignature = 0x4F57;        // "OW"

// A new sanitize replaces whatever the drive was in, a failure included.
void StartSanitizing(DriveSanitize& sanitize) {
  sanitize.state = DriveSanitize::State::kInProgress;
  sanitize.progress = 0;
  // A failure that was restricted no longer counts once a new sanitize runs. Without this reset, a
  // later failure would inherit the restriction and could not be cleared.
  sanitize.restricted = false;
  sanitize.changed = true;
}

bool Contains(const std::vector<std::uint8_t>& codes, std::uint8_t code) {
  for (std::uint8_t c : codes)
    if (c == code) return true;
  return false;
}

}  // namespace

// Returns true once it has answered the exchange with a check condition, so the caller must not
// answer it again. An empty CDB is never refused here.
bool RefuseSanitizeCommand(const DriveSanitize& sanitize, ScsiExchange& exchange) {
  const std::vector<std::uint8_t>& cdb = exchange.cdb;
  if (cdb.empty()) return false;
  bool refuse = Contains(sanitize.refused, cdb[0]);
  // A query about SANITIZE support (opcode A3h with 48h in byte 3) can also be refused for a
  // single service action, held in the low five bits of byte 5. The size test comes first because
  // it guards both reads.
  if (cdb[0] == 0xA3 && cdb.size() >= 6 && cdb[3] == kSanitizeOpcode)
    refuse = refuse || Contains(sanitize.refusedServiceActions, static_cast<std::uint8_t>(cdb[5] & 0x1F));
  if (refuse) exchange.CheckCondition(kSenseKeyAbortedCommand, 0, 0);
  return refuse;
}

// A description without "sanitize" succeeds with present left as it was. On failure out may be
// partly filled.
bool ReadDriveSanitize(const nlohmann::json& description, DriveSanitize& out, std::string& error) {
  const nlohmann::json* sanitize = nullptr;
  if (!Json::ReadObject(description, "sanitize", sanitize, error)) return false;
  if (sanitize == nullptr) return true;
  out.present = true;
  const nlohmann::json* page = nullptr;
  if (!Json::ReadObject(*sanitize, "informationPage", page, error)) return false;
  if (page != nullptr) {
    std::vector<std::uint8_t> bytes;
    if (!ReadInformationPage(*page, bytes, error)) return false;
    out.informationPage = bytes;
  }
  const nlohmann::json* methods = nullptr;
  if (!Json::ReadList(*sanitize, "methods", methods, error)) return false;
  if (methods != nullptr) {
    for (const nlohmann::json& method : *methods) {
      // An entry that is not a string becomes an empty name and ends in the error branch below,
      // where a plain get would throw.
      const std::string name = method.is_string() ? method.get<std::string>() : std::string();
      if (name == "cryptoScramble") {
        out.cryptoScramble = true;
      } else if (name == "blockErase") {
        out.blockErase = true;
      } else if (name == "overwrite") {
        out.overwrite = true;
      } else {
        error = "\"methods\" holds a value that is no sanitize method: " + Json::Describe(method);
        return false;
      }
    }
  }
  // A missing "state" leaves this text in place, so ReadState still runs and the drive starts
  // idle.
  std::string state = "idle";
  return Json::ReadFlag(*sanitize, "unrestricted", out.unrestricted, error) &&
         Json::ReadText(*sanitize, "state", state, error) && ReadState(state, out.state, error) &&
         Json::Read(*sanitize, "progress", out.progress, error) &&
         Json::ReadFlag(*sanitize, "restricted", out.restricted, error) &&
         ReadCodes(*sanitize, "refused", out.refused, error) &&
         ReadCodes(*sanitize, "refusedServiceActions", out.refusedServiceActions, error);
}

// Reports the state as the data of a normal reply, not as a check condition. Idle and completed
// both give the all-zero sense codes, so this answer does not tell them apart.
void AnswerSanitizeRequestSense(const DriveSanitize& sanitize, ScsiExchange& exchange) {
  std::vector<std::uint8_t> sense = FixedSense(0, 0, 0);
  if (sanitize.state == DriveSanitize::State::kInProgress) {
    sense = FixedSense(kSenseKeyNotReady, 0x04, 0x1B);
    sense[15] = 0x80;  // the sense-key-specific progress indication is valid
    // Progress is a fraction of 65536, so 0x8000 means half done. It goes high byte first, to
    // bytes 16 and 17.
    Bytes::PutBig(sense.data(), 16, sanitize.progress, 2);
  } else if (sanitize.state == DriveSanitize::State::kFailed) {
    sense = FixedSense(0x03, 0x31, 0x03);
  }
  const std::vector<std::uint8_t>& cdb = exchange.cdb;
  // Byte 4 of the CDB is the allocation length; a CDB too short to have one asks for 0 bytes.
  exchange.Reply(sense, cdb.size() > 4 ? cdb[4] : 0);
}

void AnswerSupportedOperationCodes(const DriveSanitize& sanitize, ScsiExchange& exchange) {
  const std::vector<std::uint8_t>& cdb = exchange.cdb;
  // Only one form of the query is answered: a single command, SANITIZE, with its service action.
  // The size test must stay first, as the later reads go up to byte 9 of the CDB.
  if (cdb.size() < 12 || (cdb[1] & 0x1F) != 0x0C || (cdb[2] & 0x07) != kReportOneCommandWithServiceAction ||
      cdb[3] != kSanitizeOpcode)
    return exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidField, 0);
  const std::uint8_t serviceAction = static_cast<std::uint8_t>(Bytes::GetBig16(cdb.data(), 4) & 0x1F);
  std::vector<std::uint8_t> reply(4 + 10, 0);
  if (SupportsServiceAction(sanitize, serviceAction)) {
    reply[1] = 0x03;  // supported as the standard describes it
    // The reply is a 4-byte header and then a usage map of the 10 CDB bytes, so reply[4 + i]
    // describes CDB byte i. Set bits mark those the drive takes notice of.
    Bytes::PutBig(reply.data(), 2, 10, 2);
    reply[4] = kSanitizeOpcode;
    // Bit 0x20 is the one AnswerScsiSanitize accepts only when unrestricted is set, so the map
    // must follow that flag: 0xBF with it, 0x9F without.
    reply[5] = static_cast<std::uint8_t>(0x80 | (sanitize.unrestricted ? 0x20 : 0) | 0x1F);
    // These two map CDB bytes 7 and 8, the parameter list length.
    reply[11] = 0xFF;
    reply[12] = 0xFF;
    reply[13] = 0x07;
  } else {
    reply[1] = 0x01;  // not supported
    // Without support there is no usage map, so only the header is sent.
    reply.resize(4);
  }
  exchange.Reply(reply, static_cast<std::size_t>(Bytes::GetBig(cdb.data(), 6, 4)));
}

// Success sends no sense data: the function just changes the state and returns. A refused request
// gets a check condition and leaves the state alone.
void AnswerScsiSanitize(DriveSanitize& sanitize, ScsiExchange& exchange) {
  const std::vector<std::uint8_t>& cdb = exchange.cdb;
  if (cdb.size() < 10) return exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidField, 0);
  const std::uint8_t serviceAction = cdb[1] & 0x1F;
  const bool ause = (cdb[1] & 0x20) != 0;
  if (serviceAction >= 1 && serviceAction <= 3) {
    const std::size_t listLength = Bytes::GetBig16(cdb.data(), 7);
    // Asking for the unrestricted exit is an error on a drive that does not offer it, even when
    // the method itself is supported.
    bool wellFormed = SupportsServiceAction(sanitize, serviceAction) && (!ause || sanitize.unrestricted);
    if (serviceAction == 1) {
      // One pass of a pattern: the 4-byte header, then the pattern its
      // length names.
      const std::uint8_t* list = exchange.data;
      // The length and null tests stand before the reads of list, since && stops at the first
      // failure. A valid list is 01 00 00 04 followed by four pattern bytes: one pass, and a
      // pattern length of 4.
      wellFormed = wellFormed && listLength == kOverwriteListLength && exchange.DataOut() &&
                   exchange.dataLength >= kOverwriteListLength && list != nullptr && (list[0] & 0x1F) != 0 &&
                   Bytes::GetBig16(list, 2) == kOverwriteListLength - 4;
    } else {
      // Block erase and crypto scramble take no parameters, so a non-zero list length is refused.
      wellFormed = wellFormed && listLength == 0;
    }
    if (!wellFormed) return exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidField, 0);
    if (serviceAction == 1) exchange.transferred = kOverwriteListLength;
    StartSanitizing(sanitize);
    return;
  }
  if (serviceAction != kExitFailureMode || ause)
    return exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidField, 0);
  // A restricted failure cannot be left by this command; only a new successful start gets the
  // drive out of it.
  if (sanitize.state == DriveSanitize::State::kFailed && sanitize.restricted)
    return exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidField, 0);
  // In any other state the command succeeds and changes nothing, so changed stays as it was.
  if (sanitize.state == DriveSanitize::State::kFailed) {
    sanitize.state = DriveSanitize::State::kIdle;
    sanitize.changed = true;
  }
}

AtaSanitizeAnswer AnswerAtaSanitizeStart(DriveSanitize& sanitize, std::uint16_t feature, std::uint16_t count,
                                         std::uint64_t lba) {
  AtaSanitizeAnswer answer;
  const bool failureMode = (count & kAtaFailureModeBit) != 0;
  // Asking for the failure mode bit plays the part of the SCSI unrestricted bit and needs the same
  // drive support.
  bool accepted = !failureMode || sanitize.unrestricted;
  switch (feature) {
    case 0x0011:
      // The LBA must carry the method's signature, so a stray command with the right feature but
      // another LBA starts nothing.
      accepted = accepted && sanitize.cryptoScramble && lba == kCrypSignature;
      break;
    case 0x0012:
      accepted = accepted && sanitize.blockErase && lba == kBkErSignature;
      break;
    case 0x0014:
      // The signature above the 32-bit pattern; one pass at least.
      accepted = accepted && sanitize.overwrite && (lba >> 32) == kOwSignature && (count & 0x0F) != 0;
      break;
    default:
      accepted = false;
      break;
  }
  if (!accepted) {
    answer.error = 0x04;  // aborted
    answer.status = 0x51;
    return answer;
  }
  // An accepted command returns the answer with its default fields.
  StartSanitizing(sanitize);
  return answer;
}

const char* SanitizeStateName(DriveSanitize::State state) {
  switch (state) {
    case DriveSanitize::State::kInProgress:
      return "inProgress";
    case DriveSanitize::State::kCompleted:
      return "completed";
    case DriveSanitize::State::kFailed:
      return "failed";
    case DriveSanitize::State::kIdle:
      break;
  }
  return "idle";
}

// Writes only what commands can change. "restricted" is removed when false instead of being stored
// as false; other keys of the object are left alone.
void StoreDriveSanitize(const DriveSanitize& sanitize, nlohmann::json& object) {
  object["state"] = SanitizeStateName(sanitize.state);
  object["progress"] = sanitize.progress;
  if (sanitize.restricted)
    object["restricted"] = true;
  else
    object.erase("restricted");
}

AtaSanitizeAnswer AnswerAtaSanitizeStatus(DriveSanitize& sanitize, std::uint8_t count7_0) {
  AtaSanitizeAnswer answer;
  const bool clear = (count7_0 & 0x01) != 0;
  switch (sanitize.state) {
    case DriveSanitize::State::kInProgress:
      answer.countHigh = 0x40;
      // The progress is split over two LBA bytes, low byte first: 0x1234 gives 0x34 and 0x12.
      answer.lba7_0 = static_cast<std::uint8_t>(sanitize.progress);
      answer.lba15_8 = static_cast<std::uint8_t>(sanitize.progress >> 8);
      break;
    case DriveSanitize::State::kCompleted:
      answer.countHigh = 0x80;
      break;
    case DriveSanitize::State::kFailed:
      // Bit 0 of count asks to clear the failure. If that is allowed, the drive goes idle and this
      // same command already answers without an error; a restricted failure keeps being reported.
      if (clear && !sanitize.restricted) {
        sanitize.state = DriveSanitize::State::kIdle;
        sanitize.changed = true;
        break;
      }
      answer.error = 0x04;  // aborted: the sanitize failed
      answer.status = 0x51;
      answer.lba7_0 = 0x01;
      break;
    case DriveSanitize::State::kIdle:
      break;
  }
  return answer;
}

void PutIdentifySanitizeMethods(const DriveSanitize& sanitize, std::vector<std::uint8_t>& identify) {
  if (identify.size() < 120) return;
  // Byte 119 is the high byte of IDENTIFY word 59, so 0x20, 0x40 and 0x80 are bits 13, 14 and 15
  // of that word. The assignment replaces the whole byte, and a buffer too short to hold it is
  // left unchanged.
  identify[119] = static_cast<std::uint8_t>((sanitize.cryptoScramble ? 0x20 : 0) | (sanitize.overwrite ? 0x40 : 0) |
                                            (sanitize.blockErase ? 0x80 : 0));
}

std::vector<std::uint8_t> SanitizeInformationPage(const DriveSanitize& sanitize, std::uint8_t deviceType) {
  // Works on a copy, so the stored page stays as read. Without a described page the rest is zeros,
  // but the device type and page code are filled in either way.
  std::vector<std::uint8_t> page = sanitize.informationPage.value_or(std::vector<std::uint8_t>(kPageLength, 0));
  page[0] = deviceType;
  page[1] = kSanitizeInformationPage;
  return page;
}

}  // namespace Sim
