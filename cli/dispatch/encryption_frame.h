// The shared steps of the encryption commands' frame: the texts of the
// target, support and HBA-mode refusals, and the checks that print them.
// Internal to cli/dispatch.

#ifndef QMVLK_CLI_DISPATCH_ENCRYPTION_FRAME_H_
#define QMVLK_CLI_DISPATCH_ENCRYPTION_FRAME_H_

#include <string>

#include "cli/words/cli_printer.h"
#include "cli/words/command_words.h"
#include "common/shared_ptr.h"
#include "core/capability.h"
#include "core/device.h"
#include "core/operation_return.h"

namespace EncryptionFrame {

inline constexpr char kNotAController[] = "The specified target must be a controller.";
inline constexpr char kNotSupported[] = "Encryption not supported.";
inline constexpr char kHbaMode[] =
    "Encryption is not supported in HBA mode, or while HBA mode is pending. If HBA mode is pending, cancel the "
    "pending HBA mode to perform encryption operations.";
inline constexpr char kAlreadyInitialized[] =
    "Encryption has already been initialized. Please use the modify command to change the encryption settings.";
// The notice printed before the Master Key block whenever a master key is set.
inline constexpr char kRecordMasterKeyNotice[] =
    "\nIMPORTANT!!! Please record the Master Key. A method does not exist for recovering or displaying the Master Key "
    "once the value is set. Failure to provide the Master Key may result in encrypted data being inaccessible.\n";
inline constexpr char kRollbackFailed[] =
    "The controller could not be returned to its factory encryption state after the failed set-up; its encryption "
    "set-up is incomplete.";

// The controller was set up in express local encryption mode.
bool IsExpressMode(const Common::shared_ptr<Core::Device>& controller);

// Each prints its refusal (code 1) and answers false when the step fails.
bool IsController(CLIPrinter& printer, const Common::shared_ptr<Core::Device>& target);
bool SupportsEncryption(CLIPrinter& printer, const Common::shared_ptr<Core::Device>& controller);
bool IsNotInHbaMode(CLIPrinter& printer, const Common::shared_ptr<Core::Device>& controller);
// The operation when the controller offers it; otherwise the refusal with
// the unavailable reason is printed and the result is empty.
Common::shared_ptr<Core::DeviceOperation> FindOperation(CLIPrinter& printer,
                                                        const Common::shared_ptr<Core::Device>& controller,
                                                        const std::string& operationName);
// The refusal of text (given as the parameter word) against the length
// limits limits states, or "" when it fits; each limit counts only when
// stated, and no limits at all refuse nothing.
std::string LengthRefusal(const Common::shared_ptr<Core::Capability>& limits, const std::string& text,
                          const std::string& word);
// The length of text against the limits an operation's tree publishes for
// attributeName (its first class of that name), the first limit missed
// printed as the refusal of the parameter word; true when within them or
// when the tree publishes none.
bool WithinPublishedLimits(CLIPrinter& printer, const Common::shared_ptr<Core::Capability>& tree,
                           const char* attributeName, const std::string& text, const char* word);
// Reads the controller again, so that its encryption attributes are current.
void Reread(const Common::shared_ptr<Core::Device>& controller);

// Takes the value of the first parameter called name out of the list
// (like TakeParameterValue), the list's copy overwritten before it is
// dropped; empty when there is none.
std::string TakeSecret(ParameterList& parameters, const std::string& name);

// Overwrites the text it guards when it goes, on every way out of a
// handler.
class SecretWipe {
 public:
  explicit SecretWipe(std::string& text) : m_text(text) {}
  ~SecretWipe();
  SecretWipe(const SecretWipe&) = delete;
  SecretWipe& operator=(const SecretWipe&) = delete;

 private:
  std::string& m_text;
};

}  // namespace EncryptionFrame

#endif  // QMVLK_CLI_DISPATCH_ENCRYPTION_FRAME_H_
