/*
 * Folds a device's reported product text into a canonical id under one process-wide lock. Texts
 * with an expander prefix are decided by the firmware family found further up the device tree and
 * skip the table; other texts are searched in kProducts, and one without a match comes back
 * unchanged.
 */
#include "operations/framework/product_id.h"

#include <mutex>

#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_models.h"

namespace Operations {

const char* const PRODUCT_ID_INTERNAL_EXPANDER = "IE CVX X6000    ";
const char* const PRODUCT_ID_EXTERNAL_EXPANDER = "EE CVX X6100    ";
const char* const PRODUCT_ID_SERVER_ENCLOSURE = "CVX HD900 SRV   ";
const char* const PRODUCT_ID_BLADE_ENCLOSURE = "CVX B1200 Blade ";
const char* const PRODUCT_ID_DISK_ENCLOSURE = "CVX E2200 SAS   ";
const char* const PRODUCT_ID_SAS_SWITCH = "CVX E3300 12G   ";
// The lookup does not return this id or the small form factor one: both texts are rows of
// kProducts and come back as PRODUCT_ID_FORM_FACTOR_FAMILY.
const char* const PRODUCT_ID_LFF_ENCLOSURE = "FENNORY N LFF   ";
const char* const PRODUCT_ID_SFF_ENCLOSURE = "FENNORY N SFF   ";
const char* const PRODUCT_ID_FORM_FACTOR_FAMILY = "FENNORY N       ";

namespace {

namespace AC = Interface::StorageMod::ArrayController;

struct ProductRow {
  const char* inquiry;
  // Points at one of the PRODUCT_ID_ constants above, so the canonical text is written in one
  // place only; it is dereferenced on a match.
  const char* const* id;
};

// Searched in this order; the first equal text wins.
const ProductRow kProducts[] = {
    {"CVX X6000 SASX  ", &PRODUCT_ID_INTERNAL_EXPANDER},
    {"CVX X6000B SASX ", &PRODUCT_ID_INTERNAL_EXPANDER},
    {"CVX X6100 SASX  ", &PRODUCT_ID_EXTERNAL_EXPANDER},
    {"CVX HD900 SRV 1 ", &PRODUCT_ID_SERVER_ENCLOSURE},
    {"CVX HD900 SRV 2 ", &PRODUCT_ID_SERVER_ENCLOSURE},
    {"CVX HD900 SRV 3 ", &PRODUCT_ID_SERVER_ENCLOSURE},
    {"CVX E1200 6G    ", &PRODUCT_ID_BLADE_ENCLOSURE},
    {"CVX B1200 BLADE ", &PRODUCT_ID_BLADE_ENCLOSURE},
    {"CVX B1200 BLD2  ", &PRODUCT_ID_BLADE_ENCLOSURE},
    {"CVX E2200       ", &PRODUCT_ID_DISK_ENCLOSURE},
    {"CVX E2212       ", &PRODUCT_ID_DISK_ENCLOSURE},
    {"CVX E2212-P1200 ", &PRODUCT_ID_DISK_ENCLOSURE},
    {"CVX E2224       ", &PRODUCT_ID_DISK_ENCLOSURE},
    {"CVX E2224-P2240 ", &PRODUCT_ID_DISK_ENCLOSURE},
    {"FENNORY N LFF   ", &PRODUCT_ID_FORM_FACTOR_FAMILY},
    {"FENNORY N SFF   ", &PRODUCT_ID_FORM_FACTOR_FAMILY},
    {"CVX SW3000 SAS  ", &PRODUCT_ID_SAS_SWITCH},
    {"CVX SW3100 SAS  ", &PRODUCT_ID_SAS_SWITCH},
    {"CVX M3300 12G   ", &PRODUCT_ID_SAS_SWITCH},
    {"CVX M3400 12G   ", &PRODUCT_ID_SAS_SWITCH},
};

// A function-local static is built on the first call, and the language makes that safe when
// several threads arrive at once.
std::mutex& ProductIdMutex() {
  static std::mutex mutex;
  return mutex;
}

// The first device at or above device that carries a controller name, or
// the topmost device when none does.
std::string FirmwareFamilyAbove(Core::Device& device) {
  // The device itself is examined through the reference, because it may not be held by a shared
  // pointer yet; only its ancestors are walked as shared pointers.
  if (device.HasAttribute(AC::ATTR_NAME_CONTROLLER_NAME) || !device.HasParent())
    return device.GetValueFor(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY);
  Common::shared_ptr<Core::Device> at = device.GetParent();
  while (at->HasParent() && !at->HasAttribute(AC::ATTR_NAME_CONTROLLER_NAME)) at = at->GetParent();
  return at->GetValueFor(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY);
}

}  // namespace

// Takes no lock here: the overload it calls locks a mutex that is not recursive, so locking twice
// would deadlock.
std::string GetProductID(const Common::shared_ptr<Core::Device>& device) { return GetProductID(*device); }

std::string GetProductID(Core::Device& device) {
  std::lock_guard<std::mutex> lock(ProductIdMutex());
  std::string id;
  if (device.HasAttribute("ATTR_NAME_PRODUCT_ID")) id = device.GetValueFor("ATTR_NAME_PRODUCT_ID");
  // The prefix includes the blank, so a text starting "IEX" goes to the table instead. On an empty
  // id substr gives an empty prefix and does not throw.
  const std::string prefix = id.substr(0, 3);
  if (prefix == "IE " || prefix == "EE ") {
    if (FirmwareFamilyAbove(device) == AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ZAMFIR)
      id = prefix == "IE " ? PRODUCT_ID_INTERNAL_EXPANDER : PRODUCT_ID_EXTERNAL_EXPANDER;
    return id;
  }
  for (const ProductRow& row : kProducts) {
    // Compares the whole padded text: "CVX E2212       " gives "CVX E2200 SAS   ", while the same
    // text without its trailing blanks matches no row.
    if (id == row.inquiry) return *row.id;
  }
  return id;
}

}  // namespace Operations
