#include "operations/encryption/write_set_encryption_return_to_factory.h"

#include <string>
#include <vector>

#include "common/secure_zero.h"
#include "core/attributes/configmod_array_controller_encryption.h"
#include "core/attributes/configmod_encryption_factory.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/encryption_setup.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_encryption.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/device_finder.h"
#include "core/global_capability_mask.h"
#include "operations/encryption/encryption.h"
#include "operations/encryption/encryption_filters.h"
#include "operations/encryption/encryption_operation_parts.h"
#include "operations/framework/device_lookup.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace Config = Interface::ConfigMod::ArrayController;
namespace Reason = Interface::ConfigMod::UnavailableOperationReason;
namespace NimbReason = Interface::NIMBMod::UnavailableOperationReason;
namespace Ret = Interface::NIMBMod::OperationReturn;
namespace Dev = Interface::NIMBMod::Device;
namespace Cap = Interface::NIMBMod::Capability;

bool IsEncrypted(const Common::shared_ptr<Core::Device>& drive) {
  return drive->HasAttributeAndIs(LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON);
}

bool HasEncryptedLogicalDrive(const Common::shared_ptr<Core::Device>& controller) {
  for (const Common::shared_ptr<Core::Device>& drive : FindLogicalDrives(controller))
    if (IsEncrypted(drive)) return true;
  return false;
}

bool HasCryptoPassword(const Common::shared_ptr<Core::Device>& controller) {
  return controller->HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET,
                                       AC::ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_TRUE);
}

Common::shared_ptr<Core::Capability> KeyNameClass() {
  Common::shared_ptr<Core::Capability> key = EncryptionDetail::StringClass(Config::ATTR_NAME_KEK_NAME, true);
  EncryptionDetail::SetLengthLimits(*key, WriteSetEncryptionReturnToFactory::kMinimumKeyLength,
                                    WriteSetEncryptionReturnToFactory::kMaximumKeyLength);
  EncryptionDetail::AddInstance(*key, std::string(), false, false);
  return key;
}

// The request of one controller, and the bad-key reason only when the
// controller itself refused it while a key was given: on any failure, a
// command that aborted (fault "abortedFunctions":[18]) would call the right
// key bad.
void ReturnToFactory(Encryption& encryption, const std::string& key, Core::OperationReturn& result) {
  Core::OperationReturn command(Ret::ATTR_VALUE_STATUS_SUCCESS);
  encryption.ReturnToFactory(key, command);
  result = command;
  if (!result.IsSuccess() && !key.empty() && EncryptionDetail::ControllerRefused(command)) {
    result.SetAttribute(Core::Attribute(Ret::ATTR_NAME_OPERATION_FAILURE_REASON,
                                        Config::ATTR_VALUE_OPERATION_FAILURE_REASON_BAD_KEK));
  }
}

class WriteSetEncryptionReturnToFactoryFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result = FilterEncryptionStatus().Apply(device);
    if (!result.IsAvailable()) return result;
    if (device->HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET,
                                  AC::ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_FALSE)) {
      return result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NO_PASSWORD_SET);
    }
    const EncryptionDetail::DriveFacts facts = EncryptionDetail::ReadDriveFacts(device);
    const bool encrypted = facts.encrypted, transforming = facts.transforming;
    if (encrypted && !Interface::StorageMod::GlobalCapabilityMaskClass::m_EnableOfflineSupport) {
      return result.SetUnavailableReason(
          Reason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_HAS_ENCRYPTED_VOLUMES_AND_NOT_OFFLINE);
    }
    if (encrypted &&
        device->HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE, AC::ATTR_VALUE_ENCRYPTION_ONE_BUTTON_MODE_TRUE)) {
      result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_ONE_BUTTON_MODE);
      result.SetComment(
          "The controller has been set up in One Button encryption mode with a secret key name and has encrypted "
          "volumes");
      result.SetFixAdvice("Clear the configuration");
      return result;
    }
    if (transforming) result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_IS_TRANSFORMING);
    return result;
  }
};

Core::DeviceFinder::DeviceList FindControllers(const Common::shared_ptr<Core::Device>& root) {
  Core::DeviceFinder finder(root);
  finder.AddCriterion(Core::Attribute(Dev::ATTR_NAME_TYPE, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER));
  Core::DeviceFinder::DeviceList controllers;
  finder.Find(controllers, Core::DeviceFinder::kDepthFirst);
  return controllers;
}

class WriteClearEncryptionModeServerFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result;
    for (const Common::shared_ptr<Core::Device>& controller : FindControllers(device))
      if (controller->HasOperation(Config::OPERATION_WRITE_SET_ENCRYPTION_RETURN_TO_FACTORY_MODE)) return result;
    return result.SetUnavailableReason(NimbReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
  }
};

}  // namespace

