// The files around the report's renderings: the checksum lines of
// "report.checksum", the saved serial output of a controller, and the
// names of the members that carry them.
//
// Names taken from a device's attributes never steer a path or a member
// name: a member name writes "_" for "/", "\", ":" and control bytes, and
// only a slot without them names serial-output files, so no file outside
// the spool folder is read and no member unpacks outside its folder (a serial number "../../x" would
// otherwise give the member "LockupDetails_sn_../../x.bin", and a slot
// "../../../etc/shadow" would copy that file into the report).

#ifndef QMVLK_REPORT_LIBRARY_REPORT_FILES_H_
#define QMVLK_REPORT_LIBRARY_REPORT_FILES_H_

#include <cstdint>
#include <string>
#include <vector>

#include "common/shared_ptr.h"
#include "core/device.h"

namespace VLKSDL_PRIVATE {

// The directory of the system health service's saved serial output.
extern const char kSerialOutputDirectory[];

// name ":" size ":" Adler-32, both as 8 upper-case hexadecimal digits, then
// ";" CR LF.
std::string MakeChecksumLine(const std::string& name, const void* data, uint32_t size);
// The same line for a member of size bytes whose Adler-32 sum is known.
std::string MakeChecksumLine(const std::string& name, uint32_t size, uint32_t sum);

// text with "/", "\", ":" and every control byte written "_".
std::string SafeMemberName(const std::string& text);

// True for a slot that SafeMemberName leaves as it is.
bool IsSafeSlot(const std::string& slot);

// The parts of zip member names that tell the controllers of one report
// apart, one per controller in report order: "slot_" and its slot, or
// "sn_" and its serial number when its slot is unknown, each made safe as
// a member name, or empty when it has neither; "ctrl_" and its position in
// the report (from 1) when a controller before it already took that part.
// No two controllers of the list share a part, so no member of one
// controller takes the name of another's: two controllers with neither a
// known slot nor a serial number would both write "serial_log_.txt" and
// "LockupDetails_.bin", and unpacking the zip keeps only one of each.
std::vector<std::string> ControllerMemberSuffixes(const std::vector<Common::shared_ptr<Core::Device>>& controllers);

// The serial-output files of the device with that unique id below root:
// the directory, "slot." and the slot, and the same with ".old". False
// when no device has the id, or its slot is missing or not safe.
bool GetSerialOutputFiles(const Common::shared_ptr<Core::Device>& root, const std::string& uniqueId,
                          std::string& directory, std::string& currentName, std::string& previousName);

// Reads the whole file directory/name through the platform port; false,
// contents untouched, when it cannot be read.
bool FileExists(const std::string& directory, const std::string& name, std::string& contents);

}  // namespace VLKSDL_PRIVATE

#endif  // QMVLK_REPORT_LIBRARY_REPORT_FILES_H_
