#include "operations/flash/controller_nvram.h"

#include <algorithm>
#include <cstring>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "common/debug_log.h"
#include "common/replaced_file.h"
#include "core/attributes/flashmod_nvram.h"
#include "core/attributes/flashmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_models.h"
#include "core/attributes/storagemod_unavailable_operation_reason.h"
#include "core/filter.h"
#include "operations/flash/decimal_number.h"
#include "operations/flash/flash_frame.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/execute_and_record.h"
#include "operations/framework/operation_helpers.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace Cap = Interface::NIMBMod::Capability;
namespace NV = Interface::FlashMod::NVRAM;
namespace Ret = Interface::NIMBMod::OperationReturn;

constexpr std::size_t kBayCount = 266;  // in the bus parameters
constexpr std::uint8_t kFirstBusNvram = 4;
constexpr std::uint8_t kBoardNvram = 8;
constexpr std::uint32_t kWriteFlag = 0x00010000;

bool IsMoltra(const Core::Device& controller) {
  return controller.HasAttributeAndIs(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                      AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MOLTRA);
}

// The ids a write offers: the probed ones, and the board's own on a
// controller of the MOLTRA family.
std::vector<std::uint8_t> WritableIds(Schema::ArrayController& controller) {
  std::vector<std::uint8_t> ids = ProbeNvramIds(controller);
  if (IsMoltra(controller)) ids.push_back(kBoardNvram);
  return ids;
}

Common::shared_ptr<Core::Capability> IdParameter(const std::vector<std::uint8_t>& ids) {
  Common::shared_ptr<Core::Capability> parameter =
      FlashParameter(NV::ATTR_NAME_BMIC_I2C_ID, Cap::ATTR_VALUE_INSTANCE_TYPE_STRING, Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED);
  for (std::uint8_t id : ids)
    parameter->AddChild(Common::shared_ptr<Core::Capability>(
        new Core::CapabilityInstance(Core::AttributeValue::Of<int>(id), false, false)));
  return parameter;
}

Common::shared_ptr<Core::Capability> NotFound() {
  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  PublishAttribute(*root, Core::Attribute(Interface::NIMBMod::UnavailableOperationReason::ATTR_NAME_UNAVAILABLE_REASON,
                                          Interface::FlashMod::UnavailableOperationReason::
                                              ATTR_VALUE_UNAVAILABLE_REASON_NVRAM_NOT_FOUND));
  return root;
}

// `ReadNVRAMFilter` (read true) and `WriteFlashNVRAMFilter` (read false).
class NvramFilter : public Core::Filter {
 public:
  NvramFilter(Core::DeviceOperation* operation, bool read) : m_operation(operation), m_read(read) {}

  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result = FilterControllerStatus().Apply(device);
    if (!result.IsAvailable()) return result;
    bool family = false;
    for (const char* name : {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_BRISALT,
                             AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_QUORAL,
                             AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MOLTRA})
      family = family || device->HasAttributeAndIs(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, name);
    if (!family) {
      result.SetUnavailableReason(
          Interface::FlashMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_SUPPORTED);
      return result;
    }
    if (m_read && device->HasAttribute(AC::ATTR_NAME_FIRMWARE_VERSION) &&
        DecimalNumber(device->GetValueFor(AC::ATTR_NAME_FIRMWARE_VERSION)) < 0.02f) {
      result.SetUnavailableReason(
          Interface::StorageMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_REQUIRE_CONTROLLER_FIRMWARE_UPGRADE);
      return result;
    }
    const char* reasonName = Interface::NIMBMod::UnavailableOperationReason::ATTR_NAME_UNAVAILABLE_REASON;
    const Common::shared_ptr<Core::Capability> root = m_operation->GetCapabilities(device);
    if (root && root->HasAttribute(reasonName)) result.SetUnavailableReason(root->GetValueFor(reasonName));
    return result;
  }

 private:
  Core::DeviceOperation* m_operation;
  bool m_read;
};

