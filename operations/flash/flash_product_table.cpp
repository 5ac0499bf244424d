#include "operations/flash/flash_product_table.h"

#include <cstdlib>
#include <map>

#include "core/attributes/storagemod_sep.h"
#include "core/global_capability_mask.h"
#include "operations/framework/product_identification.h"

namespace {

const std::map<std::string, const FlashProductRow*>& FlashProductTable() {
  static const std::map<std::string, const FlashProductRow*> table = [] {
    std::map<std::string, const FlashProductRow*> rows;
    for (std::size_t k = 0; k < kFlashProductRowCount; ++k)
      rows[kFlashProductRows[k].productId] = &kFlashProductRows[k];
    return rows;
  }();
  return table;
}

const std::map<std::string, float>& SEPMinimumRevisionTable() {
  static const std::map<std::string, float> table = [] {
    std::map<std::string, float> rows;
    for (std::size_t k = 0; k < kSEPMinimumRevisionRowCount; ++k)
      rows[kSEPMinimumRevisionRows[k].productId] = kSEPMinimumRevisionRows[k].minimum;
    return rows;
  }();
  return table;
}

const FlashProductRow* RowOf(const std::string& productId) {
  const auto& table = FlashProductTable();
  const auto found = table.find(productId);
  return found == table.end() ? nullptr : found->second;
}

}  // namespace

void LoadFlashProductTable() { FlashProductTable(); }

std::string GetFlashProductId(Common::shared_ptr<Core::Device>& device) {
  std::string id = GetProductID(device);
  if (RowOf(id) == nullptr && Interface::StorageMod::GlobalCapabilityMaskClass::m_EnableAnySEPFlash)
    id = PRODUCT_ID_GENERIC_SEP;
  return id;
}

bool IsKnownFlashProduct(Common::shared_ptr<Core::Device>& device) {
  return RowOf(GetFlashProductId(device)) != nullptr;
}

void GetFlashProductInfo(Common::shared_ptr<Core::Device>& device, FlashProductInfo& info) {
  const FlashProductRow* row = RowOf(GetFlashProductId(device));
  if (row != nullptr) info = row->info;
}

bool IsSEPFirmwareAtMinimum(Common::shared_ptr<Core::Device>& device) {
  const auto& table = SEPMinimumRevisionTable();
  const auto found = table.find(GetFlashProductId(device));
  if (found == table.end()) return true;
  float revision = 0;
  const char* name = Interface::StorageMod::SEP::ATTR_NAME_FIRMWARE_REVISION;
  if (device && device->HasAttribute(name)) {
    const std::string text = device->GetValueFor(name);
    revision = static_cast<float>(std::strtod(text.c_str(), nullptr));
  }
  return !(revision < found->second && found->second != 0.0f);
}

bool IsFlashableSEP(Common::shared_ptr<Core::Device>& device) {
  return IsKnownFlashProduct(device) && IsSEPFirmwareAtMinimum(device);
}

bool IsModeEFFlashableSEP(Common::shared_ptr<Core::Device>& device) {
  if (!IsFlashableSEP(device)) return false;
  const FlashProductRow* row = RowOf(GetFlashProductId(device));
  return row != nullptr && row->info.m_Mode == 0xEF;
}

bool IsResetChoiceProduct(const std::string& productId) {
  for (const char* member : kResetChoiceProducts)
    if (productId == member) return true;
  return false;
}

bool IsSEPRawImageProduct(const std::string& productId) {
  const FlashProductRow* row = RowOf(productId);
  return row != nullptr && row->rawImage;
}

bool IsSEPIdentityMatchProduct(const std::string& productId) {
  for (const char* member : kSEPIdentityMatchProducts)
    if (productId == member) return true;
  return false;
}

bool IsSEPAddressShiftProduct(const std::string& productId) {
  for (const char* member : kSEPAddressShiftProducts)
    if (productId == member) return true;
  return false;
}
