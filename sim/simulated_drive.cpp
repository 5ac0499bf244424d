/*
 * Answers the SCSI commands of one simulated SAS or SATA disk, enclosure processor or tape drive
 * from a model held in memory. The model is filled from a JSON description or a DriveIdentity;
 * Execute then passes a CDB to ExecuteCommand, which picks a handler by opcode and device type.
 * Handlers put data, a byte count or sense into the ScsiExchange, and a request they cannot serve
 * ends in a check condition. Written blocks sit in a sparse map shared by ReadWrite and
 * StoreBlocks. The answer count, the written blocks and a firmware download carry over between
 * commands, so the order of commands matters.
 */
#include "sim/simulated_drive.h"

#include <algorithm>
#include <cstring>

#include "sim/hex_text.h"
#include "sim/json_values.h"
#include "sim/le_bytes.h"
#include "sim/scsi_replies.h"

namespace Sim {

namespace {

constexpr std::uint8_t kTestUnitReady = 0x00;
constexpr std::uint8_t kRequestSense = 0x03;
constexpr std::uint8_t kInquiry = 0x12;
constexpr std::uint8_t kReceiveDiagnostic = 0x1C;
constexpr std::uint8_t kReadCapacity10 = 0x25;
constexpr std::uint8_t kRead10 = 0x28;
constexpr std::uint8_t kWrite10 = 0x2A;
constexpr std::uint8_t kReadBuffer = 0x3C;
constexpr std::uint8_t kWriteBuffer = 0x3B;
constexpr std::uint8_t kLogSense = 0x4D;
constexpr std::uint8_t kModeSense10 = 0x5A;
constexpr std::uint8_t kAtaPassThrough16 = 0x85;
constexpr std::uint8_t kRead16 = 0x88;
constexpr std::uint8_t kWrite16 = 0x8A;
constexpr std::uint8_t kServiceActionIn16 = 0x9E;
constexpr std::uint8_t kMaintenanceIn = 0xA3;
constexpr std::uint8_t kSanitize = 0x48;
constexpr std::uint8_t kAscLbaOutOfRange = 0x21;
constexpr std::uint8_t kSenseKeyRecovered = 0x01;
// The DBD bit of MODE SENSE CDB byte 1; when set, ModeSense leaves the block descriptor out.
constexpr std::uint8_t kDisableBlockDescriptors = 0x08;

// A character that is not a hex digit counts as 0 instead of failing, so callers that must reject
// bad text check it before they convert.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

}  // namespace

// Takes two digits per byte, first byte first, and checks nothing. Missing bytes stay 0 and an odd
// last digit is dropped: "50A" gives 0x50 followed by seven zero bytes.
std::array<std::uint8_t, 8> ParseSasAddress(const std::string& text) {
  std::array<std::uint8_t, 8> address{};
  for (std::size_t i = 0; i < 8 && 2 * i + 1 < text.size(); ++i)
    address[i] = static_cast<std::uint8_t>(HexValue(text[2 * i]) * 16 + HexValue(text[2 * i + 1]));
  return address;
}

// Returns false with error set for a bad value. An absent key is a success that leaves out as it
// was, so a default the caller put there stands.
bool ReadSasAddress(const nlohmann::json& object, const char* key, std::array<std::uint8_t, 8>& out,
                    std::string& error) {
  std::string text;
  if (!Json::ReadText(object, key, text, error)) return false;
  if (!object.contains(key)) return true;
  // Both length and characters are tested here because ParseSasAddress would quietly turn a short
  // or misspelt text into zero bytes.
  const bool hex = text.size() == 16 && text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
  if (!hex) {
    error = std::string("\"") + key + "\" is not a SAS address of 16 hex digits: \"" + text.substr(0, 40) + "\"";
    return false;
  }
  out = ParseSasAddress(text);
  return true;
}

// A failure shows only in error: the constructor returns at the first bad value and leaves the
// later members at their defaults, so the caller must look at error before it uses the drive.
SimulatedDrive::SimulatedDrive(const nlohmann::json& d, std::string& error) {
  std::string type = "sas";
  if (!Json::ReadText(d, "type", type, error)) return;
  if (type == "sata") m_type = Type::kSata;
  if (type == "ses") m_type = Type::kEnclosure;
  if (type == "tape") m_type = Type::kTape;
  // Set before "product" is read, so that a product in the description replaces this enclosure
  // default.
  if (m_type == Type::kEnclosure) m_product = "CX-ENC-12";
  const nlohmann::json* enclosure = nullptr;
  if (!ReadSasAddress(d, "sasAddress", m_sasAddress, error) || !Json::ReadText(d, "vendor", m_vendor, error) ||
      !Json::ReadText(d, "product", m_product, error) || !Json::ReadText(d, "revision", m_revision, error) ||
      !Json::ReadText(d, "serialNumber", m_serialNumber, error) || !Json::Read(d, "sizeBlocks", m_blocks, error) ||
      !Json::Read(d, "blockSize", m_blockSize, error) || !Json::ReadObject(d, "enclosure", enclosure, error))
    return;
  // A block size of 0 must not survive, since StoreBlocks advances by m_blockSize and would never
  // reach the end of its bytes.
  if (m_blockSize == 0) m_blockSize = 512;
  if (!Json::Read(d, "rotationRate", m_rotationRate, error)) return;
  // Limits how many commands the device answers before it goes silent. With 2, ExecuteCommand
  // serves two commands and refuses the third as not responding; with 0 it refuses from the first.
  if (d.contains("answerCount")) {
    std::uint32_t answers = 0;
    if (!Json::Read(d, "answerCount", answers, error)) return;
    m_answersLeft = answers;
  }
  if (enclosure != nullptr && !EnclosureModel::Read(*enclosure, m_enclosure, error)) return;
  // Only an enclosure processor keeps its flash details. ExecuteCommand takes a non-null m_flash
  // as the sign that firmware downloads are supported, so even an empty object switches WRITE
  // BUFFER on.
  if (m_type == Type::kEnclosure && d.contains("flash")) {
    if (!d["flash"].is_object()) {
      error = "\"flash\" is not an object: " + Json::Describe(d["flash"]);
      return;
    }
    m_flash = d["flash"];
  }
  if (!ReadDriveLogs(d, m_logs, error)) return;
  if (!ReadModePages(d, m_modePages, error)) return;
  // The result needs no test, as nothing follows; a failure is already in error.
  ReadDriveSanitize(d, m_sanitize, error);
}

// Builds a SAS or SATA disk only. Texts the identity lacks keep the member defaults, and the log,
// mode page and sanitize settings come from the extras by the same readers the JSON constructor
// uses.
SimulatedDrive::SimulatedDrive(const DriveIdentity& identity) {
  m_type = identity.sata ? Type::kSata : Type::kSas;
  m_sasAddress = identity.sasAddress;
  if (identity.vendor) m_vendor = *identity.vendor;
  if (identity.product) m_product = *identity.product;
  if (identity.revision) m_revision = *identity.revision;
  if (identity.serialNumber) m_serialNumber = *identity.serialNumber;
  m_blocks = identity.sizeBlocks;
  // The same replacement of 0 as in the JSON constructor, for the same reason.
  m_blockSize = identity.blockSize == 0 ? 512 : identity.blockSize;
  std::string error;  // the extras were checked when the topology was loaded
  if (!ReadDriveLogs(identity.extras, m_logs, error)) return;
  if (!ReadModePages(identity.extras, m_modePages, error)) return;
  ReadDriveSanitize(identity.extras, m_sanitize, error);
}

// Writes the identity back under the keys the JSON constructor reads. It starts from a copy of the
// extras and sets the identity's values afterwards, so these win over an extra of the same name;
// an absent optional text adds no key.
nlohmann::json DriveIdentity::Description() const {
  nlohmann::json d = extras;
  d["type"] = sata ? "sata" : "sas";
  d["sasAddress"] = HexText(sasAddress);
  if (vendor) d["vendor"] = *vendor;
  if (product) d["product"] = *product;
  if (revision) d["revision"] = *revision;
  if (serialNumber) d["serialNumber"] = *serialNumber;
  d["sizeBlocks"] = sizeBlocks;
  d["blockSize"] = blockSize;
  return d;
}

// Appends one byte vector per text in "modePages". It stops at the first bad text, and pages read
// before that one stay in the list.
bool ReadModePages(const nlohmann::json& description, std::vector<std::vector<std::uint8_t>>& pages,
                   std::string& error) {
  std::vector<std::string> texts;
  if (!Json::ReadTexts(description, "modePages", texts, error)) return false;
  for (const std::string& text : texts) {
    std::vector<std::uint8_t> bytes;
    bool valid = text.size() % 2 == 0 && text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
    for (std::size_t i = 0; valid && i < text.size(); i += 2)
      bytes.push_back(static_cast<std::uint8_t>(HexValue(text[i]) * 16 + HexValue(text[i + 1])));
    // Byte 1 of a page counts the bytes after it, so a whole page is that number plus 2:
    // "0802AABB" holds 4 bytes and passes, "0802AA" holds 3 and fails. The size test comes first
    // because an empty or one-byte text has no byte 1.
    valid = valid && bytes.size() >= 2 && bytes.size() == std::size_t{bytes[1]} + 2;
    if (!valid) {
      error = "\"modePages\" holds a text that is not one whole page in hexadecimal: \"" + text.substr(0, 40) + "\"";
      return false;
    }
    pages.push_back(bytes);
  }
  return true;
}

// Lends content to ReadWrite for the length of this one command. The pointer is cleared here, not
// in ExecuteCommand, because that method returns from many places and a pointer left behind would
// outlive the caller's object.
void SimulatedDrive::Execute(ScsiExchange& exchange, const DeferredContent& content) {
  m_content = content ? &content : nullptr;
  ExecuteCommand(exchange);
  m_content = nullptr;
}

// The checks before the switch run in a fixed order: an empty CDB is refused without using up an
// answer, while a command refused for a sanitize, or for an unknown opcode, does use one.
void SimulatedDrive::ExecuteCommand(ScsiExchange& exchange) {
  const std::vector<std::uint8_t>& cdb = exchange.cdb;
  if (cdb.empty()) {
    exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidOpcode, 0);
    return;
  }
  if (m_answersLeft == 0) {
    exchange.CheckCondition(kSenseKeyNotReady, kAscLogicalUnitNotResponding, 0);
    return;
  }
  if (m_answersLeft > 0) --m_answersLeft;
  if (m_sanitize.present && RefuseSanitizeCommand(m_sanitize, exchange)) return;
  const bool disk = m_type == Type::kSas || m_type == Type::kSata;
  switch (cdb[0]) {
    case kTestUnitReady:
      // Success needs no data and no status here; the exchange stays as the caller prepared it.
      return;
    case kRequestSense:
      if (disk && m_sanitize.present) return AnswerSanitizeRequestSense(m_sanitize, exchange);
      // No sense is kept between commands, so the reply reports no error. Byte 4 is the allocation
      // length, taken as 0 when the CDB is too short to hold it.
      exchange.Reply(FixedSense(0, 0, 0), cdb.size() > 4 ? cdb[4] : 0);
      return;
    case kMaintenanceIn:
      if (m_type == Type::kSas && m_sanitize.present) return AnswerSupportedOperationCodes(m_sanitize, exchange);
      break;
    case kSanitize:
      if (m_type == Type::kSas && m_sanitize.present) return AnswerScsiSanitize(m_sanitize, exchange);
      break;
    case kInquiry:
      // An enclosure processor that takes firmware says in its Extended
      // INQUIRY Data page when it activates it, as its flash details give.
      if (m_type == Type::kEnclosure && !m_flash.is_null() && cdb.size() >= 3 && (cdb[1] & 1) != 0 && cdb[2] == 0x86)
        return WriteBuffer(exchange);
      Inquiry(exchange);
      return;
    case kReadCapacity10:
      if (disk) return ReadCapacity(exchange, false);
      break;
    case kServiceActionIn16:
      // The low five bits of byte 1 are the service action; 0x10 is READ CAPACITY (16), the one
      // action answered here.
      if (disk && cdb.size() >= 16 && (cdb[1] & 0x1F) == 0x10) return ReadCapacity(exchange, true);
      break;
    case kRead10:
    case kWrite10:
      // The size test protects the reads of bytes 2 to 5 (first block) and 7 to 8 (block count).
      // The CDB 28 00 00 00 10 00 00 00 08 00 reads 8 blocks from block 0x1000.
      if (disk && cdb.size() >= 10)
        return ReadWrite(exchange, Bytes::GetBig(cdb.data(), 2, 4),
                         static_cast<std::uint32_t>(Bytes::GetBig(cdb.data(), 7, 2)), cdb[0] == kWrite10);
      break;
    case kRead16:
    case kWrite16:
      if (disk && cdb.size() >= 16)
        return ReadWrite(exchange, Bytes::GetBig(cdb.data(), 2, 8),
                         static_cast<std::uint32_t>(Bytes::GetBig(cdb.data(), 10, 4)), cdb[0] == kWrite16);
      break;
    case kModeSense10:
      if (disk) return ModeSense(exchange);
      break;
    case kLogSense:
      if (disk) return LogSense(exchange);
      break;
    case kReceiveDiagnostic:
      if (m_type == Type::kEnclosure) return ReceiveDiagnostic(exchange);
      break;
    case kReadBuffer:
      if (m_type == Type::kEnclosure) return ReadBuffer(exchange);
      break;
    case kAtaPassThrough16:
      if (m_type == Type::kSata) return AtaPassThrough(exchange);
      break;
    case kWriteBuffer:
      if (m_type == Type::kEnclosure && !m_flash.is_null()) return WriteBuffer(exchange);
      break;
    default:
      break;
  }
  // Reached by every break above: an opcode the device type does not support, or one whose CDB is
  // too short, gets the same answer as an unknown opcode.
  exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidOpcode, 0);
}

