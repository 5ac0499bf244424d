// The device-list sorts: by a number (an absent attribute reads as 0) and
// by text (byte order, a text before the longer texts it begins), each
// ascending or descending, equal neighbours always exchanged.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/list.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "operations/framework/sort_devices_by_attribute.h"
#include "schema/physical_drive.h"

namespace {

namespace Dev = Interface::NIMBMod::Device;
namespace PD = Interface::StorageMod::PhysicalDrive;
using Handle = Common::shared_ptr<Core::Device>;

struct Drive {
  const char* id;
  const char* key;  // nullptr: the attribute is absent
};

Common::list<Handle> Drives(const std::vector<Drive>& drives, const char* attribute) {
  Common::list<Handle> out;
  std::uint16_t number = 0;
  for (const Drive& d : drives) {
    Handle drive(new Schema::PhysicalDrive(d.id, number++, -1));
    drive->SetAttribute(Core::Attribute(Dev::ATTR_NAME_UNIQUE_ID, d.id));
    if (d.key != nullptr) drive->SetAttribute(Core::Attribute(attribute, d.key));
    out.push_back(drive);
  }
  return out;
}

std::string Order(const Common::list<Handle>& drives) {
  std::string out;
  for (const Handle& drive : drives) out += drive->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID);
  return out;
}

TEST(SortDevicesByAttributeTest, ByTextAndByNumberEitherWayExchangingEqualNeighbours) {
  struct Case {
    bool text;
    bool descending;
    std::vector<Drive> drives;
    const char* order;
  } cases[] = {
      {true, false, {{"a", "SATA"}, {"b", "SAS SSD"}, {"c", "SAS"}, {"d", nullptr}, {"e", "SAS"}}, "decba"},
      {true, true, {{"a", "SATA"}, {"b", "SAS SSD"}, {"c", "SAS"}, {"d", nullptr}, {"e", "SAS"}}, "abecd"},
      // Numbers, not texts: 900 after 1000 only when descending; absent is 0.
      {false, false, {{"a", "1000"}, {"b", "900"}, {"c", nullptr}, {"d", "900"}}, "cdba"},
      {false, true, {{"a", "1000"}, {"b", "900"}, {"c", nullptr}, {"d", "900"}}, "adbc"},
      // Three of one size come out reversed, whichever way.
      {false, false, {{"a", "7"}, {"b", "7"}, {"c", "7"}}, "cba"},
      {false, true, {{"a", "7"}, {"b", "7"}, {"c", "7"}}, "cba"},
      {true, false, {{"a", "SAS"}, {"b", "SAS"}}, "ba"},
      {true, false, {}, ""},
      {true, false, {{"a", "SAS"}}, "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    const char* attribute = c.text ? PD::ATTR_NAME_INTERFACE : PD::ATTR_NAME_TOTAL_BLOCKS;
    Common::list<Handle> drives = Drives(c.drives, attribute);
    const Operations::SortKey key(attribute, c.descending);
    if (c.text)
      Operations::SortDevicesByTextAttribute(drives.begin(), drives.end(), key);
    else
      Operations::SortDevicesByAttribute<unsigned long long>(drives.begin(), drives.end(), key);
    EXPECT_EQ(Order(drives), c.order);
  }
}

}  // namespace
