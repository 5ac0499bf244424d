// The controller structures that the controller information read senses
// besides the identify data and the cache status: the subsystem
// information (0x66) with its port and cable records, the monitor and
// performance status (0x72), the board power (0xED), the power mode (0xEE)
// and the logical-unit cache memory (0xC1, function 3). Little-endian,
// packed.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct _PHYSICAL_PORT_INFO {
  std::uint64_t qwControllerPhyMap;
  char sPhysicalPort[2];
  std::uint8_t reserved[2];
};

struct _ADDITIONAL_PHYSICAL_PORT_INFO {
  std::uint8_t bSASAddress[8];
  std::uint8_t bConnectionNumber;
  std::uint8_t bConnectionMode;
  std::uint8_t bConnModeSupport;
  std::uint8_t reserved[21];
};

struct _MANAGED_CABLE_INFO {
  std::uint32_t dwCableState;
  std::uint8_t bVendorPartNumber[16];
  std::uint8_t bVendorRevision[2];
  std::uint8_t bVendorSerialNumber[16];
  std::uint16_t wCableLength;
};

struct _LONG_CONNECTOR_NAME {
  std::uint8_t bConnectorName[8];
};

// SENSE SUBSYSTEM INFORMATION (0x66).
struct _SUBSYSTEM_PARAMETERS {
  std::uint8_t bControllerSlotNumber;
  std::uint8_t reserved4[3];
  char sChassisSerialNumber[32];
  std::uint8_t bPortName[8];
  char sControllerSerialNumber[32];
  char sCacheSerialNumber[32];
  std::uint8_t bLinkedPortName[8];
  char sLinkedControllerSerialNumber[32];
  char sLinkedCacheSerialNumber[32];
  char sSystemBoardSerialNumber[32];
  char sPowerBackplaneSerialNumber[32];
  char sSCSIDriveBackplaneSerialNumber[32];
  char sFanModuleSerialNumber[32];
  char sPowerSupply0SerialNumber[32];
  char sPowerSupply1SerialNumber[32];
  char sPowerBayFanModuleSerialNumber[32];
  char sFibreDaughterBoardSerialNumber[16];
  char bNodeName[8];
  char sDriveBackplane1SerialNumber[32];
  char sFanModule1SerialNumber[32];
  std::uint8_t bInternalPortCount;
  std::uint8_t bExternalPortCount;
  std::uint8_t reserved3[2];
  _PHYSICAL_PORT_INFO internalPortInfo[8];
  _PHYSICAL_PORT_INFO externalPortInfo[8];
  char sProductID[16];
  std::uint32_t dwTotalStructureLength;
  _ADDITIONAL_PHYSICAL_PORT_INFO additionalInternalPortInfo[8];
  _ADDITIONAL_PHYSICAL_PORT_INFO additionalExternalPortInfo[8];
  std::uint8_t bControllerTemperature;
  std::uint8_t bCacheModuleTemperature;
  std::uint8_t bSupercapTemperature;
  std::uint8_t reserved2[1];
  std::uint8_t sHBAFirmwareRev[16];
  std::uint8_t sHBAModeOptionROMRev[16];
  std::uint16_t wCacheModuleDataWidth;
  std::uint16_t wCacheModuleXferRate;
  _MANAGED_CABLE_INFO managedCableInfo[8];
  std::uint32_t dwCurrentControllerPowermW;
  _LONG_CONNECTOR_NAME longConnectorNameInternal[8];
  _LONG_CONNECTOR_NAME longConnectorNameExternal[8];
  std::uint8_t bReserved1[336];
};

// SENSE MONITOR AND PERFORMANCE STATUS (0x72).
struct _MNP_STATUS {
  std::uint16_t wCurrentDrive;
  std::uint16_t wTimerRemaining;
  std::uint16_t wMNPDelay;
  std::uint8_t reserved[506];
};

// GET TOTAL BOARD POWER (0xED).
struct _TOTAL_BOARD_POWER {
  std::uint32_t dwTotalBoardPower;
};

// GET POWER MODE (0xEE).
struct _GET_POWER_MODE {
  std::uint32_t dwPowerModeOperational;
  std::uint32_t dwPowerModeConfigured;
  std::uint32_t dwWarningMap;
};

// One caching algorithm of the logical-unit cache memory report.
struct _LU_CACHE_ALGORITHM {
  std::uint8_t bType;
  std::uint8_t bBytesPerCacheLine;
  std::uint16_t wFixedHeaderSizeBytes;
  std::uint8_t bDataVolumesPerCacheVolume;
  std::uint8_t bMaxCacheVolumeSizeBits;
  std::uint8_t bMaxDataVolumeSizeBits;
};

