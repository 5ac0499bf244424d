/*
 * Chooses a SEP's flash object from its product's mode and, once a download has ended, judges from
 * the recorded result whether the activation reset may follow. Both decisions read the same
 * FlashProductInfo.
 */
#include "operations/flash/sep_flash_method.h"

#include "common/any.h"
#include "common/list.h"
#include "core/attributes/flashmod_operation_return.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "operations/flash/mode_ef_sep_flash_threadable.h"

namespace Operations {

namespace Ret = Interface::NIMBMod::OperationReturn;

bool IsDeviceFlashError(const Core::OperationReturn& result) {
  return result.GetValueFor(Ret::ATTR_NAME_STATUS) ==
         Interface::FlashMod::OperationReturn::ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR;
}

std::unique_ptr<SEPFlashThreadable> MakeSEPFlash(const FlashProductInfo& info, Common::shared_ptr<Core::Device> sep,
                                                 const std::string& productId, const std::uint8_t* image,
                                                 std::uint32_t size, bool viaController) {
  // Only mode 0x0E takes its chunk length from the product row; m_ChunkSize has no effect on the
  // other two. A caller must test for null before using the object.
  switch (info.m_Mode) {
    case 0xEF:
      return std::make_unique<ModeEFSEPFlashThreadable>(sep, productId, image, size, viaController);
    case 0x07:
      return std::make_unique<Mode7SEPFlashThreadable>(sep, productId, image, size, viaController);
    case 0x0E:
      return std::make_unique<ModeESEPFlashThreadable>(sep, productId, image, size, info.m_ChunkSize, viaController);
    default:
      return nullptr;
  }
}

bool ShouldResetAfterFlash(const FlashProductInfo& info, const Core::OperationReturn& result) {
  if (info.m_Mode != 0xEF) return false;
  if (result.IsSuccess()) return true;
  if (info.m_ResetAfterFlashError == 0) return false;
  // Without a list, the result's own status stands for the whole download.
  if (!result.HasAttribute(Ret::ATTR_NAME_OPERATION_RETURN_LIST)) return IsDeviceFlashError(result);
  typedef Common::Any::Value<Common::list<Core::OperationReturn> > ListHolder;
  const Core::AttributeValue* value = result.FindValue(Ret::ATTR_NAME_OPERATION_RETURN_LIST);
  // The cast gives null when the attribute holds something other than a list of results, which
  // then counts like a missing value.
  const auto* holder = value == nullptr ? nullptr : dynamic_cast<const ListHolder*>(value->GetHolder());
  if (holder == nullptr) return true;  // no list: as an empty one
  // One entry that is no refusal stops the reset, even a success: refusal, refusal, success gives
  // false. An empty list gives true.
  for (const Core::OperationReturn& entry : holder->value())
    if (!IsDeviceFlashError(entry)) return false;
  return true;
}

}  // namespace Operations
