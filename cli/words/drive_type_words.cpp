#include "cli/words/drive_type_words.h"

namespace {

struct DriveTypeWord {
  const char* word;
  const char* interface;
};

constexpr DriveTypeWord kDriveTypes[] = {
    {"parallelscsi", "ATTR_VALUE_INTERFACE_PARALLEL"}, {"sas", "ATTR_VALUE_INTERFACE_SAS"},
    {"saslogical", "ATTR_VALUE_INTERFACE_SAS_LOGICAL"}, {"sata", "ATTR_VALUE_INTERFACE_SATA"},
    {"satalogical", "ATTR_VALUE_INTERFACE_SATA_LOGICAL"}, {"ss_sas", "ATTR_VALUE_INTERFACE_SAS_SSD"},
    {"ss_sata", "ATTR_VALUE_INTERFACE_SATA_SSD"},
};

}  // namespace

std::string DriveTypeInterface(const std::string& word) {
  for (const DriveTypeWord& type : kDriveTypes) {
    if (word == type.word) return type.interface;
  }
  return "";
}

std::string DriveTypeWordOf(const std::string& interface) {
  for (const DriveTypeWord& type : kDriveTypes) {
    if (interface == type.interface) return type.word;
  }
  return interface;
}
