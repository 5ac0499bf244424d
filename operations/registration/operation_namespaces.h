// The attribute names of every layer's devices as the operation tables
// (operation_set_tables.cpp) and the creator table (operation_creators.cpp)
// both write them: one short name per interface namespace.

#ifndef QMVLK_OPERATIONS_REGISTRATION_OPERATION_NAMESPACES_H_
#define QMVLK_OPERATIONS_REGISTRATION_OPERATION_NAMESPACES_H_

#include "core/attributes/configmod_array.h"
#include "core/attributes/configmod_array_clone.h"
#include "core/attributes/configmod_array_controller.h"
#include "core/attributes/configmod_array_controller_boot.h"
#include "core/attributes/configmod_array_controller_encryption.h"
#include "core/attributes/configmod_array_move.h"
#include "core/attributes/configmod_array_reshape.h"
#include "core/attributes/configmod_array_split_mirror.h"
#include "core/attributes/configmod_auto_configuration.h"
#include "core/attributes/configmod_cache_operations.h"
#include "core/attributes/configmod_controller_modes.h"
#include "core/attributes/configmod_encryption_accounts.h"
#include "core/attributes/configmod_encryption_factory.h"
#include "core/attributes/configmod_encryption_recovery.h"
#include "core/attributes/configmod_encryption_roles.h"
#include "core/attributes/configmod_logical_drive.h"
#include "core/attributes/configmod_logical_drive_extend.h"
#include "core/attributes/configmod_logical_drive_reshape.h"
#include "core/attributes/configmod_mod_root.h"
#include "core/attributes/configmod_physical_drive.h"
#include "core/attributes/configmod_sep.h"
#include "core/attributes/configmod_spare_drive.h"
#include "core/attributes/configmod_ssd_caching.h"
#include "core/attributes/configmod_tape_drive.h"
#include "core/attributes/configmod_undo.h"
#include "core/attributes/configmod_volume_encryption.h"
#include "core/attributes/diagnosticmod_array_controller.h"
#include "core/attributes/diagnosticmod_logical_drive.h"
#include "core/attributes/diagnosticmod_sep.h"
#include "core/attributes/encryption_setup.h"
#include "core/attributes/flashmod_array_controller.h"
#include "core/attributes/flashmod_drive_quix_carrier.h"
#include "core/attributes/flashmod_fbwc.h"
#include "core/attributes/flashmod_nvram.h"
#include "core/attributes/flashmod_physical_drive.h"
#include "core/attributes/flashmod_sep.h"
#include "core/attributes/flashmod_storage_enclosure.h"
#include "core/attributes/flashmod_tape_drive.h"
#include "core/attributes/nimbmod_mod_root.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_maintenance.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_array_controller_volumes.h"
#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_device.h"
#include "core/attributes/storagemod_drive_cage.h"
#include "core/attributes/storagemod_expander.h"
#include "core/attributes/storagemod_extended_info.h"
#include "core/attributes/storagemod_external_array_controller.h"
#include "core/attributes/storagemod_host_bus_adapter.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_info.h"
#include "core/attributes/storagemod_mirror_group.h"
#include "core/attributes/storagemod_mod_root.h"
#include "core/attributes/storagemod_non_corvex_physical_drive.h"
#include "core/attributes/storagemod_parity_group.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_port.h"
#include "core/attributes/storagemod_remote_volume.h"
#include "core/attributes/storagemod_sep.h"
#include "core/attributes/storagemod_storage_enclosure.h"
#include "core/attributes/storagemod_storage_volume.h"
#include "core/attributes/storagemod_tape_drive.h"

namespace A = Interface::StorageMod::Array;
namespace AC = Interface::StorageMod::ArrayController;
namespace CA = Interface::ConfigMod::Array;
namespace CLD = Interface::ConfigMod::LogicalDrive;
namespace CMR = Interface::ConfigMod::ModRoot;
namespace CP = Interface::ConfigMod::Port;
namespace CSEP = Interface::ConfigMod::SEP;
namespace CTD = Interface::ConfigMod::TapeDrive;
namespace Config = Interface::ConfigMod::ArrayController;
namespace ConfigPD = Interface::ConfigMod::PhysicalDrive;
namespace DA = Interface::DiagnosticMod::Array;
namespace DAC = Interface::DiagnosticMod::ArrayController;
namespace DC = Interface::StorageMod::DriveCage;
namespace DLD = Interface::DiagnosticMod::LogicalDrive;
namespace DPD = Interface::DiagnosticMod::PhysicalDrive;
namespace DSEP = Interface::DiagnosticMod::SEP;
namespace EAC = Interface::StorageMod::ExternalArrayController;
namespace ExpanderNames = Interface::StorageMod::Expander;
namespace FAC = Interface::FlashMod::ArrayController;
namespace FDQC = Interface::FlashMod::DriveQuixCarrier;
namespace FFBWC = Interface::FlashMod::FBWC;
namespace FPD = Interface::FlashMod::PhysicalDrive;
namespace FSE = Interface::FlashMod::StorageEnclosure;
namespace FSEP = Interface::FlashMod::SEP;
namespace FTD = Interface::FlashMod::TapeDrive;
namespace HBA = Interface::StorageMod::HostBusAdapter;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace MG = Interface::StorageMod::MirrorGroup;
namespace Mod = Interface::NIMBMod::ModRoot;
namespace NC = Interface::StorageMod::NonCorvexPhysicalDrive;
namespace NV = Interface::FlashMod::NVRAM;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace PG = Interface::StorageMod::ParityGroup;
namespace PortAttr = Interface::StorageMod::Port;
namespace RV = Interface::StorageMod::RemoteVolume;
namespace Root = Interface::StorageMod::ModRoot;
namespace SD = Interface::StorageMod::Device;
namespace SE = Interface::StorageMod::StorageEnclosure;
namespace SV = Interface::StorageMod::StorageVolume;
namespace SepNames = Interface::StorageMod::SEP;
namespace TD = Interface::StorageMod::TapeDrive;
namespace V = Interface::ConfigMod::VolumeEncryption;

#endif  // QMVLK_OPERATIONS_REGISTRATION_OPERATION_NAMESPACES_H_
