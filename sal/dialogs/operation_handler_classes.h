// The handler classes of the operation families whose dialogs differ from
// the generic one: each derives from SALOperationHandler and replaces only
// the steps of its own family (controls, buttons, execute, result page);
// the steps a class does not name here are the generic ones.
// The buttons are in family_buttons.cpp, the result pages in
// family_result_pages.cpp, the execute steps in
// family_executes.cpp.
//
// SALOperationHandler::Create (and the application globals' factory, which
// goes through it) makes fifteen of them by operation name (the delete-
// several-arrays handler by the delete-selected-arrays page's
// "STR_DELETE_SELECTED_ARRAYS"); the replace-array handler is made by no
// name.

#ifndef QMVLK_SAL_DIALOGS_OPERATION_HANDLER_CLASSES_H_
#define QMVLK_SAL_DIALOGS_OPERATION_HANDLER_CLASSES_H_

#include <string>

#include "sal/dialogs/operation_handler.h"

namespace VLKSAL {

class SALCreateArrayOperationHandler : public SALOperationHandler {
 public:
  using SALOperationHandler::SALOperationHandler;
  // One drive selector of the candidate drives of every interface, with
  // the default interface and the selection bounds
  // (array_drive_selection.cpp).
  OperationControlList GetControls(const Common::shared_ptr<Core::Capability>& capability) override;
  // The new array becomes the operation's device, and its first logical
  // drive's page follows; the one-step RAID 0 creation ends as any other.
  void AddResultMessages(const Core::OperationReturn& result, const OperationPagePtr& page) override;
};

class SALSpareManageOperationHandler : public SALOperationHandler {
 public:
  using SALOperationHandler::SALOperationHandler;
  void AddResultMessages(const Core::OperationReturn& result, const OperationPagePtr& page) override;
};

class SALCreateLogicalDriveHandler : public SALOperationHandler {
 public:
  using SALOperationHandler::SALOperationHandler;
  // Cancelling on an array without a logical drive offers to delete it.
  Common::vector<OperationButton> GetButtons() override;
  void AddResultMessages(const Core::OperationReturn& result, const OperationPagePtr& page) override;

 protected:
  // The dialog's own steps of the controls
  // (create_logical_drive_controls.cpp): five parameters it never
  // offers get no control, each known parameter its fixed control kind,
  // the other attributes than the name and bounds are not read, each mark
  // is a pair of its own, a value node without a value is left out (its
  // index still counted), no last touches, and each strip size carries
  // half its size and the full stripe it gives the array itself.
  bool OffersParameter(Core::Capability& parameter) override;
  void ReadParameterAttribute(const Common::shared_ptr<Core::Capability>& parameter, const std::string& key,
                              const std::string& text, ParameterReading& reading, OperationControl& control) override;
  void BeginValues(ParameterReading& reading, OperationControl& control) override;
  void FinishControl(const ParameterReading& reading, OperationControl& control) override;
  Common::shared_ptr<Core::Device> StripSizeArray() const override;
  // Its own pair, apart from the generic builder's.
  ControlBuildState& RememberedBuild() override;
};

class SALDeleteMultipleArrayHandler : public SALOperationHandler {
 public:
  using SALOperationHandler::SALOperationHandler;
  // Deletes every array of the operation's devices: one note for all, or
  // each array it could not delete told.
  OperationPagePtr Execute(unsigned int tag) override;

