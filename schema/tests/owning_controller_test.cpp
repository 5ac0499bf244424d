// Which controller a device's unique id starts with.

#include <gtest/gtest.h>

#include <string>

#include "core/attributes/storagemod_host_bus_adapter.h"
#include "core/mod_root.h"
#include "schema/failed_array_controller.h"
#include "schema/host_bus_adapter.h"
#include "schema/owning_controller.h"
#include "schema/port.h"
#include "schema/sep.h"
#include "schema/storage_enclosure.h"
#include "schema/storage_volume.h"
#include "schema/tape_drive.h"
#include "schema/tests/drive_level_support.h"

namespace {

using DriveLevelTest::DriveAddress;
using DriveLevelTest::Handle;

Handle Root() { return (new Schema::ModRoot())->GetSelf(); }

Handle Adapter(const std::string& wwn) {
  Handle adapter(new Schema::HostBusAdapter(DriveAddress("/dev/sg0")));
  adapter->SetAttribute(Core::Attribute(Interface::StorageMod::HostBusAdapter::ATTR_NAME_WWN_PORT, wwn));
  return adapter;
}

TEST(OwningController, ArrayControllerThenAdapterThenFailedController) {
  Handle root = Root();
  Handle adapter = Adapter("50014380");
  root->AddChild(adapter);
  Handle enclosure(new Schema::StorageEnclosure(1, "SN", "E7", 0));
  adapter->AddChild(enclosure);
  Handle sep(new Schema::SEP(DriveAddress("/dev/sg5")));
  enclosure->AddChild(sep);
  Handle volume(new Schema::StorageVolume(DriveAddress("/dev/sdb"), "WWN", "M", "S"));
  adapter->AddChild(volume);

  EXPECT_EQ(Schema::FindOwningController(sep).get(), adapter.get());
  EXPECT_FALSE(Schema::FindOwningArrayController(sep));
  EXPECT_EQ(enclosure->GetUniqueId(), "HBA:50014380,SE:E7");
  EXPECT_EQ(volume->GetUniqueId(), "HBA:50014380,SV:WWN");
  EXPECT_EQ(sep->GetUniqueId(), "HBA:50014380,S:0");  // no address number

  Handle failed(new Schema::FailedArrayController("77"));
  root->AddChild(failed);
  Handle port(new Schema::Port(DriveAddress("/dev/qmra0"), 2));
  Handle tape(new Schema::TapeDrive(DriveAddress("/dev/st0"), 4));
  failed->AddChild(port);
  failed->AddChild(tape);
  EXPECT_EQ(Schema::FindOwningArrayController(port).get(), failed.get());
  EXPECT_EQ(port->GetUniqueId(), "FAC:77,Port:2");
  EXPECT_EQ(tape->GetUniqueId(), "FAC:77,TD:4");

  // A controller is its own owner; nothing owns the root or an empty handle.
  DriveLevelTest::ControllerTree tree("5");
  EXPECT_EQ(Schema::FindOwningController(tree.controller).get(), tree.controller.get());
  EXPECT_FALSE(Schema::FindOwningController(root));
  EXPECT_FALSE(Schema::FindOwningController(Handle()));
  EXPECT_EQ(Schema::OwningControllerId(Handle()), "");
}

TEST(OwningController, APortOnlyCountsArrayControllers) {
  Handle root = Root();
  Handle adapter = Adapter("5001");
  root->AddChild(adapter);
  Handle port(new Schema::Port(DriveAddress("/dev/sg0"), 1));
  adapter->AddChild(port);
  EXPECT_EQ(port->GetUniqueId(), ",Port:1");
}

}  // namespace
