// The command line's handlers hand an operation the values the user gave
// through the device model's one argument helper (core/operation_arguments.h);
// this header names it for them.

#ifndef QMVLK_CLI_SESSION_OPERATION_ARGUMENTS_H_
#define QMVLK_CLI_SESSION_OPERATION_ARGUMENTS_H_

#include "core/operation_arguments.h"

using Core::SetActionArgument;
using Core::SetExplicitArgument;

#endif  // QMVLK_CLI_SESSION_OPERATION_ARGUMENTS_H_
