// qmvlk-diagnostics: a developer's view of the diagnostic operations.
//
//   qmvlk-diagnostics <target> perform <OPERATION_...> [NAME=VALUE ...]
//   qmvlk-diagnostics <target> dump <STRUCTURE> [form=N]
//
// Starts the application layer with the command line's operation sets,
// resolves the target as the command line does ("ctrl slot=0",
// "ctrl slot=0 pd 1I:1:1"), which must name one device, performs the
// operation there with the arguments given and prints one JSON object:
// {"result": the result's attributes, "device": the device's attributes}
// (record_json.h). "dump" drops the command cache, senses the structure
// with its command for the device (or builds it from the device's
// attributes) and prints {"ATTR_NAME_DIAGNOSTIC_DATA": a fresh device
// record} holding the structure's record, or the command-status record
// when the command failed (exit status 1 then); "form=" picks the form
// of a structure that has two (SUBCOMPONENT_VERSIONS: 1 or 2). Exit
// status 0 when the result is a
// success; 1 with a reason when the target, the operation or the run
// fails. Argument values are never printed.
//
// A firmware-flash operation (recorded but enabled by no operation set) is
// enabled for the device's type before it is looked up. "image=FILE"
// reads FILE whole, before any controller is locked, and hands it to the
// operation as the flash operations take an image in memory:
// ATTR_NAME_BUFFER_ADDRESS holding the image and
// ATTR_NAME_BUFFER_SIZE its length, unless the command gives that size
// itself. "area=N" hands it a writable area of N zero bytes (ByteArea) the
// same way, for an operation that fills one; the JSON then also holds
// "area": the area's bytes afterwards in hexadecimal.
//
// After a firmware flash of a controller, drive, SEP or tape drive the
// device is asked and read again as the command line's "flash" does
// (FlashRevisionCheck): what it runs or holds afterwards is "firmware" in
// the JSON, and a flash the device did not take (a cut or foreign image
// refused on the command after it, an activation that did not happen, a
// SEP not found again) fails: its status is then
// ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR for a refusal, else
// ATTR_VALUE_STATUS_FAILURE, and the exit status 1, though every command
// of the operation went through.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/record_json.h"
#include "app/structure_senses.h"
#include "cli/runner/start_up.h"
#include "cli/session/application_layer.h"
#include "cli/targets/target.h"
#include "cli/dispatch/flash_arguments.h"
#include "cli/dispatch/flash_failure_text.h"
#include "cli/dispatch/flash_revision_check.h"
#include "cli/words/cli_error.h"
#include "cli/words/cli_printer.h"
#include "cli/words/command_words.h"
#include "common/output_stream.h"
#include "common/string_utils.h"
#include "core/attributes/flashmod_operation_return.h"
#include "core/attributes/flashmod_sep.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/device.h"
#include "core/device_factory.h"
#include "core/operation_arguments.h"
#include "core/root_settings.h"
#include "core/attributes/nimbmod_device.h"
#include "core/device_operation.h"
#include "operations/diagnostic/read_device_diagnostic_info.h"
#include "operations/flash/byte_area.h"
#include "operations/flash/firmware_image.h"
#include "operations/flash/flash_frame.h"
#include "operations/flash/flash_image_limit.h"
#include "operations/registration/operation_set_tables.h"
#include "core/operation_registration.h"

namespace {

constexpr char kUsage[] =
    "Usage: qmvlk-diagnostics <target> perform <OPERATION> [NAME=VALUE ...]\n"
    "       qmvlk-diagnostics <target> dump <STRUCTURE> [form=N]\n";

int Fail(const std::string& message) {
  std::fputs(("Error: " + message + "\n").c_str(), stdout);
  return 1;
}

struct Request {
  bool dump = false;
  std::string target;
  std::string operation;
  std::string form;
  std::vector<std::pair<std::string, std::string>> arguments;
};

bool ParseRequest(int argc, char** argv, Request& request) {
  int at = 1;
  for (; at < argc && std::string(argv[at]) != "perform" && std::string(argv[at]) != "dump"; ++at) {
    if (!request.target.empty()) request.target += ' ';
    request.target += argv[at];
  }
  if (at + 1 >= argc || request.target.empty()) return false;
  request.dump = std::string(argv[at]) == "dump";
  request.operation = argv[at + 1];
  if (request.dump) {
    if (at + 2 == argc) return true;
    const std::string word = at + 3 == argc ? argv[at + 2] : "";
    if (word.rfind("form=", 0) != 0 || word.size() == 5) return false;
    request.form = word.substr(5);
    return true;
  }
  for (int i = at + 2; i < argc; ++i) {
    const std::string word = argv[i];
    const std::size_t equals = word.find('=');
    if (equals == std::string::npos || equals == 0) return false;
    request.arguments.emplace_back(word.substr(0, equals), word.substr(equals + 1));
  }
  return true;
}

int Dump(Core::Device& device, const std::string& structure, const std::string& form) {
  // What the controller reports now, not what the start-up's reads left
  // in the command cache.
  VLKCOMMON::FlushDeviceCache(Core::DeviceFactory().GetRootDevice());
  const std::string type = device.GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_TYPE);
  const Operations::RecordNode record = Operations::ReadDeviceDiagnosticInfo::NewDeviceRecord(device, type.c_str());
  if (!form.empty() && structure != "SUBCOMPONENT_VERSIONS")
    return Fail(structure + " has one form; form= is not taken.");
  if (!Operations::DumpSensedStructure(device, structure, record, form)) {
    if (structure == "SUBCOMPONENT_VERSIONS")
      return Fail(form != "1" && form != "2" ? "SUBCOMPONENT_VERSIONS takes form=1 or form=2."
                                             : "this device has no SEP to read SUBCOMPONENT_VERSIONS from.");
    return Fail("this device has no sense command for " + structure + (form.empty() ? "" : " form=" + form) + ".");
  }
  // Any command-status record among what the dump wrote fails the run.
  bool failed = false;
  for (auto sensed = record->Begin(); sensed != record->End(); ++sensed)
    for (auto it = (*sensed)->Begin(); it != (*sensed)->End(); ++it)
      failed = failed || (*it)->first == "ATTR_NAME_ERROR";
  const std::string json = "{\"ATTR_NAME_DIAGNOSTIC_DATA\": " +
                           DiagnosticsTool::JsonValue(Operations::ShareRecordNode(record)) + "}\n";
  std::fputs(json.c_str(), stdout);
  return failed ? 1 : 0;
}

