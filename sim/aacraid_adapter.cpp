/*
 * Builds a list of devices from a JSON description and answers ioctl requests from it, writing the
 * results into the caller's buffer. Ioctl picks a handler by request code; RawSrb turns an SRB
 * into a ScsiExchange for either the adapter's virtual device or the drive at that address. The
 * virtual device lists the devices behind it, or unwraps an SSP or SMP buffer and carries out the
 * inner request. A device's refusal travels as a status inside the buffer, while a negative errno
 * means that the request itself was not accepted. The constructor fills the device list and the
 * handlers only look things up in it.
 */
#include "sim/aacraid_adapter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "sim/json_values.h"
#include "sim/le_bytes.h"

namespace Sim {

namespace {

using Bytes::Get16;
using Bytes::Get32;
using Bytes::Get64;
using Bytes::Put16;
using Bytes::Put32;

constexpr unsigned long kSendFib = 0x42008ul;
constexpr unsigned long kSendRawSrb = 0x4204Cul;
constexpr unsigned long kRevisionCheck = 0x420ECul;

// Raw SRB request offsets.
constexpr std::size_t kSrbFunction = 0;
constexpr std::size_t kSrbChannel = 4;
constexpr std::size_t kSrbTarget = 8;
constexpr std::size_t kSrbLun = 12;
constexpr std::size_t kSrbFlags = 20;
// The request size also says where the reply starts, since the reply follows the request directly
// in the same buffer.
constexpr std::size_t kSrbRequestSize = 24;
constexpr std::size_t kSrbCdbSize = 32;
constexpr std::size_t kSrbCdb = 36;
constexpr std::size_t kSrbScatterCount = 52;
constexpr std::size_t kSrbEntry = 56;
constexpr std::uint32_t kSrbDataIn = 0x40;
constexpr std::uint32_t kSrbDataOut = 0x80;
// Reply offsets, from the end of the request.
constexpr std::size_t kReplyStatus = 0;
constexpr std::size_t kReplySrbStatus = 4;
constexpr std::size_t kReplyScsiStatus = 8;
constexpr std::size_t kReplyTransferred = 12;
constexpr std::size_t kReplySenseSize = 16;
constexpr std::size_t kReplySense = 20;
// The sense field closes the reply: 20 + 32 = 52 bytes, the amount RawSrb clears.
constexpr std::size_t kReplySenseCapacity = 32;
constexpr std::uint32_t kSrbSuccess = 0x01;
constexpr std::uint32_t kSrbError = 0x04;
constexpr std::uint32_t kSrbSelectionTimeout = 0x0A;

// Wrapped CSMI buffers: a 28-byte header, control code at 16.
constexpr std::size_t kWrappedCode = 16;
constexpr std::uint8_t kReportLogicalLuns = 0xC4;
constexpr std::uint8_t kExtendedFormat = 1;
constexpr std::uint8_t kVolumeAddressing = 0x40;
// Each code is given twice in a request, in CDB byte 5 and in the buffer's header, and Wrapped
// insists that the two agree.
constexpr std::uint8_t kWrappedSsp = 0x18;
constexpr std::uint8_t kWrappedSmp = 0x17;

// The caller runs in this process, so the address in a scatter entry is used as a pointer as it
// stands.
void* AddressOf(std::uint64_t address) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(address)); }