// The I2C id argument, its low 8 bits (260 is 4); else result set. It is
// not compared with the probed ids: the controller answers for an id it
// has no NVRAM at.
bool ReadId(const Core::DeviceOperation& operation, std::uint8_t& id, Core::OperationReturn& result) {
  std::uint32_t given = 0;
  if (!ReadNumberArgument(operation, NV::ATTR_NAME_BMIC_I2C_ID, given, result)) return false;
  id = static_cast<std::uint8_t>(given & 0xFF);
  return true;
}

// Writes bytes as the whole of the file at path. A file the user named is
// written beside it and renamed into place only once whole, never
// truncated and written in place: on a full disk, a dump over an existing
// one would leave the old dump truncated and a short new one, the old
// bytes lost; here a failure keeps the old file as it was. What failed is
// not told: a file that cannot be written is no failure of the read.
void WriteWholeFile(const std::string& path, const std::uint8_t* bytes, std::size_t size) {
  Common::OutputStreamToReplacedFile file(path);
  if (!file.isOpen()) return;
  file.write(bytes, static_cast<std::uint32_t>(size));
  file.Commit();
}

}  // namespace

std::vector<std::uint8_t> ProbeNvramIds(Schema::ArrayController& controller) {
  std::vector<std::uint8_t> ids;
  BMICDevice& transport = controller;
  for (std::uint32_t bus = 0; bus < 2; ++bus) {
    SenseControllerCommand<SenseBusParametersTrait> probe(bus);
    if (probe.Execute(&transport) && probe.GetBufferSize() > kBayCount && probe.GetBytes()[kBayCount] != 0)
      ids.push_back(static_cast<std::uint8_t>(kFirstBusNvram + bus));
  }
  return ids;
}

std::string ReadNVRAM::nameImpl() const { return NV::OPERATION_READ_NVRAM; }
std::string WriteFlashNVRAM::nameImpl() const { return NV::OPERATION_WRITE_FLASH_NVRAM; }

Common::shared_ptr<Core::Filter> ReadNVRAM::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new NvramFilter(const_cast<ReadNVRAM*>(this), true));
}
Common::shared_ptr<Core::Filter> WriteFlashNVRAM::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new NvramFilter(const_cast<WriteFlashNVRAM*>(this), false));
}

Common::shared_ptr<Core::Capability> ReadNVRAM::pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) {
  auto* controller = dynamic_cast<Schema::ArrayController*>(device.get());
  const std::vector<std::uint8_t> ids = controller ? ProbeNvramIds(*controller) : std::vector<std::uint8_t>();
  if (ids.empty()) return NotFound();
  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  Common::shared_ptr<Core::Capability> file =
      FlashParameter(NV::ATTR_NAME_OUTPUT_FILE_NAME, Cap::ATTR_VALUE_INSTANCE_TYPE_STRING, Cap::ATTR_VALUE_INSTANCE_RANGE_OPEN);
  AddFlashInstance(*file, "", true, false);
  root->AddChild(file);
  root->AddChild(IdParameter(ids));
  return root;
}

Common::shared_ptr<Core::Capability> WriteFlashNVRAM::pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) {
  auto* controller = dynamic_cast<Schema::ArrayController*>(device.get());
  const std::vector<std::uint8_t> ids = controller ? WritableIds(*controller) : std::vector<std::uint8_t>();
  if (ids.empty()) return NotFound();
  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  for (const char* name : {NV::ATTR_NAME_BUFFER_ADDRESS, NV::ATTR_NAME_BUFFER_SIZE}) {
    Common::shared_ptr<Core::Capability> parameter =
        FlashParameter(name, Cap::ATTR_VALUE_INSTANCE_TYPE_NUMERIC, Cap::ATTR_VALUE_INSTANCE_RANGE_OPEN);
    parameter->AddChild(Common::shared_ptr<Core::Capability>(
        new Core::CapabilityInstance(Core::AttributeValue::Of<int>(0), false, false)));
    root->AddChild(parameter);
  }
  root->AddChild(IdParameter(ids));
  return root;
}

