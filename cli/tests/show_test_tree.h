// Small in-memory device trees for the show printers' tests, and a show
// operation whose output is captured.
//
//   ShowTest::Tree tree;
//   Handle drive = tree.Add(tree.controller, "PD1", kPhysicalDrive, {{"ATTR_NAME_BAY", "1"}});
//   ShowTest::Capture out;
//   CShowOp show = out.Show(/*detail=*/true);
//   show.PrintPhysicalDrive(drive, false);
//   EXPECT_EQ(out.Text(), "...");
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "cli/show/show_op.h"
#include "cli/words/cli_printer.h"
#include "cli/tests/device_tree_fixture.h"
#include "common/output_stream.h"
#include "core/device_association.h"
#include "core/tests/test_schema.h"

namespace ShowTest {

using DeviceTree::Attributes;
using DeviceTree::Handle;
using DeviceTree::Node;  // re-enumeration leaves it in place

// prefix followed by n, built without operator+ (which g++ 12 misreads
// in optimised builds).
inline std::string Id(const char* prefix, int n) {
  std::string id(prefix);
  id.append(std::to_string(n));
  return id;
}

// Devices of the tree: Nodes, with no unique id.
using DeviceTree::Make;
using DeviceTree::Associate;

// Root > controller "Corvex C1 in Slot 1".
struct Tree {
  Tree() {
    root = Handle(new TestSchema::Root());
    root->SetAttribute(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_MOD_ROOT"));
    controller = Add(root, "C1", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER",
                     {{"ATTR_NAME_CONTROLLER_NAME", "Corvex C1"}, {"ATTR_NAME_SLOT", "1"}});
  }
  Handle Add(const Handle& parent, const std::string& id, const std::string& type, const Attributes& attributes = {}) {
    Handle device = Make(id, type, attributes);
    parent->AddChild(device);
    return device;
  }
  Handle root;
  Handle controller;
};

// A printer writing into a buffer.
class Capture {
 public:
  Capture() : m_printer(&m_buffer) {}
  CLIPrinter& Printer() { return m_printer; }
  // A show operation with the flags of the plain "show" (logical view).
  CShowOp Show(bool detail, bool config = false, bool physicalView = false) {
    return CShowOp(detail, m_printer, config, false, false, true, physicalView, false, false, config);
  }
  // What was printed since the last Take.
  std::string Take() {
    std::string text = m_buffer.getBuffer();
    m_buffer.clear();
    return text;
  }

 private:
  Common::OutputStreamToBuffer m_buffer;
  CLIPrinter m_printer;
};

}  // namespace ShowTest