 protected:
  bool ActsOnShownDevices(const AnswerList& answers, bool reread, Common::vector<std::string>& refusals) override;
};

class SALReplaceArrayOperationHandler : public SALOperationHandler {
 public:
  using SALOperationHandler::SALOperationHandler;
  // One drive selector "STR_MSG_SEL_SPARES" of the offered drives,
  // grouped by interface (replace_array_controls.cpp).
  OperationControlList GetControls(const Common::shared_ptr<Core::Capability>& capability) override;
};

class SALCreateCacheLunHandler : public SALOperationHandler {
 public:
  using SALOperationHandler::SALOperationHandler;
  Common::vector<OperationButton> GetButtons() override;
  void AddResultMessages(const Core::OperationReturn& result, const OperationPagePtr& page) override;
};

class SALCreateCacheArrayHandler : public SALOperationHandler {
 public:
  using SALOperationHandler::SALOperationHandler;
  void AddResultMessages(const Core::OperationReturn& result, const OperationPagePtr& page) override;
};

class SALManageArrayAcceleratorHandler : public SALOperationHandler {
 public:
  using SALOperationHandler::SALOperationHandler;
  // The listed devices the answers leave out go along as further ids.
  OperationPagePtr Execute(unsigned int tag) override;
};

class SALBlinkDeviceHandler : public SALOperationHandler {
 public:
  using SALOperationHandler::SALOperationHandler;
  // Which drives to light and for how long (the drive set for a
  // controller or an array only); on a controller whose LEDs are lit now,
  // first the choice of lighting others or switching them off
  // (identification_led_controls.cpp).
  OperationControlList GetControls(const Common::shared_ptr<Core::Capability>& capability) override;
  // Appends to controls the drive set (a controller or an array only),
  // then the duration.
  void AddLedSelectionControls(OperationControlList& controls);
  // Hands the drives of the chosen role to the LED manager; no device
  // operation of the handler runs.
  OperationPagePtr Execute(unsigned int tag) override;
};

class SALDeleteLogicalDriveHandler : public SALOperationHandler {
 public:
  using SALOperationHandler::SALOperationHandler;
  // The only logical drive of an array goes with its array.
  OperationPagePtr Execute(unsigned int tag) override;
};

class SALDeleteCachingLunHandler : public SALOperationHandler {
 public:
  using SALOperationHandler::SALOperationHandler;
  OperationPagePtr Execute(unsigned int tag) override;
};

class SALEncryptionPasswordHandler : public SALOperationHandler {
 public:
  using SALOperationHandler::SALOperationHandler;
  // Cancelling while the crypto officer is logged in leads on to the
  // password management page.
  Common::vector<OperationButton> GetButtons() override;
  void AddResultMessages(const Core::OperationReturn& result, const OperationPagePtr& page) override;
};

class SALEncryptionManagePasswordHandler : public SALOperationHandler {
 public:
  using SALOperationHandler::SALOperationHandler;
  // One button per password operation the controller offers: the
  // passwords first, then the recovery parameters.
  OperationControlList GetControls(const Common::shared_ptr<Core::Capability>& capability) override;
};

class SALJoinArrayOperationHandler : public SALOperationHandler {
 public:
  using SALOperationHandler::SALOperationHandler;
  void AddResultMessages(const Core::OperationReturn& result, const OperationPagePtr& page) override;
};

class SALEraseDrivesHandler : public SALOperationHandler {
 public:
  using SALOperationHandler::SALOperationHandler;
  // One choice of pattern per group of selected drives offered the same
  // patterns (erase_drives.cpp); the capability is not read.
  OperationControlList GetControls(const Common::shared_ptr<Core::Capability>& capability) override;
  // Erases each group's drives with the group's pattern; a drive that
  // fails is told by its label and the others go on.
  OperationPagePtr Execute(unsigned int tag) override;

 private:
  void EraseDrive(const std::string& id, const std::string& pattern, const std::string& mode,
                  const OperationPagePtr& page, Common::vector<std::string>& errors);
};

class SALSetAllPortsModeHandler : public SALOperationHandler {
 public:
  using SALOperationHandler::SALOperationHandler;
  // One mode for every port (those all ports accept) or a mode per port.
  OperationControlList GetControls(const Common::shared_ptr<Core::Capability>& capability) override;
  // Sets every port below the master device to one mode, or each to the
  // mode of its own answer; a failed port does not stop the others.
  OperationPagePtr Execute(unsigned int tag) override;
};

}  // namespace VLKSAL

#endif  // QMVLK_SAL_DIALOGS_OPERATION_HANDLER_CLASSES_H_
