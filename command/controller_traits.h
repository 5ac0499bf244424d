// The controller command traits: one per controller opcode (several
// opcodes, such as the encryption opcode 0x1E, carry one trait per
// sub-command). A trait names the opcode, the buffer structure, the size a
// data-in command reads on first use, how the structure reports its real
// length, and the structure's byte-order converter.
//
// The commandValue, driveNumber and blockCount each command carries are set
// by the operations that use the trait.
#pragma once

#include <cstddef>
#include <cstdint>

#include "command/controller_command.h"
#include "command/structure_byte_order.h"
#include "command/structures/clear_controller_config.h"
#include "command/structures/controller_information.h"
#include "command/structures/controller_parameters.h"
#include "command/structures/identify_controller.h"
#include "command/structures/logical_drive_config.h"
#include "command/structures/logical_drive_status.h"
#include "command/structures/other_structures.h"
#include "command/structures/physical_drive_status.h"
#include "command/structures/sense_bus_parameters.h"

// The buffer of a trait whose structure the transport does not name.
template <std::uint32_t N>
struct BmicBytes {
  std::uint8_t bytes[N];
};

// The size a trait without a data-in form records; consulted only for
// data-in commands.
inline constexpr std::uint32_t kUnusedDefaultSize = 512;

#define QMVLK_CONTROLLER_TRAIT(Name, opcode, StructureType, defaultSize, probe, probeOffset, converter) \
  struct Name {                                                                                        \
    using Structure = StructureType;                                                                   \
    static constexpr std::uint8_t kOpcode = opcode;                                                    \
    static constexpr std::uint32_t kDefaultSize = defaultSize;                                         \
    static constexpr SizeProbe kProbe = probe;                                                         \
    static constexpr std::size_t kProbeOffset = probeOffset;                                           \
    static void Convert(void* buffer, std::size_t size, std::uint32_t direction) {                     \
      StructureConverters::converter(buffer, size, direction);                                         \
    }                                                                                                  \
  }

// A trait whose structure reports no length of its own.
#define QMVLK_PLAIN_TRAIT(Name, opcode, StructureType, defaultSize, converter) \
  QMVLK_CONTROLLER_TRAIT(Name, opcode, StructureType, defaultSize, SizeProbe::kNone, 0, converter)

// A set or no-transfer trait with a plain 512-byte buffer.
#define QMVLK_OUT_TRAIT(Name, opcode) QMVLK_PLAIN_TRAIT(Name, opcode, BmicBytes<512>, kUnusedDefaultSize, None)

// Logical-drive traits (sent as LogicalDriveCommand).
QMVLK_PLAIN_TRAIT(IdentifyLogicalDriveTrait, 0x10, BmicBytes<512>, 512, IdentifyLogicalDrive);
QMVLK_CONTROLLER_TRAIT(SenseLogicalDriveStatusTrait, 0x12, _LOGICAL_DRIVE_STATUS, 1536, SizeProbe::kLargeControllers,
                       0x3FC, LogicalDriveStatus);
QMVLK_PLAIN_TRAIT(ReadLogicalDriveTrait, 0x20, BmicBytes<512>, 512, None);
QMVLK_OUT_TRAIT(WriteLogicalDriveTrait, 0x30);
// SenseLogicalDriveConfiguration (0x50) and, of a drive being transformed,
// SenseOriginalLogicalDriveConfiguration (0x55).
QMVLK_CONTROLLER_TRAIT(SenseLogicalDriveConfigurationTrait, 0x50, _LOGICAL_DRIVE_CONFIG, 1024,
                       SizeProbe::kLargeControllers, 0x100, LogicalDriveConfig);
QMVLK_PLAIN_TRAIT(SetLogicalDriveConfigurationTrait, 0x51, _LOGICAL_DRIVE_CONFIG, kUnusedDefaultSize,
                  LogicalDriveConfig);
QMVLK_OUT_TRAIT(BypassVolumeStateTrait, 0x52);
// Change configuration and join/split are sent as set commands only; read
// as data in, they would learn their size as the configuration sense does.
QMVLK_CONTROLLER_TRAIT(ChangeLogicalDriveConfigurationTrait, 0x54, _LOGICAL_DRIVE_CONFIG, 1024,
                       SizeProbe::kLargeControllers, 0x100, LogicalDriveConfig);
