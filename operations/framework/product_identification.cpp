#include "operations/framework/product_identification.h"

#include <cstddef>
#include <string_view>

#include "common/mutex.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_models.h"
#include "core/attributes/storagemod_sep.h"

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace SEP = Interface::StorageMod::SEP;

// The product-id attribute of enclosures, processors and expanders alike.
const char* const kProductIdName = SEP::ATTR_NAME_PRODUCT_ID;
constexpr std::size_t kProductTextWidth = 16;

struct ProductRow {
  const char* inquiry;
  const char* id;
};

// Inquiry product texts of the known models, searched in this order.
constexpr ProductRow kProducts[] = {
    // Expander boards.
    {"CVX-EXP-12G-A   ", PRODUCT_ID_INTERNAL_EXPANDER},
    {"CVX-EXP-12G-B   ", PRODUCT_ID_INTERNAL_EXPANDER},
    {"CVX-EXP-12G-X   ", PRODUCT_ID_EXTERNAL_EXPANDER},
    // A server enclosure's numbered variants.
    {"CORLUND 9-1     ", PRODUCT_ID_CORLUND},
    {"CORLUND 9-2     ", PRODUCT_ID_CORLUND},
    {"CORLUND 9-3     ", PRODUCT_ID_CORLUND},
    // A 6 Gb/s SAS enclosure and two storage blades.
    {"SELVEN 6G SAS   ", PRODUCT_ID_SELVEN},
    {"SELVEN BLADE S1 ", PRODUCT_ID_SELVEN},
    {"SELVEN BLADE S2 ", PRODUCT_ID_SELVEN},
    // A disk-enclosure family: the family text, two models and their part
    // numbers.
    {"MORRAST         ", PRODUCT_ID_MORRAST},
    {"MORRAST M12     ", PRODUCT_ID_MORRAST},
    {"MORRAST-Q7A12   ", PRODUCT_ID_MORRAST},
    {"MORRAST M25     ", PRODUCT_ID_MORRAST},
    {"MORRAST-Q7A25   ", PRODUCT_ID_MORRAST},
    // Both form factors of one enclosure family.
    {PRODUCT_ID_FENNORY_LFF, "FENNORY N       "},
    {PRODUCT_ID_FENNORY_SFF, "FENNORY N       "},
    // SAS switches and 12 Gb/s SAS modules.
    {"PARDEW SW 3G    ", PRODUCT_ID_PARDEW_LINK},
    {"PARDEW SW 6G    ", PRODUCT_ID_PARDEW_LINK},
    {"PARDEW 12G MOD A", PRODUCT_ID_PARDEW_LINK},
    {"PARDEW 12G MOD B", PRODUCT_ID_PARDEW_LINK},
};

constexpr bool EveryTextHasTheProductWidth() {
  for (const ProductRow& row : kProducts) {
    if (std::string_view(row.inquiry).size() != kProductTextWidth || std::string_view(row.id).size() != kProductTextWidth) {
      return false;
    }
  }
  return std::string_view(PRODUCT_ID_INTERNAL_EXPANDER).size() == kProductTextWidth &&
         std::string_view(PRODUCT_ID_EXTERNAL_EXPANDER).size() == kProductTextWidth;
}
static_assert(EveryTextHasTheProductWidth());

Common::Synchronization::ProcessMutex& GPIDmutex() {
  static Common::Synchronization::ProcessMutex mutex;
  return mutex;
}

// The device itself or the nearest device above it that carries a
// controller name; the topmost device when none does.
Common::shared_ptr<Core::Device> ControllerAbove(Common::shared_ptr<Core::Device> device) {
  while (device->HasParent() && !device->HasAttribute(AC::ATTR_NAME_CONTROLLER_NAME)) {
    Common::shared_ptr<Core::Device> parent = device->GetParent();
    if (parent.get() == nullptr) break;
    device = parent;
  }
  return device;
}

}  // namespace

std::string GetProductID(Common::shared_ptr<Core::Device> device) {
  Common::Synchronization::ScopedMutexLock<Common::Synchronization::ProcessMutex> lock(GPIDmutex());
  if (device.get() == nullptr || !device->HasAttribute(kProductIdName)) return std::string();
  std::string product = device->GetValueFor(kProductIdName);
  const bool internal = product.compare(0, 3, "IE ") == 0;
  if (internal || product.compare(0, 3, "EE ") == 0) {
    const Common::shared_ptr<Core::Device> controller = ControllerAbove(device);
    if (controller->HasAttributeAndIs(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                      AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ZAMFIR)) {
      product = internal ? PRODUCT_ID_INTERNAL_EXPANDER : PRODUCT_ID_EXTERNAL_EXPANDER;
    }
    return product;
  }
  for (const ProductRow& row : kProducts) {
    if (product == row.inquiry) return row.id;
  }
  return product;
}