// The optional "uniqueId" of a device behind the virtual device: 32 hex
// digits, the identifier its logical report entry carries.
bool ReadUniqueId(const nlohmann::json& device, std::array<std::uint8_t, 16>& out, std::string& error) {
  std::string text;
  if (!Json::ReadText(device, "uniqueId", text, error)) return false;
  // An absent key is no fault and leaves the identifier as it was, all zero in a new Device. A key
  // that is present but empty goes on and fails the length test.
  if (!device.contains("uniqueId")) return true;
  if (text.size() != 32 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
    error = "\"uniqueId\" is not 32 hex digits: \"" + text.substr(0, 40) + "\"";
    return false;
  }
  // Half the identifier has the length of a SAS address, so that parser serves twice: digits 0 to
  // 15 become bytes 0 to 7, digits 16 to 31 bytes 8 to 15.
  const std::array<std::uint8_t, 8> high = ParseSasAddress(text.substr(0, 16));
  const std::array<std::uint8_t, 8> low = ParseSasAddress(text.substr(16));
  std::copy(high.begin(), high.end(), out.begin());
  std::copy(low.begin(), low.end(), out.begin() + 8);
  return true;
}

}  // namespace

// Stops at the first fault, which leaves an adapter holding just what was read so far, so test
// error before using it. Pass error in empty: after each drive is built, text in it is taken as
// that drive's fault.
AacraidAdapter::AacraidAdapter(const nlohmann::json& d, std::string& error)
    : m_name("0"), m_driverText("1.2.3[100]") {
  const nlohmann::json* devices = nullptr;
  if (!Json::ReadText(d, "name", m_name, error) || !Json::ReadText(d, "boardId", m_boardId, error) ||
      !Json::ReadText(d, "pciId", m_pciId, error) || !Json::ReadText(d, "driverText", m_driverText, error) ||
      !Json::ReadFlag(d, "supplemental", m_supplemental, error) ||
      !Json::ReadNumbers(d, "virtualDevice", m_virtual, 3, error) ||
      !Json::ReadNumbers(d, "revision", m_revision, 4, error) || !Json::ReadList(d, "devices", devices, error))
    return;
  if (devices == nullptr) return;
  for (const auto& n : *devices) {
    if (!n.is_object()) {
      error = "\"devices\" holds a non-object entry: " + Json::Describe(n);
      return;
    }
    auto device = std::make_unique<Device>();
    std::string type;
    if (!Json::Read(n, "channel", device->channel, error) || !Json::Read(n, "target", device->target, error) ||
        !Json::Read(n, "lun", device->lun, error) || !ReadSasAddress(n, "lunAddress", device->lunAddress, error) ||
        !Json::ReadText(n, "type", type, error))
      return;
    // The presence of the key decides, not its value. Such a device is reached through the virtual
    // device alone; RawSrb ignores its channel, target and lun.
    device->behindController = n.contains("lunAddress");
    if (!ReadUniqueId(n, device->uniqueId, error)) return;
    if (type == "expander") {
      // An expander gets no SimulatedDrive, so its drive pointer stays null. Loops that call
      // drive->Execute must skip expanders first.
      device->expander = true;
      if (!ReadSasAddress(n, "sasAddress", device->sasAddress, error) ||
          !Json::Read(n, "phyCount", device->phyCount, error))
        return;
    } else {
      device->drive = std::make_unique<SimulatedDrive>(n, error);
      if (!error.empty()) return;
    }
    // Added once it is completely read, so a faulty entry never gets into the list.
    m_devices.push_back(std::move(device));
  }
}

std::string AacraidAdapter::ProcText() const {
  std::string text = "Adaptec Raid Controller: " + m_driverText + "\n";
  if (!m_boardId.empty()) text += "Board ID: 0x" + m_boardId + "\n";
  if (!m_pciId.empty()) text += "PCI ID: 0x" + m_pciId + "\n";
  text += "Vendor: CORVEX  Model: Corvex A200\n";
  return text;
}

// Returns 0 or a negative errno as its result and does not set errno. The size of the buffer is
// not passed in, so the caller must provide as much space as the chosen handler's offsets reach.
int AacraidAdapter::Ioctl(unsigned long request, std::uint8_t* buffer) {
  if (buffer == nullptr) return -EFAULT;
  switch (request) {
    case kSendFib:
      return Fib(buffer);
    case kRevisionCheck:
      return Revision(buffer);
    case kSendRawSrb:
      return RawSrb(buffer);
    default:
      return -ENOTTY;
  }
}