QMVLK_CONTROLLER_TRAIT(SenseOriginalLogicalDriveConfigurationTrait, 0x55, _LOGICAL_DRIVE_CONFIG, 1024,
                       SizeProbe::kLargeControllers, 0x100, LogicalDriveConfig);
QMVLK_OUT_TRAIT(LabelLogicalDriveTrait, 0x57);
// Mirror drive pairs: on a large controller the first command probes the
// length and sends again at it; every later command sends once at the
// length learned. A reply cut short of a drive's entry is read again where
// the entry is read (ReadMirrorDrivePairs).
QMVLK_CONTROLLER_TRAIT(MirrorDrivePairInfoTrait, 0x5D, _MIRROR_DRIVE_PAIR_INFO, 1024, SizeProbe::kLargeControllersOnce,
                       0x204, None);
// The join/split record is a whole logical-drive configuration, sent as the
// caller holds it, not cut to the 1024-byte fixed part: on a controller
// with more than 128 physical drives the drive maps of a join or a split
// lie in the extended maps behind byte 1024 (a 256-drive controller's
// joined data-drive map at the offset its record names, 1024 and up), and a
// 1024-byte transfer would hand the controller the record without them.
QMVLK_CONTROLLER_TRAIT(JoinSplitLogicalDriveTrait, 0x5E, _LOGICAL_DRIVE_CONFIG, 1024, SizeProbe::kLargeControllers,
                       0x100, LogicalDriveConfig);
QMVLK_OUT_TRAIT(AcceptMediaExchangeTrait, 0xE0);

// Controller traits.
QMVLK_CONTROLLER_TRAIT(IdentifyControllerTrait, 0x11, _IDENTIFY_CONTROLLER, 512, SizeProbe::kGrowOnly,
                       offsetof(_IDENTIFY_CONTROLLER, dwTotalStructureLength), IdentifyController);
QMVLK_PLAIN_TRAIT(IdentifyPhysicalDriveTrait, 0x15, PHYSICAL_DRIVE_STATUS, 2560, IdentifyPhysicalDrive);
QMVLK_PLAIN_TRAIT(SetMaintenanceTrait, 0x16, _MAINTENANCE_OPERATION, kUnusedDefaultSize, None);
QMVLK_CONTROLLER_TRAIT(SenseMaintenanceTrait, 0x17, _MAINTENANCE_OPERATION, 512, SizeProbe::kGrowOnly, 268, None);

// Encryption (0x1E): one trait per sub-command.
#define QMVLK_ENCRYPTION_SENSE_TRAIT(Name) QMVLK_PLAIN_TRAIT(Name, 0x1E, BmicBytes<512>, 512, None)
QMVLK_ENCRYPTION_SENSE_TRAIT(SenseEncryptionBootPasswordStatusTrait);
QMVLK_ENCRYPTION_SENSE_TRAIT(SenseEncryptionBootStatusTrait);
QMVLK_ENCRYPTION_SENSE_TRAIT(SenseEncryptionGetKeyTrait);
QMVLK_ENCRYPTION_SENSE_TRAIT(SenseEncryptionGetServerNameTrait);
QMVLK_ENCRYPTION_SENSE_TRAIT(SenseEncryptionIKEKStatusTrait);
QMVLK_ENCRYPTION_SENSE_TRAIT(SenseEncryptionKeyManagerStatusTrait);
QMVLK_ENCRYPTION_SENSE_TRAIT(SenseEncryptionLocalKEKCacheAttributesTrait);
QMVLK_ENCRYPTION_SENSE_TRAIT(SenseEncryptionPasswordStatusTrait);
QMVLK_ENCRYPTION_SENSE_TRAIT(SenseEncryptionRoleAttributesTrait);
QMVLK_ENCRYPTION_SENSE_TRAIT(SetEncryptionRecoveryParamsTrait);
#undef QMVLK_ENCRYPTION_SENSE_TRAIT
QMVLK_OUT_TRAIT(SetEncryptionBootPasswordTrait, 0x1E);
QMVLK_OUT_TRAIT(SetEncryptionDriveSpecificFeaturesTrait, 0x1E);
QMVLK_OUT_TRAIT(SetEncryptionForeignLocalKeyTrait, 0x1E);
QMVLK_OUT_TRAIT(SetEncryptionIKEKTrait, 0x1E);
QMVLK_OUT_TRAIT(SetEncryptionLocalKEKCacheTrait, 0x1E);
QMVLK_OUT_TRAIT(SetEncryptionLocalKEKTrait, 0x1E);
QMVLK_OUT_TRAIT(SetEncryptionLockFirmwareTrait, 0x1E);
QMVLK_OUT_TRAIT(SetEncryptionModeTrait, 0x1E);
QMVLK_OUT_TRAIT(SetEncryptionPasswordTrait, 0x1E);
QMVLK_OUT_TRAIT(SetEncryptionRecoveryTrait, 0x1E);
QMVLK_OUT_TRAIT(SetEncryptionRekeyTrait, 0x1E);
QMVLK_OUT_TRAIT(SetEncryptionRescanKeysTrait, 0x1E);
QMVLK_OUT_TRAIT(SetEncryptionReturnToFactoryTrait, 0x1E);
QMVLK_OUT_TRAIT(SetEncryptionRoleServicesResetTrait, 0x1E);
QMVLK_OUT_TRAIT(SetEncryptionRoleServicesTrait, 0x1E);
QMVLK_OUT_TRAIT(SetEncryptionServerNameTrait, 0x1E);
// The volume unlock carries its boot password in a 4096-byte request.
QMVLK_PLAIN_TRAIT(SetEncryptionUnlockVolumesTrait, 0x1E, BmicBytes<4096>, kUnusedDefaultSize, None);
QMVLK_OUT_TRAIT(VerifyEncryptionPasswordTrait, 0x1E);

