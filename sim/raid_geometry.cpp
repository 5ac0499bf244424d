#include "sim/raid_geometry.h"

#include <algorithm>
#include <cctype>

namespace Sim {

namespace {

std::string Lower(const std::string& text) {
  std::string lower = text;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower;
}

}  // namespace

const char kRaidLevelWords[] =
    "\"0\", \"1\", \"1+0\", \"10\", \"1voz\", \"1+0voz\", \"10voz\", \"4\", \"5\", \"50\", \"51\", \"6\", \"60\"";

bool IsRaidLevel(const std::string& raidLevel) {
  return LayoutOf(raidLevel, 0, 0).faultTolerance != FaultTolerance::kUnknown;
}

RaidLayout LayoutOf(const std::string& raidLevel, std::uint16_t driveCount, std::uint8_t parityGroups) {
  const std::string level = Lower(raidLevel);
  const unsigned d = driveCount;
  const unsigned groups = parityGroups == 0 ? 2 : parityGroups;
  RaidLayout layout;
  layout.distributionMode = kDistributionInterleave;
  unsigned data = d;
  if (level == "0") {
    layout.faultTolerance = FaultTolerance::kNone;
  } else if (level == "4") {
    layout.faultTolerance = FaultTolerance::kParityDrive;
    data = d - 1;
  } else if (level == "1" || level == "1+0" || level == "10") {
    layout.faultTolerance = FaultTolerance::kMirror;
    data = d / 2;
  } else if (level == "5") {
    layout.faultTolerance = FaultTolerance::kParity;
    data = d - 1;
  } else if (level == "50") {
    layout.faultTolerance = FaultTolerance::kParity;
    layout.distributionMode = kDistributionParityGroups;
    layout.parityGroups = static_cast<std::uint8_t>(groups);
    data = d - groups;
  } else if (level == "51") {
    layout.faultTolerance = FaultTolerance::kMirroredParity;
    data = d / 2 - 1;
  } else if (level == "6") {
    layout.faultTolerance = FaultTolerance::kDoubleParity;
    data = d - 2;
  } else if (level == "60") {
    layout.faultTolerance = FaultTolerance::kDoubleParity;
    layout.distributionMode = kDistributionParityGroups;
    layout.parityGroups = static_cast<std::uint8_t>(groups);
    data = d - 2 * groups;
  } else if (level == "1voz" || level == "1+0voz" || level == "10voz") {
    layout.faultTolerance = FaultTolerance::kTripleMirror;
    data = d / 3;
  } else {
    layout.faultTolerance = FaultTolerance::kUnknown;
    layout.distributionMode = 0;
  }
  // Too few drives for the level: the arithmetic above went below one (or
  // wrapped); keep one data drive so that the sizes stay defined.
  if (d == 0) {
    data = 0;
  } else if (data == 0 || data > d) {
    data = 1;
  }
  layout.dataDrives = static_cast<std::uint16_t>(data);
  layout.drivesForFaultTolerance = static_cast<std::uint16_t>(d - data);
  return layout;
}

std::uint64_t BlocksPerDrive(std::uint64_t totalBlocks, std::uint16_t dataDrives, std::uint16_t stripeSize) {
  if (dataDrives == 0 || stripeSize == 0) return totalBlocks;
  const std::uint64_t n = dataDrives;
  const std::uint64_t s = stripeSize;
  if ((totalBlocks / s) % n != 0) return (totalBlocks / (n * s) + 1) * s;
  return (totalBlocks / (n * s)) * s + totalBlocks % s;
}

}  // namespace Sim