// The 16-bit command at offset 4 selects the answer, which is written over fields of the same
// buffer. Command 706 gives out the three numbers that RawSrb later compares to recognise the
// virtual device.
int AacraidAdapter::Fib(std::uint8_t* fib) {
  const std::uint16_t command = Get16(fib, 4);
  if (command == 703) {
    fib[114] = m_supplemental ? 0x01 : 0x00;
    return 0;
  }
  if (command == 706) {
    Put16(fib, 232, m_virtual[0]);
    Put16(fib, 234, m_virtual[1]);
    Put16(fib, 236, m_virtual[2]);
    return 0;
  }
  return -EINVAL;
}

int AacraidAdapter::Revision(std::uint8_t* record) {
  // Major goes to the top byte, minor to the next and patch to the lowest, so the default 1, 2, 3
  // gives 0x01020003; the build number has a word of its own. The masks keep a minor or patch
  // above 255 out of the neighbouring fields.
  Put32(record, 4, (m_revision[0] << 24) | ((m_revision[1] & 0xFF) << 16) | (m_revision[2] & 0xFF));
  Put32(record, 8, m_revision[3]);
  return 0;
}

// The buffer must have room for 52 reply bytes after the request. Returning 0 says that the SRB
// was processed; whether a device was there and accepted the command is told by the SRB and SCSI
// status in the reply.
int AacraidAdapter::RawSrb(std::uint8_t* r) {
  if (Get32(r, kSrbFunction) != 0) return -EINVAL;
  const std::uint32_t requestSize = Get32(r, kSrbRequestSize);
  const std::uint32_t cdbSize = Get32(r, kSrbCdbSize);
  const std::uint32_t scatter = Get32(r, kSrbScatterCount);
  // The CDB field has 16 bytes: 36 + 16 = 52, where the scatter count begins.
  if (cdbSize == 0 || cdbSize > 16) return -EINVAL;
  std::uint64_t address = 0;
  std::uint32_t length = 0;
  // Scatter count and request size must fit together, and the size tells the width of the address:
  // 56 + 4 + 4 = 64 for a 32-bit entry, 56 + 8 + 4 = 68 for a 64-bit one. More than one entry is
  // refused.
  if (scatter == 0) {
    if (requestSize != 56) return -EINVAL;
  } else if (scatter == 1 && requestSize == 64) {
    address = Get32(r, kSrbEntry);
    length = Get32(r, kSrbEntry + 4);
  } else if (scatter == 1 && requestSize == 68) {
    address = Get64(r, kSrbEntry);
    length = Get32(r, kSrbEntry + 8);
  } else {
    return -EINVAL;
  }
  if (length > 0 && address == 0) return -EFAULT;
  std::uint8_t* reply = r + requestSize;
  // Clears what the caller left there, so sense bytes past the copied length read as zero.
  std::memset(reply, 0, 52);

  ScsiExchange exchange;
  exchange.cdb.assign(r + kSrbCdb, r + kSrbCdb + cdbSize);
  const std::uint32_t flags = Get32(r, kSrbFlags);
  // Without a length or a direction flag the exchange gets no data pointer, which Wrapped checks
  // for before it reads the buffer.
  if (length > 0 && (flags & (kSrbDataIn | kSrbDataOut)) != 0) {
    const bool in = (flags & kSrbDataIn) != 0, out = (flags & kSrbDataOut) != 0;
    exchange.direction = in && out ? ScsiExchange::Direction::kBoth
                                   : (in ? ScsiExchange::Direction::kFromDevice : ScsiExchange::Direction::kToDevice);
    exchange.data = static_cast<std::uint8_t*>(AddressOf(address));
    exchange.dataLength = length;
  }
  const std::uint32_t channel = Get32(r, kSrbChannel), target = Get32(r, kSrbTarget), lun = Get32(r, kSrbLun);
  // Stands when nothing matches the address; the ioctl itself still succeeds.
  std::uint32_t srbStatus = kSrbSelectionTimeout;
  // Tested before the list, so a listed device with the same three numbers would not be reached.
  if (channel == m_virtual[0] && target == m_virtual[1] && lun == m_virtual[2]) {
    VirtualDevice(exchange);
    srbStatus = exchange.scsiStatus == kScsiStatusGood ? kSrbSuccess : kSrbError;
  } else {
    for (const auto& device : m_devices) {
      if (device->behindController || device->expander || device->channel != channel || device->target != target ||
          device->lun != lun)
        continue;
      device->drive->Execute(exchange);
      srbStatus = exchange.scsiStatus == kScsiStatusGood ? kSrbSuccess : kSrbError;
      break;
    }
  }
  Put32(reply, kReplyStatus, 0);
  Put32(reply, kReplySrbStatus, srbStatus);
  Put32(reply, kReplyScsiStatus, exchange.scsiStatus);
  Put32(reply, kReplyTransferred, static_cast<std::uint32_t>(exchange.transferred));
  const std::size_t senseLength = std::min(exchange.sense.size(), kReplySenseCapacity);
  Put32(reply, kReplySenseSize, static_cast<std::uint32_t>(senseLength));
  if (senseLength > 0) std::memcpy(reply + kReplySense, exchange.sense.data(), senseLength);
  return 0;
}

