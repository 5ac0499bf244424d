// SplitMirror: the test whether two logical drives are the two halves of a
// split mirror that may be joined back.
//
// Splitting a mirrored array leaves two logical drives that each record
// the other's volume signature. Before such drives are joined, and when
// the information read names a drive's split-mirror partner, the drives'
// attributes and their controller's settings decide whether they are
// partners and still alike: same layout, same size (counting a mirror at
// half its blocks when the controller mirrors N-way) and, on a controller
// with encryption enabled, the same encryption state. Schema::LogicalDrive
// offers the test as Schema::LogicalDrive::IsSplitMirrorPartner.

#ifndef QMVLK_SCHEMA_SPLIT_MIRROR_H_
#define QMVLK_SCHEMA_SPLIT_MIRROR_H_

#include "common/shared_ptr.h"
#include "core/device.h"

namespace Schema {

class LogicalDrive;

class SplitMirror {
 public:
  // True when first and second are split-mirror partners under
  // controller (which may be empty: no N-way mirroring, no encryption).
  // Not symmetric: first's encryption state decides whether the
  // encryption state attributes are compared.
  static bool IsSplitMirrorPartner(LogicalDrive& first,
                                   Common::shared_ptr<Core::Device>& controller,
                                   LogicalDrive& second);
};

}  // namespace Schema

#endif  // QMVLK_SCHEMA_SPLIT_MIRROR_H_
