// GetProductID: the product id by which the system tells enclosure-side
// devices (enclosure processors, enclosures, expanders, switches) apart.
//
// A device reports the 16-character product field of its SCSI inquiry
// data (its PRODUCT_ID attribute). Several board revisions and variants of
// one product report different texts; the lookup folds them into one
// canonical id, so that callers compare against a few named ids. A text
// the table does not know is returned as it stands.
//
// Expander boards whose text begins "IE " (internal) or "EE " (external)
// are named by the controller above them: below a controller of the
// external array firmware family they become the canonical expander ids,
// below any other they keep their own text.

#ifndef QMVLK_OPERATIONS_FRAMEWORK_PRODUCT_ID_H_
#define QMVLK_OPERATIONS_FRAMEWORK_PRODUCT_ID_H_

#include <string>

#include "common/shared_ptr.h"
#include "core/device.h"

namespace Operations {

// Canonical product ids: 16 characters, blank padded.
extern const char* const PRODUCT_ID_INTERNAL_EXPANDER;
extern const char* const PRODUCT_ID_EXTERNAL_EXPANDER;
extern const char* const PRODUCT_ID_SERVER_ENCLOSURE;      // family of one server enclosure
extern const char* const PRODUCT_ID_BLADE_ENCLOSURE;       // a 6 Gb/s enclosure and the storage blades
extern const char* const PRODUCT_ID_DISK_ENCLOSURE;        // one disk-enclosure family
extern const char* const PRODUCT_ID_SAS_SWITCH;            // switches and 12 Gb/s modules
extern const char* const PRODUCT_ID_LFF_ENCLOSURE;         // large form factor model
extern const char* const PRODUCT_ID_SFF_ENCLOSURE;         // small form factor model
// What both form-factor models above come back as.
extern const char* const PRODUCT_ID_FORM_FACTOR_FAMILY;

// The canonical id of device's PRODUCT_ID text, the text itself when the
// table does not know it, or the empty text when the device has none.
// Texts are compared whole and case-sensitively (trailing blanks count).
// Calls run one at a time; device must not be empty.
std::string GetProductID(const Common::shared_ptr<Core::Device>& device);
// The same for a device that is not held by a shared pointer yet (one that
// discovery is still building).
std::string GetProductID(Core::Device& device);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FRAMEWORK_PRODUCT_ID_H_
