// The rows and enable steps of the three operation sets. Each row's
// comment names the operation class that the creator table must supply
// for it (operation_creators.cpp).

#include "operations/registration/operation_set_tables.h"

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
#include "core/device.h"  // completes Core::Device for the operation header
#include "core/device_operation.h"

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
namespace Port = Interface::StorageMod::Port;
namespace RV = Interface::StorageMod::RemoteVolume;
namespace Root = Interface::StorageMod::ModRoot;
namespace SD = Interface::StorageMod::Device;
namespace SE = Interface::StorageMod::StorageEnclosure;
namespace SEP = Interface::StorageMod::SEP;
namespace SV = Interface::StorageMod::StorageVolume;
namespace TD = Interface::StorageMod::TapeDrive;
namespace V = Interface::ConfigMod::VolumeEncryption;

namespace Operations {

namespace {

using K = Core::DeviceOperation;

// StorageMod: recorded rows; most discover, read and association rows are
// enabled as they are recorded.
const OperationSetRow kStorageModRows[] = {
    {Mod::ATTR_VALUE_TYPE_MOD_ROOT, Root::OPERATION_DISCOVER_ARRAY_CONTROLLERS, K::KIND_DISCOVER, K::kMaskDefault, true},  // DiscoverArrayController
    {Mod::ATTR_VALUE_TYPE_MOD_ROOT, Root::OPERATION_DISCOVER_HOST_BUS_ADAPTERS, K::KIND_DISCOVER, K::kMaskDefault, true},  // DiscoverHostBusAdapter
    {Mod::ATTR_VALUE_TYPE_MOD_ROOT, Root::OPERATION_WRITE_ALLOWED_CONTROLLER_DISCOVERY, K::KIND_WRITE, K::kMaskDefault, false},  // WriteAllowedControllerDiscovery
    {Mod::ATTR_VALUE_TYPE_MOD_ROOT, Root::OPERATION_WRITE_BUS_RESCAN_TYPE, K::KIND_WRITE, K::kMaskDefault, false},  // WriteBusRescanType
    {Mod::ATTR_VALUE_TYPE_MOD_ROOT, Root::OPERATION_WRITE_SET_CAPABILITY_MASK, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetCapabilityMask
    {Mod::ATTR_VALUE_TYPE_MOD_ROOT, Root::OPERATION_WRITE_CACHE_SETTINGS, K::KIND_WRITE, K::kMaskDefault, false},  // WriteCacheSettings
    {A::ATTR_VALUE_TYPE_ARRAY, A::OPERATION_READ_ARRAY_INFO, K::KIND_READ, K::kMaskWithBottomUp, true},  // ReadArrayInfo
    {A::ATTR_VALUE_TYPE_ARRAY, A::OPERATION_DISCOVER_LOGICAL_DRIVES, K::KIND_DISCOVER, K::kMaskDefault, true},  // DiscoverLogicalDrive
    {A::ATTR_VALUE_TYPE_ARRAY, A::OPERATION_ASSOCIATION_ARRAY_PHYSICAL_DRIVE, K::KIND_ASSOCIATION, K::kMaskDefault, true},  // AssociationArrayPhysicalDrive
    {A::ATTR_VALUE_TYPE_ARRAY, AC::OPERATION_WRITE_DEVICE_BLINK, K::KIND_WRITE, K::kMaskDefault, false},  // WriteDeviceBlink
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, AC::OPERATION_READ_ARRAY_CONTROLLER_INFO, K::KIND_READ, K::kMaskWithBottomUp, true},  // ReadArrayControllerInfo
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, AC::OPERATION_READ_ARRAY_CONTROLLER_BOOTABLE_STATUS, K::KIND_READ, K::kMaskDefault, true},  // ReadArrayControllerBootableStatus
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, AC::OPERATION_DISCOVER_PORTS, K::KIND_DISCOVER, K::kMaskDefault, true},  // DiscoverPorts
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, AC::OPERATION_DISCOVER_ARRAYS, K::KIND_DISCOVER, K::kMaskDefault, true},  // DiscoverArray
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, AC::OPERATION_DISCOVER_STORAGE_ENCLOSURES, K::KIND_DISCOVER, K::kMaskDefault, true},  // DiscoverStorageEnclosure
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, AC::OPERATION_DISCOVER_EXPANDERS, K::KIND_DISCOVER, K::kMaskDefault, false},  // DiscoverExpander
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, SE::OPERATION_DISCOVER_SEPS, K::KIND_DISCOVER, K::kMaskDefault, false},  // DiscoverSEP
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, AC::OPERATION_DISCOVER_PHYSICAL_DRIVES, K::KIND_DISCOVER, K::kMaskDefault, true},  // DiscoverPhysicalDrive
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, AC::OPERATION_DISCOVER_TAPE_DRIVES, K::KIND_DISCOVER, K::kMaskDefault, true},  // DiscoverTapeDrive
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, AC::OPERATION_DISCOVER_EXTERNAL_ARRAY_CONTROLLERS, K::KIND_DISCOVER, K::kMaskDefault, true},  // DiscoverExternalArrayController
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, AC::OPERATION_DISCOVER_REMOTE_VOLUMES, K::KIND_DISCOVER, K::kMaskDefault, true},  // DiscoverRemoteVolumes
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, AC::OPERATION_DISCOVER_STORAGE_VOLUMES, K::KIND_DISCOVER, K::kMaskDefault, true},  // DiscoverStorageVolume
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, AC::OPERATION_ASSOCIATION_ARRAY_CONTROLLER_PHYSICAL_DRIVE, K::KIND_ASSOCIATION, K::kMaskDefault, true},  // AssociationArrayControllerPhysicalDrive
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, AC::OPERATION_READ_DEVICE_LED_INFO, K::KIND_WRITE, K::kMaskDefault, false},  // ReadDeviceLEDInfo
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, SD::OPERATION_READ_BMIC_COMMAND, K::KIND_WRITE, K::kMaskPerformOnly, false},  // ReadBMICCommand
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Root::OPERATION_WRITE_CACHE_SETTINGS, K::KIND_WRITE, K::kMaskDefault, false},  // WriteCacheSettings
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, SD::OPERATION_READ_SCSI_COMMAND, K::KIND_WRITE, K::kMaskPerformOnly, false},  // ReadSCSICommand
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, SD::OPERATION_WRITE_SCSI_COMMAND, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSCSICommand
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, AC::OPERATION_WRITE_DEVICE_BLINK, K::KIND_WRITE, K::kMaskDefault, false},  // WriteDeviceBlink
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, SD::OPERATION_WRITE_BMIC_COMMAND, K::KIND_WRITE, K::kMaskDefault, false},  // WriteBMICCommand
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, SD::OPERATION_WRITE_REENUMERATE, K::KIND_WRITE, K::kMaskDefault, false},  // WriteStorageReenumerate
    {DC::ATTR_VALUE_TYPE_DRIVE_CAGE, AC::OPERATION_DISCOVER_PHYSICAL_DRIVES, K::KIND_DISCOVER, K::kMaskDefault, true},  // DiscoverPhysicalDrive
    {DC::ATTR_VALUE_TYPE_DRIVE_CAGE, AC::OPERATION_DISCOVER_TAPE_DRIVES, K::KIND_DISCOVER, K::kMaskDefault, true},  // DiscoverTapeDrive
    {DC::ATTR_VALUE_TYPE_DRIVE_CAGE, AC::OPERATION_WRITE_DEVICE_BLINK, K::KIND_WRITE, K::kMaskDefault, false},  // WriteDeviceBlink
    {ExpanderNames::ATTR_VALUE_TYPE_EXPANDER, PD::OPERATION_DISCOVER_PHYS, K::KIND_DISCOVER, K::kMaskDefault, false},  // DiscoverPhy
    {ExpanderNames::ATTR_VALUE_TYPE_EXPANDER, SD::OPERATION_READ_SCSI_COMMAND, K::KIND_WRITE, K::kMaskPerformOnly, false},  // ReadSCSICommand
    {ExpanderNames::ATTR_VALUE_TYPE_EXPANDER, SD::OPERATION_WRITE_SCSI_COMMAND, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSCSICommand
    {LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, LD::OPERATION_READ_LOGICAL_DRIVE_INFO, K::KIND_READ, K::kMaskWithBottomUp, true},  // ReadLogicalDriveInfo
    {LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, LD::OPERATION_READ_EXPAND_REBUILD_INFO, K::KIND_READ, K::kMaskPerformOnly, true},  // ReadExpandRebuildInfo
    {LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, LD::OPERATION_DISCOVER_MIRROR_GROUPS, K::KIND_DISCOVER, K::kMaskDefault, true},  // DiscoverMirrorGroup
    {LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, LD::OPERATION_DISCOVER_PARITY_GROUPS, K::KIND_DISCOVER, K::kMaskDefault, true},  // DiscoverParityGroup
    {LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, SD::OPERATION_READ_SCSI_COMMAND, K::KIND_WRITE, K::kMaskPerformOnly, false},  // ReadSCSICommand
    {LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, SD::OPERATION_WRITE_SCSI_COMMAND, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSCSICommand
    {LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, AC::OPERATION_WRITE_DEVICE_BLINK, K::KIND_WRITE, K::kMaskDefault, false},  // WriteDeviceBlink
    {MG::ATTR_VALUE_TYPE_MIRROR_GROUP, MG::OPERATION_ASSOCIATION_MIRROR_GROUP_PHYSICAL_DRIVE, K::KIND_ASSOCIATION, K::kMaskDefault, true},  // AssociationMirrorGroupPhysicalDrive
    {PG::ATTR_VALUE_TYPE_PARITY_GROUP, PG::OPERATION_ASSOCIATION_PARITY_GROUP_PHYSICAL_DRIVE, K::KIND_ASSOCIATION, K::kMaskDefault, true},  // AssociationParityGroupPhysicalDrive
    {PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, PD::OPERATION_READ_PHYSICAL_DRIVE_INFO, K::KIND_READ, K::kMaskDefault, true},  // ReadPhysicalDriveInfo
    {PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, PD::OPERATION_ASSOCIATION_PHYSICAL_DRIVE_PHYSICAL_DRIVE, K::KIND_ASSOCIATION, K::kMaskDefault, true},  // AssociationPhysicalDrivePhysicalDrive
    {PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, PD::OPERATION_DISCOVER_PHYS, K::KIND_DISCOVER, K::kMaskDefault, false},  // DiscoverPhy
    {PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, PD::OPERATION_READ_EXTENDED_INFO, K::KIND_READ, K::kMaskDefault, false},  // ReadExtendedInfo
    {PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, AC::OPERATION_WRITE_DEVICE_BLINK, K::KIND_WRITE, K::kMaskDefault, false},  // WriteDeviceBlink
    {PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, SD::OPERATION_READ_SCSI_COMMAND, K::KIND_WRITE, K::kMaskPerformOnly, false},  // ReadSCSICommand
    {PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, SD::OPERATION_WRITE_SCSI_COMMAND, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSCSICommand
    {PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, SD::OPERATION_SEND_ATA_COMMAND, K::KIND_READ, K::kMaskPerformOnly, false},  // SendATACommand
    {TD::ATTR_VALUE_TYPE_TAPE_DRIVE, SD::OPERATION_READ_SCSI_COMMAND, K::KIND_WRITE, K::kMaskPerformOnly, false},  // ReadSCSICommand
    {TD::ATTR_VALUE_TYPE_TAPE_DRIVE, SD::OPERATION_WRITE_SCSI_COMMAND, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSCSICommand
    {NC::ATTR_VALUE_TYPE_NON_CORVEX_PHYSICAL_DRIVE, PD::OPERATION_READ_EXTENDED_INFO, K::KIND_READ, K::kMaskDefault, true},  // ReadExtendedInfo
    {NC::ATTR_VALUE_TYPE_NON_CORVEX_PHYSICAL_DRIVE, SD::OPERATION_SEND_ATA_COMMAND, K::KIND_READ, K::kMaskPerformOnly, false},  // SendATACommand
    {NC::ATTR_VALUE_TYPE_NON_CORVEX_PHYSICAL_DRIVE, SD::OPERATION_READ_SCSI_COMMAND, K::KIND_WRITE, K::kMaskPerformOnly, false},  // ReadSCSICommand
    {NC::ATTR_VALUE_TYPE_NON_CORVEX_PHYSICAL_DRIVE, SD::OPERATION_WRITE_SCSI_COMMAND, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSCSICommand
    {Port::ATTR_VALUE_TYPE_PORT, Port::OPERATION_ASSOCIATION_PORT_DEVICE, K::KIND_ASSOCIATION, K::kMaskDefault, true},  // AssociationPortDevice
    {SEP::ATTR_VALUE_TYPE_SEP, PD::OPERATION_DISCOVER_PHYS, K::KIND_DISCOVER, K::kMaskDefault, false},  // DiscoverPhy
    {SEP::ATTR_VALUE_TYPE_SEP, SD::OPERATION_READ_SCSI_COMMAND, K::KIND_WRITE, K::kMaskPerformOnly, false},  // ReadSCSICommand
    {SEP::ATTR_VALUE_TYPE_SEP, SD::OPERATION_WRITE_SCSI_COMMAND, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSCSICommand
    {ExpanderNames::ATTR_VALUE_TYPE_EXPANDER, SD::OPERATION_SEND_SMP_COMMAND, K::KIND_READ, K::kMaskPerformOnly, false},  // SendSMPCommand
    {SE::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE, SE::OPERATION_DISCOVER_DRIVE_CAGES, K::KIND_DISCOVER, K::kMaskDefault, true},  // DiscoverDriveCage
    {SE::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE, HBA::OPERATION_DISCOVER_NON_CORVEX_PHYSICAL_DRIVES, K::KIND_DISCOVER, K::kMaskDefault, true},  // DiscoverNonCorvexPhysicalDrive
    {SE::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE, AC::OPERATION_DISCOVER_EXPANDERS, K::KIND_DISCOVER, K::kMaskDefault, false},  // DiscoverExpander
    {SE::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE, SE::OPERATION_DISCOVER_SEPS, K::KIND_DISCOVER, K::kMaskDefault, false},  // DiscoverSEP
    {SE::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE, AC::OPERATION_WRITE_DEVICE_BLINK, K::KIND_WRITE, K::kMaskDefault, false},  // WriteDeviceBlink
    {HBA::ATTR_VALUE_TYPE_HBA, AC::OPERATION_DISCOVER_STORAGE_ENCLOSURES, K::KIND_DISCOVER, K::kMaskDefault, true},  // DiscoverStorageEnclosure
    {HBA::ATTR_VALUE_TYPE_HBA, HBA::OPERATION_DISCOVER_NON_CORVEX_PHYSICAL_DRIVES, K::KIND_DISCOVER, K::kMaskDefault, true},  // DiscoverNonCorvexPhysicalDrive
    {HBA::ATTR_VALUE_TYPE_HBA, AC::OPERATION_DISCOVER_STORAGE_VOLUMES, K::KIND_DISCOVER, K::kMaskDefault, true},  // DiscoverStorageVolume
    {SV::ATTR_VALUE_TYPE_STORAGE_VOLUME, SV::OPERATION_ASSOCIATION_STORAGE_VOLUME_DEVICE, K::KIND_ASSOCIATION, K::kMaskDefault, true},  // AssociationStorageVolumeDevice
    {SV::ATTR_VALUE_TYPE_STORAGE_VOLUME, SV::OPERATION_DISCOVER_DISK_EXTENTS, K::KIND_DISCOVER, K::kMaskDefault, true},  // DiscoverDiskExtent
    {RV::ATTR_VALUE_TYPE_REMOTE_VOLUME, RV::OPERATION_ASSOCIATION_REMOTE_VOLUME_EXTERNAL_CONTROLLER, K::KIND_ASSOCIATION, K::kMaskDefault, true},  // AssociationRemoteVolumeExternalController
};

// Pairs enabled at recording are named again by some steps; those steps
// add nothing.
const EnableStep kStorageModSteps[] = {
    {Mod::ATTR_VALUE_TYPE_MOD_ROOT, Root::OPERATION_DISCOVER_HOST_BUS_ADAPTERS},
    {Mod::ATTR_VALUE_TYPE_MOD_ROOT, Root::OPERATION_DISCOVER_ARRAY_CONTROLLERS},
    {Mod::ATTR_VALUE_TYPE_MOD_ROOT, Root::OPERATION_WRITE_ALLOWED_CONTROLLER_DISCOVERY},
    {Mod::ATTR_VALUE_TYPE_MOD_ROOT, Root::OPERATION_WRITE_BUS_RESCAN_TYPE},
    {Mod::ATTR_VALUE_TYPE_MOD_ROOT, Root::OPERATION_WRITE_SET_CAPABILITY_MASK},
    {Mod::ATTR_VALUE_TYPE_MOD_ROOT, Root::OPERATION_WRITE_CACHE_SETTINGS},
    {SE::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE, SE::OPERATION_DISCOVER_SEPS},
    {SE::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE, AC::OPERATION_DISCOVER_EXPANDERS},
    {SE::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE, SE::OPERATION_DISCOVER_DRIVE_CAGES},
    {SE::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE, HBA::OPERATION_DISCOVER_NON_CORVEX_PHYSICAL_DRIVES},
    {SE::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE, AC::OPERATION_WRITE_DEVICE_BLINK},
    {DC::ATTR_VALUE_TYPE_DRIVE_CAGE, AC::OPERATION_DISCOVER_PHYSICAL_DRIVES},
    {DC::ATTR_VALUE_TYPE_DRIVE_CAGE, AC::OPERATION_DISCOVER_TAPE_DRIVES},
    {DC::ATTR_VALUE_TYPE_DRIVE_CAGE, AC::OPERATION_WRITE_DEVICE_BLINK},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, AC::OPERATION_READ_ARRAY_CONTROLLER_INFO},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, SE::OPERATION_DISCOVER_SEPS},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, AC::OPERATION_DISCOVER_EXPANDERS},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, AC::OPERATION_DISCOVER_STORAGE_ENCLOSURES},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, AC::OPERATION_DISCOVER_ARRAYS},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, AC::OPERATION_DISCOVER_PHYSICAL_DRIVES},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, AC::OPERATION_DISCOVER_TAPE_DRIVES},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, AC::OPERATION_DISCOVER_STORAGE_VOLUMES},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, AC::OPERATION_WRITE_DEVICE_BLINK},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, AC::OPERATION_READ_DEVICE_LED_INFO},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Root::OPERATION_WRITE_CACHE_SETTINGS},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, AC::OPERATION_ASSOCIATION_ARRAY_CONTROLLER_PHYSICAL_DRIVE},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, SD::OPERATION_WRITE_BMIC_COMMAND},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, AC::OPERATION_DISCOVER_PORTS},
    {HBA::ATTR_VALUE_TYPE_HBA, AC::OPERATION_DISCOVER_STORAGE_ENCLOSURES},
    {HBA::ATTR_VALUE_TYPE_HBA, AC::OPERATION_DISCOVER_STORAGE_VOLUMES},
    {HBA::ATTR_VALUE_TYPE_HBA, HBA::OPERATION_DISCOVER_NON_CORVEX_PHYSICAL_DRIVES},
    {A::ATTR_VALUE_TYPE_ARRAY, A::OPERATION_READ_ARRAY_INFO},
    {A::ATTR_VALUE_TYPE_ARRAY, A::OPERATION_DISCOVER_LOGICAL_DRIVES},
    {A::ATTR_VALUE_TYPE_ARRAY, A::OPERATION_ASSOCIATION_ARRAY_PHYSICAL_DRIVE},
    {A::ATTR_VALUE_TYPE_ARRAY, AC::OPERATION_WRITE_DEVICE_BLINK},
    {PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, PD::OPERATION_READ_PHYSICAL_DRIVE_INFO},
    {PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, PD::OPERATION_DISCOVER_PHYS},
    {PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, PD::OPERATION_ASSOCIATION_PHYSICAL_DRIVE_PHYSICAL_DRIVE},
    {PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, AC::OPERATION_WRITE_DEVICE_BLINK},
    {PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, SD::OPERATION_WRITE_SCSI_COMMAND},
    {PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, SD::OPERATION_SEND_ATA_COMMAND},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, AC::OPERATION_DISCOVER_PORTS},
    {Port::ATTR_VALUE_TYPE_PORT, Port::OPERATION_ASSOCIATION_PORT_DEVICE},
    {NC::ATTR_VALUE_TYPE_NON_CORVEX_PHYSICAL_DRIVE, PD::OPERATION_READ_EXTENDED_INFO},
    {LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, LD::OPERATION_READ_LOGICAL_DRIVE_INFO},
    {LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, LD::OPERATION_READ_EXPAND_REBUILD_INFO},
    {LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, LD::OPERATION_DISCOVER_MIRROR_GROUPS},
    {LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, LD::OPERATION_DISCOVER_PARITY_GROUPS},
    {LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, AC::OPERATION_WRITE_DEVICE_BLINK},
    {MG::ATTR_VALUE_TYPE_MIRROR_GROUP, MG::OPERATION_ASSOCIATION_MIRROR_GROUP_PHYSICAL_DRIVE},
    {PG::ATTR_VALUE_TYPE_PARITY_GROUP, PG::OPERATION_ASSOCIATION_PARITY_GROUP_PHYSICAL_DRIVE},
    {SV::ATTR_VALUE_TYPE_STORAGE_VOLUME, SV::OPERATION_ASSOCIATION_STORAGE_VOLUME_DEVICE},
    {SV::ATTR_VALUE_TYPE_STORAGE_VOLUME, SV::OPERATION_DISCOVER_DISK_EXTENTS},
};

