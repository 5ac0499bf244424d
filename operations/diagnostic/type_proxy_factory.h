// TypeProxyFactory: the process-wide list of type proxies, one per type
// text, in registration order. Factory objects hold no state of their own;
// every one sees the same list.
//
// The list is empty until RegisterStandardTypeProxies runs (the diagnostic
// dump operation calls it when it is first built); until then every lookup
// is empty and every structure member prints as hex.

#ifndef QMVLK_OPERATIONS_DIAGNOSTIC_TYPE_PROXY_FACTORY_H_
#define QMVLK_OPERATIONS_DIAGNOSTIC_TYPE_PROXY_FACTORY_H_

#include <string>
#include <string_view>

#include "common/list.h"
#include "common/shared_ptr.h"
#include "operations/diagnostic/type_proxy.h"

class TypeProxyFactory {
 public:
  // Appends proxy unless a proxy of the same type text is registered: the
  // first registration of a type text wins, a later one is ignored.
  void Register(const Common::shared_ptr<TypeProxy>& proxy);
  // The first registered proxy whose type text equals name exactly (same
  // length, same bytes); an empty pointer when there is none.
  Common::shared_ptr<TypeProxy> Find(const std::string& name) const;
  // The same proxy without a share of it, for the lookups made for every
  // member of every structure a report walks: a registered proxy stays
  // registered for the life of the process. Null when there is none.
  const TypeProxy* Lookup(std::string_view name) const;

  // How many proxies are registered.
  static std::size_t Count();

 private:
  // The list's entry for name; null when there is none.
  static const Common::shared_ptr<TypeProxy>* Entry(std::string_view name);

  static Common::list<Common::shared_ptr<TypeProxy> > m_typeProxyList;
};

// Registers the twelve standard proxies, in this order: "BYTE", "WORD",
// "DWORD", "QWORD", "BYTE []", "WORD []", "DWORD []", "QWORD []", "char",
// "char []", "RESERVED", "RESERVED []". Once per process; later calls do
// nothing.
void RegisterStandardTypeProxies();

#endif  // QMVLK_OPERATIONS_DIAGNOSTIC_TYPE_PROXY_FACTORY_H_
