// The decoding of a performance-monitor sample into its record tree:
//
//   ATTR_NAME_PMS_DATA            the controller: type, association and
//                                 the twenty header counters
//     ATTR_NAME_PMS_VOLUME_DATA   one per logical drive of the tree
//     ATTR_NAME_PMS_PHYSICAL_DATA one per physical drive of the tree
//
// The records lie where the sample's layout (SamplePMSData) places them;
// a record that does not lie wholly inside the bytes received is left
// out, so that nothing past them is ever read. Values are published as
// unsigned decimal texts.

#ifndef QMVLK_OPERATIONS_DIAGNOSTIC_PMS_SAMPLE_DECODER_H_
#define QMVLK_OPERATIONS_DIAGNOSTIC_PMS_SAMPLE_DECODER_H_

#include <cstdint>
#include <set>
#include <string>

#include "operations/diagnostic/diagnostic_keys.h"
#include "operations/diagnostic/record_nodes.h"

namespace Operations {

struct PMSSampleLayout {
  std::uint32_t volumeOffset = 88;
  std::uint32_t physicalOffset = 0;
  std::uint32_t volumeStride = 64;
  std::uint32_t physicalStride = 52;
  std::uint32_t volumeLength = 32;
  std::uint32_t physicalLength = 0;
};

struct PMSSampleInput {
  const std::uint8_t* bytes = nullptr;
  std::uint32_t size = 0;  // bytes received
  PMSSampleLayout layout;
  // The controller's maxima of logical and physical drives.
  std::uint16_t maxLogical = 0;
  std::uint16_t maxPhysical = 0;
  // The drive numbers the device tree holds, as decimal texts.
  std::set<std::string> logicalDrives;
  std::set<std::string> physicalDrives;
  // The controller's key: MakeUniqueIdKey of the controller.
  DiagnosticKey controllerKey;
};

RecordNode DecodePMSSample(const PMSSampleInput& input);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DIAGNOSTIC_PMS_SAMPLE_DECODER_H_
