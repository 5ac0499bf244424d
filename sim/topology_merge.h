// Merging this run's changes into a topology file that another run saved
// since this one read it, so that two runs on one file never lose a change.
//
// Three full forms of the topology take part: base, the file as this run
// last read or wrote it; ours, this run's topology now; theirs, the file as
// it stands. A value only one side changed takes that side's value; a
// value both changed alike takes it once. Objects merge key by key, lists
// of objects entry by entry (matched by their identity, sim/
// list_entry_identity.h, else by place when no entry has one); an entry
// one side added or removed is added or removed. A value both sides
// changed differently, or an entry one side changed and the other removed,
// cannot be merged.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace Sim {

// True with the merged form in merged; false with the place of the first
// value that cannot be merged ("/controllers/0/arrays/1/spares") in
// conflict.
bool MergeTopologyChanges(const nlohmann::json& base, const nlohmann::json& ours, const nlohmann::json& theirs,
                          nlohmann::json& merged, std::string& conflict);

}  // namespace Sim