// The images the arguments name, read before any controller is locked: a
// file that cannot be read or is longer than the operation takes is
// refused with nothing locked or sent. What a file holds goes to the
// operation as it is, for the device to judge.
bool LoadImages(const Request& request, std::vector<Operations::FirmwareImage>& images) {
  namespace FSEP = Interface::FlashMod::SEP;
  for (const auto& [name, value] : request.arguments) {
    if (name != "image") continue;
    Operations::FirmwareImage image;
    Core::OperationReturn loaded;
    if (!Operations::LoadFirmwareFile(value, Operations::MaximumImageSizeOf(request.operation), image, loaded)) {
      // Longer than the operation takes: its own answer to such an image,
      // given without reading the file.
      if (loaded.GetValueFor(Interface::NIMBMod::OperationReturn::ATTR_NAME_OPERATION_FAILURE_REASON_ERRNO) ==
          std::to_string(EFBIG))
        Operations::SetArgumentInvalid(FSEP::ATTR_NAME_BUFFER_SIZE, loaded);
      std::fputs(("{\"result\": " + DiagnosticsTool::JsonAttributes(loaded) + "}\n").c_str(), stdout);
      return false;
    }
    images.push_back(image);
  }
  return true;
}

int Perform(const Request& request) {
  std::vector<Operations::FirmwareImage> images;
  if (!LoadImages(request, images)) return 1;
  auto nextImage = images.begin();
  Common::OutputStreamToBuffer output;
  CLIPrinter printer(&output);
  CTarget target(printer);
  TargetSelection none;
  CError::m_nErrorCode = 0;
  // Resolved as a "show" of the same target would be, locked as a
  // changing command is.
  TargetDeviceList::Resolve(target, ExpandAbbreviations(request.target + " show"), none.begin(), none.end(), false,
                            true, "show");
  if (CError::m_nErrorCode != 0) {
    std::fputs(output.getData(), stdout);
    return 1;
  }
  if (target.m_selection.size() != 1) return Fail("the target names " + std::to_string(target.m_selection.size()) +
                                                  " devices; name one.");
  // An adapter is read below as the command line reads it before a device
  // below it: unread, the SEP flash of "ctrl noncx" on hba-sep-flash found
  // no SEP and was refused as below its minimum revision.
  target.ReadSelectedAdapters();
  target.LockControllers();
  const Common::shared_ptr<Core::Device> device = target.m_selection.front().first;
  if (request.dump) return Dump(*device, request.operation, request.form);
  const std::string type = device->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_TYPE);
  for (const Operations::OperationSetRow& row : Operations::FlashModSet().rows) {
    if (request.operation != row.operationName || type != row.typeName) continue;
    Core::EnableDeviceOperation(type, request.operation);
    // A read enters the device's list when the device is read again.
    if (row.kind == Core::DeviceOperation::KIND_READ)
      device->Refresh();
    else
      device->RefreshWriteOperations();
  }
  Common::shared_ptr<Core::DeviceOperation> operation = device->GetOperation(request.operation);
  if (operation.get() == nullptr) {
    const Common::shared_ptr<Core::AttributeSource> refused = device->GetUnavailableOperation(request.operation);
    if (refused.get() == nullptr) return Fail(request.operation + " is not an operation of this device.");
    return Fail(request.operation + " is not available: " +
                refused->GetValueFor(Interface::NIMBMod::UnavailableOperationReason::ATTR_NAME_UNAVAILABLE_REASON));
  }
  // The diagnostic read, like a dump, reports what the controllers answer
  // now, not what the start-up's reads left in the command cache.
  if (request.operation == "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO")
    VLKCOMMON::FlushDeviceCache(Core::DeviceFactory().GetRootDevice());
  const auto set = [&operation](const std::string& name, const Core::AttributeValue& value) {
    Core::SetExplicitArgument(operation, name, value);
  };
  bool sizeGiven = false;
  for (const auto& [name, value] : request.arguments) sizeGiven = sizeGiven || name == "ATTR_NAME_BUFFER_SIZE";
  Operations::ByteArea area;
  bool areaGiven = false;
  for (const auto& [name, value] : request.arguments) {
    if (name == "area") {
      std::uint32_t size = 0;
      if (!Common::TryStringToNumberStrict(value, size) || size > 65536)
        return Fail("area= wants a size of at most 65536 bytes.");
      area = Operations::ByteArea(size);
      areaGiven = true;
      set("ATTR_NAME_BUFFER_ADDRESS", area.AsArgument());
      if (!sizeGiven) set("ATTR_NAME_BUFFER_SIZE", Core::AttributeValue(std::to_string(size)));
      continue;
    }
    if (name != "image") {
      set(name, Core::AttributeValue(value));
      continue;
    }
    const Operations::FirmwareImage& image = *nextImage++;
    set("ATTR_NAME_BUFFER_ADDRESS", image.AsArgument());
    if (!sizeGiven) set("ATTR_NAME_BUFFER_SIZE", Core::AttributeValue(std::to_string(image.Size())));
  }
  // What the device runs before a firmware flash, to judge it by.
  FlashRequest flash;
  std::optional<FlashRevisionCheck> check;
  if (FlashRequestOfOperation(request.operation, type, *operation, flash)) check.emplace(device, flash);
  Core::OperationReturn result = device->Perform(operation);
  std::string firmware;
  if (check) {
    // A download whose resume alone was refused is asked as the command
    // line asks it: a cut image on such a SEP ("ctrl slot=0 sep 15872",
    // image of sep-m7.bin's first 60 bytes, 0x99 refused on sep-flash-lab)
    // would show only the pause left behind, not the refusal.
    const bool onlyResumeFailed = OnlyTheResumeFailed(result);
    check->AskActivation(result.IsSuccess() || onlyResumeFailed);
    // What the device reports now, not what the command cache kept.
    VLKCOMMON::FlushDeviceCache(Core::DeviceFactory().GetRootDevice());
    device->Refresh();
    const FlashRevisionCheck::Effect effect = check->Check(result.IsSuccess());
    firmware = !effect.problem.empty() ? effect.problem : !effect.pending.empty() ? effect.pending : effect.unchanged;
    namespace Ret = Interface::NIMBMod::OperationReturn;
    namespace FRet = Interface::FlashMod::OperationReturn;
    if (result.IsSuccess() && !effect.problem.empty())
      result.SetAttribute(Core::Attribute(Ret::ATTR_NAME_STATUS,
                                          Core::AttributeValue(effect.refused ? FRet::ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR
                                                                              : Ret::ATTR_VALUE_STATUS_FAILURE)));
    // The refusal is the status; the pause left stays on the result.
    const std::string refusal = check->RefusalAfterwards();
    if (onlyResumeFailed && !refusal.empty()) {
      firmware = refusal;
      result.SetAttribute(
          Core::Attribute(Ret::ATTR_NAME_STATUS, Core::AttributeValue(FRet::ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR)));
    }
  }
  std::string areaText;
  if (areaGiven) {
    static const char kDigits[] = "0123456789ABCDEF";
    areaText = ", \"area\": \"";
    for (std::size_t i = 0; i < area.Size(); ++i) {
      areaText.push_back(kDigits[area.Data()[i] >> 4]);
      areaText.push_back(kDigits[area.Data()[i] & 0x0F]);
    }
    areaText.push_back('"');
  }
  const std::string firmwareText =
      firmware.empty() ? std::string() : ", \"firmware\": " + DiagnosticsTool::JsonText(firmware);
  const std::string json = "{\"result\": " + DiagnosticsTool::JsonAttributes(result) + areaText + firmwareText +
                           ", \"device\": " + DiagnosticsTool::JsonAttributes(*device) + "}\n";
  std::fputs(json.c_str(), stdout);
  return result.IsSuccess() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Request request;
  if (!ParseRequest(argc, argv, request)) {
    std::fputs(kUsage, stdout);
    return 1;
  }
  // A signal removes the controller locks this process holds, as it does
  // for the command line.
  QMVLKCLI::InstallSignalCleanup();
  VLKSCL_PRIVATE::ApplicationLayer& layer = VLKSCL_PRIVATE::GetApplicationLayer();
  std::string error;
  if (!layer.Initialize("qmvlkcli", false, false, error))
    return Fail(error.empty() ? std::string("The device tree could not be built.") : error);
  const int status = Perform(request);
  layer.Shutdown();
  return status;
}