void AacraidAdapter::VirtualDevice(ScsiExchange& exchange) {
  if (!exchange.cdb.empty() && exchange.cdb[0] == kReportLogicalLuns) return LogicalReport(exchange);
  Wrapped(exchange);
}

// Each entry is 8 + 16 = 24 bytes, and devices appear in the order of the description. With none
// to list the reply is the bare 8-byte header.
void AacraidAdapter::LogicalReport(ScsiExchange& exchange) {
  const std::vector<std::uint8_t>& cdb = exchange.cdb;
  if (cdb.size() < 10 || cdb[1] != kExtendedFormat)
    return exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidFieldInCdb, 0);
  std::vector<std::uint8_t> reply(8, 0);
  for (const auto& device : m_devices) {
    if (!device->behindController || device->expander || device->lunAddress[3] != kVolumeAddressing) continue;
    reply.insert(reply.end(), device->lunAddress.begin(), device->lunAddress.end());
    reply.insert(reply.end(), device->uniqueId.begin(), device->uniqueId.end());
  }
  const std::size_t listLength = reply.size() - 8;
  // Filled in last, when the number of entries is known; two devices give 48, stored as 00 00 00
  // 30. It counts the full list, whatever allocation length the CDB states in bytes 6 to 9.
  for (int i = 0; i < 4; ++i) reply[i] = static_cast<std::uint8_t>(listLength >> (8 * (3 - i)));
  reply[4] = kExtendedFormat;
  exchange.Reply(reply, Bytes::GetBig(cdb.data(), 6, 4));
}

void AacraidAdapter::Wrapped(ScsiExchange& exchange) {
  const std::vector<std::uint8_t>& cdb = exchange.cdb;
  if (cdb.size() < 10 || cdb[0] != 0x27 || cdb[6] != 0x68 || exchange.data == nullptr) {
    exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidOpcode, 0);
    return;
  }
  // The size comes from the CDB and is held against the real data length before the buffer is
  // read. The minimum of 28 covers the header and so the code at offset 16.
  const std::size_t size = Bytes::GetBig16(cdb.data(), 7);
  if (size > exchange.dataLength || size < 28) {
    exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidFieldInCdb, 0);
    return;
  }
  const std::uint32_t code = Get32(exchange.data, kWrappedCode);
  if (cdb[5] == kWrappedSsp && code == kWrappedSsp)
    WrappedSsp(exchange.data, size);
  else if (cdb[5] == kWrappedSmp && code == kWrappedSmp)
    WrappedSmp(exchange.data, size);
  else
    exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidFieldInCdb, 0);
  // The handlers edit the buffer in place, so the whole of it counts as transferred. How the inner
  // request went is found inside the buffer.
  exchange.transferred = size;
}

