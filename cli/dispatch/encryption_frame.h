// The shared steps of the encryption commands' frame: the texts of the
// target, support and HBA-mode refusals, and the checks that print them.
// Internal to cli/dispatch.

#ifndef QMVLK_CLI_DISPATCH_ENCRYPTION_FRAME_H_
#define QMVLK_CLI_DISPATCH_ENCRYPTION_FRAME_H_

#include "cli/words/cli_printer.h"
#include "common/shared_ptr.h"
#include "core/device.h"

namespace EncryptionFrame {

inline constexpr char kNotAController[] = "The specified target must be a controller.";
inline constexpr char kNotSupported[] = "Encryption not supported.";
inline constexpr char kHbaMode[] =
    "Encryption is not supported in HBA mode, or while HBA mode is pending. If HBA mode is pending, cancel the "
    "pending HBA mode to perform encryption operations.";

// Each prints its refusal (code 1) and answers false when the step fails.
bool IsController(CLIPrinter& printer, const Common::shared_ptr<Core::Device>& target);
bool SupportsEncryption(CLIPrinter& printer, const Common::shared_ptr<Core::Device>& controller);
bool IsNotInHbaMode(CLIPrinter& printer, const Common::shared_ptr<Core::Device>& controller);
// The operation when the controller offers it; otherwise the refusal with
// the unavailable reason is printed and the result is empty.
Common::shared_ptr<Core::DeviceOperation> FindOperation(CLIPrinter& printer,
                                                        const Common::shared_ptr<Core::Device>& controller,
                                                        const std::string& operationName);
// Reads the controller again, so that its encryption attributes are current.
void Reread(const Common::shared_ptr<Core::Device>& controller);

}  // namespace EncryptionFrame

#endif  // QMVLK_CLI_DISPATCH_ENCRYPTION_FRAME_H_
