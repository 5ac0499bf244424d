// A dialog test on a copy of a bundled topology: the application layer
// started as the tool starts it, one controller taken from the client's
// controller list and selected, no dialog open; and the client's road
// through a dialog: the selection's operation list, the operation's first
// page, the submission of the values that page offered.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "core/device_finder.h"
#include "sal/dialogs/dialog_entry_points.h"
#include "sal/dialogs/operation_list.h"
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
    const Handle first = Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"}});
    ASSERT_TRUE(first);
    VLKSAL_PRIVATE::ClearCurrentPage();
    controller = SelectListedController(m_slot.empty() ? first->GetValueFor("ATTR_NAME_SLOT").c_str() : m_slot.c_str());
    ASSERT_TRUE(controller);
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

  // Submits answers to a page whose devices another client changed since it
  // showed them: the one refusal of a device no longer valid, no
  // configuration write, the saved file as it was.
  void ExpectRefusedAsChanged(const VLKSAL::AnswerList& answers) {
    const std::string left = ReadFile(TopologyPath());
    m_port->GetCounters().Reset();
    const VLKSAL::OperationPagePtr result = VLKSAL::SubmitOperationPage(answers);
    ASSERT_TRUE(result);
    EXPECT_EQ("ExecutedWithError", result->m_Result) << dialog_test::MessagesText(result->m_Messages);
    EXPECT_EQ("ERROR:STR_ERROR_DEVICE_NO_LONGER_VALID\n", dialog_test::MessagesText(result->m_Messages));
    EXPECT_TRUE(m_port->GetCounters().ConfigWrites().Entries().empty());
    EXPECT_EQ(left, ReadFile(TopologyPath()));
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
      for (const auto& drive : array[list]) {
        if (!out.empty()) out.append(",");
        out.append(drive.get<std::string>());
      }
      return out;
    }
    return "(no array " + id + ")";
  }

  // Whether the operation list of the current selection offers name.
  static bool Offered(const std::string& name) {
    const Common::vector<VLKSAL::Operation> operations = VLKSAL::GetOperations();
    for (auto it = operations.begin(); it != operations.end(); ++it) {
      if (it->m_Name == name) return true;
    }
    return false;
  }

  // The first page of name as the client opens it: from the selection's
  // operation list. Null when the list does not offer it.
  static VLKSAL::OperationPagePtr OpenDialog(const std::string& name) {
    if (!Offered(name)) {
      ADD_FAILURE() << "the operation list does not offer " << name;
      return VLKSAL::OperationPagePtr();
    }
    return VLKSAL::GetOperationPage(name);
  }

  // The values a page's control of that name (at any depth) offers; its
  // child controls filed under parentValue when one is given.
  static std::vector<std::string> OfferedValues(const VLKSAL::OperationPagePtr& page, const std::string& name,
                                                const std::string& parentName = std::string(),
                                                const std::string& parentValue = std::string()) {
    std::vector<std::string> values;
    if (!page) return values;
    const VLKSAL::OperationControl* control = nullptr;
    if (parentName.empty()) {
      control = page->FindControl(name, true);
    } else {
      const VLKSAL::OperationControl* parent = page->FindControl(parentName, true);
      if (parent == nullptr) return values;
      for (const auto& group : parent->m_ChildControls) {
        if (group.first != parentValue) continue;
        for (const auto& child : group.second) {
          if (child.m_Name == name) control = &child;
        }
      }
    }
    if (control != nullptr) values.assign(control->m_Values.begin(), control->m_Values.end());
    return values;
  }

  // The strip-size value the page offers under RAID level raid (or, with
  // no strip size nested under the level, at the top of the page) whose
  // shown half is half: "<half>|<full stripe>". Empty when it offers none.
  static std::string OfferedStrip(const VLKSAL::OperationPagePtr& page, const std::string& raid, const std::string& half) {
    std::vector<std::string> values = OfferedValues(page, "ATTR_NAME_STRIPE_SIZE", "ATTR_NAME_RAID", raid);
    if (values.empty()) values = OfferedValues(page, "ATTR_NAME_STRIPE_SIZE");
    for (const std::string& value : values) {
      if (value.compare(0, half.size() + 1, half + "|") == 0) return value;
    }
    return std::string();
  }

  // The answers with each bare strip size n replaced by the value the page
  // offers of half n under the RAID level the answers name; one the page
  // does not offer stays as it is.
  static VLKSAL::AnswerList WithOfferedStrips(const VLKSAL::OperationPagePtr& page, VLKSAL::AnswerList answers) {
    std::string raid;
    for (const auto& answer : answers) {
      if (answer.first == "ATTR_NAME_RAID") raid = answer.second;
    }
    for (auto& answer : answers) {
      if (answer.first != "ATTR_NAME_STRIPE_SIZE" || answer.second.find('|') != std::string::npos) continue;
      const std::string offered = OfferedStrip(page, raid, answer.second);
      if (!offered.empty()) answer.second = offered;
    }
    return answers;
  }

  // The page's default value of a control (its "DEFAULT_VALUE" property),
  // searched as OfferedValues searches; empty without one.
  static std::string DefaultValue(const VLKSAL::OperationControl& control) {
    for (const auto& property : control.m_Properties) {
      if (property.first == "DEFAULT_VALUE") return property.second;
    }
    return std::string();
  }

  // The answers a client gives a page by taking each control's default (or
  // current) value and those of the controls it brings.
  static void PageAnswers(const VLKSAL::OperationControlList& controls, VLKSAL::AnswerList& answers) {
    for (auto it = controls.begin(); it != controls.end(); ++it) {
      std::string value = it->GetDefaultValue();
      if (value.empty()) value = it->GetCurrentValue();
      if (value.empty()) continue;
      answers.push_back(VLKSAL::Answer(it->m_Name, value));
      PageAnswers(it->GetChildControls(value), answers);
    }
  }

  std::string m_slot;
  Handle controller;
};
