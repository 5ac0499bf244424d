// The flash product table: how the enclosure processor (SEP) of each
// product is flashed, keyed by the 16-character product id that
// GetProductID gives for the SEP, and the lowest SEP firmware revision of
// each product that may be flashed.
//
// A SEP whose product has no row is flashed as PRODUCT_ID_GENERIC_SEP
// (mode E then F, 135 s) while GlobalCapabilityMaskClass::m_EnableAnySEPFlash
// is on, and is not flashable once it is off. A SEP is flashable when its
// product is known and its firmware is at the product's minimum. The
// tables are filled on first use and never change afterwards.

#ifndef QMVLK_OPERATIONS_FLASH_FLASH_PRODUCT_TABLE_H_
#define QMVLK_OPERATIONS_FLASH_FLASH_PRODUCT_TABLE_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/shared_ptr.h"
#include "core/device.h"

inline constexpr char const* PRODUCT_ID_GENERIC_SEP = "GENERIC SEP     ";

// How one product's SEP is flashed.
struct FlashProductInfo {
  std::uint8_t m_Mode = 0xEF;  // 0x07, 0x0E or 0xEF (E then F); others: not flashed
  std::uint32_t m_ChunkSize = 4096;  // bytes per mode 0x0E command
  std::uint32_t m_ResetWaitMs = 20;  // wait after a mode 0xEF reset of the controller-wide flash
  std::uint8_t m_ResetAfterFlashError = 0;  // 1: there, a refused 0xEF download still goes on to the reset
  std::uint8_t m_OrderClass = 255;  // 1: flash in found order; 255: sorted first
};

// One row of the table (flash_product_rows.cpp).
struct FlashProductRow {
  const char* productId;
  FlashProductInfo info;
  bool rawImage;  // a mode 0xEF download sends raw chunks, not S-record text
};

// One row of the minimum revision table; 0 accepts any revision.
struct SEPMinimumRevisionRow {
  const char* productId;
  float minimum;
};

// The rows, their counts, and the two product sets.
extern const FlashProductRow kFlashProductRows[];
extern const std::size_t kFlashProductRowCount;
extern const SEPMinimumRevisionRow kSEPMinimumRevisionRows[];
extern const std::size_t kSEPMinimumRevisionRowCount;
// `ResetChoiceProducts`: products offered the reset and hot-plug choices.
extern const char* const kResetChoiceProducts[4];
// `DeviceNumberOrderProducts`: products whose SEPs a controller-wide flash
// orders by device number.
extern const char* const kDeviceNumberOrderProducts[3];
// Products whose SEP is found again after its reset by product id alone
// (`SEPProductIdentityMatchProducts`), and the product whose SEP's WWID
// moves by 8 across revision 1.42 (`SEPAddressShiftProducts`).
extern const char* const kSEPIdentityMatchProducts[2];
extern const char* const kSEPAddressShiftProducts[1];

void LoadFlashProductTable();
std::string GetFlashProductId(Common::shared_ptr<Core::Device>& device);
bool IsKnownFlashProduct(Common::shared_ptr<Core::Device>& device);
// Copies the product's row into info; leaves info as it is without a row.
void GetFlashProductInfo(Common::shared_ptr<Core::Device>& device, FlashProductInfo& info);
bool IsSEPFirmwareAtMinimum(Common::shared_ptr<Core::Device>& device);
bool IsModeEFFlashableSEP(Common::shared_ptr<Core::Device>& device);
// IsKnownFlashProduct and then IsSEPFirmwareAtMinimum.
bool IsFlashableSEP(Common::shared_ptr<Core::Device>& device);
// Whether productId is one of `ResetChoiceProducts`.
bool IsResetChoiceProduct(const std::string& productId);
// Whether a mode 0xEF download of the product sends raw chunks: the
// product set `SEPRawImageProducts`, the rows flagged rawImage.
bool IsSEPRawImageProduct(const std::string& productId);
bool IsSEPIdentityMatchProduct(const std::string& productId);
bool IsSEPAddressShiftProduct(const std::string& productId);

#endif  // QMVLK_OPERATIONS_FLASH_FLASH_PRODUCT_TABLE_H_
