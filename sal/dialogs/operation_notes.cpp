#include "sal/dialogs/operation_notes.h"

#include "sal/dialogs/note_branches.h"
#include "sal/dialogs/operation_handler.h"

namespace VLKSAL_PRIVATE {

namespace {

struct ChainLink {
  const char* operation;
  NotesBranch branch;
};

// The chain in the order of comparison; names of one branch stand
// together, the branch's own name first.
const ChainLink kChain[] = {
    {"OPERATION_WRITE_CREATE_ARRAY", CreationNotes},
    {"OPERATION_WRITE_CREATE_ARRAY_AND_RAID0", CreationNotes},
    {"OPERATION_WRITE_CREATE_LOGICAL_DRIVE", CreationNotes},
    {"OPERATION_WRITE_MANAGE_SPARE_DRIVE", CreationNotes},
    {"OPERATION_WRITE_SET_SPARE_MODE", CreationNotes},
    {"OPERATION_WRITE_CLEAR_CONFIGURATION", ClearDeleteAndCacheNotes},
    {"OPERATION_WRITE_CLEAR_RIS", ClearDeleteAndCacheNotes},
    {"OPERATION_WRITE_DELETE_ARRAY", ClearDeleteAndCacheNotes},
    {"OPERATION_WRITE_DELETE_CACHING_ARRAY", ClearDeleteAndCacheNotes},
    {"OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR", ClearDeleteAndCacheNotes},
    {"OPERATION_WRITE_SET_DRIVE_WRITE_CACHE", ClearDeleteAndCacheNotes},
    {"OPERATION_WRITE_EXPAND_ARRAY", ExpandArrayNotes},
    {"OPERATION_WRITE_MANAGE_DATA_DRIVES", DataDriveNotes},
    {"OPERATION_WRITE_REPLACE_ARRAY", ReplaceHealAndMoveNotes},
    {"OPERATION_WRITE_HEAL_ARRAY", ReplaceHealAndMoveNotes},
    {"OPERATION_WRITE_CREATE_SPLIT_MIRROR_BACKUP", SplitMirrorAndLogicalDriveNotes},
    {"OPERATION_WRITE_SPLIT_ARRAY", SplitMirrorAndLogicalDriveNotes},
    {"OPERATION_WRITE_MANAGE_SPLIT_MIRROR_BACKUP", SplitMirrorAndLogicalDriveNotes},
    {"OPERATION_WRITE_EXTEND_LOGICAL_DRIVE", SplitMirrorAndLogicalDriveNotes},
    {"OPERATION_WRITE_MOVE_LOGICAL_DRIVE", ReplaceHealAndMoveNotes},
    {"OPERATION_WRITE_DELETE_LOGICAL_DRIVE", SplitMirrorAndLogicalDriveNotes},
    {"OPERATION_WRITE_ERASE_DRIVE", DriveEraseNotes},
    {"OPERATION_WRITE_ERASE_DRIVES", DriveEraseNotes},
    {"OPERATION_WRITE_STOP_DRIVE_ERASE", DriveEraseNotes},
    {"OPERATION_WRITE_SHRINK_ARRAY", ShrinkArrayNotes},
    {"OPERATION_WRITE_ENABLE_ERASED_DRIVE", DriveEraseNotes},
    {"OPERATION_WRITE_REENABLE_LOGICAL_DRIVE", SplitMirrorAndLogicalDriveNotes},
    {"OPERATION_WRITE_CREATE_CACHING_ARRAY", CachingNotes},
    {"OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE", CachingNotes},
    {"OPERATION_WRITE_DELETE_CACHING_LOGICAL_DRIVE", CachingNotes},
    {"OPERATION_WRITE_REMOVE_ARRAY_GAPS", SplitMirrorAndLogicalDriveNotes},
    {"OPERATION_WRITE_ENABLE_QM_SSD_FLINTPATH", CachingNotes},
    {"OPERATION_WRITE_DISABLE_QM_SSD_FLINTPATH", CachingNotes},
    {"OPERATION_WRITE_SET_ENCRYPTION_LOGOUT", EncryptionSetupNotes},
    {"OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS", EncryptionSetupNotes},
    {"OPERATION_WRITE_SET_ENCRYPTION_RECOVER_PASSWORD", EncryptionSetupNotes},
    {"OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS_CRYPTO", EncryptionSetupNotes},
    {"OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS_USER", EncryptionSetupNotes},
    {"OPERATION_WRITE_DEVICE_BLINK", BootLedJoinAndCacheNotes},
    {"OPERATION_WRITE_MANAGE_IDENTIFICATION_LEDS", BootLedJoinAndCacheNotes},
    {"OPERATION_WRITE_JOIN_ARRAY", BootLedJoinAndCacheNotes},
    {"OPERATION_WRITE_SET_ENCRYPTION_RETURN_TO_FACTORY_MODE", EncryptionSetupNotes},
    {"OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD", EncryptionSetupNotes},
    {"OPERATION_WRITE_SET_ENCRYPTION_REKEY", EncryptionKeyNotes},
    {"OPERATION_WRITE_SET_ENCRYPTION_REKEY_CONTROLLER", EncryptionKeyNotes},
    {"OPERATION_WRITE_SET_ENCRYPTION_RESCAN_KEYS", EncryptionKeyNotes},
    {"OPERATION_WRITE_SET_ENCRYPTION_RECOVERY_PARAMS", EncryptionSetupNotes},
    {"OPERATION_WRITE_SET_ENCRYPTION_KEK", EncryptionKeyNotes},
    {"OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_REMOVE", EncryptionSetupNotes},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE", EncryptionSetupNotes},
    {"OPERATION_WRITE_SET_SPLIT_READCACHE", BootLedJoinAndCacheNotes},
    {"OPERATION_WRITE_SET_BOOT_CONTROLLER", BootLedJoinAndCacheNotes},
    {"OPERATION_WRITE_SET_ENCRYPTION_CRYPTO_ERASE", EncryptionKeyNotes},
    {"OPERATION_WRITE_SET_ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT", EncryptionKeyNotes},
    {"OPERATION_WRITE_SET_ENCRYPTION_LOCK_FIRMWARE", EncryptionSetupNotes},
    {"OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_FIRMWARE", EncryptionSetupNotes},
    {"OPERATION_WRITE_SET_ENCRYPTION_SUSPEND_BOOT_PASSWORD", EncryptionSetupNotes},
    {"OPERATION_WRITE_SET_ENCRYPTION_RESUME_BOOT_PASSWORD", EncryptionSetupNotes},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_ENABLE_ENCRYPTION", EncryptionKeyNotes},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_DISABLE_ENCRYPTION", EncryptionKeyNotes},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_MIXED_VOLS_ALLOW", EncryptionKeyNotes},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_MIXED_VOLS_DISALLOW", EncryptionKeyNotes},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_MANAGER", EncryptionKeyNotes},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_NAME", EncryptionKeyNotes},
    {"OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_VOLUMES", EncryptionKeyNotes},
    {"OPERATION_WRITE_ALIGN_LOGICAL_DRIVES", BootLedJoinAndCacheNotes},
    {"OPERATION_WRITE_SET_ENCRYPTION_ENCODE", EncryptionKeyNotes},
    {"OPERATION_WRITE_ENABLE_CORVEX", ControllerModeNotes},
    {"OPERATION_WRITE_ENABLE_CORVEX_CANCEL", ControllerModeNotes},
    {"OPERATION_WRITE_ENABLE_RAID", ControllerModeNotes},
    {"OPERATION_WRITE_ENABLE_RAID_CANCEL", ControllerModeNotes},
    {"OPERATION_WRITE_ENABLE_HBA", ControllerModeNotes},
    {"OPERATION_WRITE_ENABLE_HBA_CANCEL", ControllerModeNotes},
    {"OPERATION_WRITE_ENABLE_HBA_RAID", ControllerModeNotes},
    {"OPERATION_WRITE_ENABLE_HBA_RAID_CANCEL", ControllerModeNotes},
    {"OPERATION_WRITE_MODIFY_SSD_CACHING_PARAMETERS", BootLedJoinAndCacheNotes},
    {"OPERATION_WRITE_SET_POWER_MODE", ControllerModeNotes},
    {"OPERATION_WRITE_SET_BOOT_VOLUME", BootLedJoinAndCacheNotes},
    {"OPERATION_WRITE_SET_ENCRYPTION_ENABLE_CONTROLLER_PASSWORD_SKIP", EncryptionSetupNotes},
    {"OPERATION_WRITE_SET_ENCRYPTION_DISABLE_CONTROLLER_PASSWORD_SKIP", EncryptionSetupNotes},
    {"OPERATION_WRITE_SET_ENCRYPTION_DRIVE_OPTIONS", EncryptionKeyNotes},
    {"OPERATION_WRITE_SET_ENCRYPTION_VOLATILE_KEY_ACTION", EncryptionKeyNotes},
    {"OPERATION_WRITE_SET_ENCRYPTION_LOCAL_KEK_CACHE", EncryptionKeyNotes},
    {"OPERATION_WRITE_RECOVER_CACHE_MODULE", BootLedJoinAndCacheNotes},
    {"OPERATION_WRITE_SET_PORT_MODE", ControllerModeNotes},
    {"OPERATION_WRITE_SET_ALL_PORTS_MODE", ControllerModeNotes},
};

}  // namespace

NotesBranch NotesBranchFor(const std::string& operation) {
  for (const ChainLink& link : kChain) {
    if (operation == link.operation) return link.branch;
  }
  return nullptr;
}

Common::vector<VLKSAL::OperationMessage> BuildOperationNotes(const std::string& operation,
                                                            const Common::shared_ptr<Core::Device>& target,
                                                            const VLKSAL::OperationPage& page,
                                                            const Common::shared_ptr<Core::Capability>& capability) {
  Common::vector<VLKSAL::OperationMessage> messages;
  if (NotesBranch branch = NotesBranchFor(operation)) {
    NotesContext context{operation, target, page, capability, messages};
    branch(context);
  }
  return messages;
}

}  // namespace VLKSAL_PRIVATE

namespace VLKSAL {

// The page's messages are replaced only once the branch has built them
// all: a branch that throws leaves the page's former messages in place.
void SALOperationHandler::SetNotesAndWarnings(const OperationPagePtr& page, const Common::shared_ptr<Core::Capability>& capability) {
  if (!page) return;
  page->m_Messages = VLKSAL_PRIVATE::BuildOperationNotes(m_operationName, m_targetDevice, *page, capability);
}

}  // namespace VLKSAL
