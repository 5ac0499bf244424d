// The words of "drivetype=" and the drive interface values they stand for.
// Stateless; callable from any thread.

#ifndef QMVLK_CLI_WORDS_DRIVE_TYPE_WORDS_H_
#define QMVLK_CLI_WORDS_DRIVE_TYPE_WORDS_H_

#include <string>

// The interface value a drive-type word stands for ("sas" ->
// ATTR_VALUE_INTERFACE_SAS, ...); empty for any other word.
std::string DriveTypeInterface(const std::string& word);
// The drive-type word of an interface value ("ss_sas" for
// ATTR_VALUE_INTERFACE_SAS_SSD); the value itself when it has none.
std::string DriveTypeWordOf(const std::string& interface);

#endif  // QMVLK_CLI_WORDS_DRIVE_TYPE_WORDS_H_
