// ModeEFSEPFlashThreadable: the flash of an enclosure processor (SEP) whose
// product takes its image in two steps: a WRITE BUFFER mode 0x0E download
// (raw 4096-byte chunks, or the S-record text unchanged for the products
// that are not raw-image products), then a mode 0x0F activation that resets
// the SEP, after which it is looked for again among the enclosure
// processors of its controller. An activation the SEP refuses leaves it
// on its old firmware: the refusal becomes the result, unless the
// download had already failed.
//
// The constructor records what identifies the SEP before anything reaches
// it: through its array controller the WWID, port and box (and those of the
// active alternate path) of its IDENTIFY PHYSICAL DRIVE reply, and the
// firmware revision for the product whose WWID moves across revisions;
// behind a host bus adapter the SEP's own attributes. Rediscover reads the
// identity of every enclosure processor the controller lists now and
// accepts one by WWID, by the product's WWID shift or product id, or by
// port and box. A zero WWID (a failed read) never matches, a candidate
// whose read failed is not compared, and behind a host bus adapter nothing
// can be asked: the SEP then counts as not found. Not found is
// ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR with bit 31 in the additional
// status, whose low bits keep the sense information of a refused download.
//
//   ModeEFSEPFlashThreadable flash(sep, productId, image, size, true);
//   flash.PauseBackgroundActivity();
//   flash.Flash();
//   flash.Reset();       // only when the download may be activated
//   ...wait...
//   flash.Rediscover();
//   flash.ResumeBackgroundActivity();

#ifndef QMVLK_OPERATIONS_FLASH_MODE_EF_SEP_FLASH_THREADABLE_H_
#define QMVLK_OPERATIONS_FLASH_MODE_EF_SEP_FLASH_THREADABLE_H_

#include <cstdint>
#include <string>

#include "operations/flash/sep_flash_threadable.h"

namespace Operations {

class ModeEFSEPFlashThreadable : public SEPFlashThreadable {
 public:
  ModeEFSEPFlashThreadable(Common::shared_ptr<Core::Device> device, std::string productId, const std::uint8_t* image,
                           std::uint32_t imageSize, bool viaController);

  void run() override {
    PauseBackgroundActivity();
    Flash();
  }
  void Flash() override;
  void Reset() override;
  void Rediscover() override;

  // The identity recorded before the flash.
  const std::string& wwid() const { return m_wwid; }
  const std::string& port() const { return m_port; }
  std::uint8_t box() const { return m_box; }

 private:
  // "port:box" of the debug lines.
  std::string Location() const;
  // SUCCESS, or a DEVICE_FLASH_ERROR download that the reset may follow.
  bool MayGoOn() const;

  Schema::SEP* m_sep;
  std::string m_wwid;
  float m_firmwareRevision = 0;
  std::string m_port;
  std::string m_alternatePort;
  std::uint8_t m_box = 0;
  std::uint8_t m_alternateBox = 0;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FLASH_MODE_EF_SEP_FLASH_THREADABLE_H_