// Serves the standard data, or one vital product data page when the EVPD bit is set. The
// allocation length only goes to Reply; the length fields inside the pages give the full size.
void SimulatedDrive::Inquiry(ScsiExchange& exchange) {
  const std::vector<std::uint8_t>& cdb = exchange.cdb;
  if (cdb.size() < 6) return exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidFieldInCdb, 0);
  const std::size_t allocation = Bytes::GetBig16(cdb.data(), 3);
  const bool evpd = (cdb[1] & 1) != 0;
  const std::uint8_t type = m_type == Type::kEnclosure ? 0x0D : (m_type == Type::kTape ? 0x01 : 0x00);
  std::vector<std::uint8_t> reply;
  if (!evpd) {
    // A page code has no meaning without the EVPD bit, so it is refused instead of ignored.
    if (cdb[2] != 0) return exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidFieldInCdb, 0);
    return exchange.Reply(StandardInquiryData(type, m_vendor, m_product, m_revision), allocation);
  }
  switch (cdb[2]) {
    case 0x00:
      // The supported pages. The conditions on the optional ones must match those in the cases
      // below, or the drive would list a page it then refuses. Byte 3 is corrected once the list
      // is complete: a SATA drive with a rotation rate has 9 bytes and a length of 5.
      reply = {type, 0x00, 0x00, 0x03, 0x00, 0x80, 0x83};
      if (m_type == Type::kSata) reply.push_back(0x89);
      if (m_rotationRate != 0) reply.push_back(0xB1);
      if (m_type == Type::kSas && m_sanitize.informationPage) reply.push_back(kSanitizeInformationPage);
      reply[3] = static_cast<std::uint8_t>(reply.size() - 4);
      break;
    case 0x89:
      // ATA information: the page header only; what it carries is not read.
      if (m_type != Type::kSata) return exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidFieldInCdb, 0);
      // Sized first and filled in place: g++ 12 misjudges a resize after a
      // list assignment.
      reply.assign(4 + 0x238, 0);
      reply[0] = type;
      reply[1] = 0x89;
      // Bytes 2 and 3 hold 0x0238, the 568 bytes that follow the 4-byte header.
      reply[2] = 0x02;
      reply[3] = 0x38;
      break;
    case 0xB1:
      if (m_rotationRate == 0) return exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidFieldInCdb, 0);
      reply.assign(64, 0);
      reply[0] = type;
      reply[1] = 0xB1;
      reply[3] = 0x3C;
      // The rotation rate, high byte first: 7200 is 0x1C20 and is stored as 0x1C, 0x20.
      // RigidDiskGeometry stores it the same way.
      reply[4] = static_cast<std::uint8_t>(m_rotationRate >> 8);
      reply[5] = static_cast<std::uint8_t>(m_rotationRate);
      break;
    case kSanitizeInformationPage:
      if (m_type != Type::kSas || !m_sanitize.informationPage)
        return exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidFieldInCdb, 0);
      reply = SanitizeInformationPage(m_sanitize, type);
      break;
    case 0x80:
      reply = {type, 0x80, 0x00, static_cast<std::uint8_t>(m_serialNumber.size())};
      AppendBytes(reply, m_serialNumber.data(), m_serialNumber.size());
      break;
    case 0x83: {
      // The SAS address as an NAA 6 designator of 16 bytes, a vendor id
      // and the target port's NAA 5 designator.
      reply = {type, 0x83, 0x00, 0x00};
      std::vector<std::uint8_t> naa6 = {0x01, 0x03, 0x00, 0x10, 0x60};
      naa6.insert(naa6.end(), m_sasAddress.begin(), m_sasAddress.end());
      // Four header bytes and the 16 that header byte 3 announces: 0x60, the eight address bytes
      // and seven zeros.
      naa6.resize(4 + 16, 0x00);
      const std::vector<std::uint8_t> vendor = {0x01, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x01};
      std::vector<std::uint8_t> port = {0x61, 0x93, 0x00, 0x08};
      port.insert(port.end(), m_sasAddress.begin(), m_sasAddress.end());
      AppendBytes(reply, naa6.data(), naa6.size());
      AppendBytes(reply, vendor.data(), vendor.size());
      AppendBytes(reply, port.data(), port.size());
      // The designators take 20, 8 and 12 bytes; with the header that makes 44, so the length is
      // 40.
      reply[3] = static_cast<std::uint8_t>(reply.size() - 4);
      break;
    }
    default:
      return exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidFieldInCdb, 0);
  }
  exchange.Reply(reply, allocation);
}

