// The keywords of "modify": the words the command takes as its first
// parameter, in the order it compares them (the first that matches picks
// the handler). StorageCLI::Modify is the command itself.

#ifndef QMVLK_CLI_DISPATCH_MODIFY_COMMAND_H_
#define QMVLK_CLI_DISPATCH_MODIFY_COMMAND_H_

#include <string>
#include <vector>

std::vector<std::string> ModifyKeywords();

#endif  // QMVLK_CLI_DISPATCH_MODIFY_COMMAND_H_
