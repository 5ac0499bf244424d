/*
 * Matches a SEP seen before its restart to a candidate, by WWID first, then by product and place.
 */
#include "operations/flash/sep_identity.h"

namespace Operations {

bool IsZeroWwid(const std::string& wwid) { return wwid.find_first_not_of("0 ") == std::string::npos; }

bool IsSameSep(const SepIdentity& before, const SepIdentity& candidate) {
  if (!IsZeroWwid(before.wwid) && !IsZeroWwid(candidate.wwid) && before.wwid == candidate.wwid) return true;
  if (candidate.product != before.product || before.port.empty() || before.box == 0 || candidate.port.empty() ||
      candidate.box == 0)
    return false;
  // Once before has an alternate path, that path decides: a candidate with equal port and box but
  // another pathPort is no match.
  if (before.pathPort.empty() || before.pathBox == 0)
    return candidate.port == before.port && candidate.box == before.box;
  return candidate.pathPort == before.pathPort && candidate.pathBox == before.pathBox;
}

}  // namespace Operations
