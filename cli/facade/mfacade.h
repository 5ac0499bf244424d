// CMFacade: the object through which a parsed command talks to the device
// model. It tells what kind of device a target is, judges the result of a
// device operation (printing the error of a failed one) and validates an
// operation's name=value parameters against its capabilities before it
// runs. It carries nothing but the command's printer, so any command object
// builds one on the spot from its own printer.
//
// GetFormattedAttributeValue, beside it, gives the display text of one
// device attribute for the show, status and warning printers.

#ifndef QMVLK_CLI_FACADE_MFACADE_H_
#define QMVLK_CLI_FACADE_MFACADE_H_

#include <string>

#include "cli/words/cli_printer.h"
#include "common/pair.h"
#include "common/shared_ptr.h"
#include "common/vector.h"
#include "core/capability.h"
#include "core/device.h"
#include "core/device_operation.h"
#include "core/operation_return.h"

class CMFacade {
 public:
  // The (attribute name, value text) pairs of one operation's parameters,
  // in the order typed.
  typedef Common::vector<Common::pair<std::string, std::string> > ParameterList;

  // The error of a failed operation.
  static const char* const kCommandFailedMessage;

  explicit CMFacade(const CLIPrinter& printer) : m_printer(printer) {}
  CMFacade(const CMFacade& other) : m_printer(other.m_printer) {}
  CMFacade& operator=(const CMFacade& other) {
    if (this != &other) m_printer = other.m_printer;
    return *this;
  }
  virtual ~CMFacade();

  // Prints kCommandFailedMessage as an error with code 1 when result is no
  // success (a result without a status is none); nothing otherwise, and
  // then an earlier error code stays as it is. Nothing of the result's
  // detail is printed: that stays in its attributes.
  void CheckOperationReturn(const Core::OperationReturn& result);

  // True exactly when device has ATTR_NAME_TYPE and its text equals type
  // byte for byte (a prefix of the type is another type).
  bool IsDeviceOfType(const Common::shared_ptr<Core::Device>& device, const std::string& type) const;

  // Checks parameters against the capabilities that operationName
  // publishes for device, answers a "?" value with the option listing and
  // prints every refusal. Accepted values are rewritten in place into the
  // attribute values the operation takes. True when the operation may run;
  // after false the caller runs nothing.
  bool ValidateParameters(const Common::shared_ptr<Core::Device>& device, const std::string& operationName,
                          ParameterList& parameters);

  // Deletes array through its delete operation, with no arguments, when it
  // offers one; the result is not printed. True when the array offered
  // the operation and the command's error code is 0 afterwards.
  bool DeleteArray(const Common::shared_ptr<Core::Device>& array);

  // The word the command line shows for an attribute name or value
  // ("drivetype" for ATTR_NAME_INTERFACE, "raid" for
  // ATTR_VALUE_CONTROLLER_MODE_CORVEX); a text without a word comes back
  // unchanged. Exact, case-sensitive match.
  static std::string GetParameterWord(const std::string& attributeText);

  // "\"<word>=<value>\" is not a valid option for <device>": the value as
  // typed, the device named as GetDeviceTypeText gives it (width 0).
  static std::string FormatInvalidOptionMessage(const Common::shared_ptr<Core::Device>& device,
                                                const std::string& attributeName, const std::string& value);

  // The attribute value that word stands for as a value of attributeName
  // ("1+0" under ATTR_NAME_RAID gives ATTR_VALUE_RAID_10, strip size "8"
  // gives "16" blocks); word unchanged when there is no row for it.
  static std::string TranslateParameterValue(const std::string& attributeName, const std::string& word);
  // The first word that translates into value under attributeName; empty
  // when no word does.
  static std::string GetParameterValueWord(const std::string& attributeName, const std::string& value);

  // Capability queries. A class is one parameter of an operation's
  // capability tree, its children the offered values.

