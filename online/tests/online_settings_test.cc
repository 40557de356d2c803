// Tests of the [Online] settings and the choice of the proxy.
#include "online/online_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "online/tests/test_peers.h"
#include "storage/fa_priv_ini_file.h"

namespace {

using online_test::TestFolder;
using online_test::WriteFile;

online_settings Read(const TestFolder& dir, const std::string& text) {
  WriteFile(dir / "setup.ini", "[Online]\r\n" + text);
  fa_PrivIniFile setup;
  setup.Load((dir / "setup.ini").c_str());
  return read_online_settings(&setup);
}

TEST(OnlineSettingsTest, AccessTypesAndTheProxyTheyChoose) {
  TestFolder dir("settings");
  online_settings s = read_online_settings(nullptr);
  EXPECT_EQ(s.service_host, kServiceHostDefault);
  EXPECT_EQ(s.timeout_seconds, 30);
  EXPECT_EQ(s.access, online_access::kPreconfig);

  s = Read(dir, "ServiceHost=svc.example.org:8081\r\nAccessType=DIRECT\r\nTimeoutSeconds=2\r\n");
  EXPECT_EQ(s.service_host, "svc.example.org");
  EXPECT_EQ(s.service_port, 8081);
  EXPECT_EQ(s.timeout_seconds, 2);
  setenv("http_proxy", "http://user:pw@proxy.example.org:3128/", 1);
  EXPECT_EQ(proxy_for_host(s, "svc.example.org"), "");
  s = Read(dir, "AccessType=proxy\r\nProxy=named.example.org:8000\r\n");
  EXPECT_EQ(s.access, online_access::kPreconfig);
  EXPECT_EQ(proxy_for_host(s, "svc.example.org"), "proxy.example.org:3128");
  setenv("no_proxy", "localhost, .example.org", 1);
  EXPECT_EQ(proxy_for_host(s, "svc.example.org"), "");
  EXPECT_EQ(proxy_for_host(s, "svc.example.com"), "proxy.example.org:3128");
  s = Read(dir, "AccessType=PROXY\r\nProxy=named.example.org:8000\r\n");
  EXPECT_EQ(proxy_for_host(s, "svc.example.org"), "named.example.org:8000");
  s = Read(dir, "AccessType=PRECONFIG_WITH_NO_AUTOPROXY\r\nServiceHost=bad:port\r\n");
  EXPECT_EQ(s.access, online_access::kPreconfig);
  EXPECT_EQ(s.service_host, kServiceHostDefault);
  unsetenv("http_proxy");
  unsetenv("no_proxy");
  EXPECT_EQ(proxy_for_host(s, "svc.example.com"), "");
}

}  // namespace
