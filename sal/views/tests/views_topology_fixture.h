// A bundled topology with the application layer started as the tool starts
// it (StartedTopologyTest), the client's own road to its devices (the
// device lists of a category, the selection), and the finders, status
// listings and golden files of the views' tests.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/device_finder.h"
#include "sal/sal_globals.h"
#include "sal/tests/started_topology_fixture.h"
#include "sal/views/device_list_entry_points.h"
#include "sal/views/sal_categories.h"
#include "sal/views/status_evaluation.h"
#include "sal/views/view_records.h"

// "entry{group:item[list=i,j];...}" for the whole record.
inline std::string FilterText(const VLKSAL::FilterInfo& filter) {
  std::string out = filter.name;
  for (unsigned int e = 0; e < filter.entries.size(); ++e) {
    out += " " + filter.entries[e].first + "{";
    for (unsigned int g = 0; g < filter.entries[e].second.size(); ++g) {
      const VLKSAL::Group& group = filter.entries[e].second[g];
      out += group.m_Name + ":";
      for (unsigned int s = 0; s < group.m_SubGroups.size(); ++s) {
        out += group.m_SubGroups[s].first + "[";
        for (unsigned int l = 0; l < group.m_SubGroups[s].second.size(); ++l) {
          const VLKSAL::SortList& list = group.m_SubGroups[s].second[l];
          out += list.m_Name + "=";
          for (unsigned int i = 0; i < list.m_Indexes.size(); ++i) out += (i ? "," : "") + std::to_string(list.m_Indexes[i]);
        }
        out += "]";
      }
    }
    out += "}";
  }
  return out;
}

// The rows of a details record, one "[section]" or "key = value" a line.
namespace views_test {

inline std::string PageText(const VLKSAL::DevicePropertySections& page) {
  std::string out;
  for (auto s = page.begin(); s != page.end(); ++s) {
    out += "[" + s->first + "]\n";
    for (auto r = s->second.begin(); r != s->second.end(); ++r) out += r->first + " = " + r->second + "\n";
  }
  return out;
}

// The value of the first row with key in the named section; "(none)"
// without one.
inline std::string RowOf(const VLKSAL::DevicePropertySections& page, const std::string& section, const std::string& key) {
  for (auto s = page.begin(); s != page.end(); ++s) {
    if (s->first != section) continue;
    for (auto r = s->second.begin(); r != s->second.end(); ++r) {
      if (r->first == key) return r->second;
    }
  }
  return "(none)";
}

inline std::vector<std::string> SectionNames(const VLKSAL::DevicePropertySections& page) {
  std::vector<std::string> names;
  for (auto s = page.begin(); s != page.end(); ++s) names.push_back(s->first);
  return names;
}

inline bool HasSection(const VLKSAL::DevicePropertySections& page, const std::string& name) {
  for (auto s = page.begin(); s != page.end(); ++s) {
    if (s->first == name) return true;
  }
  return false;
}

}  // namespace views_test

// The details request's closing header row of a device without a running
// task, and the status section of a device without messages or tasks.
inline const std::string kNoActivityRow = "ICON_OVERLAY_ACTIVITY = ICON_OVERLAY_ACTIVITY_NONE\n";
inline std::string QuietStatusText() {
  std::string out = "[STATUS]\n";
  for (const char* count : {"TOTAL", "TASKS", "INFO", "WARN", "FAIL", "FATAL"}) {
    out.append("STATUS_COUNT_").append(count).append(" = 0\n");
  }
  for (const char* level : {"INFO", "WARN", "FAIL", "FATAL", "TASKS"}) {
    out.append("STATUS_CODES_").append(level).append(" = \n");
    out.append("STATUS_MESSAGES_").append(level).append(" = \n");
  }
  return out;
}

// A page holding that one section.
inline VLKSAL::DevicePropertySections OnlySection(const VLKSAL::DevicePropertySection& section) {
  VLKSAL::DevicePropertySections page;
  page.push_back(section);
  return page;
}

class ViewsTopologyTest : public StartedTopologyTest {
 protected:
  typedef Common::shared_ptr<Core::Device> Handle;

  explicit ViewsTopologyTest(std::string topology) : StartedTopologyTest(std::move(topology)) {}

  static VLKSAL_PRIVATE::_SALDeviceManager& Manager() { return VLKSAL_PRIVATE::SALGlobals.m_deviceManager; }

