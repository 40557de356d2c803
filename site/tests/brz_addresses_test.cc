// The desktop's own file addresses both ways and the own script address test.
#include "site/brz_addresses.h"

#include <gtest/gtest.h>

namespace {

TEST(BrzAddresses, MakeAndReadBack) {
  const struct {
    const char* path;
    const char* address;
  } kCases[] = {
      {"/srv/brz/temp/00000000.htm", "brz://brazenhall.invalid/srv/brz/temp/00000000.htm"},
      {"/a b/#?%/x", "brz://brazenhall.invalid/a%20b/%23%3F%25/x"},
      {"/Папка", "brz://brazenhall.invalid/%D0%9F%D0%B0%D0%BF%D0%BA%D0%B0"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(brz_file_address(c.path), c.address);
    std::string path;
    EXPECT_TRUE(brz_address_path(c.address, &path)) << c.address;
    EXPECT_EQ(path, c.path);
  }
  EXPECT_EQ(brz_file_address("relative/x"), "");
  std::string path;
  EXPECT_TRUE(brz_address_path("BRZ://brazenhall.invalid/x/y.css?v=1", &path));
  EXPECT_EQ(path, "/x/y.css");
}

TEST(BrzAddresses, ForeignOrEscapingAddressesAreRefused) {
  for (const char* address : {"brz://other.invalid/x", "brz://BRAZENHALL.invalid/x", "http://brazenhall.invalid/x",
                              "brz://brazenhall.invalid/a/../etc/passwd", "brz://brazenhall.invalid/a/%2E%2E/b",
                              "brz://brazenhall.invalid/a%00b", "brz://brazenhall.invalid/a%4", "brz://brazenhall.invalid"}) {
    std::string path = "x";
    EXPECT_FALSE(brz_address_path(address, &path)) << address;
    EXPECT_EQ(path, "");
  }
}

TEST(BrzAddresses, OwnScriptAddress) {
  const struct {
    const char* address;
    bool own;
  } kCases[] = {
      {"brz://brazenhall.invalid/Scripts/brz9.exe", true},
      {"HTTP://brazenhall.invalid/Scripts/brz9.exe?x=1", true},
      {"Brz://brazenhall.invalid/Scripts", true},
      {"http://Brazenhall.invalid/Scripts/brz9.exe", false},
      {"brz://brazenhall.invalid/scripts/brz9.exe", false},
      {"https://brazenhall.invalid/Scripts/brz9.exe", false},
      {"brz://brazenhall.invalid.evil/Scripts/", false},
      {"file:///Scripts", false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(is_own_script_address(c.address, "brazenhall.invalid", "Scripts"), c.own) << c.address;
  }
}

}  // namespace
