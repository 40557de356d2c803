// Tests of the on-line start address: field order, encoding, defaults and the tick count.
#include "online/online_start_url.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "online/tests/test_peers.h"
#include "platform/clock.h"
#include "storage/fa_priv_ini_file.h"

namespace {

using online_test::TestFolder;
using online_test::WriteFile;

class FakeUser : public online_start_user_abs {
 public:
  uint8_t shell_language() override { return 2; }
  uint8_t data_language() override { return 18; }
  std::vector<std::string> edition_keys() override { return editions; }
  std::string user_name() override { return "anna"; }
  std::string session_password() override { return "wyv"; }
  std::string user_setting(const char* key, const char* default_value) override {
    const auto it = settings.find(key);
    return it == settings.end() ? default_value : it->second;
  }
  std::string translate(const std::string& text) override { return text; }
  std::vector<std::string> editions;
  std::map<std::string, std::string> settings = {{"Company", "A&B Ltd"}, {"Person", "Ann=Lee"}};
};

TEST(OnlineStartUrlTest, FieldsComeInOrderEncodedWithDefaults) {
  TestFolder dir("start-url");
  WriteFile(dir / "setup.ini", "[masters]\r\nZEQI=http://master.example.org\r\n");
  fa_PrivIniFile setup;
  setup.Load((dir / "setup.ini").c_str());
  FakeUser user;
  const uint32_t ticks = 0x00ABCDEF;
  SetFixedTickCount(&ticks);
  std::string url;
  EXPECT_TRUE(build_online_start_url(&url, &setup, "ZEQI", "b1", false, &user));
  EXPECT_EQ(url,
            "http://master.example.org/cgi-bin/brz9?XFrom=$CDROM$&_BRZ=$CDROM$&_l1=en&_l2=ru&_RT=0&_Pr=b1&edts="
            "&_Name=anna&_Password=wyv&_Region=XX:XX&rnd=00ABCDEF&_Company=A%26B+Ltd&_FullAddress=&_Person=Ann%3DLee"
            "&_Titul=&_Phone=&_Fax=&_EMail=&_URL=&_OpenMyData=1");
  user.editions = {"e00000001", "e00000002"};
  user.settings["OpenMyData"] = "0";
  EXPECT_TRUE(build_online_start_url(&url, &setup, "OTHER", "", true, &user));
  EXPECT_EQ(url.rfind(std::string(kMasterDefault) + "/cgi-bin/brz9?", 0), 0u) << url;
  EXPECT_NE(url.find("&_RT=1&_Pr=&edts=e00000001;e00000002&"), std::string::npos) << url;
  EXPECT_NE(url.find("&_OpenMyData=0"), std::string::npos);
  const uint32_t later = 0x00ABCDF0;
  SetFixedTickCount(&later);
  std::string second;
  build_online_start_url(&second, &setup, "OTHER", "", true, &user);
  EXPECT_NE(second, url);
  SetFixedTickCount(nullptr);
}

}  // namespace
