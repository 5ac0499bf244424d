/*
 * Has SenseStructureRecord fetch and record the structure, then reads the revision fields again
 * from the raw answer and attaches each as a display value to the member record of the same name.
 * The table ties member name, byte offset and meaning together, so the three must describe the
 * same field.
 */
#include "operations/diagnostic/subsystem_parameters_dump.h"

#include <cstddef>
#include <cstring>
#include <string>

#include "command/controller_traits.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "operations/diagnostic/controller_dump_frame.h"
#include "operations/diagnostic/diagnostic_records.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;

constexpr char kStructure[] = "SUBSYSTEM_PARAMETERS";
constexpr std::size_t kRevisionWidth = 16;

const struct {
  const char* member;
  std::size_t offset;
  const char* meaning;
} kRevisions[] = {
    {"sHBAFirmwareRev", 1224, AC::ATTR_NAME_TORVIK_HBA_FIRMWARE_REV},
    {"sHBAModeOptionROMRev", 1240, AC::ATTR_NAME_TORVIK_HBA_MODE_OPTION_ROM_REV},
};

// The field's text up to its first NUL, cut at the field's end.
std::string RevisionText(const std::uint8_t* field) {
  const void* nul = std::memchr(field, 0, kRevisionWidth);
  // A field of "1.30" followed by a NUL gives length 4; without a NUL the length is 16, so the
  // string never takes bytes of the next field.
  const std::size_t length =
      nul == nullptr ? kRevisionWidth : static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - field);
  return std::string(reinterpret_cast<const char*>(field), length);
}

}  // namespace

void DumpSubsystemParameters(BMICDevice& device, RecordNode parent) {
  SenseControllerCommand<SenseSubsystemInformationTrait> command;
  const RecordNode structure = SenseStructureRecord(command, device, kStructure, parent);
  if (!structure) return;
  // The bytes are read through command, which therefore has to stay in scope until the loop ends.
  const std::uint8_t* bytes = command.GetBytes();
  for (const auto& revision : kRevisions)
    AnnotateRecord(FindChildByName(structure, revision.member), "ATTR_NAME_META_VALUE",
                   MetaValue(std::string(revision.meaning), Core::AttributeValue(RevisionText(bytes + revision.offset))));
}

}  // namespace Operations
