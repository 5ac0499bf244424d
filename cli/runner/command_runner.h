// RunCommand: runs one command piece on the main thread. It begins the
// command through the client interface and answers every question the
// command asks until it has finished: report files are delivered (to the
// file the command names, to a removable device offline, or as Base64 text
// on the hypervisor host), confirmations are refused with the "forced"
// warning, typed answers and passwords are read from the user.

#ifndef QMVLK_CLI_RUNNER_COMMAND_RUNNER_H_
#define QMVLK_CLI_RUNNER_COMMAND_RUNNER_H_

#include <map>
#include <string>

namespace VLKCOMMON {

// The removable devices a report can be saved to, and their mounting,
// through the platform port (so the simulated machine's media count too).
class RemovableMedia {
 public:
  virtual ~RemovableMedia();
  // Device path to display name; true when there is at least one.
  virtual bool List(std::map<std::string, std::string>& devices);
  // Mounts device at a new directory named from mountPoint, which then
  // holds the directory used, ending in "/". False with the message in
  // error.
  virtual bool Mount(const std::string& device, std::string& mountPoint, std::string& error);
  virtual bool Unmount(const std::string& mountPoint);
  // The name new mount points are made from: "/tmp/mnt1". Each mount gets
  // a fresh directory of that name and six unique characters, never the
  // shared "/tmp/mnt1/" itself, which anyone could plant as a link.
  virtual std::string MountPoint();
};

// The removable media in use; SetRemovableMedia replaces it (not owned;
// null restores the system's) and returns the previous one.
RemovableMedia& GetRemovableMedia();
RemovableMedia* SetRemovableMedia(RemovableMedia* media);

}  // namespace VLKCOMMON

// The value of the parameter name in a command piece (name=value or
// name="value", as a whole parameter); empty when absent.
std::string CommandParameterValue(const std::string& piece, const std::string& name);

// Runs the command piece; returns its result code. stop is set when the
// remaining pieces are not to run (exit, quit, an error while
// exit-on-error is on, or output that could not be written).
int RunCommand(const std::string& piece, bool offline, bool& stop);
// The same on a piece the caller gives up: it is wiped once the command
// has begun (a local command's; a command server's stays to the end).
int RunCommand(std::string& piece, bool offline, bool& stop);

// result while everything written to standard output went out; otherwise
// 1 with stop set, after an error naming the cause on standard error (none
// when the reader of a pipe has gone).
int EndOnOutputFailure(int result, bool& stop);

#endif  // QMVLK_CLI_RUNNER_COMMAND_RUNNER_H_
