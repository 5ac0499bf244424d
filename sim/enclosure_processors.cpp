/*
 * Turns the "sep" objects of a controller's enclosures into a list of processors, each with a
 * device number and a JSON description. CheckEnclosureProcessors reports a malformed object as an
 * error, while EnclosureProcessorsOf passes over an entry it cannot use and goes on. The list is
 * built anew on each call from the controller and the virtual clock, so its contents can change as
 * time passes.
 */
#include "sim/enclosure_processors.h"

#include <algorithm>
#include <array>
#include <string>

#include "sim/enclosure_pages.h"
#include "sim/hex_text.h"
#include "sim/json_values.h"
#include "sim/lun_reports.h"
#include "sim/virtual_now.h"

namespace Sim {

namespace {

constexpr char kSepKey[] = "sep";

bool DriveHasNumber(const Controller& controller, std::uint16_t number) {
  return std::any_of(controller.physicalDrives.begin(), controller.physicalDrives.end(),
                     [number](const PhysicalDrive& drive) { return drive.number == number; });
}

}  // namespace

// Stops at the first bad enclosure. The model is read only to test its form and then thrown away;
// number clashes are not errors here.
bool CheckEnclosureProcessors(const Controller& controller, std::string& error) {
  for (const Enclosure& enclosure : controller.enclosures) {
    const nlohmann::json* sep = nullptr;
    std::uint64_t number = 0;
    EnclosureModel model;
    std::string fault;
    if (!Json::ReadObject(enclosure.extra, kSepKey, sep, fault) ||
        (sep != nullptr && (!Json::ReadUnsigned(*sep, "number", kLastSepNumber, number, fault) || !EnclosureModel::Read(*sep, model, fault)))) {
      error = "controller " + controller.name + ", enclosure " + enclosure.port + ":" +
              std::to_string(enclosure.box) + ": " + fault;
      return false;
    }
  }
  return true;
}

std::vector<EnclosureProcessor> EnclosureProcessorsOf(const Controller& controller) {
  std::vector<EnclosureProcessor> processors;
  for (std::size_t k = 0; k < controller.enclosures.size(); ++k) {
    const Enclosure& enclosure = controller.enclosures[k];
    const nlohmann::json* found = Json::Find(enclosure.extra, kSepKey);
    if (found == nullptr || !found->is_object()) continue;
    const nlohmann::json& sep = *found;
    // A number written as text counts as one written as a number.
    std::uint64_t number = kFirstDefaultSepNumber + k;
    std::string fault;
    // The second test is for the default number, which the read does not limit: k = 2 gives
    // 0x3E02, but k = 256 gives 0x3F00 and is skipped. It also keeps the later cast to 16 bits
    // from losing anything.
    if (!Json::ReadUnsigned(sep, "number", kLastSepNumber, number, fault) || number > kLastSepNumber) continue;
    // Restarting after a firmware activation: not there until it is back.
    std::uint64_t awayUntil = 0;
    // The processor is back at the very second named: with awayUntil 100 it is missing at 99 and
    // present at 100.
    if (sep.contains("awayUntil") && Json::ToUnsigned(sep["awayUntil"], awayUntil) && awayUntil > VirtualNow()) continue;
    EnclosureProcessor processor;
    processor.enclosure = k;
    processor.number = static_cast<std::uint16_t>(number);
    const bool taken = std::any_of(processors.begin(), processors.end(),
                                   [&](const EnclosureProcessor& other) { return other.number == processor.number; });
    if (taken || DriveHasNumber(controller, processor.number)) continue;

    // Works on a copy, so the erasures and defaults below do not reach the topology.
    nlohmann::json model = sep;
    model.erase("number");
    model.erase("awayUntil");
    // The defaults must be in place before the loop below copies the names, so that the
    // description and its nested "enclosure" agree. A vendor or product empty in the enclosure too
    // stays absent from both.
    if (!model.contains("vendor") && !enclosure.vendor.empty()) model["vendor"] = enclosure.vendor;
    if (!model.contains("product") && !enclosure.product.empty()) model["product"] = enclosure.product;
    nlohmann::json& d = processor.description;
    d["type"] = "ses";
    d["sasAddress"] = HexText(PhysicalDriveSasAddress(controller, processor.number));
    for (const char* key : {"vendor", "product", "revision"})
      if (model.contains(key)) d[key] = model[key];
    if (!enclosure.serialNumber.empty()) d["serialNumber"] = enclosure.serialNumber;
    d["enclosure"] = model;
    processors.push_back(std::move(processor));
  }
  return processors;
}

}  // namespace Sim
