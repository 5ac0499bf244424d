// The tagged items of an enclosure processor's sub-component NVRAM area
// (one 256-byte area for the IO module, one for backplane 1): the board
// identity (board serial number, serial number, part number, spare part
// number, system SKU) and the log record (service, POST and runtime
// information, diagnostic failure code and description).
//
// An item starts with a tag byte: 0x00 is a filler byte; bit 7 clear is a
// small item (kind in bits 6-3, data length in bits 2-0: kind 4 links a
// second list, kind 15 ends the list); bit 7 set is a large item (kind in
// bits 6-0, a 16-bit little-endian data length, then the data). Nothing is
// read outside the area: an item whose header, data, link value or fixed
// log fields would reach past its end ends the list undecoded.

#ifndef QMVLK_OPERATIONS_DIAGNOSTIC_SEP_NVRAM_RECORDS_H_
#define QMVLK_OPERATIONS_DIAGNOSTIC_SEP_NVRAM_RECORDS_H_

#include <cstdint>
#include <functional>
#include <string>

namespace Operations {

// The ten attribute names of one area, in the order of its fields.
struct SubComponentNames {
  const char* boardSerialNumber;
  const char* serialNumber;
  const char* partNumber;
  const char* sparePartNumber;
  const char* systemSku;
  const char* serviceInformation;
  const char* postInformation;
  const char* runtimeInformation;
  const char* diagnosticFailureCode;
  const char* diagnosticFailureDescription;
};

// Receives each decoded field as it is met; empty texts are never handed
// over.
typedef std::function<void(const char* name, const std::string& text)> SubComponentPublisher;

// Decodes the item list from start (`ReadSEPInfo::ParseSubComponentRecords`,
// free here so that it needs no operation object); returns the offset the last link item
// gave, or length when the list held none.
std::uint32_t ParseSubComponentRecords(const std::uint8_t* area, std::uint32_t length, std::uint32_t start,
                                       const SubComponentNames& names, const SubComponentPublisher& publish);

// The whole area: the list from offset 0, then the linked list once when
// its offset lies inside the area.
void DecodeSubComponentArea(const std::uint8_t* area, std::uint32_t length, const SubComponentNames& names,
                            const SubComponentPublisher& publish);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DIAGNOSTIC_SEP_NVRAM_RECORDS_H_