QMVLK_PLAIN_TRAIT(SenseDeferredUpdateStatusTrait, 0x27, BmicBytes<156>, 156, None);
QMVLK_OUT_TRAIT(WriteDeferredUpdateTrait, 0x36);
QMVLK_OUT_TRAIT(SetDeferredUpdateStatusTrait, 0x37);
QMVLK_OUT_TRAIT(SoftResetControllerTrait, 0x40);
QMVLK_PLAIN_TRAIT(GlimrodLocalNVRAMTrait, 0x43, BmicBytes<1024>, 1024, None);
QMVLK_PLAIN_TRAIT(PellorLocalNVRAMTrait, 0x43, BmicBytes<8192>, 8192, None);
QMVLK_PLAIN_TRAIT(NVRAMPassThroughTrait, 0x46, BmicBytes<256>, 256, None);
QMVLK_PLAIN_TRAIT(ReorderLogicalDriveTrait, 0x56, _REORDER_LOGICAL_DRIVES, kUnusedDefaultSize, None);
QMVLK_CONTROLLER_TRAIT(SenseExpansionAbilityTrait, 0x59, _SENSE_EXPANSION_ABILITY, 512, SizeProbe::kGrowOnly, 44,
                       None);
QMVLK_OUT_TRAIT(SetSurfaceAnalysisDelayTrait, 0x60);
QMVLK_OUT_TRAIT(SetMNPDelayTrait, 0x62);
QMVLK_PLAIN_TRAIT(SetControllerParametersTrait, 0x63, _CONTROLLER_PARAMETERS, kUnusedDefaultSize,
                  ControllerParameters);
QMVLK_PLAIN_TRAIT(SenseControllerParametersTrait, 0x64, _CONTROLLER_PARAMETERS, 512, ControllerParameters);
QMVLK_CONTROLLER_TRAIT(SenseBusParametersTrait, 0x65, _SENSE_BUS_PARAMETERS, 1536, SizeProbe::kGrowOnly,
                       offsetof(_SENSE_BUS_PARAMETERS, dwTotalStructureLength), None);
QMVLK_CONTROLLER_TRAIT(SenseSubsystemInformationTrait, 0x66, _SUBSYSTEM_PARAMETERS, 2048, SizeProbe::kGrowOnly, 704,
                       None);
QMVLK_OUT_TRAIT(CLIPassThroughTrait, 0x6A);
QMVLK_OUT_TRAIT(FlashDriveQuixCarrierTrait, 0x6C);
QMVLK_OUT_TRAIT(FlashFBWCTrait, 0x6C);
QMVLK_OUT_TRAIT(FlashRulvanBackplaneTrait, 0x6C);
QMVLK_PLAIN_TRAIT(ClearControllerConfigTrait, 0x6E, CLEAR_CONTROLLER_CONFIG, kUnusedDefaultSize, None);
QMVLK_CONTROLLER_TRAIT(SenseSurfaceStatusTrait, 0x70, _SURFACE_STATUS, 8192, SizeProbe::kGrowOnly, 1422,
                       SurfaceStatus);