void SimulatedDrive::ReadCapacity(ScsiExchange& exchange, bool sixteen) {
  ReplyReadCapacity(exchange, m_blocks, m_blockSize, sixteen);
}

// Copies blocks between exchange.data and the sparse map m_written, one map entry per block. The
// checks come before any copying, so a refused command changes neither the map nor the buffer.
void SimulatedDrive::ReadWrite(ScsiExchange& exchange, std::uint64_t lba, std::uint32_t blocks, bool write) {
  // Written as a subtraction so that a huge lba cannot overflow a sum; the first test keeps
  // m_blocks - lba from wrapping. With 1000 blocks, 2 blocks from 998 pass and 3 fail.
  if (lba > m_blocks || blocks > m_blocks - lba)
    return exchange.CheckCondition(kSenseKeyIllegalRequest, kAscLbaOutOfRange, 0);
  const std::size_t bytes = static_cast<std::size_t>(blocks) * m_blockSize;
  // The transfer must fit the caller's buffer and the data direction must match the command, which
  // is required even for a count of 0.
  if (bytes > exchange.dataLength || (write ? !exchange.DataOut() : !exchange.DataIn()))
    return exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidFieldInCdb, 0);
  // Tests whether two half-open ranges overlap. With 8 deferred blocks from 100, a read of block
  // 107 touches them and a read of block 108 does not.
  const bool touchesDeferred = m_deferredCount != 0 && blocks != 0 && lba < m_deferredLba + m_deferredCount &&
                               m_deferredLba < lba + blocks;
  if (touchesDeferred && m_content != nullptr) {
    // The deferred content is stored before the command's own copy, for writes as well as reads.
    // Stored later, it would overwrite new data; skipped, the deferred blocks outside the write
    // would be lost. Clearing the count makes this happen once per deferral. Without content the
    // range stays pending.
    m_deferredCount = 0;
    StoreBlocks(m_deferredLba, (*m_content)());
  }
  for (std::uint32_t i = 0; i < blocks; ++i) {
    std::uint8_t* at = exchange.data + static_cast<std::size_t>(i) * m_blockSize;
    if (write) {
      m_written[lba + i].assign(at, at + m_blockSize);
    } else {
      // Uses find, since operator[] would add an empty entry for a block that is only read. A
      // block never written reads as zeros.
      const auto found = m_written.find(lba + i);
      if (found == m_written.end())
        std::memset(at, 0, m_blockSize);
      else
        std::memcpy(at, found->second.data(), m_blockSize);
    }
  }
  exchange.transferred = bytes;
}

