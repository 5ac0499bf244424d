// The drive printers on a tree discovered from a bundled topology, held
// against golden text files (cli/tests/golden/). Each golden line was
// written from the printers' rules and the topology, then held against
// the output.
//
// Set QMVLK_GOLDEN_DUMP=1 to print what the printers produce instead of
// comparing it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "cli/dispatch/storage_cli.h"
#include "cli/show/show_op.h"
#include "command/read_cache.h"
#include "cli/strings/device_display_name.h"
#include "cli/words/cli_printer.h"
#include "common/output_stream.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/device_finder.h"
#include "sal/sal_globals.h"
#include "sal/tests/application_layer_reset.h"
#include "sim/tests/port_fixture.h"

namespace {

using Handle = Common::shared_ptr<Core::Device>;

std::string ReadGolden(const std::string& name) {
  std::ifstream in(std::string(QMVLK_SOURCE_DIR) + "/cli/tests/golden/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

Core::DeviceFinder::DeviceList Find(const Handle& root, const char* type) {
  Core::DeviceFinder finder(root);
  finder.AddCriterion(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE, type));
  Core::DeviceFinder::DeviceList found;
  finder.Find(found, 2);
  return found;
}

class ShowGoldenTest : public Sim::Testing::InstalledPortFixture {
 protected:
  // The tree of a bundled topology with its one controller, as the
  // start-up finds it and "show" reads the controller.
  void Load(const std::string& topology) {
    std::string error;
    ASSERT_NE(nullptr, InstallTopology(BundledTopology(topology), error)) << error;
    VLKSAL::Initialize("qmvlkcli", false, false, false);
    m_root = VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetRootDevice();
    ASSERT_TRUE(m_root);
    // The answers cached for the previous topology's controller (at the
    // same address) must not serve this one.
    Interface::CommandMod::SetCommandCacheEnabled(false);
    const auto controllers = Find(m_root, Interface::StorageMod::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
    ASSERT_EQ(controllers.size(), 1u);
    m_controller = *controllers.begin();
    Common::OutputStreamToBuffer errors;
    CLIPrinter printer(&errors);
    TargetEntry entry(m_controller, false);
    ReadSelectedDeviceOnce(entry, printer);
    ASSERT_EQ(errors.getBuffer(), "");
  }
  void TearDown() override { SalTest::ShutdownAndForget(); }

  // Every device of type below the controller through one show operation,
  // between the empty lines that the show handler prints.
  std::string Listing(const char* type, bool detail, bool config, bool physicalView = false) {
    Common::OutputStreamToBuffer buffer;
    CLIPrinter printer(&buffer);
    CShowOp show(detail, printer, config, false, false, true, physicalView, false, false, config);
    if (config) show.SetLastHeader(GetDeviceDisplayName(m_controller));
    printer.PrintLine("");
    for (const Handle& device : Find(m_controller, type)) {
      if (std::string(type) == Interface::StorageMod::LogicalDrive::ATTR_VALUE_TYPE_LOGICAL_DRIVE) {
        show.PrintLogicalDrive(device);
      } else {
        show.PrintPhysicalDrive(device, !physicalView);
      }
    }
    printer.PrintLine("");
    return buffer.getBuffer();
  }

  void Check(const std::string& golden, const std::string& text) {
    if (std::getenv("QMVLK_GOLDEN_DUMP") != nullptr) {
      std::printf("==== %s\n%s==== end\n", golden.c_str(), text.c_str());
      return;
    }
    EXPECT_EQ(text, ReadGolden(golden)) << golden;
  }

  Handle m_root;
  Handle m_controller;
};

TEST_F(ShowGoldenTest, PhysicalDrives) {
  Load("two-arrays.json");
  const char* drive = Interface::StorageMod::PhysicalDrive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE;
  Check("two-arrays-pd-show.txt", Listing(drive, false, false));
  Check("two-arrays-pd-show-detail.txt", Listing(drive, true, false));
  Check("two-arrays-pd-show-config.txt", Listing(drive, false, true));
}

TEST_F(ShowGoldenTest, DrivesOfEachKindAndState) {
  Load("physical-drive-states.json");
  const char* drive = Interface::StorageMod::PhysicalDrive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE;
  Check("physical-drive-states-pd-show.txt", Listing(drive, false, false));
  Check("physical-drive-states-pd-show-detail.txt", Listing(drive, true, false));
}

TEST_F(ShowGoldenTest, DrivesInThePhysicalView) {
  Load("showcase.json");
  const char* drive = Interface::StorageMod::PhysicalDrive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE;
  Check("showcase-pd-show-physical.txt", Listing(drive, false, false, true));
}

TEST_F(ShowGoldenTest, LogicalDrivesOfEachState) {
  Load("logical-drive-states.json");
  const char* logical = Interface::StorageMod::LogicalDrive::ATTR_VALUE_TYPE_LOGICAL_DRIVE;
  Check("logical-drive-states-ld-show.txt", Listing(logical, false, false));
  Check("logical-drive-states-ld-show-detail.txt", Listing(logical, true, false));
  Check("logical-drive-states-ld-show-config.txt", Listing(logical, false, true));
}

}  // namespace
