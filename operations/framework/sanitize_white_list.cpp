// The qualified drives whose model number alone lets a host-driven
// sanitize be offered, when the drive offers no sanitize information page:
// product data, one row per model number as the drive reports it once the
// vendor prefix is dropped, ended by an empty text.
#include "operations/framework/sanitize.h"

namespace Operations {

const char* const Sanitize::mWhiteList[] = {
    "CVXS0400SSA", "CVXS0800SSA", "CVXS1600SSA", "CVXS3200SSA", "CVXS0480SSB", "CVXS0960SSB", "CVXS1920SSB",
    "CVXS3840SSB", "CVXT0300HDA", "CVXT0600HDA", "CVXT0900HDA", "CVXT1200HDA", "CVXT1800HDA", "CVXT2400HDB",
    "CVXA0240SSC", "CVXA0480SSC", "CVXA0960SSC", "CVXA2000HDC", "CVXA4000HDC", "",
};

}  // namespace Operations
