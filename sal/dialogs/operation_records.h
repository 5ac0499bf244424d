// The records of the graphical client's operation lists and dialogs: list
// entries and groups, messages, buttons, controls and the page, with the
// accessors and searches the dialog steps use on them.
//
// Records are values (deep copies); the page alone is shared, through a
// Common::shared_ptr. Every text is a text id, a "|"-joined template, an
// attribute name or value, or one of the keywords below.

#ifndef QMVLK_SAL_DIALOGS_OPERATION_RECORDS_H_
#define QMVLK_SAL_DIALOGS_OPERATION_RECORDS_H_

#include <cstdint>
#include <string>

#include "common/pair.h"
#include "common/shared_ptr.h"
#include "common/vector.h"
#include "sal/views/device_sort_orders.h"
#include "sal/views/view_records.h"

namespace VLKSAL {

typedef Common::pair<std::string, std::string> Property;
typedef Common::vector<Property> PropertyList;

// One entry of an operation list: a label (the operation name unless
// given), the operation name, the hint (the name's row of the
// operation-hint table) and a status ("0" unless given).
struct Operation {
  Operation() = default;
  explicit Operation(const std::string& name);
  Operation(const std::string& label, const std::string& name);
  Operation(const std::string& label, const std::string& name, const std::string& status);

  std::string m_Label;
  std::string m_Name;
  std::string m_Hint;
  std::string m_Status;
};

struct OperationGroup {
  std::string m_Name;
  Common::vector<Operation> m_Operations;
};

// Levels: "ERROR", "WARNING", "NOTE", "CONFIRM", "CONFIRMNOTE",
// "CONFIRMCRITICAL".
struct OperationMessage {
  OperationMessage() = default;
  OperationMessage(const std::string& level, const std::string& text);
  OperationMessage(const std::string& level, const Common::vector<std::string>& texts);

  std::string m_Level;
  Common::vector<std::string> m_Texts;
};

// The action keywords a button carries in m_Action.
inline constexpr char kActionExecute[] = "Execute";
inline constexpr char kActionConfirmExecute[] = "ConfirmExecute";
inline constexpr char kActionDismiss[] = "Dismiss";
inline constexpr char kActionExecuteNoParam[] = "ExecuteNoParam";
inline constexpr char kActionRedirect[] = "Redirect";
inline constexpr char kActionRefresh[] = "Refresh";

// A button: its action keyword (above), the operation it runs, its label.
struct OperationButton {
  OperationButton() : m_IsDefault(false) {}
  OperationButton(const std::string& action, const std::string& operation, const std::string& label, bool isDefault)
      : m_Action(action), m_Operation(operation), m_Label(label), m_IsDefault(isDefault) {}

  std::string m_Action;
  std::string m_Operation;
  std::string m_Label;
  bool m_IsDefault;
  Common::vector<OperationMessage> m_Messages;
};

// One input or display element of a page. Accessors act on the first
// property (or named entry) whose key matches.
struct OperationControl {
  OperationControl() : m_Marked(false), m_Suppressed(false), m_State("NORMAL") {}

  std::string GetProperty(const std::string& key) const;
  std::string GetCurrentValue() const { return GetProperty("CURRENT_VALUE"); }
  std::string GetDefaultValue() const { return GetProperty("DEFAULT_VALUE"); }
  void AddProperty(const std::string& key, const std::string& value);
  // Changes nothing when the control has no such property.
  void SetProperty(const std::string& key, const std::string& value);
  // Old value, "|", new value; a missing property is added.
  void AppendPropertyValue(const std::string& key, const std::string& value);
  void SetControlType(const std::string& type);
  Common::vector<OperationControl> GetChildControls(const std::string& group) const;
  void AddMessage(const std::string& key, const std::string& level, const std::string& text);
  void AddMessages(const std::string& key, const Common::vector<OperationMessage>& messages);

  std::string m_Name;
  std::string m_Label;
  bool m_Marked;
  bool m_Suppressed;
  std::string m_State;
  PropertyList m_Properties;
  Common::vector<std::string> m_Values;
  Common::vector<Common::pair<std::string, Common::vector<OperationMessage> > > m_MessagesByKey;
  // Appended to straight (`VLKSAL::OperationControl::AddChildControls`).
  Common::vector<Common::pair<std::string, Common::vector<OperationControl> > > m_ChildControls;
  Common::vector<std::string> m_AuxiliaryValues;
  std::string m_GroupAttribute;
  Common::vector<Common::pair<std::string, Common::vector<Group> > > m_Groups;
};

typedef Common::vector<OperationControl> OperationControlList;

// One dialog page. Results: "Executed", "ExecutedWithNewPage",
// "ExecutedWithError", "ExecutedWithMessage", "ExecutedDelete",
// "ConfirmNeeded", "ResubmitNeeded".
class OperationPage {
 public:
  explicit OperationPage(const std::string& operation = std::string()) : m_State("NORMAL"), m_Operation(operation), m_Tag(0) {}

  // The first control of that name: the page's own controls first, then,
  // with recursive, each control's child lists in order, depth first.
  OperationControl* FindControl(const std::string& name, bool recursive);
  const OperationControl* FindControl(const std::string& name, bool recursive) const;
  bool HasControl(const std::string& name, bool recursive) { return FindControl(name, recursive) != nullptr; }
  // The page's own controls only.
  bool SetControlMarked(const std::string& name, bool marked);
  bool SetControlSuppressed(const std::string& name, bool suppressed);  // `SetControlPresetFlag`
  // `SetControlStatus`.
  void SetControlState(const std::string& name, const std::string& state);
  // Every control of that name at every depth.
  void SetControlLabel(const std::string& name, const std::string& label);
  // The first match of each list searched, and in the children of the
  // controls met before it.
  void SetControlType(const std::string& name, const std::string& type);
  // `SetControlPresetFlagIn`.
  static void SetControlSuppressedIn(OperationControlList& controls, const std::string& name, bool suppressed);
  // The same edits on one control list (a child group, say), its own
  // children included.
  static void SetControlLabelIn(OperationControlList& controls, const std::string& name, const std::string& label);
  static void SetControlTypeIn(OperationControlList& controls, const std::string& name, const std::string& type);
  // Every field from m_State on, deep; m_AuxiliaryTexts stays.
  void Assign(const Common::shared_ptr<OperationPage>& source);
  // Copies of buttons, in order; the page's own list leaves it as it is.
  void SetButtons(const Common::vector<OperationButton>& buttons) {
    if (&buttons != &m_Buttons) m_Buttons = buttons;
  }
  void ClearAffectedTypes() { m_AffectedTypes.clear(); }
  void AddAffectedType(const std::string& type);
  // Replaces the affected types with the nineteen device categories.
  void FillAllSALTypes();

  Common::vector<std::string> m_AuxiliaryTexts;
  std::string m_State;
  std::string m_Operation;
  std::string m_Result;
  std::int32_t m_Tag;
  Common::vector<OperationMessage> m_Messages;
  OperationControlList m_Controls;
  Common::vector<OperationButton> m_Buttons;
  std::string m_AuxiliaryText;
  Common::vector<OperationMessage> m_ConfirmMessages;
  Common::vector<std::string> m_AffectedTypes;
  PropertyList m_SubmittedValues;
  PropertyList m_ResultValues;
  std::string m_NextOperation;
};

typedef Common::shared_ptr<OperationPage> OperationPagePtr;

}  // namespace VLKSAL

namespace VLKSAL_PRIVATE {

// Base ten, no sign, no leading zeros.
std::string UInt64ToText(std::uint64_t number);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_DIALOGS_OPERATION_RECORDS_H_
