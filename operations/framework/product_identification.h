// GetProductID: the canonical product id of an enclosure-side device (an
// enclosure, its processor or an expander), from the 16-character product
// text of its inquiry data. Several board revisions, variants and
// marketing names of one product family give one id, so that callers
// choose family behaviour by comparing with the PRODUCT_ID_ constants.
//
// Expander texts beginning "IE " or "EE " below a controller of the
// external array family become the internal or external expander id;
// other texts are looked up whole (exact, trailing blanks included) in a
// table of known models. A text without a match comes back as read; a
// device without a product id gives the empty text.
//
// Lookups are serialised by one process-wide lock; a caller must not hold
// it already.
#ifndef QMVLK_OPERATIONS_FRAMEWORK_PRODUCT_IDENTIFICATION_H_
#define QMVLK_OPERATIONS_FRAMEWORK_PRODUCT_IDENTIFICATION_H_

#include <string>

#include "common/shared_ptr.h"
#include "core/device.h"

// The canonical ids: product texts of 16 characters, blank-padded (their
// values are products, not their own names).
inline constexpr char const* PRODUCT_ID_INTERNAL_EXPANDER = "IE OMBREL BRIDGE";
inline constexpr char const* PRODUCT_ID_EXTERNAL_EXPANDER = "EE OMBREL BRIDGE";
inline constexpr char const* PRODUCT_ID_CORLUND = "CORLUND 9       ";
inline constexpr char const* PRODUCT_ID_SELVEN = "SELVEN T7       ";
inline constexpr char const* PRODUCT_ID_MORRAST = "MORRAST 9       ";
inline constexpr char const* PRODUCT_ID_PARDEW_LINK = "PARDEW LINK 3   ";
// The large- and small-form-factor models of one enclosure family, both
// looked up as the family's id "FENNORY N       ".
inline constexpr char const* PRODUCT_ID_FENNORY_LFF = "FENNORY N LFF   ";
inline constexpr char const* PRODUCT_ID_FENNORY_SFF = "FENNORY N SFF   ";

// Enclosure models whose processors list their subcomponents' versions,
// by trimmed product id: the older models in a vendor buffer, the newer
// one in the configuration and element descriptor pages.
inline constexpr char const* kVendorBufferVersionModels[] = {"CVX E1200 SAS", "CVX E1225 SAS", "CVX E1260 SAS"};
inline constexpr char const* kDescriptorVersionModel = "CVX E3300 12G";

std::string GetProductID(Common::shared_ptr<Core::Device> device);

#endif  // QMVLK_OPERATIONS_FRAMEWORK_PRODUCT_IDENTIFICATION_H_