// ---- One controller ---------------------------------------------------------

Core::OperationReturn WriteSetEncryptionReturnToFactory::visit(Schema::ArrayController& controller) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  Encryption encryption(&controller);
  std::string key = HasArgument(Config::ATTR_NAME_KEK_NAME) ? GetArgument(Config::ATTR_NAME_KEK_NAME) : std::string();
  ReturnToFactory(encryption, key, result);
  Common::SecureClear(key);
  return result;
}

Common::shared_ptr<Core::Capability> WriteSetEncryptionReturnToFactory::pCapabilitiesImpl(
    Common::shared_ptr<Core::Device> device) {
  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  if (device && HasEncryptedLogicalDrive(device)) root->AddChild(KeyNameClass());
  return root;
}

std::string WriteSetEncryptionReturnToFactory::nameImpl() const {
  return Config::OPERATION_WRITE_SET_ENCRYPTION_RETURN_TO_FACTORY_MODE;
}

Common::shared_ptr<Core::Filter> WriteSetEncryptionReturnToFactory::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionReturnToFactoryFilter());
}

// ---- Chosen controllers from the root -----------------------------------------

Core::OperationReturn WriteClearEncryptionModeServer::visit(Schema::ModRoot& root) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  std::string key = HasArgument(Config::ATTR_NAME_KEK_NAME) ? GetArgument(Config::ATTR_NAME_KEK_NAME) : std::string();
  std::vector<std::string> ids;
  for (ArgumentIterator it = ArgumentsBegin(); it != ArgumentsEnd(); ++it) {
    if (it->first == ACTION_EXPLICIT && it->second.first == Dev::ATTR_NAME_UNIQUE_ID)
      ids.push_back(it->second.second.GetText());
  }
  // Every id names an offered controller (one with a crypto-officer
  // password) before the first request goes out. Taken as given, an id of
  // a controller the operation never offered (slot 3 of encryption-lab,
  // with no crypto-officer password) would be sent the return to factory
  // all the same, and an id that names none would pass under a success
  // with its controller left as it was; so the run is refused, nothing
  // sent to any controller.
  const Core::DeviceFinder::DeviceList controllers = FindControllers(root.GetSelf());
  std::vector<Common::shared_ptr<Core::Device>> chosen;
  for (const std::string& id : ids) {
    Common::shared_ptr<Core::Device> match;
    for (const Common::shared_ptr<Core::Device>& controller : controllers) {
      if (controller->HasAttributeAndIs(Dev::ATTR_NAME_UNIQUE_ID, id) && HasCryptoPassword(controller)) {
        match = controller;
        break;
      }
    }
    if (!match) {
      Common::SecureClear(key);
      SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, Dev::ATTR_NAME_UNIQUE_ID, result);
      return result;
    }
    chosen.push_back(match);
  }
  // Each request's own outcome, without a bad-key reason of its own.
  for (const Common::shared_ptr<Core::Device>& controller : chosen) {
    Encryption encryption(controller);
    encryption.ReturnToFactory(key, result);
    if (!result.IsSuccess()) break;
  }
  Common::SecureClear(key);
  return result;
}

Common::shared_ptr<Core::Capability> WriteClearEncryptionModeServer::pCapabilitiesImpl(
    Common::shared_ptr<Core::Device> device) {
  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  Common::shared_ptr<Core::Capability> ids(new Core::CapabilityClass(
      Core::AttributeValue(Dev::ATTR_NAME_UNIQUE_ID), Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_TYPE_STRING),
      Core::AttributeValue(Cap::ATTR_VALUE_CARDINALITY_MULTIPLE), Core::AttributeValue(Cap::ATTR_VALUE_ACTION_ABSOLUTE),
      Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED)));
  bool encrypted = false;
  for (const Common::shared_ptr<Core::Device>& controller : FindControllers(device)) {
    if (!HasCryptoPassword(controller)) continue;
    ids->AddChild(Common::shared_ptr<Core::Capability>(new Core::CapabilityInstance(
        Core::AttributeValue(controller->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID)), true, false)));
    encrypted = encrypted || HasEncryptedLogicalDrive(controller);
  }
  if (encrypted) root->AddChild(KeyNameClass());
  root->AddChild(ids);
  return root;
}

std::string WriteClearEncryptionModeServer::nameImpl() const {
  return Config::OPERATION_WRITE_CLEAR_ENCRYPTION_MODE_SERVER;
}

Common::shared_ptr<Core::Filter> WriteClearEncryptionModeServer::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteClearEncryptionModeServerFilter());
}

}  // namespace Operations
