#include "operations/diagnostic/type_proxy_factory.h"

Common::list<Common::shared_ptr<TypeProxy> > TypeProxyFactory::m_typeProxyList;

void TypeProxyFactory::Register(const Common::shared_ptr<TypeProxy>& proxy) {
  if (!proxy) return;
  if (Find(proxy->Name())) return;
  m_typeProxyList.push_back(proxy);
}

const Common::shared_ptr<TypeProxy>* TypeProxyFactory::Entry(
    std::string_view name) {
  for (const Common::shared_ptr<TypeProxy>& proxy : m_typeProxyList) {
    if (std::string_view(proxy->Name()) == name) return &proxy;
  }
  return nullptr;
}

Common::shared_ptr<TypeProxy> TypeProxyFactory::Find(
    const std::string& name) const {
  const Common::shared_ptr<TypeProxy>* entry = Entry(name);
  return entry != nullptr ? *entry : Common::shared_ptr<TypeProxy>();
}

const TypeProxy* TypeProxyFactory::Lookup(std::string_view name) const {
  const Common::shared_ptr<TypeProxy>* entry = Entry(name);
  return entry != nullptr ? entry->get() : nullptr;
}

std::size_t TypeProxyFactory::Count() { return m_typeProxyList.size(); }

namespace {

bool g_standardProxiesRegistered = false;

template <typename Proxy>
Common::shared_ptr<TypeProxy> Make(const char* name) {
  return Common::shared_ptr<TypeProxy>(new Proxy(name));
}

}  // namespace

void RegisterStandardTypeProxies() {
  if (g_standardProxiesRegistered) return;
  g_standardProxiesRegistered = true;
  TypeProxyFactory factory;
  factory.Register(Make<NumberTypeProxy<unsigned char, true> >("BYTE"));
  factory.Register(Make<NumberTypeProxy<unsigned short, true> >("WORD"));
  factory.Register(Make<NumberTypeProxy<unsigned int, true> >("DWORD"));
  factory.Register(Make<NumberTypeProxy<unsigned long long, true> >("QWORD"));
  factory.Register(Make<NumberArrayTypeProxy<unsigned char, true> >("BYTE []"));
  factory.Register(
      Make<NumberArrayTypeProxy<unsigned short, true> >("WORD []"));
  factory.Register(
      Make<NumberArrayTypeProxy<unsigned int, true> >("DWORD []"));
  factory.Register(
      Make<NumberArrayTypeProxy<unsigned long long, true> >("QWORD []"));
  factory.Register(Make<StringTypeProxy>("char"));
  factory.Register(Make<StringTypeProxy>("char []"));
  factory.Register(Make<NullTypeProxy>("RESERVED"));
  factory.Register(Make<NullTypeProxy>("RESERVED []"));
}