  // The first device below start (the root when empty) whose attributes
  // have every (name, value).
  static Handle Find(const std::vector<std::pair<std::string, std::string> >& criteria, Handle start = Handle()) {
    Core::DeviceFinder finder(start ? start : Manager().GetRootDevice());
    for (const auto& c : criteria) finder.AddCriterion(Core::Attribute(c.first, c.second));
    return finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  }
  static Handle Controller(const char* slot) {
    return Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"}, {"ATTR_NAME_SLOT", slot}});
  }
  // Registers every controller, as the client's controller list does, and
  // selects each in turn, as a client does before it reads its devices.
  static void SelectEveryController() {
    Core::DeviceFinder finder(Manager().GetRootDevice());
    finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
    Core::DeviceFinder::DeviceList controllers;
    finder.Find(controllers, Core::DeviceFinder::kDepthFirst);
    for (auto it = controllers.begin(); it != controllers.end(); ++it) {
      Manager().AddDevice((*it)->GetUniqueId(), *it);
      EXPECT_TRUE(VLKSAL::SelectDevice((*it)->GetUniqueId())) << (*it)->GetUniqueId();
    }
  }
  static std::string Id(const Handle& device) { return device ? device->GetUniqueId() : std::string("(none)"); }

  // The physical drive below start at a "port:box:bay" location.
  static Handle DriveAt(const std::string& location, const Handle& start) {
    const size_t first = location.find(':');
    const size_t second = location.find(':', first + 1);
    return Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"},
                 {"ATTR_NAME_PORT", location.substr(0, first)},
                 {"ATTR_NAME_BOX", location.substr(first + 1, second - first - 1)},
                 {"ATTR_NAME_BAY", location.substr(second + 1)}},
                start);
  }

  // The physical drives of the controller in that slot at those
  // "port:box:bay" locations, registered as the client's drive list does
  // and selected together, in that order, as a client selects them.
  static std::vector<std::string> SelectDrivesAt(const char* slot, const std::vector<std::string>& locations) {
    std::vector<std::string> ids;
    Common::vector<std::string> selection;
    for (const std::string& location : locations) {
      const Handle drive = DriveAt(location, Controller(slot));
      EXPECT_TRUE(drive) << location;
      if (!drive) continue;
      Manager().AddDevice(Id(drive), drive);
      ids.push_back(Id(drive));
      selection.push_back(Id(drive));
    }
    EXPECT_TRUE(VLKSAL::SelectDevices(selection));
    return ids;
  }

  // The messages of an evaluation, one a line: code, level, device id and
  // text id.
  static std::string Listing(const std::string& id, const Handle& device, bool recurse = true) {
    VLKSAL_PRIVATE::_StatusSummary summary;
    VLKSAL_PRIVATE::EvaluateStatusMessages(id, device, summary, recurse);
    std::string out;
    for (auto it = summary.messages.begin(); it != summary.messages.end(); ++it) {
      out += std::to_string(it->code) + " " + std::to_string(it->level) + " " + it->deviceId + " " + it->messageId + "\n";
    }
    return out;
  }

  // The ids the client's device list of category gives for the current
  // selection (VLKSAL::GetDevices), each registered by the list itself.
  static std::vector<std::string> ListDevices(const std::string& category) {
    const Common::vector<std::string> ids = VLKSAL::GetDevices(category);
    return std::vector<std::string>(ids.begin(), ids.end());
  }

  // The controller in slot as a client reaches it: nothing selected, the
  // controller list read, the controller's id from it selected. Null when
  // the list does not hold it.
  static Handle SelectListedController(const char* slot) {
    VLKSAL::ClearSelection(false);
    const Handle wanted = Controller(slot);
    for (const std::string& id : ListDevices("TypeCorvexController")) {
      if (wanted && id == Id(wanted)) {
        EXPECT_TRUE(VLKSAL::SelectDevice(id)) << id;
        return Manager().GetDevice(id);
      }
    }
    ADD_FAILURE() << "the controller list holds no controller in slot " << slot;
    return Handle();
  }

  // With QMVLK_GOLDEN_DUMP set the listing is printed instead.
  static void CheckGolden(const std::string& golden, const std::string& text) {
    if (std::getenv("QMVLK_GOLDEN_DUMP") != nullptr) {
      std::printf("==== %s\n%s==== end\n", golden.c_str(), text.c_str());
      return;
    }
    EXPECT_EQ(ReadFile(std::string(QMVLK_SOURCE_DIR) + "/sal/views/tests/golden/" + golden), text) << golden;
  }
};