// DiagnosticMod: every row is recorded with enabling left to the steps.
const OperationSetRow kDiagnosticModRows[] = {
    {A::ATTR_VALUE_TYPE_ARRAY, "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO", K::KIND_READ, K::kMaskPerformOnly, false},  // ReadDeviceDiagnosticInfo
    {A::ATTR_VALUE_TYPE_ARRAY, DA::OPERATION_WRITE_REFRESH_LOGICAL_DRIVES, K::KIND_WRITE, K::kMaskDefault, false},  // WriteRefreshLogicalDrives
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, DAC::OPERATION_READ_CONFIGURATION_DATA, K::KIND_READ, K::kMaskPerformOnly, false},  // ReadConfigurationData
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO", K::KIND_READ, K::kMaskPerformOnly, false},  // ReadDeviceDiagnosticInfo
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, DAC::OPERATION_READ_PMS_DATA, K::KIND_WRITE, K::kMaskPerformOnly, false},  // ReadPMSData
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, DAC::OPERATION_WRITE_RESCAN_PHYSICAL_DEVICES, K::KIND_WRITE, K::kMaskDefault, false},  // WriteRescanPhysicalDrives
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, DAC::OPERATION_READ_DEBUG_LOG, K::KIND_WRITE, K::kMaskPerformOnly, false},  // ReadDebugLog
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, DAC::OPERATION_WRITE_RECOVER_CACHE_MODULE, K::KIND_WRITE, K::kMaskDefault, false},  // WriteRecoverCacheModule
    {EAC::ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER, "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO", K::KIND_READ, K::kMaskPerformOnly, false},  // ReadDeviceDiagnosticInfo
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, DAC::OPERATION_WRITE_SET_PMS_STATE, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetPMSState
    {DC::ATTR_VALUE_TYPE_DRIVE_CAGE, "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO", K::KIND_READ, K::kMaskPerformOnly, false},  // ReadDeviceDiagnosticInfo
    {ExpanderNames::ATTR_VALUE_TYPE_EXPANDER, "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO", K::KIND_READ, K::kMaskPerformOnly, false},  // ReadDeviceDiagnosticInfo
    {LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO", K::KIND_READ, K::kMaskPerformOnly, false},  // ReadDeviceDiagnosticInfo
    {LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, DLD::OPERATION_READ_SSD_CACHE_STATS, K::KIND_WRITE, K::kMaskPerformOnly, false},  // ReadSSDCacheStats
    {PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO", K::KIND_READ, K::kMaskPerformOnly, false},  // ReadDeviceDiagnosticInfo
    {PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, DPD::OPERATION_WRITE_FAIL_PHYSICAL_DRIVE, K::KIND_WRITE, K::kMaskDefault, false},  // WriteFailPhysicalDrive
    {PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, DPD::OPERATION_READ_PHYSICAL_DRIVE_EXTRA_INFO, K::KIND_WRITE, K::kMaskDefault, false},  // ReadPhysicalDriveExtInfo
    {NC::ATTR_VALUE_TYPE_NON_CORVEX_PHYSICAL_DRIVE, "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO", K::KIND_READ, K::kMaskPerformOnly, false},  // ReadDeviceDiagnosticInfo
    {NC::ATTR_VALUE_TYPE_NON_CORVEX_PHYSICAL_DRIVE, DPD::OPERATION_READ_PHYSICAL_DRIVE_EXTRA_INFO, K::KIND_WRITE, K::kMaskDefault, false},  // ReadPhysicalDriveExtInfo
    {SEP::ATTR_VALUE_TYPE_SEP, "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO", K::KIND_READ, K::kMaskPerformOnly, false},  // ReadDeviceDiagnosticInfo
    {SEP::ATTR_VALUE_TYPE_SEP, DSEP::OPERATION_READ_SEP_INFO, K::KIND_WRITE, K::kMaskDefault, false},  // ReadSEPInfo
    {SE::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE, "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO", K::KIND_READ, K::kMaskPerformOnly, false},  // ReadDeviceDiagnosticInfo
    {HBA::ATTR_VALUE_TYPE_HBA, "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO", K::KIND_READ, K::kMaskPerformOnly, false},  // ReadDeviceDiagnosticInfo
    {TD::ATTR_VALUE_TYPE_TAPE_DRIVE, "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO", K::KIND_READ, K::kMaskPerformOnly, false},  // ReadDeviceDiagnosticInfo
};

const EnableStep kDiagnosticModSteps[] = {
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO"},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, DAC::OPERATION_READ_CONFIGURATION_DATA},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, DAC::OPERATION_READ_DEBUG_LOG},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, DAC::OPERATION_READ_PMS_DATA},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, DAC::OPERATION_WRITE_SET_PMS_STATE},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, DAC::OPERATION_WRITE_RESCAN_PHYSICAL_DEVICES},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, DAC::OPERATION_WRITE_RECOVER_CACHE_MODULE},
    {HBA::ATTR_VALUE_TYPE_HBA, "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO"},
    {SE::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE, "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO"},
    {DC::ATTR_VALUE_TYPE_DRIVE_CAGE, "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO"},
    {A::ATTR_VALUE_TYPE_ARRAY, "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO"},
    {LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO"},
    {LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, DLD::OPERATION_READ_SSD_CACHE_STATS},
    {PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO"},
    {PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, DPD::OPERATION_READ_PHYSICAL_DRIVE_EXTRA_INFO},
    {NC::ATTR_VALUE_TYPE_NON_CORVEX_PHYSICAL_DRIVE, "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO"},
    {NC::ATTR_VALUE_TYPE_NON_CORVEX_PHYSICAL_DRIVE, DPD::OPERATION_READ_PHYSICAL_DRIVE_EXTRA_INFO},
    {TD::ATTR_VALUE_TYPE_TAPE_DRIVE, "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO"},
    {SEP::ATTR_VALUE_TYPE_SEP, "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO"},
    {SEP::ATTR_VALUE_TYPE_SEP, DSEP::OPERATION_READ_SEP_INFO},
    {ExpanderNames::ATTR_VALUE_TYPE_EXPANDER, "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO"},
    {PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, DPD::OPERATION_WRITE_FAIL_PHYSICAL_DRIVE},
    {A::ATTR_VALUE_TYPE_ARRAY, DA::OPERATION_WRITE_REFRESH_LOGICAL_DRIVES},
};

// ConfigMod: every row is recorded with enabling left to the steps.
const OperationSetRow kConfigModRows[] = {
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_AUTO_CONFIGURE_STORAGE, K::KIND_WRITE, K::kMaskDefault, false},  // WriteAutoConfigureStorage
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_CLEAR_CONFIGURATION, K::KIND_WRITE, K::kMaskDefault, false},  // WriteClearConfiguration
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_CLEAR_CONTROLLER_CONFIG_BMIC, K::KIND_WRITE, K::kMaskDefault, false},  // WriteClearControllerConfigBMIC
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_CONFIGURE_UNASSIGNED_PHYSICAL_DRIVE, K::KIND_WRITE, K::kMaskDefault, false},  // WriteConfigureUnassignedPhysicalDrive
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_CREATE_ARRAY, K::KIND_WRITE, K::kMaskDefault, false},  // WriteCreateArray
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_CREATE_ARRAY_AND_RAID0, K::KIND_WRITE, K::kMaskDefault, false},  // WriteCreateArrayAndR0
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, CA::OPERATION_WRITE_CLONE_ARRAY, K::KIND_WRITE, K::kMaskDefault, false},  // WriteCreateArrayClone
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_CREATE_CACHING_ARRAY, K::KIND_WRITE, K::kMaskDefault, false},  // WriteCreateCachingArray
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS, K::KIND_WRITE, K::kMaskDefault, false},  // WriteManageAdvancedControllerParameters
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR, K::KIND_WRITE, K::kMaskDefault, false},  // WriteManageArrayAccelerator
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS, K::KIND_WRITE, K::kMaskDefault, false},  // WriteManageControllerParameters
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_BOOT_VOLUME, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetBootVolume
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_BOOT_CONTROLLER, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetBootController
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_HBA_MODE, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetHBAMode
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_SPLIT_READCACHE, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetSplitReadCache
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_ENCRYPTION_MANAGE_USER, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetEncryptionManageUser
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_ENCRYPTION_RESET_ROLES, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetEncryptionResetRoles
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_ENCRYPTION_FIRMWARE_LOCK, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetEncryptionFirmwareLock
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetEncryptionPasswords
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_ENCRYPTION_MODE, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetEncryptionMode
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_NAME, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetEncryptionModeKeyName
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_ENCRYPTION_MODE_MIXED_VOLS, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetEncryptionModeMixedVols
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_MANAGER, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetEncryptionModeKeyManager
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_ENCRYPTION_MODE_ENABLE, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetEncryptionModeEnable
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_ENCRYPTION_ONE_BUTTON_SETUP, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetEncryptionOneButtonSetup
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_ENCRYPTION_RETURN_TO_FACTORY_MODE, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetEncryptionReturnToFactory
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_ENCRYPTION_LOGIN, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetEncryptionLogin
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_ENCRYPTION_LOGOUT, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetEncryptionLogout
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_ENCRYPTION_KEK, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetEncryptionKEK
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, V::OPERATION_WRITE_SET_ENCRYPTION_REKEY, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetEncryptionRekey
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_ENCRYPTION_RECOVERY_PARAMS, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetEncryptionRecoveryParams
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_ENCRYPTION_RECOVER_PASSWORD, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetEncryptionRecoverPassword
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_ENCRYPTION_SERVER_NAME, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetEncryptionSetServerName
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_ENCRYPTION_RESCAN_KEYS, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetEncryptionRescanKeys
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetEncryptionBootPassword
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_STATE, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetEncryptionEnableBootPassword
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_REMOVE, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetEncryptionRemoveBootPassword
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_VOLUMES, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetEncryptionUnlockVolumes
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_ENCRYPTION_LOCAL_KEK_CACHE, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetEncryptionLocalKEKCache
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetEncryptionForeignLocalKeyImport
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_ENCRYPTION_CONTROLLER_PASSWORD_SKIP, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetEncryptionControllerPasswordSkip
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_POWER_MODE, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetPowerMode
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, CP::OPERATION_WRITE_SET_PORT_MODE, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetPortMode
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_INJECT_FAULT, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetInjectFault
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_CLEAR_RIS, K::KIND_WRITE, K::kMaskDefault, false},  // WriteClearRIS
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, "OPERATION_READ_BMIC_DATA", K::KIND_WRITE, K::kMaskDefault, false},  // ReadBMICData
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_UNDO, K::KIND_WRITE, K::kMaskDefault, false},  // WriteUndo
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_REDO, K::KIND_WRITE, K::kMaskDefault, false},  // WriteRedo
    {Port::ATTR_VALUE_TYPE_PORT, CP::OPERATION_WRITE_SET_PORT_MODE, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetPortMode
    {Mod::ATTR_VALUE_TYPE_MOD_ROOT, Config::OPERATION_WRITE_SET_BOOT_VOLUME, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetBootVolume
    {Mod::ATTR_VALUE_TYPE_MOD_ROOT, CMR::OPERATION_WRITE_SET_BOOT_DEVICE, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetBootDevice
    {Mod::ATTR_VALUE_TYPE_MOD_ROOT, Config::OPERATION_WRITE_SET_ENCRYPTION_MODE_SERVER, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetEncryptionModeServer
    {Mod::ATTR_VALUE_TYPE_MOD_ROOT, Config::OPERATION_WRITE_CLEAR_ENCRYPTION_MODE_SERVER, K::KIND_WRITE, K::kMaskDefault, false},  // WriteClearEncryptionModeServer
    {TD::ATTR_VALUE_TYPE_TAPE_DRIVE, CTD::OPERATION_WRITE_DISABLE_KTVM_MODE, K::KIND_WRITE, K::kMaskDefault, false},  // WriteDisableKTVMMode
    {TD::ATTR_VALUE_TYPE_TAPE_DRIVE, CTD::OPERATION_WRITE_ENABLE_KTVM_MODE, K::KIND_WRITE, K::kMaskDefault, false},  // WriteEnableKTVMMode
    {A::ATTR_VALUE_TYPE_ARRAY, CA::OPERATION_WRITE_CONFIGURE_UNUSED_SPACE, K::KIND_WRITE, K::kMaskDefault, false},  // WriteConfigureUnusedSpace
    {A::ATTR_VALUE_TYPE_ARRAY, CA::OPERATION_WRITE_CREATE_LOGICAL_DRIVE, K::KIND_WRITE, K::kMaskDefault, false},  // WriteCreateLogicalDrive
    {A::ATTR_VALUE_TYPE_ARRAY, CA::OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE, K::KIND_WRITE, K::kMaskDefault, false},  // WriteCreateCachingLogicalDrive
    {A::ATTR_VALUE_TYPE_ARRAY, CA::OPERATION_WRITE_REMOVE_ARRAY_GAPS, K::KIND_WRITE, K::kMaskDefault, false},  // WriteRemoveArrayGaps
    {A::ATTR_VALUE_TYPE_ARRAY, CA::OPERATION_WRITE_ALIGN_LOGICAL_DRIVES, K::KIND_WRITE, K::kMaskDefault, false},  // WriteAlignLogicalDrives
    {A::ATTR_VALUE_TYPE_ARRAY, CA::OPERATION_WRITE_DELETE_ARRAY, K::KIND_WRITE, K::kMaskDefault, false},  // WriteDeleteArray
    {A::ATTR_VALUE_TYPE_ARRAY, ConfigPD::OPERATION_WRITE_ERASE_DRIVE, K::KIND_WRITE, K::kMaskDefault, false},  // WriteEraseDrive
    {A::ATTR_VALUE_TYPE_ARRAY, CA::OPERATION_WRITE_EXPAND_ARRAY, K::KIND_WRITE, K::kMaskDefault, false},  // WriteExpandArray
    {A::ATTR_VALUE_TYPE_ARRAY, CA::OPERATION_WRITE_JOIN_ARRAY, K::KIND_WRITE, K::kMaskDefault, false},  // WriteJoinArray
    {A::ATTR_VALUE_TYPE_ARRAY, CA::OPERATION_WRITE_MANAGE_SPARE_DRIVE, K::KIND_WRITE, K::kMaskDefault, false},  // WriteManageSpareDrive
    {A::ATTR_VALUE_TYPE_ARRAY, CA::OPERATION_WRITE_MIRROR_ARRAY, K::KIND_WRITE, K::kMaskDefault, false},  // WriteMirrorArray
    {A::ATTR_VALUE_TYPE_ARRAY, CA::OPERATION_WRITE_REPLACE_ARRAY, K::KIND_WRITE, K::kMaskDefault, false},  // WriteReplaceArray
    {A::ATTR_VALUE_TYPE_ARRAY, CA::OPERATION_WRITE_MOVE_ARRAY, K::KIND_WRITE, K::kMaskDefault, false},  // WriteMoveArray
    {A::ATTR_VALUE_TYPE_ARRAY, CA::OPERATION_WRITE_HEAL_ARRAY, K::KIND_WRITE, K::kMaskDefault, false},  // WriteHealArray
    {A::ATTR_VALUE_TYPE_ARRAY, CA::OPERATION_WRITE_DELETE_ARRAY_DRIVE, K::KIND_WRITE, K::kMaskDefault, false},  // WriteDeleteArrayDrive
    {A::ATTR_VALUE_TYPE_ARRAY, CA::OPERATION_WRITE_SHRINK_ARRAY, K::KIND_WRITE, K::kMaskDefault, false},  // WriteShrinkArray
    {A::ATTR_VALUE_TYPE_ARRAY, CA::OPERATION_WRITE_SPLIT_ARRAY, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSplitArray
    {A::ATTR_VALUE_TYPE_ARRAY, CLD::OPERATION_WRITE_SET_VOLUME_VISIBILITY, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetVolumeVisibility
    {A::ATTR_VALUE_TYPE_ARRAY, CA::OPERATION_WRITE_CREATE_SPLIT_MIRROR_BACKUP, K::KIND_WRITE, K::kMaskDefault, false},  // WriteCreateSplitMirrorBackup
    {A::ATTR_VALUE_TYPE_ARRAY, CA::OPERATION_WRITE_MANAGE_SPLIT_MIRROR_BACKUP, K::KIND_WRITE, K::kMaskDefault, false},  // WriteManageSplitMirrorBackup
    {A::ATTR_VALUE_TYPE_ARRAY, CA::OPERATION_WRITE_MANAGE_LOGICAL_DRIVE_ACCELERATION, K::KIND_WRITE, K::kMaskDefault, false},  // WriteManageLogicalDriveAcceleration
    {A::ATTR_VALUE_TYPE_ARRAY, V::OPERATION_WRITE_SET_ENCRYPTION_REKEY, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetEncryptionRekey
    {A::ATTR_VALUE_TYPE_ARRAY, CA::OPERATION_WRITE_MANAGE_DATA_DRIVES, K::KIND_WRITE, K::kMaskDefault, false},  // WriteManageDataDrives
    {A::ATTR_VALUE_TYPE_ARRAY, V::OPERATION_WRITE_SET_ENCRYPTION_ENCODE, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetEncryptionEncode
    {A::ATTR_VALUE_TYPE_ARRAY, V::OPERATION_WRITE_SET_ENCRYPTION_DISABLE_ON_UNIT, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetEncryptionDisableOnUnit
    {A::ATTR_VALUE_TYPE_ARRAY, V::OPERATION_WRITE_SET_ENCRYPTION_DRIVE_OPTIONS, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetEncryptionDriveOptions
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_SPARE_MODE, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetSpareMode
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, ConfigPD::OPERATION_WRITE_ERASE_DRIVE, K::KIND_WRITE, K::kMaskDefault, false},  // WriteEraseDrive
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_FLUSH_DISABLE_CACHE, K::KIND_WRITE, K::kMaskDefault, false},  // WriteFlushDisableCache
    {LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, CA::OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE, K::KIND_WRITE, K::kMaskDefault, false},  // WriteCreateCachingLogicalDrive
    {LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, CLD::OPERATION_WRITE_DELETE_LOGICAL_DRIVE, K::KIND_WRITE, K::kMaskDefault, false},  // WriteDeleteLogicalDrive
    {LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, CLD::OPERATION_WRITE_ENABLE_ERASED_DRIVE, K::KIND_WRITE, K::kMaskDefault, false},  // WriteEnableErasedDrive
    {LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, ConfigPD::OPERATION_WRITE_ERASE_DRIVE, K::KIND_WRITE, K::kMaskDefault, false},  // WriteEraseDrive
    {LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, CLD::OPERATION_WRITE_EXTEND_LOGICAL_DRIVE, K::KIND_WRITE, K::kMaskDefault, false},  // WriteExtendLogicalDrive
    {LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, CLD::OPERATION_WRITE_MIGRATE_LOGICAL_DRIVE, K::KIND_WRITE, K::kMaskDefault, false},  // WriteMigrateLogicalDrive
    {LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, CLD::OPERATION_WRITE_MOVE_LOGICAL_DRIVE, K::KIND_WRITE, K::kMaskDefault, false},  // WriteMoveLogicalDrive
    {LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, CLD::OPERATION_WRITE_REENABLE_LOGICAL_DRIVE, K::KIND_WRITE, K::kMaskDefault, false},  // WriteReenableLogicalDrive
    {LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, CLD::OPERATION_WRITE_REORDER_LOGICAL_DRIVE, K::KIND_WRITE, K::kMaskDefault, false},  // WriteRenumberLogicalDrive
    {LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, CLD::OPERATION_WRITE_SET_LOGICAL_DRIVE_NAME, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetLogicalDriveName
    {LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, CLD::OPERATION_WRITE_STOP_DRIVE_ERASE, K::KIND_WRITE, K::kMaskDefault, false},  // WriteStopDriveErase
    {LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, CLD::OPERATION_WRITE_SET_VOLUME_VISIBILITY, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetVolumeVisibility
    {LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, CLD::OPERATION_WRITE_SET_VOLUME_MIX_FLAG, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetVolumeMixFlag
    {LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, Config::OPERATION_WRITE_MODIFY_SSD_CACHING_PARAMETERS, K::KIND_WRITE, K::kMaskDefault, false},  // WriteManageSSDCaching
    {LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, CLD::OPERATION_WRITE_DELETE_SSD_CACHING, K::KIND_WRITE, K::kMaskDefault, false},  // WriteDeleteSSDCaching
    {LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, V::OPERATION_WRITE_SET_ENCRYPTION_REKEY, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetEncryptionRekey
    {LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, V::OPERATION_WRITE_SET_ENCRYPTION_ENCODE, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetEncryptionEncode
    {LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, V::OPERATION_WRITE_SET_ENCRYPTION_DISABLE_ON_UNIT, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetEncryptionDisableOnUnit
    {LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, V::OPERATION_WRITE_SET_ENCRYPTION_CRYPTO_ERASE, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetEncryptionCryptoErase
    {LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, V::OPERATION_WRITE_SET_ENCRYPTION_DRIVE_OPTIONS, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetEncryptionDriveOptions
    {LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, V::OPERATION_WRITE_SET_ENCRYPTION_VOLATILE_KEY_ACTION, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetEncryptionVolatileKey
    {PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, V::OPERATION_WRITE_SET_ENCRYPTION_VOLATILE_KEY_ACTION, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetEncryptionVolatileKey
    {PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, V::OPERATION_WRITE_SET_ENCRYPTION_DRIVE_OPTIONS, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetEncryptionDriveOptions
    {PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, Config::OPERATION_WRITE_CLEAR_RIS, K::KIND_WRITE, K::kMaskDefault, false},  // WriteClearRIS
    {PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, Config::OPERATION_WRITE_CLEAR_CONTROLLER_CONFIG_BMIC, K::KIND_WRITE, K::kMaskDefault, false},  // WriteClearControllerConfigBMIC
    {PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, CLD::OPERATION_WRITE_ENABLE_ERASED_DRIVE, K::KIND_WRITE, K::kMaskDefault, false},  // WriteEnableErasedDrive
    {PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, ConfigPD::OPERATION_WRITE_ERASE_DRIVE, K::KIND_WRITE, K::kMaskDefault, false},  // WriteEraseDrive
    {PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, CLD::OPERATION_WRITE_STOP_DRIVE_ERASE, K::KIND_WRITE, K::kMaskDefault, false},  // WriteStopDriveErase
    {PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, ConfigPD::OPERATION_WRITE_MODIFY_RIS, K::KIND_WRITE, K::kMaskDefault, false},  // WriteModifyRIS
    {PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, V::OPERATION_WRITE_SET_ENCRYPTION_REKEY, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetEncryptionRekey
    {PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, V::OPERATION_WRITE_SET_ENCRYPTION_ENCODE, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetEncryptionEncode
    {PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, V::OPERATION_WRITE_SET_ENCRYPTION_DISABLE_ON_UNIT, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetEncryptionDisableOnUnit
    {SEP::ATTR_VALUE_TYPE_SEP, CSEP::OPERATION_READ_SEP_CONFIGURATION_MODE, K::KIND_READ, K::kMaskPerformOnly, false},  // ReadSEPConfigurationMode
    {SEP::ATTR_VALUE_TYPE_SEP, CSEP::OPERATION_WRITE_SET_SEP_CONFIGURATION_MODE, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetSEPConfigurationMode
    {SEP::ATTR_VALUE_TYPE_SEP, CSEP::OPERATION_READ_SEP_ZONING, K::KIND_READ, K::kMaskPerformOnly, false},  // ReadSEPZoning
    {SEP::ATTR_VALUE_TYPE_SEP, CSEP::OPERATION_WRITE_SET_SEP_ZONING, K::KIND_WRITE, K::kMaskDefault, false},  // WriteSetSEPZoning
};

const EnableStep kConfigModSteps[] = {
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_CREATE_ARRAY},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_CREATE_ARRAY_AND_RAID0},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_SPARE_MODE},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_CREATE_CACHING_ARRAY},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_INJECT_FAULT},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_CLEAR_CONFIGURATION},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_HBA_MODE},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_POWER_MODE},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_ENCRYPTION_LOGIN},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_ENCRYPTION_LOGOUT},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_ENCRYPTION_RECOVER_PASSWORD},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_ENCRYPTION_RECOVERY_PARAMS},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_ENCRYPTION_MODE},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_ENCRYPTION_KEK},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_STATE},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_REMOVE},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, V::OPERATION_WRITE_SET_ENCRYPTION_REKEY},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_ENCRYPTION_RESCAN_KEYS},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_ENCRYPTION_FIRMWARE_LOCK},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_VOLUMES},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_ENCRYPTION_LOCAL_KEK_CACHE},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_ENCRYPTION_RETURN_TO_FACTORY_MODE},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_MANAGER},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_NAME},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_ENCRYPTION_MODE_ENABLE},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_ENCRYPTION_MODE_MIXED_VOLS},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_ENCRYPTION_CONTROLLER_PASSWORD_SKIP},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_FLUSH_DISABLE_CACHE},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_BOOT_CONTROLLER},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_BOOT_VOLUME},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_SET_SPLIT_READCACHE},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_CLEAR_RIS},
    {A::ATTR_VALUE_TYPE_ARRAY, CA::OPERATION_WRITE_ALIGN_LOGICAL_DRIVES},
    {A::ATTR_VALUE_TYPE_ARRAY, CA::OPERATION_WRITE_REMOVE_ARRAY_GAPS},
    {A::ATTR_VALUE_TYPE_ARRAY, CA::OPERATION_WRITE_CREATE_LOGICAL_DRIVE},
    {A::ATTR_VALUE_TYPE_ARRAY, CA::OPERATION_WRITE_MANAGE_DATA_DRIVES},
    {A::ATTR_VALUE_TYPE_ARRAY, CA::OPERATION_WRITE_EXPAND_ARRAY},
    {A::ATTR_VALUE_TYPE_ARRAY, CA::OPERATION_WRITE_MANAGE_SPARE_DRIVE},
    {A::ATTR_VALUE_TYPE_ARRAY, CA::OPERATION_WRITE_SHRINK_ARRAY},
    {A::ATTR_VALUE_TYPE_ARRAY, CA::OPERATION_WRITE_MOVE_ARRAY},
    {A::ATTR_VALUE_TYPE_ARRAY, CA::OPERATION_WRITE_REPLACE_ARRAY},
    {A::ATTR_VALUE_TYPE_ARRAY, CA::OPERATION_WRITE_SPLIT_ARRAY},
    {A::ATTR_VALUE_TYPE_ARRAY, CA::OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE},
    {A::ATTR_VALUE_TYPE_ARRAY, CA::OPERATION_WRITE_JOIN_ARRAY},
    {A::ATTR_VALUE_TYPE_ARRAY, CA::OPERATION_WRITE_DELETE_ARRAY},
    {A::ATTR_VALUE_TYPE_ARRAY, CA::OPERATION_WRITE_HEAL_ARRAY},
    {A::ATTR_VALUE_TYPE_ARRAY, CA::OPERATION_WRITE_CREATE_SPLIT_MIRROR_BACKUP},
    {A::ATTR_VALUE_TYPE_ARRAY, CA::OPERATION_WRITE_MANAGE_SPLIT_MIRROR_BACKUP},
    {A::ATTR_VALUE_TYPE_ARRAY, CA::OPERATION_WRITE_MANAGE_LOGICAL_DRIVE_ACCELERATION},
    {A::ATTR_VALUE_TYPE_ARRAY, V::OPERATION_WRITE_SET_ENCRYPTION_ENCODE},
    {A::ATTR_VALUE_TYPE_ARRAY, V::OPERATION_WRITE_SET_ENCRYPTION_REKEY},
    {LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, CLD::OPERATION_WRITE_REORDER_LOGICAL_DRIVE},
    {LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, CLD::OPERATION_WRITE_MIGRATE_LOGICAL_DRIVE},
    {LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, CLD::OPERATION_WRITE_EXTEND_LOGICAL_DRIVE},
    {LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, CLD::OPERATION_WRITE_MOVE_LOGICAL_DRIVE},
    {LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, CLD::OPERATION_WRITE_DELETE_LOGICAL_DRIVE},
    {LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, CLD::OPERATION_WRITE_REENABLE_LOGICAL_DRIVE},
    {LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, CLD::OPERATION_WRITE_SET_LOGICAL_DRIVE_NAME},
    {LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, CA::OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE},
    {LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, V::OPERATION_WRITE_SET_ENCRYPTION_REKEY},
    {LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, V::OPERATION_WRITE_SET_ENCRYPTION_ENCODE},
    {LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, V::OPERATION_WRITE_SET_ENCRYPTION_CRYPTO_ERASE},
    {LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, Config::OPERATION_WRITE_MODIFY_SSD_CACHING_PARAMETERS},
    {LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, V::OPERATION_WRITE_SET_ENCRYPTION_DRIVE_OPTIONS},
    {LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, V::OPERATION_WRITE_SET_ENCRYPTION_VOLATILE_KEY_ACTION},
    {PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, CLD::OPERATION_WRITE_ENABLE_ERASED_DRIVE},
    {PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, ConfigPD::OPERATION_WRITE_ERASE_DRIVE},
    {PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, CLD::OPERATION_WRITE_STOP_DRIVE_ERASE},
    {PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, Config::OPERATION_WRITE_CLEAR_RIS},
    {SEP::ATTR_VALUE_TYPE_SEP, CSEP::OPERATION_READ_SEP_CONFIGURATION_MODE},
    {SEP::ATTR_VALUE_TYPE_SEP, CSEP::OPERATION_WRITE_SET_SEP_CONFIGURATION_MODE},
    {SEP::ATTR_VALUE_TYPE_SEP, CSEP::OPERATION_READ_SEP_ZONING},
    {SEP::ATTR_VALUE_TYPE_SEP, CSEP::OPERATION_WRITE_SET_SEP_ZONING},
    {Port::ATTR_VALUE_TYPE_PORT, CP::OPERATION_WRITE_SET_PORT_MODE},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, CP::OPERATION_WRITE_SET_PORT_MODE},
};

