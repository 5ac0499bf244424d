// DriveMap: a bitmap of drive numbers, as controller structures hold them.
//
// Drive (or logical drive) n is bit n mod 8, least significant first, of
// byte n / 8. The map has a count of valid bytes; its capacity is eight
// times that many drives, and a bit beyond it reads as absent and cannot be
// set. PhysicalDriveMap numbers physical drives by their controller (BMIC)
// drive number, LogicalDriveMap numbers logical drives. Copies are deep.

#ifndef QMVLK_SCHEMA_DRIVE_MAP_H_
#define QMVLK_SCHEMA_DRIVE_MAP_H_

#include <cstddef>
#include <cstdint>
#include <vector>

class DriveMap {
 public:
  static constexpr std::size_t kDefaultByteCount = 16;

  // The default map: 16 bytes (drives 0 to 127), every bit clear.
  DriveMap() : m_bytes(kDefaultByteCount, 0) {}
  // byteCount bytes, every bit clear. A map is resized (`DriveMap::Reset`)
  // by assigning one of these.
  explicit DriveMap(std::size_t byteCount) : m_bytes(byteCount, 0) {}
  // A copy of byteCount bytes at bytes (all clear when bytes is null).
  DriveMap(const std::uint8_t* bytes, std::size_t byteCount);
  virtual ~DriveMap() = default;
  DriveMap(const DriveMap&) = default;
  DriveMap& operator=(const DriveMap&) = default;

  std::size_t GetByteCount() const { return m_bytes.size(); }
  // In drives: eight times the valid byte count.
  virtual std::uint32_t GetCapacity() const {
    return static_cast<std::uint32_t>(m_bytes.size() * 8);
  }
  const std::uint8_t* GetBytes() const { return m_bytes.data(); }
  std::uint8_t* GetBytes() { return m_bytes.data(); }

  bool IsSet(std::uint32_t drive) const;
  // False, with the map unchanged, for a drive beyond the capacity: a
  // caller that sets a drive number from outside (a user, a controller
  // structure) must treat that as an error, not as a drive taken.
  bool Set(std::uint32_t drive);
  // Ignored for a drive beyond the capacity.
  void Clear(std::uint32_t drive);
  // True when no drive at or beyond capacity is set, so that every drive
  // of this map has a place in a map of that capacity.
  bool IsWithin(std::uint32_t capacity) const;
  // The number of bits set.
  std::uint32_t CountDrives() const;
  bool IsEmpty() const { return CountDrives() == 0; }

  // Over the bytes both maps have: sets every drive other has, clears every
  // drive other has, or tells whether the two share a drive.
  void Add(const DriveMap& other);
  void Remove(const DriveMap& other);
  bool SharesDriveWith(const DriveMap& other) const;

  // The same valid byte count and the same bytes.
  bool operator==(const DriveMap& other) const { return m_bytes == other.m_bytes; }

 private:
  std::vector<std::uint8_t> m_bytes;
};

class PhysicalDriveMap : public DriveMap {
 public:
  using DriveMap::DriveMap;
  // The bytes a controller's physical-drive map has: 16 up to 128 drives,
  // else enough for maxPhysicalDrives. A map sized for a controller
  // (`PhysicalDriveMap::PhysicalDriveMap` from its `BMICDevice`) is
  // PhysicalDriveMap(ByteCountFor(device.GetMaxPhysicalDrivesSupported())).
  static std::size_t ByteCountFor(std::uint16_t maxPhysicalDrives) {
    return maxPhysicalDrives <= 128 ? 16 : (maxPhysicalDrives + 7u) / 8u;
  }
};

class LogicalDriveMap : public DriveMap {
 public:
  using DriveMap::DriveMap;
  // The bytes a controller's logical-drive map has: 4 up to 32 drives, else
  // enough for maxLogicalDrives.
  static std::size_t ByteCountFor(std::uint16_t maxLogicalDrives) {
    return maxLogicalDrives <= 32 ? 4 : (maxLogicalDrives + 7u) / 8u;
  }
};

#endif  // QMVLK_SCHEMA_DRIVE_MAP_H_
