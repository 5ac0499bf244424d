// A dialog test on a copy of a bundled topology: the application layer
// started as the tool starts it, one controller registered and selected as
// a client selects it, no dialog open. Each test runs in a process of its
// own: the device tree lives as long as the process.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "core/device_finder.h"
#include "sal/dialogs/dialog_entry_points.h"
#include "sal/dialogs/tests/dialog_page_text.h"
#include "sal/views/sal_categories.h"
#include "sal/views/tests/views_topology_fixture.h"

class DialogTopologyTest : public ViewsTopologyTest {
 protected:
  // slot: the controller's ATTR_NAME_SLOT; empty for the first controller.
  DialogTopologyTest(std::string topology, std::string slot)
      : ViewsTopologyTest(std::move(topology)), m_slot(std::move(slot)) {}

  void SetUp() override {
    ViewsTopologyTest::SetUp();
    controller = m_slot.empty() ? Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"}})
                                : Controller(m_slot.c_str());
    ASSERT_TRUE(controller);
    VLKSAL_PRIVATE::ClearCurrentPage();
    Select(controller);
  }
  void TearDown() override {
    VLKSAL_PRIVATE::ClearCurrentPage();
    ViewsTopologyTest::TearDown();
  }

  // Registers device, as the client's device lists do, and selects it.
  Handle Select(const Handle& device) {
    if (!device) return device;
    Manager().AddDevice(Id(device), device);
    EXPECT_TRUE(VLKSAL::SelectDevice(Id(device))) << Id(device);
    return device;
  }

  // The controller's physical drive at a "port:box:bay" location.
  using ViewsTopologyTest::DriveAt;
  Handle DriveAt(const std::string& location) { return ViewsTopologyTest::DriveAt(location, controller); }

  // The "|"-joined ids of the controller's drives at the locations, each
  // registered as the client's drive lists register the drives they show.
  std::string DriveValue(const std::vector<std::string>& locations) {
    std::string value;
    for (const std::string& location : locations) {
      const Handle drive = DriveAt(location);
      EXPECT_TRUE(drive) << location;
      if (drive) Manager().AddDevice(Id(drive), drive);
      if (!value.empty()) value.append("|");
      value.append(drive ? Id(drive) : std::string());
    }
    return value;
  }

  // The array whose first data drive is at location, selected.
  Handle SelectArrayOf(const std::string& location) {
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"));
    Core::DeviceFinder::DeviceList arrays;
    finder.Find(arrays, Core::DeviceFinder::kDepthFirst);
    const std::string id = DriveValue({location});
    for (auto it = arrays.begin(); it != arrays.end(); ++it) {
      const Common::shared_ptr<Core::DeviceAssociation> data = (*it)->GetAssociation("ASSOCIATION_DATA_DRIVE");
      if (data && data->Size() > 0 && Id(*data->Begin()) == id) return Select(*it);
    }
    ADD_FAILURE() << "no array on " << location;
    return Handle();
  }
  // The saved drives of array id (list "dataDrives" or "spares"),
  // ","-joined.
  std::string SavedDrives(const std::string& id, const char* list = "dataDrives") {
    const nlohmann::json topology = nlohmann::json::parse(ReadFile(TopologyPath()));
    for (const auto& array : topology["controllers"][0]["arrays"]) {
      if (array["id"] != id) continue;
      std::string out;
      for (const auto& drive : array[list]) out += (out.empty() ? "" : ",") + drive.get<std::string>();
      return out;
    }
    return "(no array " + id + ")";
  }

  std::string m_slot;
  Handle controller;
};