// Cuts bytes into blocks from lba on and pads the last with zeros: with 512-byte blocks, 1000
// bytes fill one block and 488 bytes of the next. It does not check the range against m_blocks;
// that is left to whoever sets it.
void SimulatedDrive::StoreBlocks(std::uint64_t lba, const std::vector<std::uint8_t>& bytes) {
  for (std::size_t at = 0; at < bytes.size(); at += m_blockSize, ++lba) {
    const std::size_t n = std::min<std::size_t>(m_blockSize, bytes.size() - at);
    const auto begin = bytes.begin() + static_cast<std::ptrdiff_t>(at);
    const bool zeros =
        std::all_of(begin, begin + static_cast<std::ptrdiff_t>(n), [](std::uint8_t b) { return b == 0; });
    // An absent block already reads as zeros, so storing one would only use memory. A zero block
    // over an existing entry must still be stored, or the old data would show.
    if (zeros && m_written.count(lba) == 0) continue;
    std::vector<std::uint8_t>& block = m_written[lba];
    block.assign(m_blockSize, 0);
    std::copy_n(begin, n, block.begin());
  }
}

void SimulatedDrive::ModeSense(ScsiExchange& exchange) {
  const std::vector<std::uint8_t>& cdb = exchange.cdb;
  if (cdb.size() < 10) return exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidFieldInCdb, 0);
  // The mask drops the two page control bits, so current, changeable and default values all get
  // the same answer.
  const std::uint8_t page = cdb[2] & 0x3F;
  if (page == 0x04) return RigidDiskGeometry(exchange);
  std::vector<std::uint8_t> caching(20, 0), control(12, 0);
  // Byte 1 of a page leaves out its first two bytes: 18 for the 20 bytes here, 10 for the 12 of
  // the control page.
  caching[0] = 0x08, caching[1] = 18, caching[2] = 0x04;  // write cache enabled
  control[0] = 0x0A, control[1] = 10;
  std::vector<std::uint8_t> reply(8, 0);
  // Every page, with block descriptors asked for: one short descriptor
  // (blocks and block length), and after the drive's own pages those the
  // topology adds, as given.
  const bool allPages = page == 0x3F;
  if (allPages && (cdb[1] & kDisableBlockDescriptors) == 0) {
    std::uint8_t descriptor[8] = {};
    // The descriptor's count has four bytes, so a larger drive reports 0xFFFFFFFF instead of a
    // wrapped number.
    const std::uint64_t blocks = m_blocks > 0xFFFFFFFFu ? 0xFFFFFFFFu : m_blocks;
    Bytes::PutBig(descriptor, 0, blocks, 4);
    Bytes::PutBig(descriptor, 5, m_blockSize, 3);
    AppendBytes(reply, descriptor, sizeof descriptor);
    reply[7] = sizeof descriptor;
  }
  const std::size_t header = reply.size();
  if (page == 0x08 || allPages) AppendBytes(reply, caching.data(), caching.size());
  if (page == 0x0A || allPages) AppendBytes(reply, control.data(), control.size());
  if (allPages)
    for (const std::vector<std::uint8_t>& added : m_modePages) AppendBytes(reply, added.data(), added.size());
  // Nothing added after the header and descriptor means the page is not known here. Testing this
  // after the fact spares a separate list of supported pages.
  if (reply.size() == header) return exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidFieldInCdb, 0);
  // The mode data length leaves out its own two bytes: the caching page alone makes 8 + 20 = 28
  // bytes and a length of 26.
  Bytes::PutBig(reply.data(), 0, reply.size() - 2, 2);
  exchange.Reply(reply, Bytes::GetBig16(cdb.data(), 7));
}