// Runs the inner command in an exchange of its own: its status and sense go into the buffer, and
// the outer exchange does not take them over. The two early returns leave the buffer as it came.
void AacraidAdapter::WrappedSsp(std::uint8_t* b, std::size_t size) {
  // Offsets of the wrapped SSP buffer: LUN address 40, CDB length 48, CDB
  // 52, flags 68, data length 96, data present 104, status 105, response
  // length 106, response 108, data from 368.
  if (size < 372) return;
  const std::uint32_t dataLength = Get32(b, 96);
  // The size is at least 372 here, so the subtraction cannot wrap. Data begins at 368 and
  // therefore ends no later than size - 4.
  if (dataLength > size - 372) return;
  // The search runs to the end of the list, so of two devices with the same LUN address the later
  // one is used.
  Device* found = nullptr;
  for (const auto& device : m_devices)
    if (device->behindController && !device->expander && std::memcmp(device->lunAddress.data(), b + 40, 8) == 0)
      found = device.get();
  ScsiExchange exchange;
  // A stated length above 16 is cut, because 52 + 16 = 68 is where the flags begin.
  const std::uint8_t cdbLength = std::min<std::uint8_t>(b[48], 16);
  exchange.cdb.assign(b + 52, b + 52 + cdbLength);
  const std::uint32_t flags = Get32(b, 68);
  if (dataLength > 0 && (flags & 3) != 0) {
    exchange.direction = (flags & 3) == 3 ? ScsiExchange::Direction::kBoth
                                          : ((flags & 1) ? ScsiExchange::Direction::kFromDevice
                                                         : ScsiExchange::Direction::kToDevice);
    // Points into the wrapped buffer itself, so the drive's data needs no copying back.
    exchange.data = b + 368;
    exchange.dataLength = dataLength;
  }
  if (found == nullptr)
    exchange.CheckCondition(kSenseKeyIllegalRequest, kAscLogicalUnitNotSupported, 0);
  else
    found->drive->Execute(exchange);
  // At most 256 bytes from offset 108, which end at 364, before the data at 368.
  const std::size_t senseLength = std::min<std::size_t>(exchange.sense.size(), 256);
  b[104] = senseLength > 0 ? 2 : 0;
  b[105] = exchange.scsiStatus;
  // High byte first: 18 sense bytes are stored as 0, 18.
  b[106] = static_cast<std::uint8_t>(senseLength >> 8);
  b[107] = static_cast<std::uint8_t>(senseLength);
  if (senseLength > 0) std::memcpy(b + 108, exchange.sense.data(), senseLength);
}

void AacraidAdapter::WrappedSmp(std::uint8_t* b, std::size_t size) {
  // Offsets of the wrapped SMP buffer: destination 32, request frame 44,
  // response frame 1072.
  if (size < 2092) return;
  // The response frame takes up the rest of the smallest accepted buffer: 1072 + 1020 = 2092.
  std::uint8_t* response = b + 1072;
  std::memset(response, 0, 1020);
  response[0] = 0x41;
  // The function code is the second byte of the request frame at 44 and is echoed in the response.
  response[1] = b[45];
  for (const auto& device : m_devices) {
    // A drive's sasAddress is never filled in here and stays zero, so without the expander test an
    // all-zero destination could match a drive.
    if (!device->expander || std::memcmp(device->sasAddress.data(), b + 32, 8) != 0) continue;
    // On this path the result in byte 2 keeps the zero from the memset.
    if (b[45] == 0x00) {
      response[3] = 6;
      response[9] = device->phyCount;
    } else {
      response[2] = 0x01;  // unknown function
    }
    return;
  }
  response[2] = 0x10;  // no such destination
}

}  // namespace Sim
