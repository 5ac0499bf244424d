#include "operations/flash/sep_flash_threadable.h"

#include <utility>

#include "command/csmi_pause_resume_activity.h"
#include "common/debug_log.h"
#include "core/attributes/flashmod_operation_return.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "operations/flash/flash_frame.h"
#include "operations/framework/execute_and_record_scsi.h"
#include "operations/framework/operation_helpers.h"

namespace Operations {

namespace {

constexpr std::uint32_t kMode7Chunk = 4096;

}  // namespace

bool ExecuteAndRecordFlashCommand(FlashSESFirmware& command, Schema::SEP& sep, Core::OperationReturn& result) {
  return ExecuteAndRecordScsiCommand(command, sep, result);
}

SEPFlashThreadable::SEPFlashThreadable(Common::shared_ptr<Core::Device> device, std::string productId,
                                       const std::uint8_t* image, std::uint32_t imageSize, bool viaController)
    : m_result(Interface::NIMBMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS),
      m_device(std::move(device)),
      m_productId(std::move(productId)),
      m_imageAddress(image),
      m_imageSize(imageSize),
      m_viaController(viaController) {}

Schema::SEP* SEPFlashThreadable::Sep() const { return dynamic_cast<Schema::SEP*>(m_device.get()); }

void SEPFlashThreadable::SendCsmiActivity(bool pause) {
  if (m_viaController) return;
  Schema::SEP* sep = Sep();
  if (sep == nullptr) return;
  CSMIPauseResumeActivity request(pause);
  const bool taken = request.Execute(static_cast<CSMIDevice&>(*sep));
  // A refused pause paused nothing; a refused resume leaves a pause taken
  // before in force, until a later resume is taken.
  if (taken) m_paused = pause;
}

// Called by the flash operation after the SEP's last resume. A refused
// resume is not passed over: a SEP behind a CSMI host bus adapter that took
// the pause and refuses every resume (0xCC770032 failing with EIO) keeps
// its background activity paused, and the flash would end SUCCESS, a change
// left half-done and unsaid. The flash's result says which SEP stays
// paused.
void SEPFlashThreadable::RecordUnresumedActivity() {
  namespace FRet = Interface::FlashMod::OperationReturn;
  if (!m_paused) return;
  if (m_result.IsSuccess()) m_result = Core::OperationReturn(FRet::ATTR_VALUE_STATUS_ACTIVITY_NOT_RESUMED);
  m_result.SetAttribute(Core::Attribute(FRet::ATTR_NAME_UNRESUMED_ACTIVITY,
                                        Core::AttributeValue(FRet::ATTR_VALUE_UNRESUMED_ACTIVITY_SEP_PAUSED)));
  const std::string uniqueId = m_device ? m_device->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID) : "";
  if (!uniqueId.empty())
    PublishAttribute(m_result,
                     Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID, Core::AttributeValue(uniqueId)));
}

void SEPFlashThreadable::ChunkedFlash(std::uint32_t mode, std::uint32_t chunkSize) {
  Schema::SEP* sep = Sep();
  if (sep == nullptr) {
    m_result = Core::OperationReturn(Interface::NIMBMod::OperationReturn::ATTR_VALUE_STATUS_FAILURE);
    return;
  }
  FlashSESFirmware command(mode, m_imageAddress, m_imageSize, chunkSize, 0);
  PauseBackgroundActivity();
  Common::DebugLog::PrintfMask(kFlashLogMask, "Flash started");
  ExecuteAndRecordFlashCommand(command, *sep, m_result);
  ResumeBackgroundActivity();
  Common::DebugLog::PrintfMask(kFlashLogMask, m_result.IsSuccess() ? "Flash succeeded" : "Flash failed");
  const std::string uniqueId = sep->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID);
  if (!uniqueId.empty())
    PublishAttribute(m_result,
                     Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID, Core::AttributeValue(uniqueId)));
}

void Mode7SEPFlashThreadable::Flash() { ChunkedFlash(0x07, kMode7Chunk); }

ModeESEPFlashThreadable::ModeESEPFlashThreadable(Common::shared_ptr<Core::Device> device, std::string productId,
                                                 const std::uint8_t* image, std::uint32_t imageSize,
                                                 std::uint32_t transferSize, bool viaController)
    : SEPFlashThreadable(std::move(device), std::move(productId), image, imageSize, viaController),
      m_transferSize(transferSize) {}

void ModeESEPFlashThreadable::Flash() { ChunkedFlash(0x0E, m_transferSize); }

}  // namespace Operations