// Asked for by itself only, so that the every-page answer stays as it was.
void SimulatedDrive::RigidDiskGeometry(ScsiExchange& exchange) {
  // ModeSense has already made sure of the 10 CDB bytes that the read of the allocation length
  // below needs.
  const std::vector<std::uint8_t>& cdb = exchange.cdb;
  std::vector<std::uint8_t> reply(8 + 24, 0);
  reply[8] = 0x04;
  reply[9] = 22;
  // The page starts at reply byte 8, after the mode header, so its bytes 20 and 21 land at 28 and
  // 29.
  reply[8 + 20] = static_cast<std::uint8_t>(m_rotationRate >> 8);
  reply[8 + 21] = static_cast<std::uint8_t>(m_rotationRate);
  Bytes::PutBig(reply.data(), 0, reply.size() - 2, 2);
  exchange.Reply(reply, Bytes::GetBig16(cdb.data(), 7));
}

// Bytes 5 and 6 carry the parameter pointer and bytes 7 and 8 the allocation length. LogSenseData
// returns no value for a request it cannot answer, which becomes an invalid field.
void SimulatedDrive::LogSense(ScsiExchange& exchange) {
  const std::vector<std::uint8_t>& cdb = exchange.cdb;
  if (cdb.size() < 10) return exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidFieldInCdb, 0);
  const std::optional<std::vector<std::uint8_t>> reply =
      LogSenseData(m_logs, cdb[2] & 0x3F, Bytes::GetBig16(cdb.data(), 5));
  if (!reply) return exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidFieldInCdb, 0);
  exchange.Reply(*reply, Bytes::GetBig16(cdb.data(), 7));
}

