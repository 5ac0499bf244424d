#include "operations/flash/mode_ef_sep_flash_threadable.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "command/concrete_devices.h"
#include "command/device_address_of.h"
#include "command/physical_device_list.h"
#include "command/read_cache.h"
#include "command/structures/physical_drive_status.h"
#include "common/bytes.h"
#include "common/convertible.h"
#include "common/copy_ptr.h"
#include "common/debug_log.h"
#include "common/string_utils.h"
#include "core/attributes/flashmod_operation_return.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_sep.h"
#include "core/device_finder.h"
#include "operations/flash/flash_frame.h"
#include "operations/flash/flash_product_table.h"
#include "operations/flash/sep_identity.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/operation_helpers.h"
#include "schema/physical_drive.h"

namespace Operations {

namespace {

namespace Ret = Interface::NIMBMod::OperationReturn;
namespace FRet = Interface::FlashMod::OperationReturn;
namespace AC = Interface::StorageMod::ArrayController;
namespace SEPA = Interface::StorageMod::SEP;

constexpr std::uint32_t kChunk = 4096;
constexpr std::uint32_t kTextMode = 0x10E;
constexpr std::uint32_t kRawMode = 0x0E;
constexpr std::uint8_t kSepDeviceKind = 6;
constexpr std::uint32_t kNotFoundBit = 0x80000000u;
constexpr float kShiftRevision = 1.42f;

// Where the identity fields lie in an IDENTIFY PHYSICAL DRIVE reply.
constexpr std::size_t kProductAt = 20;
constexpr std::size_t kProductWidth = 16;
constexpr std::size_t kRevisionAt = 92;
constexpr std::size_t kRevisionWidth = 8;
constexpr std::size_t kPortAt = 112;
constexpr std::size_t kBoxAt = 114;
constexpr std::size_t kWwidAt = 142;
constexpr std::size_t kWwidWidth = 8;
constexpr std::size_t kPathMapAt = 1736;
constexpr std::size_t kActivePathAt = 1738;
constexpr std::size_t kPathPortAt = 1739;
constexpr std::size_t kPathBoxAt = 1755;

// What one IDENTIFY PHYSICAL DRIVE reply tells of an enclosure processor.
struct Identity {
  std::string product;
  std::string wwid;  // 16 hex digits; all zero when nothing was read
  std::string revision;
  std::string port;  // empty unless a port name
  std::uint8_t box = 0;  // 0 unless a box number
  std::string pathPort;  // port and box on the active alternate path
  std::uint8_t pathBox = 0;
  bool pathPresent = false;

