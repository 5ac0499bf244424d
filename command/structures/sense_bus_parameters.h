// The description of one box (enclosure) behind the controller (SENSE BUS
// PARAMETERS, opcode 0x65): inquiry data, bus map, bays, SEPs and paths.
// dwTotalStructureLength reports the whole length when it exceeds the first
// transfer. Little-endian, packed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "command/structures/controller_qword.h"

#pragma pack(push, 1)
struct _SENSE_BUS_PARAMETERS {
  std::uint8_t boxInquiryData[36];
  std::uint8_t bInquiryValid;
  std::uint8_t reserved_37[68];
  std::uint8_t bPhysicalBox;
  std::uint8_t reserved_106[1];
  std::uint8_t alarmData[21];
  std::uint16_t wConnectionFlags;
  std::uint8_t reserved_130[70];
  std::uint32_t dwBusMap;
  std::uint8_t reserved_204[9];
  std::uint8_t bSCSITargetID;
  char sPhysicalPort[2];
  std::uint8_t reserved_216[16];
  std::uint8_t pbBigBusMap[16];
  std::uint8_t reserved_248[18];
  std::uint8_t bBayCount;
  std::uint8_t bExpanderCount;
  char sChassisSerialNumber[40];
  std::uint8_t reserved_308[16];
  std::uint8_t bSEPCount;
  std::uint8_t bSEPDeviceTypes[16];
  std::uint8_t reserved_341[66];
  std::uint16_t wOffsetToExtendedBusMap;
  std::uint8_t reserved_409[3];
  std::uint32_t dwTotalStructureLength;
  std::uint8_t reserved_416[7];
  std::uint8_t bRedundantPathPresentMap;
  std::uint8_t bRedundantPathFailureMap;
  std::uint8_t bActivePathNumber;
  char sMultiPathPorts[16];
  std::uint8_t bMultiPathBoxes[8];
  std::uint8_t reserved_450[740];
  std::uint8_t rulvanBackplaneInfo[20];
  std::uint8_t bLongConnectorName[64];
  std::uint8_t reserved_1274[262];
};
#pragma pack(pop)

static_assert(sizeof(_SENSE_BUS_PARAMETERS) == 1536);
static_assert(offsetof(_SENSE_BUS_PARAMETERS, boxInquiryData) == 0);
static_assert(offsetof(_SENSE_BUS_PARAMETERS, bInquiryValid) == 36);
static_assert(offsetof(_SENSE_BUS_PARAMETERS, bPhysicalBox) == 105);
static_assert(offsetof(_SENSE_BUS_PARAMETERS, alarmData) == 107);
static_assert(offsetof(_SENSE_BUS_PARAMETERS, wConnectionFlags) == 128);
static_assert(offsetof(_SENSE_BUS_PARAMETERS, dwBusMap) == 200);
static_assert(offsetof(_SENSE_BUS_PARAMETERS, bSCSITargetID) == 213);
static_assert(offsetof(_SENSE_BUS_PARAMETERS, sPhysicalPort) == 214);
static_assert(offsetof(_SENSE_BUS_PARAMETERS, pbBigBusMap) == 232);
static_assert(offsetof(_SENSE_BUS_PARAMETERS, bBayCount) == 266);
static_assert(offsetof(_SENSE_BUS_PARAMETERS, bExpanderCount) == 267);
static_assert(offsetof(_SENSE_BUS_PARAMETERS, sChassisSerialNumber) == 268);
static_assert(offsetof(_SENSE_BUS_PARAMETERS, bSEPCount) == 324);
static_assert(offsetof(_SENSE_BUS_PARAMETERS, bSEPDeviceTypes) == 325);
static_assert(offsetof(_SENSE_BUS_PARAMETERS, wOffsetToExtendedBusMap) == 407);
static_assert(offsetof(_SENSE_BUS_PARAMETERS, dwTotalStructureLength) == 412);
static_assert(offsetof(_SENSE_BUS_PARAMETERS, bRedundantPathPresentMap) == 423);
static_assert(offsetof(_SENSE_BUS_PARAMETERS, bRedundantPathFailureMap) == 424);
static_assert(offsetof(_SENSE_BUS_PARAMETERS, bActivePathNumber) == 425);
static_assert(offsetof(_SENSE_BUS_PARAMETERS, sMultiPathPorts) == 426);
static_assert(offsetof(_SENSE_BUS_PARAMETERS, bMultiPathBoxes) == 442);
static_assert(offsetof(_SENSE_BUS_PARAMETERS, rulvanBackplaneInfo) == 1190);
static_assert(offsetof(_SENSE_BUS_PARAMETERS, bLongConnectorName) == 1210);
