#include "report/library/report_files.h"

#include <cstdio>
#include <set>
#include <utility>

#include "common/compression.h"
#include "common/path_utils.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/device_finder.h"
#include "core/controller_slot.h"
#include "report/presenter/device_report_names.h"
#include "sysmod/port/platform_port.h"

namespace VLKSDL_PRIVATE {

const char kSerialOutputDirectory[] = "/var/spool/tolvan/qmhlt/registry/serial_output/";

std::string MakeChecksumLine(const std::string& name, const void* data, uint32_t size) {
  return MakeChecksumLine(name, size, Common::Compression::Adler32(data, size));
}

std::string MakeChecksumLine(const std::string& name, uint32_t size, uint32_t sum) {
  char numbers[32];
  std::snprintf(numbers, sizeof numbers, ":%08X:%08X;\r\n", size, sum);
  std::string line(name);
  line.append(numbers);
  return line;
}


std::string SafeMemberName(const std::string& text) {
  std::string name(text);
  for (char& c : name) {
    const unsigned char byte = static_cast<unsigned char>(c);
    // A folder separator would let the member unpack outside its folder
    // ("../../x" as a serial number), a drive colon into another file's
    // stream, a control byte into the terminal of whoever lists the zip.
    if (c == '/' || c == '\\' || c == ':' || byte < 0x20 || byte == 0x7F) c = '_';
  }
  return name;
}

bool IsSafeSlot(const std::string& slot) { return SafeMemberName(slot) == slot; }

namespace {

// The part a controller's own attributes give; empty with neither a known
// slot nor a serial number.
std::string ControllerMemberSuffix(const Common::shared_ptr<Core::Device>& controller) {
  namespace AC = Interface::StorageMod::ArrayController;
  std::string name;
  if (!controller) return name;
  if (controller->HasAttribute(AC::ATTR_NAME_SLOT) &&
      !Core::IsUnknownControllerSlot(controller->GetValueFor(AC::ATTR_NAME_SLOT))) {
    name.append("slot_");
    name.append(SafeMemberName(controller->GetValueFor(AC::ATTR_NAME_SLOT)));
  } else if (controller->HasAttribute(AC::ATTR_NAME_CONTROLLER_SERIAL_NUMBER)) {
    name.append("sn_");
    name.append(SafeMemberName(controller->GetValueFor(AC::ATTR_NAME_CONTROLLER_SERIAL_NUMBER)));
  }
  return name;
}

}  // namespace

std::vector<std::string> ControllerMemberSuffixes(const std::vector<Common::shared_ptr<Core::Device>>& controllers) {
  std::vector<std::string> suffixes;
  std::set<std::string> taken;
  for (std::size_t i = 0; i < controllers.size(); ++i) {
    std::string suffix = ControllerMemberSuffix(controllers[i]);
    // The parts of slots and serial numbers start "slot_" or "sn_": a
    // position part never meets one of them, nor the empty part of the
    // first controller that has neither.
    if (taken.count(suffix) != 0) suffix = "ctrl_" + std::to_string(i + 1);
    taken.insert(suffix);
    suffixes.push_back(std::move(suffix));
  }
  return suffixes;
}

bool GetSerialOutputFiles(const Common::shared_ptr<Core::Device>& root, const std::string& uniqueId,
                          std::string& directory, std::string& currentName, std::string& previousName) {
  if (!root) return false;
  Core::DeviceFinder finder(root);
  finder.AddCriterion(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID, Core::AttributeValue(uniqueId)));
  Common::shared_ptr<Core::Device> device = finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  if (!device) return false;
  directory.clear();
  namespace AC = Interface::StorageMod::ArrayController;
  if (device->HasAttribute(AC::ATTR_NAME_SLOT)) {
    const std::string slot = device->GetValueFor(AC::ATTR_NAME_SLOT);
    // The slot names both the file read and its member: one that would
    // lead out of the spool folder ("../../../etc/shadow") names none.
    if (IsSafeSlot(slot)) {
      directory = kSerialOutputDirectory;
      currentName = "slot.";
      currentName.append(slot);
      previousName = currentName;
      previousName.append(".old");
    }
  }
  return !directory.empty();
}

bool FileExists(const std::string& directory, const std::string& name, std::string& contents) {
  const std::string path = Common::JoinPath(directory, name);
  std::string read;
  if (Interface::SysMod::Platform::Get().ReadFile(path, read) < 0) return false;
  contents.swap(read);
  return true;
}

}  // namespace VLKSDL_PRIVATE
