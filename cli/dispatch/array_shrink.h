// The array shrink of "remove drives=": the named data drives leave the
// array through its shrink operation (OPERATION_WRITE_SHRINK_ARRAY), which
// offers the drives it may remove and how many at once. Every check and
// every question comes before anything is changed.

#ifndef QMVLK_CLI_DISPATCH_ARRAY_SHRINK_H_
#define QMVLK_CLI_DISPATCH_ARRAY_SHRINK_H_

namespace ArrayShrink {

// The usage of "remove", which takes drives (an array shrink) or spares.
inline constexpr char kRemoveUsage[] =
    "Expecting \"<target> remove drives=#:#,#:#,... [modifyparitygroups=yes|no]\"\n"
    "          \"<target> remove spares=#:#,#:#,...|all\"";

}  // namespace ArrayShrink

#endif  // QMVLK_CLI_DISPATCH_ARRAY_SHRINK_H_
