#include "core/read_failures.h"

#include "core/attributes/nimbmod_read_failure.h"

namespace Core {

namespace {

namespace Marks = Interface::NIMBMod::ReadFailure;

const char* const kMarks[] = {
    Marks::ATTR_NAME_READ_FAILURE_IDENTIFY,    Marks::ATTR_NAME_READ_FAILURE_SERIAL_NUMBER,
    Marks::ATTR_NAME_READ_FAILURE_ENCLOSURES,  Marks::ATTR_NAME_READ_FAILURE_LOGICAL_DRIVES,
    Marks::ATTR_NAME_READ_FAILURE_INFORMATION, Marks::ATTR_NAME_READ_FAILURE_POWER_MODE,
    Marks::ATTR_NAME_READ_FAILURE_CACHE_STATUS, Marks::ATTR_NAME_READ_FAILURE_ERASE_PROGRESS,
    Marks::ATTR_NAME_READ_FAILURE_PHYSICAL_DEVICES, Marks::ATTR_NAME_READ_FAILURE_EXPANDERS,
    Marks::ATTR_NAME_READ_FAILURE_ENCRYPTION_STATUS, Marks::ATTR_NAME_READ_FAILURE_SSD_CACHE_STATISTICS,
    Marks::ATTR_NAME_READ_FAILURE_IO_MODULE_AREA, Marks::ATTR_NAME_READ_FAILURE_BACKPLANE_AREA,
};

}  // namespace

void MarkReadFailure(AttributeSubscriber& device, const char* name, const std::string& what) {
  if (what.empty()) {
    device.RemoveAttribute(name);
    return;
  }
  device.SetAttribute(Attribute(name, AttributeValue(what)));
}

void ClearReadFailure(AttributeSubscriber& device, const char* name) { device.RemoveAttribute(name); }

std::vector<const char*> ReadFailureNamesBut(const char* kept) {
  std::vector<const char*> names;
  for (const char* name : kMarks)
    if (std::string(name) != kept) names.push_back(name);
  return names;
}

std::vector<std::string> GetReadFailures(const AttributeSource& device, const std::vector<const char*>& leftOut) {
  std::vector<std::string> texts;
  for (const char* name : kMarks) {
    bool left = false;
    for (const char* out : leftOut) left = left || std::string(out) == name;
    if (!left && device.HasAttribute(name)) texts.push_back(device.GetValueFor(name));
  }
  return texts;
}

}  // namespace Core
