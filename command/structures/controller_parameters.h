// The controller's parameter block (SENSE CONTROLLER PARAMETERS 0x64, written
// back whole with SET CONTROLLER PARAMETERS 0x63). Little-endian, packed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "command/structures/controller_qword.h"

#pragma pack(push, 1)
struct _CONTROLLER_PARAMETERS {
  std::uint8_t bLEDFlag;
  std::uint8_t bCmdListVerification;
  std::uint8_t bBackedOutWriteDrives;
  std::uint16_t wParityStripes;
  std::uint8_t bControllerConfigurationFlags;
  std::uint16_t wQueueDepth;
  std::uint16_t wElevatorTrend;
  std::uint8_t bElevatorState;
  std::uint8_t bForceScanComplete;
  std::uint8_t bForcedTransferMode;
  std::uint8_t bForcedTransferWidth;
  std::uint8_t bRebuildPriority;
  std::uint8_t bExpandPriority;
  std::uint8_t bHostSdbASICFix;
  std::uint8_t bPDPIBurstDisabled;
  char sSoftwareName[64];
  char sHardwareName[32];
  std::uint8_t bBridgeRevision;
  std::uint8_t bSnapshotPriority;
  std::uint32_t dwOSSpecific;
  std::uint8_t bPOSTPromptTimeout;
  std::uint8_t bAutomaticDriveSlamming;
  std::uint8_t bDevicePathSelectionMethod;
  std::uint8_t bNVRAMFlags;
  std::uint8_t bCacheNVRAMFlags;
  std::uint8_t bDriveConfigurationFlags;
  std::uint8_t reserved2[2];
  std::uint8_t bOverTemperatureWarning;
  std::uint8_t bOverTemperatureShutdown;
  std::uint8_t bOverTemperatureConditionCancelled;
  std::uint8_t bMaxCoalesceCommands;
  std::uint32_t dwMaxCoalesceDelay;
  char sVEXAPassword[4];
  char sAccessID[16];
  char sPrimaryBootLUN[16];
  char sSecondaryBootLUN[16];
  std::uint32_t dwTotalStructureLength;
  std::uint16_t wRAMDriveNumber;
  std::uint16_t wRAMDriveSizeInMiB;
  std::uint32_t dwMoreConfigFlags;
  std::uint32_t dwMoreNVRAMFlags;
  std::uint16_t wElevatorLatencySetting;
  std::uint8_t reserved0;
  std::uint8_t bConnectorMode[16];
  std::uint8_t reserved1[289];
};
#pragma pack(pop)

static_assert(sizeof(_CONTROLLER_PARAMETERS) == 512);
static_assert(offsetof(_CONTROLLER_PARAMETERS, bLEDFlag) == 0);
static_assert(offsetof(_CONTROLLER_PARAMETERS, bCmdListVerification) == 1);
static_assert(offsetof(_CONTROLLER_PARAMETERS, bBackedOutWriteDrives) == 2);
static_assert(offsetof(_CONTROLLER_PARAMETERS, wParityStripes) == 3);
static_assert(offsetof(_CONTROLLER_PARAMETERS, bControllerConfigurationFlags) == 5);
static_assert(offsetof(_CONTROLLER_PARAMETERS, wQueueDepth) == 6);
static_assert(offsetof(_CONTROLLER_PARAMETERS, wElevatorTrend) == 8);
static_assert(offsetof(_CONTROLLER_PARAMETERS, bElevatorState) == 10);
static_assert(offsetof(_CONTROLLER_PARAMETERS, bForceScanComplete) == 11);
static_assert(offsetof(_CONTROLLER_PARAMETERS, bForcedTransferMode) == 12);
static_assert(offsetof(_CONTROLLER_PARAMETERS, bForcedTransferWidth) == 13);
static_assert(offsetof(_CONTROLLER_PARAMETERS, bRebuildPriority) == 14);
static_assert(offsetof(_CONTROLLER_PARAMETERS, bExpandPriority) == 15);
static_assert(offsetof(_CONTROLLER_PARAMETERS, bHostSdbASICFix) == 16);
static_assert(offsetof(_CONTROLLER_PARAMETERS, bPDPIBurstDisabled) == 17);
static_assert(offsetof(_CONTROLLER_PARAMETERS, sSoftwareName) == 18);
static_assert(offsetof(_CONTROLLER_PARAMETERS, sHardwareName) == 82);
static_assert(offsetof(_CONTROLLER_PARAMETERS, bBridgeRevision) == 114);
static_assert(offsetof(_CONTROLLER_PARAMETERS, bSnapshotPriority) == 115);
static_assert(offsetof(_CONTROLLER_PARAMETERS, dwOSSpecific) == 116);
static_assert(offsetof(_CONTROLLER_PARAMETERS, bPOSTPromptTimeout) == 120);
static_assert(offsetof(_CONTROLLER_PARAMETERS, bAutomaticDriveSlamming) == 121);
static_assert(offsetof(_CONTROLLER_PARAMETERS, bDevicePathSelectionMethod) == 122);
static_assert(offsetof(_CONTROLLER_PARAMETERS, bNVRAMFlags) == 123);
static_assert(offsetof(_CONTROLLER_PARAMETERS, bCacheNVRAMFlags) == 124);
static_assert(offsetof(_CONTROLLER_PARAMETERS, bDriveConfigurationFlags) == 125);
static_assert(offsetof(_CONTROLLER_PARAMETERS, reserved2) == 126);
static_assert(offsetof(_CONTROLLER_PARAMETERS, bOverTemperatureWarning) == 128);
static_assert(offsetof(_CONTROLLER_PARAMETERS, bOverTemperatureShutdown) == 129);
static_assert(offsetof(_CONTROLLER_PARAMETERS, bOverTemperatureConditionCancelled) == 130);
static_assert(offsetof(_CONTROLLER_PARAMETERS, bMaxCoalesceCommands) == 131);
static_assert(offsetof(_CONTROLLER_PARAMETERS, dwMaxCoalesceDelay) == 132);
static_assert(offsetof(_CONTROLLER_PARAMETERS, sVEXAPassword) == 136);
static_assert(offsetof(_CONTROLLER_PARAMETERS, sAccessID) == 140);
static_assert(offsetof(_CONTROLLER_PARAMETERS, sPrimaryBootLUN) == 156);
static_assert(offsetof(_CONTROLLER_PARAMETERS, sSecondaryBootLUN) == 172);
static_assert(offsetof(_CONTROLLER_PARAMETERS, dwTotalStructureLength) == 188);
static_assert(offsetof(_CONTROLLER_PARAMETERS, wRAMDriveNumber) == 192);
static_assert(offsetof(_CONTROLLER_PARAMETERS, wRAMDriveSizeInMiB) == 194);
static_assert(offsetof(_CONTROLLER_PARAMETERS, dwMoreConfigFlags) == 196);
static_assert(offsetof(_CONTROLLER_PARAMETERS, dwMoreNVRAMFlags) == 200);
static_assert(offsetof(_CONTROLLER_PARAMETERS, wElevatorLatencySetting) == 204);
static_assert(offsetof(_CONTROLLER_PARAMETERS, reserved0) == 206);
static_assert(offsetof(_CONTROLLER_PARAMETERS, bConnectorMode) == 207);
static_assert(offsetof(_CONTROLLER_PARAMETERS, reserved1) == 223);
