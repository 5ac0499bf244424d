// The physical devices behind a controller or host bus adapter: by device
// type code (0 drives, 1 tape drives, 5 expanders, 6 SEPs, 7 external
// array controllers), as one flat list and by drive number (field 19).
// Filled at construction from the command layer's cached discovery; the
// list keeps its own copy, so a number resolved here never reaches the
// cache. The flat list and the number index are built on first use; the
// index points at the addresses of the lists by type, which never move,
// and is built again after a number is resolved.
//
// The static accessors read single fields of an address.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "command/cached_discovery.h"
#include "command/protocol_devices.h"

class PhysicalDeviceList {
 public:
  explicit PhysicalDeviceList(SCSIDevice& device);
  // A copy builds its number index from its own lists.
  PhysicalDeviceList(const PhysicalDeviceList& other);
  PhysicalDeviceList& operator=(const PhysicalDeviceList& other);

  // Addresses filed under code; creates no entry.
  std::uint32_t Count(std::uint8_t code);
  // Both create an empty entry for an absent code.
  Interface::CommandMod::AddressList::iterator Begin(std::uint8_t code);
  Interface::CommandMod::AddressList::iterator End(std::uint8_t code);
  // Call AllBegin first: it builds the flat list, AllEnd does not
  // (`PhysicalDeviceList::BeginAll`, `PhysicalDeviceList::EndAll`).
  Interface::CommandMod::AddressList::iterator AllBegin();
  Interface::CommandMod::AddressList::iterator AllEnd();

  // The address whose field 19 reads as number (a later address wins), or
  // the empty text (`PhysicalDeviceList::GetAddress`).
  std::string FindByNumber(std::uint16_t number);
  // As FindByNumber, first adding the controller's own address for number
  // under code when the controller is a family controller (what
  // `PhysicalDeviceList::MakeAddress` builds from the controller's address).
  std::string ResolveDeviceNumber(SCSIDevice& controller, std::uint16_t number, std::uint8_t code);
  // The controller's physical LUN report failed: the lists are empty
  // and every number resolved is the controller's own address.
  bool ReportFailed() const { return m_reportFailed; }

  // The device kind code of field 23; 8 for a kind that has none.
  static std::uint8_t GetDeviceType(const std::string& address);
  // The port number of a "CSMI:" field 21 (field 24); 0 for another form.
  static std::int32_t GetAddressField1(const std::string& address);
  static std::int32_t GetAddressField2(const std::string& address);
  // Field 21 after "CSMI:<port>:" or after "KVSI:"; empty for other forms.
  static std::string GetParentAddress(const std::string& address);
  // Field 24 after "CSMI:<port>:".
  static std::string GetPortAddress(const std::string& address);
  // The eight LUN bytes of the protocol address.
  static void GetLunAddress(const std::string& address, std::uint8_t* lun);

 private:
  void BuildFlatList();
  void BuildNumberIndex();

  Interface::CommandMod::PhysicalDeviceMap m_byType;
  Interface::CommandMod::AddressList m_all;
  // By drive number, one address each (the later of two with one number).
  std::vector<std::pair<std::uint16_t, const std::string*>> m_byNumber;
  bool m_reportFailed = false;
};