  // As the rule that finds a SEP again compares it.
  SepIdentity Seen() const { return SepIdentity{product, wwid, port, box, pathPresent ? pathPort : "", pathBox}; }
};

bool IsPortName(const char* name) {
  const std::string text(name, 2);
  return text[0] != '\0' && text != "  " && text != "??";
}

bool IsBoxNumber(std::uint8_t box) { return box >= 1 && box <= 254; }

std::string PortText(const char* name) { return IsPortName(name) ? std::string(name, strnlen(name, 2)) : ""; }

// Reads the identity of the enclosure processor of number through bmic;
// false when the controller did not answer.
bool ReadIdentity(BMICDevice& bmic, std::uint16_t number, Identity& identity) {
  Common::copy_ptr<PHYSICAL_DRIVE_STATUS> buffer;
  const Core::OperationReturn read = Schema::PhysicalDrive::IdentifyPhysicalDrive(bmic, number, buffer);
  std::uint8_t reply[sizeof(PHYSICAL_DRIVE_STATUS)] = {};
  if (read.IsSuccess() && buffer.get() != nullptr) std::memcpy(reply, buffer.get(), sizeof reply);
  const char* text = reinterpret_cast<const char*>(reply);
  identity.product.assign(text + kProductAt, kProductWidth);
  identity.wwid = Common::JoinBytes(reply + kWwidAt, kWwidWidth, "");
  identity.revision.assign(text + kRevisionAt, strnlen(text + kRevisionAt, kRevisionWidth));
  identity.port = PortText(text + kPortAt);
  identity.box = IsBoxNumber(reply[kBoxAt]) ? reply[kBoxAt] : 0;
  const std::uint8_t path = reply[kActivePathAt];
  identity.pathPresent = path < 8 && (reply[kPathMapAt] >> path & 1) != 0;
  if (identity.pathPresent) {
    identity.pathPort = PortText(text + kPathPortAt + 2 * path);
    identity.pathBox = IsBoxNumber(reply[kPathBoxAt + path]) ? reply[kPathBoxAt + path] : 0;
  }
  return read.IsSuccess();
}

// The WWID text with 8 added to its last byte.
std::string ShiftedWwid(const std::string& wwid) {
  std::string bytes = Common::HexStringToBinary(wwid);
  bytes.resize(kWwidWidth, '\0');
  bytes[kWwidWidth - 1] = static_cast<char>(static_cast<std::uint8_t>(bytes[kWwidWidth - 1]) + 8);
  return Common::JoinBytes(bytes.data(), kWwidWidth, "");
}

// The SEP's controller: the nearest controller above its parent.
Common::shared_ptr<Core::Device> ControllerOf(Schema::SEP* sep) {
  if (sep == nullptr) return Common::shared_ptr<Core::Device>();
  return FindParentController(sep->GetParent());
}

}  // namespace

ModeEFSEPFlashThreadable::ModeEFSEPFlashThreadable(Common::shared_ptr<Core::Device> device, std::string productId,
                                                   const std::uint8_t* image, std::uint32_t imageSize,
                                                   bool viaController)
    : SEPFlashThreadable(std::move(device), std::move(productId), image, imageSize, viaController), m_sep(Sep()) {
  if (m_sep == nullptr) return;
  const Common::shared_ptr<Core::Device> controller = ControllerOf(m_sep);
  auto* bmic = dynamic_cast<ConcreteBMICDevice*>(controller.get());
  if (!m_viaController) {
    m_wwid = m_sep->GetValueFor(SEPA::ATTR_NAME_WWID);
    m_port = m_alternatePort = m_sep->GetValueFor(SEPA::ATTR_NAME_PORT);
    m_box = m_alternateBox = static_cast<std::uint8_t>(Common::StringToNumber(m_sep->GetValueFor(SEPA::ATTR_NAME_BOX)));
    m_firmwareRevision =
        static_cast<float>(std::strtod(m_sep->GetValueFor(SEPA::ATTR_NAME_FIRMWARE_REVISION).c_str(), nullptr));
    return;
  }
  if (bmic == nullptr) return;
  Identity identity;
  ReadIdentity(*bmic, m_sep->GetAddressNumber(), identity);
  m_wwid = identity.wwid;
  m_port = identity.port;
  m_box = identity.box;
  if (!m_port.empty() && m_box != 0) {
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                                        Core::AttributeValue(AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)));
    const Common::shared_ptr<Core::Device> array = finder.FindFirst(Core::DeviceFinder::kDepthFirst);
    if (array && array->HasAttributeAndIs(AC::ATTR_NAME_MULTI_PATH_SUPPORTED, AC::ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE) &&
        identity.pathPresent) {
      m_alternatePort = identity.pathPort;
      m_alternateBox = identity.pathBox;
    }
  }
  if (IsSEPAddressShiftProduct(m_productId))
    m_firmwareRevision = static_cast<float>(std::strtod(identity.revision.c_str(), nullptr));
}

std::string ModeEFSEPFlashThreadable::Location() const {
  const std::string& port = m_port.empty() ? m_alternatePort : m_port;
  return port + ":" + std::to_string(m_box == 0 ? m_alternateBox : m_box);
}

bool ModeEFSEPFlashThreadable::MayGoOn() const {
  return m_result.IsSuccess() || m_result.GetValueFor(Ret::ATTR_NAME_STATUS) == FRet::ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR;
}

void ModeEFSEPFlashThreadable::Flash() {
  if (m_sep == nullptr) {
    m_result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
    return;
  }
  const std::uint32_t mode = IsSEPRawImageProduct(m_productId) ? kRawMode : kTextMode;
  FlashSESFirmware command(mode, m_imageAddress, m_imageSize, kChunk, 0);
  Common::DebugLog::PrintfMask(kFlashLogMask, "Flash started (Mode E) : SEP at %s", Location().c_str());
  ExecuteAndRecordFlashCommand(command, *m_sep, m_result);
  Common::DebugLog::PrintfMask(kFlashLogMask, "Flash finished (Mode E) : SEP at %s", Location().c_str());
  if (m_result.GetValueFor(Ret::ATTR_NAME_STATUS) == FRet::ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR) {
    PublishAttribute(m_result, Core::Attribute(FRet::ATTR_NAME_ADDITIONAL_STATUS,
                                               Core::AttributeValue(Common::ToString(command.GetSenseInformation()))));
    Common::DebugLog::PrintfMask(kFlashLogMask, FRet::ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR);
  }
  if (m_result.IsSuccess()) {
    Common::DebugLog::PrintfMask(kFlashLogMask, "Flash succeeded (Mode E) : SEP at %s", Location().c_str());
    return;
  }
  const std::string uniqueId = m_sep->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID);
  if (!uniqueId.empty())
    PublishAttribute(m_result,
                     Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID, Core::AttributeValue(uniqueId)));
  Common::DebugLog::PrintfMask(kFlashLogMask, "Flash failed (Mode E) : SEP at %s", Location().c_str());
}