// The memory of the logical-unit cache (0xC1, function code 3).
struct _LU_CACHE_RAM_INFO {
  std::uint16_t wValidDataLength;
  std::uint8_t bVersion;
  std::uint32_t dwMemoryUsedForLUCacheBytes;
  std::uint32_t dwMemoryAvailableForLUCacheBytes;
  _LU_CACHE_ALGORITHM algorithms[4];
  std::uint8_t reserved1[473];
};

#pragma pack(pop)

static_assert(sizeof(_PHYSICAL_PORT_INFO) == 12);
static_assert(sizeof(_ADDITIONAL_PHYSICAL_PORT_INFO) == 32);
static_assert(offsetof(_ADDITIONAL_PHYSICAL_PORT_INFO, bConnectionNumber) == 8);
static_assert(sizeof(_MANAGED_CABLE_INFO) == 40);
static_assert(offsetof(_MANAGED_CABLE_INFO, wCableLength) == 38);
static_assert(sizeof(_LONG_CONNECTOR_NAME) == 8);
static_assert(sizeof(_SUBSYSTEM_PARAMETERS) == 2048);
static_assert(offsetof(_SUBSYSTEM_PARAMETERS, sChassisSerialNumber) == 4);
static_assert(offsetof(_SUBSYSTEM_PARAMETERS, bPortName) == 36);
static_assert(offsetof(_SUBSYSTEM_PARAMETERS, sControllerSerialNumber) == 44);
static_assert(offsetof(_SUBSYSTEM_PARAMETERS, sCacheSerialNumber) == 76);
static_assert(offsetof(_SUBSYSTEM_PARAMETERS, bNodeName) == 420);
static_assert(offsetof(_SUBSYSTEM_PARAMETERS, bInternalPortCount) == 492);
static_assert(offsetof(_SUBSYSTEM_PARAMETERS, bExternalPortCount) == 493);
static_assert(offsetof(_SUBSYSTEM_PARAMETERS, internalPortInfo) == 496);
static_assert(offsetof(_SUBSYSTEM_PARAMETERS, externalPortInfo) == 592);
static_assert(offsetof(_SUBSYSTEM_PARAMETERS, sProductID) == 688);
static_assert(offsetof(_SUBSYSTEM_PARAMETERS, dwTotalStructureLength) == 704);
static_assert(offsetof(_SUBSYSTEM_PARAMETERS, additionalInternalPortInfo) == 708);
static_assert(offsetof(_SUBSYSTEM_PARAMETERS, additionalExternalPortInfo) == 964);
static_assert(offsetof(_SUBSYSTEM_PARAMETERS, bControllerTemperature) == 1220);
static_assert(offsetof(_SUBSYSTEM_PARAMETERS, bSupercapTemperature) == 1222);
static_assert(offsetof(_SUBSYSTEM_PARAMETERS, sHBAFirmwareRev) == 1224);
static_assert(offsetof(_SUBSYSTEM_PARAMETERS, sHBAModeOptionROMRev) == 1240);
static_assert(offsetof(_SUBSYSTEM_PARAMETERS, wCacheModuleDataWidth) == 1256);
static_assert(offsetof(_SUBSYSTEM_PARAMETERS, wCacheModuleXferRate) == 1258);
static_assert(offsetof(_SUBSYSTEM_PARAMETERS, managedCableInfo) == 1260);
static_assert(offsetof(_SUBSYSTEM_PARAMETERS, dwCurrentControllerPowermW) == 1580);
static_assert(offsetof(_SUBSYSTEM_PARAMETERS, longConnectorNameInternal) == 1584);
static_assert(offsetof(_SUBSYSTEM_PARAMETERS, longConnectorNameExternal) == 1648);
static_assert(offsetof(_SUBSYSTEM_PARAMETERS, bReserved1) == 1712);
static_assert(sizeof(_MNP_STATUS) == 512);
static_assert(offsetof(_MNP_STATUS, wMNPDelay) == 4);
static_assert(sizeof(_TOTAL_BOARD_POWER) == 4);
static_assert(sizeof(_GET_POWER_MODE) == 12);
static_assert(offsetof(_GET_POWER_MODE, dwWarningMap) == 8);
static_assert(sizeof(_LU_CACHE_ALGORITHM) == 7);
static_assert(sizeof(_LU_CACHE_RAM_INFO) == 512);
static_assert(offsetof(_LU_CACHE_RAM_INFO, dwMemoryUsedForLUCacheBytes) == 3);
static_assert(offsetof(_LU_CACHE_RAM_INFO, dwMemoryAvailableForLUCacheBytes) == 7);
static_assert(offsetof(_LU_CACHE_RAM_INFO, algorithms) == 11);
static_assert(offsetof(_LU_CACHE_RAM_INFO, reserved1) == 39);