QMVLK_PLAIN_TRAIT(SenseMNPStatusTrait, 0x72, _MNP_STATUS, 512, MNPStatus);
QMVLK_PLAIN_TRAIT(DebugLogParametersTrait, 0x77, BmicBytes<512>, 512, None);
QMVLK_PLAIN_TRAIT(PassThroughSpecialInquiryTrait, 0x92, BmicBytes<802>, 802, None);
QMVLK_OUT_TRAIT(PauseBackgroundActivityTrait, 0x98);
QMVLK_OUT_TRAIT(ResumeBackgroundActivityTrait, 0x99);
QMVLK_PLAIN_TRAIT(SenseMNPStatisticsTrait, 0xA0, BmicBytes<512>, 512, MNPStatistics);
QMVLK_OUT_TRAIT(ResetMNPStatisticsTrait, 0xA0);
QMVLK_PLAIN_TRAIT(GetSerialSCSIPhysicalDriveErrorLogTrait, 0xA6, BmicBytes<1536>, 1536, SerialSCSIErrorLog);
QMVLK_OUT_TRAIT(StartControllerPerformanceMonitoringTrait, 0xA7);
// The sample's record layout is worked out by its command after the send
// (ConvertPMSDataByteOrder).
QMVLK_CONTROLLER_TRAIT(SamplePMSDataTrait, 0xA8, BmicBytes<5464>, 5464, SizeProbe::kAlways, 0x48, None);
QMVLK_OUT_TRAIT(StopControllerPerformanceMonitoringTrait, 0xA9);
QMVLK_PLAIN_TRAIT(SetControllerCacheConfigStatusTrait, 0xC0, _CACHE_CONFIG_STATUS, kUnusedDefaultSize,
                  CacheConfigStatus);
QMVLK_OUT_TRAIT(SetSSDCacheLUNTrait, 0xC0);
QMVLK_CONTROLLER_TRAIT(SenseControllerCacheConfigStatusTrait, 0xC1, _CACHE_CONFIG_STATUS, 512, SizeProbe::kGrowOnly,
                       offsetof(_CACHE_CONFIG_STATUS, dwTotalStructureLength), CacheConfigStatus);
QMVLK_PLAIN_TRAIT(SenseSSDCacheLUNTrait, 0xC1, BmicBytes<512>, 512, None);
QMVLK_OUT_TRAIT(FlushDisableCacheTrait, 0xC2);
QMVLK_OUT_TRAIT(RecoverCacheModuleTrait, 0xC3);
QMVLK_PLAIN_TRAIT(NotifyOnEventTrait, 0xD0, BmicBytes<512>, 512, None);
QMVLK_OUT_TRAIT(CancelEventNotifyTrait, 0xD1);
QMVLK_OUT_TRAIT(CollectBufferTrait, 0xD2);
QMVLK_OUT_TRAIT(FreeCollectedBufferTrait, 0xD3);
QMVLK_PLAIN_TRAIT(EraseDriveTrait, 0xE4, _ERASE_STATE, kUnusedDefaultSize, None);
// The record reports its whole length (arrays included) at byte 12.
QMVLK_CONTROLLER_TRAIT(SenseDriveEraseProgressTrait, 0xE5, _ERASE_STATE, 512, SizeProbe::kGrowOnly, 12, None);
QMVLK_PLAIN_TRAIT(GetTotalBoardPowerTrait, 0xED, _TOTAL_BOARD_POWER, 4, None);
QMVLK_PLAIN_TRAIT(GetPowerModeTrait, 0xEE, _GET_POWER_MODE, 12, None);
QMVLK_OUT_TRAIT(SetPowerModeTrait, 0xEE);
QMVLK_OUT_TRAIT(FailPhysicalDriveTrait, 0xF1);
QMVLK_PLAIN_TRAIT(SetMNPStatisticsTrait, 0xF3, BmicBytes<512>, kUnusedDefaultSize, MNPStatistics);
QMVLK_OUT_TRAIT(FlashControllerFirmwareTrait, 0xF7);
QMVLK_OUT_TRAIT(InjectFaultTrait, 0xFA);
QMVLK_OUT_TRAIT(ToggleActiveRomTrait, 0xFC);

#undef QMVLK_OUT_TRAIT
#undef QMVLK_PLAIN_TRAIT
#undef QMVLK_CONTROLLER_TRAIT
