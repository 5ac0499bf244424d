// SALOperationHandler: serves one request of a graphical client's operation
// dialog. Made per request by Create from the client's operation name, it
// knows the device operation that really runs and the target device (from
// the first id of the operation device list), builds the first page,
// validates submitted answers, runs the device operation and builds the
// result page. Every failure comes back as a page with an "ERROR" message.
//
// The family classes (operation_handler_classes.h) replace single steps
// for their operations. GetControls builds one control per parameter of
// the operation's capability tree (control_builder.cpp) through
// steps a family may replace; the notes come from the chain of
// operation_notes.cpp, the control adjustments from
// control_adjustments.cpp and the checks of a submission from
// the operation families of submission_validation.cpp.

#ifndef QMVLK_SAL_DIALOGS_OPERATION_HANDLER_H_
#define QMVLK_SAL_DIALOGS_OPERATION_HANDLER_H_

#include <string>

#include "common/pair.h"
#include "common/shared_ptr.h"
#include "common/vector.h"
#include "core/capability.h"
#include "core/device.h"
#include "core/operation_return.h"
#include "sal/dialogs/operation_records.h"

namespace VLKSAL {

typedef Common::pair<std::string, std::string> Answer;
typedef Common::vector<Answer> AnswerList;

class SALOperationHandler {
 public:
  explicit SALOperationHandler(const std::string& operationName);
  // Overwrites the argument lists, which may hold secrets.
  virtual ~SALOperationHandler();

  // A new handler of the class the operation name calls for (the family
  // classes of operation_handler_classes.h); the base class otherwise.
  static Common::shared_ptr<SALOperationHandler> Create(const std::string& operationName);
  // The text of object's attribute name (object a capability node or a
  // device); "" when it has none or the entry holds nothing.
  static std::string GetCapabilityAttribute(const Common::shared_ptr<Core::AttributeSource>& object,
                                            const std::string& name);

  virtual OperationPagePtr GetInitialPage();
  virtual OperationPagePtr SubmitPage(const AnswerList& answers);
  // Also named `SetNextOperation`.
  virtual void SetReturnOperation(const std::string& name) { m_returnOperationName = name; }
  // m_Label is the return operation's name, the other texts empty. Also
  // named `GetNextOperation`.
  virtual Operation GetReturnOperation();
  virtual OperationPagePtr BuildPage(const Common::shared_ptr<Core::Capability>& capability);
  // One control per parameter below capability, in tree order, with its
  // values, default and current marks and, under each value, the controls
  // of the parameters that value brings. Nested levels are built through
  // this same virtual call. Also named `BuildControls` (of
  // `SALOperationHandler`, and of the handlers that override it).
  virtual OperationControlList GetControls(const Common::shared_ptr<Core::Capability>& capability);
  // Fills control as the drive selector of an interface parameter: its
  // name, bounds, candidate drives and their groups (`BuildInterfaceControl`).
  virtual void GetCapabilityControls(const Common::shared_ptr<Core::Capability>& capability, OperationControl& control);
  virtual Common::vector<OperationButton> GetButtons();  // `BuildButtons`
  // `BuildNotes`.
  virtual void SetNotesAndWarnings(const OperationPagePtr& page, const Common::shared_ptr<Core::Capability>& capability);
  // The operation's own touches on the built controls: widget kinds,
  // preset flags, labels, narrowed choices (control_adjustments.cpp).
  virtual void AdjustControls(const OperationPagePtr& page);
  // True when the operation may run now; answers lose a last
  // ("Confirmed", ...) answer. Also named `ValidateSubmission`.
  virtual bool ValidatePage(AnswerList& answers, const OperationPagePtr& page);
  virtual OperationPagePtr Execute(unsigned int tag);
  // Also named `BuildResultMessages`.
  virtual void AddResultMessages(const Core::OperationReturn& result, const OperationPagePtr& page);

  const std::string& GetOperationName() const { return m_operationName; }
  const std::string& GetDeviceOperationName() const { return m_deviceOperationName; }
  const Common::shared_ptr<Core::Device>& GetTargetDevice() const { return m_targetDevice; }
  const AnswerList& GetArguments() const { return m_arguments; }
  // The ids of the devices a submission of this dialog acts on: the
  // operation's devices and its target.
  Common::vector<std::string> ActedOnIds() const;
  // Whether the last SubmitPage ran the operation and it went through.
  bool RanThrough() const { return m_ranThrough; }