// Firmware flashing, by device type: controller, host bus adapter, SEP,
// physical drive, tape drive, physical drive again, non-controller-family
// drive, storage enclosure.
const OperationSetRow kFlashModRows[] = {
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, FAC::OPERATION_WRITE_FLASH_ARRAY_CONTROLLER_FIRMWARE, 1, 7, false},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, NV::OPERATION_WRITE_FLASH_NVRAM, 1, 7, false},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, NV::OPERATION_READ_NVRAM, 1, 7, false},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, FFBWC::OPERATION_WRITE_FLASH_FBWC, 1, 7, false},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, FSEP::OPERATION_WRITE_FLASH_SEP_FIRMWARE, 1, 7, false},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, FAC::OPERATION_WRITE_TOGGLE_ACTIVE_ROM_IMAGE, 1, 7, false},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, FAC::OPERATION_WRITE_SOFT_RESET_ARRAY_CONTROLLER, 1, 7, false},
    {AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, FAC::OPERATION_WRITE_SET_BACKGROUND_ACTIVITY_STATE, 1, 7, false},
    {HBA::ATTR_VALUE_TYPE_HBA, FSEP::OPERATION_WRITE_FLASH_SEP_FIRMWARE, 1, 7, false},
    {SEP::ATTR_VALUE_TYPE_SEP, FSEP::OPERATION_WRITE_FLASH_SEP_FIRMWARE, 1, 7, false},
    {SEP::ATTR_VALUE_TYPE_SEP, FSEP::OPERATION_WRITE_FLASH_SES_FIRMWARE, 1, 7, false},
    {SEP::ATTR_VALUE_TYPE_SEP, FSEP::OPERATION_WRITE_RESET_SEP, 1, 7, false},
    {SEP::ATTR_VALUE_TYPE_SEP, FAC::OPERATION_WRITE_SET_BACKGROUND_ACTIVITY_STATE, 1, 7, false},
    {PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, FDQC::OPERATION_WRITE_FLASH_DRIVE_QUIX_CARRIER, 1, 7, false},
    {PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, FPD::OPERATION_WRITE_FLASH_PHYSICAL_DRIVE, 1, 7, false},
    {TD::ATTR_VALUE_TYPE_TAPE_DRIVE, FTD::OPERATION_WRITE_FLASH_TAPE_DRIVE, 1, 7, false},
    {PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, FPD::OPERATION_SENSE_DEFERRED_UPDATE_STATUS, 0, 7, false},
    {PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, FPD::OPERATION_PHYSICAL_DRIVE_WRITE_DEFERRED_UPDATE, 1, 7, false},
    {NC::ATTR_VALUE_TYPE_NON_CORVEX_PHYSICAL_DRIVE, FAC::OPERATION_WRITE_SET_BACKGROUND_ACTIVITY_STATE, 1, 7, false},
    {SE::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE, FSE::OPERATION_WRITE_FLASH_BACKPLANE_PIC, 1, 7, false},
};
}  // namespace

const OperationSetTable& StorageModSet() {
  static const OperationSetTable table = {kStorageModRows, kStorageModSteps};
  return table;
}

const OperationSetTable& DiagnosticModSet() {
  static const OperationSetTable table = {kDiagnosticModRows,
                                          kDiagnosticModSteps};
  return table;
}

const OperationSetTable& ConfigModSet() {
  static const OperationSetTable table = {kConfigModRows, kConfigModSteps};
  return table;
}

const OperationSetTable& FlashModSet() {
  static const OperationSetTable table = {kFlashModRows, {}};
  return table;
}

}  // namespace Operations