void SimulatedDrive::ReceiveDiagnostic(ScsiExchange& exchange) {
  const std::vector<std::uint8_t>& cdb = exchange.cdb;
  // Bit 0 of byte 1 says that byte 2 holds a page code; a request without it is refused, as there
  // is no earlier diagnostic result to return.
  if (cdb.size() < 6 || (cdb[1] & 1) == 0)
    return exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidFieldInCdb, 0);
  const std::size_t allocation = Bytes::GetBig16(cdb.data(), 3);
  // Asked before the pages are built, so that an enclosure set up to refuse a page does so even
  // for the two supported below.
  if (m_enclosure.Refuses(cdb[2])) return exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidFieldInCdb, 0);
  if (cdb[2] == 0x01) return exchange.Reply(ConfigurationPage(m_enclosure), allocation);
  if (cdb[2] == 0x07) return exchange.Reply(ElementDescriptorPage(m_enclosure), allocation);
  exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidFieldInCdb, 0);
}

// Byte 2 names the buffer and bytes 6 to 8 give the allocation length. The buffer offset in bytes
// 3 to 5 is not read, so a reply starts at the beginning of the buffer.
void SimulatedDrive::ReadBuffer(ScsiExchange& exchange) {
  const std::vector<std::uint8_t>& cdb = exchange.cdb;
  if (cdb.size() < 10 || cdb[1] != 0x01) return exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidFieldInCdb, 0);
  const std::uint8_t id = cdb[2];
  const SepBuffers& buffers = m_enclosure.buffers;
  const std::size_t allocation = static_cast<std::size_t>(Bytes::GetBig(cdb.data(), 6, 3));
  // Comes first so that a refusal wins over both the version buffer and a stored area with the
  // same id.
  if (buffers.refused.count(id) != 0) return exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidFieldInCdb, 0);
  if (id == 0xD0)
    return exchange.Reply(buffers.revisionForm ? AsicRevisionBuffer(buffers) : SubcomponentVersionBuffer(m_enclosure),
                          allocation);
  const auto area = buffers.areas.find(id);
  if (area == buffers.areas.end()) return exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidFieldInCdb, 0);
  exchange.Reply(area->second, allocation);
}

