// Writing a changed topology back in the shape of the file it was read
// from, so that a diff of the file before and after shows the change and
// nothing else.
//
// Three values take part: the file as written (its keys in their order,
// numbers in their own form), the topology as the loader read it from that
// file, written out in full, and the current topology written out in full.
// Wherever the current value equals the one as read, the file's own value
// stays, or stays absent where the file left the key to the loader's
// default. Where it differs, the current value is written, in the file's
// form of number: a hex text ("0x10003") stays a hex text of the same
// width, a number stays a number. Keys the current topology dropped go,
// but for a default the file writes out itself (sim/written_defaults.h);
// entries of a list are matched by their identity ("location", "id",
// "path", "number", "address"), else by place.
#pragma once

#include <nlohmann/json.hpp>

namespace Sim {

// The text to save: file is the file as read, asRead the loader's full
// form of it, now the full form of the topology to save.
nlohmann::ordered_json KeepFileShape(const nlohmann::ordered_json& file, const nlohmann::json& asRead,
                                     const nlohmann::json& now);

}  // namespace Sim
