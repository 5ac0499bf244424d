// Writing a changed topology as an edit of its file's text, so that a diff
// of the file shows the lines that hold a changed value and no other: a
// value that did not change keeps its text byte for byte (its layout, its
// blanks, its line breaks), and so do the keys, separators and brackets
// around a changed one. Only a changed value is written anew: a scalar in
// its JSON form, a new object or list laid out as its neighbours are (on
// one line where they are, else indented one step deeper than its key).
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace Sim {

// The text of shaped (the file's own keys and order, sim/topology_shape.h)
// as an edit of source, the file's text, which parses to file;
// shaped.dump(2) where source is not one JSON value.
std::string EditTopologyText(const std::string& source, const nlohmann::ordered_json& file,
                             const nlohmann::ordered_json& shaped);

}  // namespace Sim
