// The registration of the standard type proxies, watched from an empty
// registry. The registry is process-wide and never emptied, so this case is
// the only one of its program: any case run before it in the same process
// would fill the registry first.
#include <gtest/gtest.h>

#include <string>

#include "operations/diagnostic/type_proxy.h"
#include "operations/diagnostic/type_proxy_factory.h"

namespace {

const char* const kStandardTypes[] = {
    "BYTE",    "WORD",    "DWORD", "QWORD",   "BYTE []",  "WORD []",
    "DWORD []", "QWORD []", "char", "char []", "RESERVED", "RESERVED []"};

TEST(TypeProxyFactoryTest, RegistersTheTwelveStandardProxiesOnce) {
  TypeProxyFactory factory;
  for (const char* type : kStandardTypes) {
    EXPECT_FALSE(factory.Find(type)) << type << " before the registration";
  }
  EXPECT_EQ(TypeProxyFactory::Count(), 0u);

  RegisterStandardTypeProxies();
  RegisterStandardTypeProxies();
  EXPECT_EQ(TypeProxyFactory::Count(), 12u);
  for (const char* type : kStandardTypes) {
    const Common::shared_ptr<TypeProxy> proxy = factory.Find(type);
    ASSERT_TRUE(proxy) << type;
    EXPECT_EQ(proxy->Name(), type);
  }
  // Another factory object sees the same list.
  EXPECT_TRUE(TypeProxyFactory().Find("BYTE"));
  typedef NumberTypeProxy<unsigned char, true> ByteProxy;
  EXPECT_NE(dynamic_cast<ByteProxy*>(factory.Find("BYTE").get()), nullptr);

  // The first registration of a type text wins.
  const Common::shared_ptr<TypeProxy> word = factory.Find("WORD");
  factory.Register(Common::shared_ptr<TypeProxy>(new NullTypeProxy("WORD")));
  EXPECT_EQ(TypeProxyFactory::Count(), 12u);
  EXPECT_EQ(factory.Find("WORD").get(), word.get());
  std::string text;
  const unsigned char bytes[] = {0x34, 0x12};
  factory.Find("WORD")->Format(bytes, 2, text);
  EXPECT_EQ(text, "0x1234");

  // Exact texts only.
  for (const char* near : {"byte", "BYTE[]", "BYTE [] ", " BYTE", "Word", ""}) {
    EXPECT_FALSE(factory.Find(near)) << '"' << near << '"';
  }
}

}  // namespace
