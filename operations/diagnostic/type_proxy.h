// TypeProxy: the printer and parser of one member type of a controller
// structure, chosen by the member's type text ("BYTE", "WORD []", "char []",
// "RESERVED" ...).
//
// Number proxies print each whole value of the field as "0x" and twice as
// many upper-case hexadecimal digits as the value has bytes, most
// significant first, values separated by one blank; bytes beyond the last
// whole value are ignored. The single-value proxies print exactly like the
// array proxies, so a field longer than one value prints several. Parse is
// the inverse: one blank-separated token per value, read as hexadecimal
// digit pairs, most significant first, with an optional "0x" prefix; a
// value without a token keeps its bytes.
//
// The character proxy prints the field's bytes as they are, zero bytes
// included; the reserved proxy prints nothing and parses to zero bytes.

#ifndef QMVLK_OPERATIONS_DIAGNOSTIC_TYPE_PROXY_H_
#define QMVLK_OPERATIONS_DIAGNOSTIC_TYPE_PROXY_H_

#include <cstdint>
#include <string>

class TypeProxy {
 public:
  explicit TypeProxy(const std::string& name) : m_name(name) {}
  virtual ~TypeProxy();

  // Replaces out by the text of the size bytes at data.
  virtual void Format(const void* data, const std::uint32_t& size,
                      std::string& out) const = 0;
  // Writes the value that text gives into the size bytes at data.
  virtual void Parse(void* data, const std::uint32_t& size,
                     const std::string& text) const = 0;

  // The type text this proxy serves.
  const std::string& Name() const { return m_name; }

 protected:
  std::string m_name;
};

// The values of the field as T, one after another. Hex is the text form;
// only the hexadecimal one (true) exists.
template <typename T, bool Hex>
class NumberArrayTypeProxy : public TypeProxy {
  static_assert(Hex, "only the hexadecimal text form is defined");

 public:
  explicit NumberArrayTypeProxy(const std::string& name) : TypeProxy(name) {}

  void Format(const void* data, const std::uint32_t& size,
              std::string& out) const override;
  void Parse(void* data, const std::uint32_t& size,
             const std::string& text) const override;
};

// A single value of T: prints and parses as its array form.
template <typename T, bool Hex>
class NumberTypeProxy : public NumberArrayTypeProxy<T, Hex> {
 public:
  explicit NumberTypeProxy(const std::string& name)
      : NumberArrayTypeProxy<T, Hex>(name) {}
  ~NumberTypeProxy() override = default;
};

// The fallback for a type text without a registered proxy: the field's
// bytes, "[unknown]" as its name. Never registered.
class HexTypeProxy : public NumberArrayTypeProxy<unsigned char, true> {
 public:
  HexTypeProxy() : NumberArrayTypeProxy<unsigned char, true>("[unknown]") {}
};

// A field of characters.
class StringTypeProxy : public TypeProxy {
 public:
  explicit StringTypeProxy(const std::string& name) : TypeProxy(name) {}

  // The size bytes of the field as they are, zero bytes included.
  void Format(const void* data, const std::uint32_t& size,
              std::string& out) const override;
  // Copies at most size characters of text; a shorter text leaves zero
  // bytes after it, a longer one fills the field without a terminator.
  void Parse(void* data, const std::uint32_t& size,
             const std::string& text) const override;
};

// A reserved field.
class NullTypeProxy : public TypeProxy {
 public:
  explicit NullTypeProxy(const std::string& name) : TypeProxy(name) {}

  // The empty text.
  void Format(const void* data, const std::uint32_t& size,
              std::string& out) const override;
  // Zero bytes over the whole field, whatever the text.
  void Parse(void* data, const std::uint32_t& size,
             const std::string& text) const override;
};

extern template class NumberArrayTypeProxy<unsigned char, true>;
extern template class NumberArrayTypeProxy<unsigned short, true>;
extern template class NumberArrayTypeProxy<unsigned int, true>;
extern template class NumberArrayTypeProxy<unsigned long long, true>;
extern template class NumberArrayTypeProxy<int, true>;

#endif  // QMVLK_OPERATIONS_DIAGNOSTIC_TYPE_PROXY_H_