Core::OperationReturn ReadNVRAM::visit(Schema::ArrayController& controller) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  if (!HasArgument(NV::ATTR_NAME_OUTPUT_FILE_NAME))
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, NV::ATTR_NAME_OUTPUT_FILE_NAME, result);
  if (!HasArgument(NV::ATTR_NAME_BMIC_I2C_ID))
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, NV::ATTR_NAME_BMIC_I2C_ID, result);
  if (!result.IsSuccess()) return result;
  std::uint8_t id = 0;
  if (!ReadId(*this, id, result)) return result;
  const std::string path = GetArgument(NV::ATTR_NAME_OUTPUT_FILE_NAME);

  SenseControllerCommand<NVRAMPassThroughTrait> read(std::uint32_t{id} << 24);
  if (!ExecuteAndRecordCommand(read, controller, result)) return result;
  // A file that cannot be opened gets nothing and the read stays a success.
  WriteWholeFile(path, read.GetBytes(), std::min<std::size_t>(kNvramSize, read.GetBufferSize()));
  return result;
}

Core::OperationReturn WriteFlashNVRAM::visit(Schema::ArrayController& controller) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  FirmwareImage image;
  // The image is the controller's to take or refuse, whatever its length;
  // a length of 0 is refused (ATTR_VALUE_STATUS_ARGUMENT_INVALID).
  const bool haveImage = TakeMemoryImage(*this, UINT32_MAX, image, result);
  if (!HasArgument(NV::ATTR_NAME_BMIC_I2C_ID)) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, NV::ATTR_NAME_BMIC_I2C_ID, result);
    return result;
  }
  if (!haveImage) {
    // An image refused for its size or address names no argument.
    if (result.GetValueFor(Ret::ATTR_NAME_STATUS) == Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID)
      result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID);
    return result;
  }
  std::uint8_t id = 0;
  if (!ReadId(*this, id, result)) return result;
  // The board's NVRAM is only on controllers of the MOLTRA family.
  if (id == kBoardNvram && !IsMoltra(controller)) {
    result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID);
    return result;
  }

  const std::size_t size = image.Size();
  Common::DebugLog::PrintfMask(kFlashLogMask, "Flashing NVRAM with I2C ID of %u", unsigned{id});
  // The transfer is the image's own length.
  SetControllerCommand<NVRAMPassThroughTrait> write((std::uint32_t{id} << 24) | kWriteFlag);
  write.SetBuffer(Common::copy_ptr<NVRAMPassThroughTrait::Structure>::ByteArray(static_cast<unsigned int>(size)));
  std::memcpy(write.GetBytes(), image.Data(), size);
  if (!ExecuteAndRecordCommand(write, controller, result)) {
    Common::DebugLog::PrintfMask(kFlashLogMask, "Failed to flash NVRAM");
    return result;
  }
  // Read back as many bytes as were written (the write has emptied the
  // command cache, so the NVRAM itself answers).
  SenseControllerCommand<NVRAMPassThroughTrait> readBack(std::uint32_t{id} << 24, static_cast<std::uint32_t>(size));
  if (!ExecuteAndRecordCommand(readBack, controller, result)) {
    Common::DebugLog::PrintfMask(kFlashLogMask, "Failed to verify (read back) NVRAM flash");
    return result;
  }
  // The first 256 bytes are compared, never past the image. The outcome is
  // only logged: a mismatch leaves the write a success.
  const std::size_t compared = std::min(size, kNvramSize);
  const bool same =
      readBack.GetBufferSize() >= compared && std::memcmp(readBack.GetBytes(), image.Data(), compared) == 0;
  Common::DebugLog::PrintfMask(kFlashLogMask,
                               same ? "NVRAM Flash verified" : "NVRAM Flash verification failed (data mismatch)");
  return result;
}

}  // namespace Operations