void ModeEFSEPFlashThreadable::Reset() {
  if (m_sep == nullptr || !MayGoOn()) return;
  Core::OperationReturn local(Ret::ATTR_VALUE_STATUS_SUCCESS);
  FlashSESFirmware command(0x0F, nullptr, 0, kChunk, 0);
  Common::DebugLog::PrintfMask(kFlashLogMask, "Resetting SEP (Mode F) : SEP at %s", Location().c_str());
  ExecuteAndRecordFlashCommand(command, *m_sep, local);
  Common::DebugLog::PrintfMask(kFlashLogMask, local.IsSuccess() ? "Reset succeeded (Mode F) : SEP at %s"
                                                                : "Reset failed (Mode F) : SEP at %s",
                               Location().c_str());
  // A refused activation leaves the SEP running its old firmware: it is
  // the flash's failure, unless the download had already failed. Kept as
  // the successful download's result, a refused reset would pass as a
  // flash: with "ctrl slot=0 sep 15874 flash file=sep-ef.bin
  // immediate=enable forced" on sep-flash-lab.json and its mode 0x0F WRITE
  // BUFFER refused, the command would end "Done." with status 0 while the
  // SEP still runs 1.40.
  if (!local.IsSuccess() && !m_result.IsSuccess()) return;
  m_result = local;
  if (!m_result.IsSuccess()) MarkActivationRefused(m_result);
  const std::string uniqueId = m_sep->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID);
  if (!uniqueId.empty())
    PublishAttribute(m_result,
                     Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID, Core::AttributeValue(uniqueId)));
}

void ModeEFSEPFlashThreadable::Rediscover() {
  if (m_sep == nullptr || !MayGoOn()) return;
  Common::DebugLog::PrintfMask(kFlashLogMask, "Discovering SEP after reset");
  const Common::shared_ptr<Core::Device> controller = ControllerOf(m_sep);
  auto* bmic = dynamic_cast<ConcreteBMICDevice*>(controller.get());
  auto* scsi = dynamic_cast<ConcreteSCSIDevice*>(controller.get());
  // Behind a host bus adapter there is no controller to ask: the SEP is
  // not found, and nothing is sent.
  bool found = false;
  if (m_viaController && bmic != nullptr && scsi != nullptr) {
    // The SEP restarted: what the controller listed before may be gone.
    Interface::CommandMod::ClearControllerCacheIfEnabled(DeviceAddressOf(*scsi));
    PhysicalDeviceList devices(*scsi);
    for (auto it = devices.Begin(kSepDeviceKind); it != devices.End(kSepDeviceKind) && !found; ++it) {
      Schema::SEP candidate(*it);
      Identity identity;
      // A candidate whose identity could not be read is not compared, and
      // the search ends with it: its zeroed reply matches only a zero WWID.
      if (!ReadIdentity(*bmic, candidate.GetAddressNumber(), identity)) break;
      // An all-zero WWID is an identity that could not be read, not one:
      // two such would otherwise match each other. With the identity read
      // refused when the flash began and a candidate's refused after the
      // reset, the two zeroed replies would say "Discovery succeeded" for
      // a SEP not found.
      const bool zero = IsZeroWwid(identity.wwid) || IsZeroWwid(m_wwid);
      // The WWID, or the place (IsSameSep); some products also by their
      // product id, or by a WWID moved by 8 across a firmware revision.
      found = IsSameSep(SepIdentity{m_productId, m_wwid, m_port, m_box, m_alternatePort, m_alternateBox},
                        identity.Seen());
      if (!found && IsSEPIdentityMatchProduct(m_productId)) {
        found = identity.product == m_productId;
      } else if (!found && IsSEPAddressShiftProduct(m_productId) && !zero) {
        if (m_firmwareRevision > 0 && m_firmwareRevision <= kShiftRevision)
          found = ShiftedWwid(m_wwid) == identity.wwid;
        else if (m_firmwareRevision > kShiftRevision)
          found = ShiftedWwid(identity.wwid) == m_wwid;
      }
    }
  }
  if (found) {
    Common::DebugLog::PrintfMask(kFlashLogMask, "Discovery succeeded");
    return;
  }
  std::uint32_t additional = kNotFoundBit;
  if (!m_result.IsSuccess())
    additional |= static_cast<std::uint32_t>(Common::StringToNumber(m_result.GetValueFor(FRet::ATTR_NAME_ADDITIONAL_STATUS)));
  else
    PublishAttribute(m_result, Core::Attribute(Ret::ATTR_NAME_STATUS, Core::AttributeValue(FRet::ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR)));
  PublishAttribute(m_result, Core::Attribute(FRet::ATTR_NAME_ADDITIONAL_STATUS, Core::AttributeValue(Common::ToString(additional))));
  Common::DebugLog::PrintfMask(kFlashLogMask, "Discovery failed");
}

}  // namespace Operations