// Runs the ATA command in CDB byte 14 and returns the result registers as sense. The order of the
// branches matters: those for a drive with sanitize settings must come before the plain READ LOG
// EXT and sanitize status branches, which would otherwise take their commands.
void SimulatedDrive::AtaPassThrough(ScsiExchange& exchange) {
  const std::vector<std::uint8_t>& cdb = exchange.cdb;
  if (cdb.size() < 16) return exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidFieldInCdb, 0);
  const std::uint8_t command = cdb[14];
  std::uint8_t error = 0, status = 0x50;  // drive ready, seek complete
  std::uint8_t countLow = 0, countHigh = 0, lba7_0 = 0, lba15_8 = 0;
  if (command == 0xEC) {
    std::vector<std::uint8_t> identify(512, 0);
    // Strings in ATA order: the two bytes of each word swapped.
    auto putAta = [&](std::size_t at, std::size_t width, const std::string& text) {
      std::string padded = text;
      // Pads with spaces or cuts to the field's width. "AB1" in a field of 4 becomes "AB1 " and is
      // stored as "BA 1".
      padded.resize(width, ' ');
      for (std::size_t i = 0; i + 1 < width; i += 2) {
        identify[at + i] = static_cast<std::uint8_t>(padded[i + 1]);
        identify[at + i + 1] = static_cast<std::uint8_t>(padded[i]);
      }
    };
    // These are byte offsets, twice the ATA word number: 20 is word 10, 46 is word 23 and 54 is
    // word 27.
    putAta(20, 20, m_serialNumber);
    putAta(46, 8, m_revision);
    putAta(54, 40, m_vendor + " " + m_product);
    Bytes::Put32(identify.data(), 200, static_cast<std::uint32_t>(m_blocks));  // words 100-103
    // The world wide name (words 108-111) as ATA words: read back through
    // the byte swap of each word, it runs most significant byte first.
    for (std::size_t i = 0; i + 1 < 8; i += 2) {
      identify[216 + i] = m_sasAddress[i + 1];
      identify[216 + i + 1] = m_sasAddress[i];
    }
    if (m_sanitize.present) PutIdentifySanitizeMethods(m_sanitize, identify);
    exchange.Reply(identify, 512);
  } else if (command == 0x2F && m_sanitize.informationPage && (cdb[8] == 0x00 || cdb[8] == kSanitizeInformationPage)) {
    // The log directory names the sanitize information log; the log is
    // the information page.
    std::vector<std::uint8_t> log;
    if (cdb[8] == kSanitizeInformationPage) {
      log = SanitizeInformationPage(m_sanitize, 0);
    } else {
      // When the drive's logs hold no directory, an empty one of 512 bytes takes its place, so
      // that the sanitize log can still be listed.
      log = AtaLogData(m_logs, 0x00, cdb[10], cdb[6]).value_or(std::vector<std::uint8_t>(512, 0));
      // The directory has one 16-bit page count per log address, at twice that address: log 0x10
      // would be at byte 32. The size test keeps the write inside a shorter directory.
      if (log.size() >= 2u * kSanitizeInformationPage + 2) {
        Bytes::Put16(log.data(), 0, 0x0001);
        Bytes::Put16(log.data(), 2u * kSanitizeInformationPage, 1);
      }
    }
    exchange.Reply(log, exchange.dataLength);
  } else if (command == 0xB4 && cdb[4] != 0x00 && m_sanitize.present) {
    const auto feature = static_cast<std::uint16_t>(cdb[3] << 8 | cdb[4]);
    const auto count = static_cast<std::uint16_t>(cdb[5] << 8 | cdb[6]);
    // The 48-bit address is interleaved in the CDB, with the upper byte of a register before its
    // lower one. Bytes 7 to 12 of 01 02 03 04 05 06 give 0x050301060402.
    const std::uint64_t lba = std::uint64_t{cdb[11]} << 40 | std::uint64_t{cdb[9]} << 32 |
                              std::uint64_t{cdb[7]} << 24 | std::uint64_t{cdb[12]} << 16 |
                              std::uint64_t{cdb[10]} << 8 | cdb[8];
    const AtaSanitizeAnswer answer = AnswerAtaSanitizeStart(m_sanitize, feature, count, lba);
    error = answer.error;
    status = answer.status;
  } else if (command == 0xB4 && cdb[4] == 0x00 && m_sanitize.present) {
    const AtaSanitizeAnswer answer = AnswerAtaSanitizeStatus(m_sanitize, cdb[6]);
    error = answer.error;
    status = answer.status;
    countHigh = answer.countHigh;
    countLow = answer.countLow;
    lba7_0 = answer.lba7_0;
    lba15_8 = answer.lba15_8;
  } else if (command == 0x2F) {
    // READ LOG EXT: the log address in LBA 7:0, the page in LBA 15:8.
    const std::optional<std::vector<std::uint8_t>> log = AtaLogData(m_logs, cdb[8], cdb[10], cdb[6]);
    if (log) {
      exchange.Reply(*log, exchange.dataLength);
    } else {
      error = 0x04;  // aborted
      status = 0x51;
    }
  } else if (command == 0xB4 && cdb[4] == 0x00) {
    countLow = 0x80;  // sanitize completed without error
  } else {
    // Also reached by a sanitize start on a drive without sanitize settings.
    error = 0x04;  // aborted
    status = 0x51;
  }
  // The returned registers as ATA status return descriptor sense data.
  std::vector<std::uint8_t> sense(22, 0);
  sense[0] = 0x72;
  sense[1] = kSenseKeyRecovered;
  sense[3] = 0x1D;  // ATA pass through information available
  sense[7] = 14;
  sense[8] = 0x09;
  sense[9] = 0x0C;
  sense[11] = error;
  sense[12] = countHigh;
  sense[13] = countLow;
  sense[15] = lba7_0;
  sense[17] = lba15_8;
  sense[20] = 0x40;  // device
  sense[21] = status;
  // A check condition is reported for success too, because the registers travel in the sense; the
  // caller tells the outcome from the error and status registers. The fields are set directly, as
  // CheckCondition takes only a key and codes and has no room for registers.
  exchange.scsiStatus = kScsiStatusCheckCondition;
  exchange.commandStatus = kCommandStatusTargetStatus;
  exchange.sense = sense;
}

// Also called for the INQUIRY page that tells when firmware is activated, so it must cope with
// both kinds of CDB.
void SimulatedDrive::WriteBuffer(ScsiExchange& exchange) {
  // The download rules of a controller's enclosure processor, on a stand-in
  // that carries this one's revision and images.
  Enclosure target;
  target.extra["sep"] = {{"revision", m_revision}, {"flash", m_flash}};
  ExecuteSepFlash(target, m_download, exchange);
  m_revision = Json::TextOr(target.extra["sep"], "revision", m_revision);
}

}  // namespace Sim
