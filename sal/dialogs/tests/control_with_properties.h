// A page control for a notes or rules test: its name and the properties
// (limits, flags) a rule reads from it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "sal/dialogs/operation_records.h"

namespace dialog_test {

typedef std::vector<std::pair<std::string, std::string> > Pairs;

inline VLKSAL::OperationControl Control(const std::string& name, const Pairs& properties = {}) {
  VLKSAL::OperationControl control;
  control.m_Name = name;
  for (const auto& p : properties) control.AddProperty(p.first, p.second);
  return control;
}

}  // namespace dialog_test
