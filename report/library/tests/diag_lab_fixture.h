// A report library test on a copy of the diag-lab topology, with the
// application layer started over it as the tool starts it
// (sal/tests/started_topology_fixture.h).
#pragma once

#include <string>

#include "core/attributes/storagemod_array_controller.h"
#include "report/library/sdl_globals.h"
#include "sal/tests/started_topology_fixture.h"

class DiagLabTest : public StartedTopologyTest {
 protected:
  DiagLabTest() : StartedTopologyTest("diag-lab.json") {}

  // The id, among the report library's ids, of the controller in slot 0;
  // empty when none of them is.
  static std::string SlotZero(const Common::vector<std::string>& ids) {
    for (const std::string& id : ids) {
      const auto found = VLKSDL_PRIVATE::SDLGlobals.m_devicesById.find(id);
      if (found != VLKSDL_PRIVATE::SDLGlobals.m_devicesById.end() && found->second &&
          found->second->GetValueFor(Interface::StorageMod::ArrayController::ATTR_NAME_SLOT) == "0")
        return id;
    }
    return "";
  }
};