  // The instance of capabilityClass that value stands for: for the size
  // range (whole megabytes, "min", "max", "default", "maxmbr") and the
  // cache-ratio range ("read/write", "max", "default") the class's first
  // instance when the value fits; for a list the first instance carrying
  // value under attributeName, or marked default for "default", or current
  // for "current". Empty when none.
  static Common::shared_ptr<Core::Capability> FindCapabilityInstanceForValue(
      const Common::shared_ptr<Core::Capability>& capabilityClass, const std::string& attributeName,
      const std::string& value);
  // A drive with uniqueId is offered below an instance of the operation's
  // first parameter.
  static bool IsCapabilityInstanceAvailable(const Common::shared_ptr<Core::Device>& device,
                                            const Common::shared_ptr<Core::DeviceOperation>& operation,
                                            const std::string& uniqueId);
  // The parameter attributeName offers exactly value (no keywords).
  static bool IsParameterValueOffered(const Common::shared_ptr<Core::Device>& device,
                                      const Common::shared_ptr<Core::DeviceOperation>& operation,
                                      const std::string& attributeName, const std::string& value);
  // attributeName of the tree's root, or of the parameter of that name
  // (which wins); value is left as it was when neither has it.
  static bool GetCapabilityAttributeValue(const Common::shared_ptr<Core::Device>& device,
                                          const Common::shared_ptr<Core::DeviceOperation>& operation,
                                          const std::string& attributeName, std::string& value);
  // Checks value against the range of attributeName nested below
  // outerValue of outerAttributeName in operationName's tree. An empty
  // value becomes the minimum; "?" prints the range (headed by
  // parameterWord), a refused value prints it as an error; both give false.
  // True when there is no such range.
  bool PrintRangeOptions(const Common::shared_ptr<Core::Device>& device, const std::string& operationName,
                         const std::string& attributeName, std::string& value, const std::string& parameterWord,
                         const std::string& outerAttributeName, const std::string& outerValue);
  // The size range (blocks) of a logical drive of raidLevel, stripeSize
  // and sectors in the operation's tree; false when a step is missing.
  static bool GetLogicalDriveSizeRange(const Common::shared_ptr<Core::Device>& device,
                                       const Common::shared_ptr<Core::DeviceOperation>& operation,
                                       const std::string& raidLevel, const std::string& stripeSize,
                                       const std::string& sectors, std::string& minimum, std::string& maximum);

  // The option listing of a parameter: "\nAvailable options are:", one
  // "\n   " line per option with " (current value)" and " (default
  // value)" marks, ranges with their units, and a closing "\n"; "\n   There
  // are no options currently available.\n" without a class. raidLevel and
  // parityGroupCount (chosen earlier in the command) add the full stripe
  // size to stripe sizes of an array or logical drive; listDriveNames lists
  // drive unique ids by their locations.
  static std::string FormatParameterOptions(const Common::shared_ptr<Core::Capability>& capabilityClass,
                                            const std::string& attributeName,
                                            const Common::shared_ptr<Core::Device>& device,
                                            const std::string& raidLevel, const std::string& parityGroupCount,
                                            bool listDriveNames);
  // The listing of the operation's parameter attributeName.
  static std::string FormatOperationParameterOptions(const Common::shared_ptr<Core::Device>& device,
                                                     const Common::shared_ptr<Core::DeviceOperation>& operation,
                                                     const std::string& attributeName);

  CLIPrinter& GetPrinter() { return m_printer; }
  const CLIPrinter& GetPrinter() const { return m_printer; }

 private:
  CLIPrinter m_printer;
};

// The display text of device's attribute attributeName: the value as
// FormatAttributeValue gives it for the device's type, without leading and
// trailing blanks; "" when the device lacks the attribute.
std::string GetFormattedAttributeValue(const Common::shared_ptr<Core::Device>& device,
                                       const std::string& attributeName);

#endif  // QMVLK_CLI_FACADE_MFACADE_H_
