// SEPFlashThreadable: the flash of one enclosure processor (SEP) by its
// product's method, as steps the SEP firmware flash operation calls in
// order (PauseBackgroundActivity, Flash, Reset, Rediscover,
// ResumeBackgroundActivity) on its own thread, or run() on a worker
// thread. The whole outcome is result(): SUCCESS, or the first failure the
// SEP reported, with the SEP's unique id.
//
// Mode7SEPFlashThreadable: WRITE BUFFER mode 7 (download and save) in
// 4096-byte chunks. ModeESEPFlashThreadable: mode 0x0E in chunks of the
// product's length. Both pause and resume a SEP behind a host bus adapter
// (a CSMI request) around their download; a SEP reached through an array
// controller is paused by the operation on its controller instead. A
// refused pause is ignored (nothing was paused); a resume refused after a
// pause the SEP took leaves it paused, which the flash operation puts on
// the result by RecordUnresumedActivity once the last resume was sent.
//
// The image belongs to the caller and must outlive the object.

#ifndef QMVLK_OPERATIONS_FLASH_SEP_FLASH_THREADABLE_H_
#define QMVLK_OPERATIONS_FLASH_SEP_FLASH_THREADABLE_H_

#include <cstdint>
#include <string>

#include "command/firmware_download_commands.h"
#include "common/shared_ptr.h"
#include "common/thread.h"
#include "core/device.h"
#include "core/operation_return.h"
#include "schema/sep.h"

namespace Operations {

// Sends command to the SEP (its own SCSI interface) unless result has
// already failed, and records a failure in result; true when nothing had
// to be recorded or the recorded status is SUCCESS.
bool ExecuteAndRecordFlashCommand(FlashSESFirmware& command, Schema::SEP& sep, Core::OperationReturn& result);

class SEPFlashThreadable : public Common::Synchronization::Threadable {
 public:
  SEPFlashThreadable(Common::shared_ptr<Core::Device> device, std::string productId, const std::uint8_t* image,
                     std::uint32_t imageSize, bool viaController);
  ~SEPFlashThreadable() override = default;

  void run() override { Flash(); }
  virtual void PauseBackgroundActivity() { SendCsmiActivity(true); }
  virtual void Flash() = 0;
  virtual void Reset() {}
  virtual void Rediscover() {}
  virtual void ResumeBackgroundActivity() { SendCsmiActivity(false); }

  const Core::OperationReturn& result() const { return m_result; }
  // After the last resume: when the SEP still has its background activity
  // paused, result() fails (ATTR_VALUE_STATUS_ACTIVITY_NOT_RESUMED unless
  // it had failed already) and carries ATTR_NAME_UNRESUMED_ACTIVITY.
  void RecordUnresumedActivity();

 protected:
  // One chunked download of mode, with the SEP's pause and resume around
  // it and its unique id on the result.
  void ChunkedFlash(std::uint32_t mode, std::uint32_t chunkSize);
  Schema::SEP* Sep() const;

  Core::OperationReturn m_result;
  Common::shared_ptr<Core::Device> m_device;
  std::string m_productId;
  const std::uint8_t* m_imageAddress;
  std::uint32_t m_imageSize;
  bool m_viaController;

 private:
  void SendCsmiActivity(bool pause);

  // The SEP took a pause and has not taken a resume since.
  bool m_paused = false;
};

class Mode7SEPFlashThreadable : public SEPFlashThreadable {
 public:
  using SEPFlashThreadable::SEPFlashThreadable;
  void Flash() override;
};

class ModeESEPFlashThreadable : public SEPFlashThreadable {
 public:
  ModeESEPFlashThreadable(Common::shared_ptr<Core::Device> device, std::string productId, const std::uint8_t* image,
                          std::uint32_t imageSize, std::uint32_t transferSize, bool viaController);
  void Flash() override;

 private:
  std::uint32_t m_transferSize;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FLASH_SEP_FLASH_THREADABLE_H_