 protected:
  // What GetControls has read of one parameter while it builds its
  // control; the steps below fill it and read it back.
  struct ParameterReading {
    std::string name;  // the parameter's own, empty when it has none
    std::string dataType;
    std::string controlType;
    bool open = false;      // an open instance range
    bool single = true;     // single cardinality
    bool complete = false;  // the control is whole already: no value is read
    // Each default (current) mark joined into one "|"-separated property
    // of the values and one of their indexes, or a pair of properties of
    // its own per mark.
    bool joinsMarks = true;
    // A value node without the parameter's name still takes its place in
    // the values, as "".
    bool keepsUnnamedValues = true;
    // A value node's current mark is tried before the parameter's name, so
    // that a parameter named like the mark takes the mark.
    bool currentBeforeName = false;
    // The parameter's name is tried also on the attribute that gave the
    // default mark, so that a parameter named like the mark takes both.
    bool nameAfterDefault = false;
  };

  // The steps of GetControls that a family replaces for its own controls.
  // The walk over the parameters (in tree order), their bounds, values,
  // marks and nested levels, and the RAID level and group count remembered
  // on the way, are GetControls' alone.
  //
  // False for a parameter that gets no control; nothing below it is read.
  virtual bool OffersParameter(Core::Capability& parameter);
  // One attribute of parameter, in name order, other than its bounds
  // (MAXIMUM_VALUE and MINIMUM_VALUE, which every control takes). Setting
  // reading.complete ends the control there.
  virtual void ReadParameterAttribute(const Common::shared_ptr<Core::Capability>& parameter, const std::string& key,
                                      const std::string& text, ParameterReading& reading, OperationControl& control);
  // After the attributes, before the values: the control's kind and how
  // its values are taken.
  virtual void BeginValues(ParameterReading& reading, OperationControl& control);
  // After the values: the last touches on the control.
  virtual void FinishControl(const ParameterReading& reading, OperationControl& control);
  // The array whose data drives the full stripe of a strip-size value
  // spans.
  virtual Common::shared_ptr<Core::Device> StripSizeArray() const;
  // The last RAID level and parity-group count the builder read, which
  // the strip-size values after them are computed with. They live for the
  // whole process, shared by every handler that builds alike and by the
  // nested calls, and are only overwritten, never reset: a build reads
  // what earlier builds left. No lock: dialog calls run one at a time.
  struct ControlBuildState {
    std::string raid;
    std::int32_t parityGroups = 1;
  };
  virtual ControlBuildState& RememberedBuild();

  // A page of the handler's operation: state "NORMAL", tag 0.
  OperationPagePtr NewPage() const;
  // The error page: one "ERROR" message of texts, one button of action
  // ("Dismiss" or "Refresh"), every device category affected.
  static void MakeErrorPage(const OperationPagePtr& page, const Common::vector<std::string>& texts, const char* action);
  // Reads the target's controller again, once a handler, before anything
  // is sent: false when the target is no longer there.
  bool RereadTarget();
  // Each device of ActedOnIds and each the answers name passed by
  // CheckShownDevice (shown_devices.h), the controller read again first
  // with reread; refusals name each that is not. A dialog that acts on
  // each of several devices on its own checks each there instead, with the
  // same check.
  virtual bool ActsOnShownDevices(const AnswerList& answers, bool reread, Common::vector<std::string>& refusals);
  // The login page that comes before this operation when the controller's
  // encryption login has expired.
  OperationPagePtr LoginPage(const Common::vector<std::string>& texts);

  std::string m_operationName;
  std::string m_deviceOperationName;
  AnswerList m_arguments;
  AnswerList m_secondaryArguments;
  Common::shared_ptr<Core::Device> m_targetDevice;
  // The id of the target the handler was made for, kept when a re-read
  // finds it gone.
  std::string m_targetId;
  std::string m_returnOperationName;
  bool m_targetReread = false;
  bool m_ranThrough = false;

 private:
  // text, a value of parameter, as its control offers it (a strip size
  // with its full stripe); a RAID level or group count is remembered.
  std::string ValueText(const std::string& parameter, const std::string& text);
};

typedef Common::shared_ptr<SALOperationHandler> OperationHandlerPtr;

}  // namespace VLKSAL

namespace VLKSAL_PRIVATE {

// Element index of answers; an empty (name, value) past the end.
VLKSAL::Answer AnswerAt(const VLKSAL::AnswerList& answers, unsigned int index);

// The reason a failed device-operation result gives.
std::string FailureReasonOf(const Core::OperationReturn& result);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_DIALOGS_OPERATION_HANDLER_H_
