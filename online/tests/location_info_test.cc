// Tests of portal addresses: the scheme rules, hosts, relative addresses and the token.
#include "online/location_info.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LocationInfoTest, ParsesAddressesByTheirSchemeRules) {
  struct Case {
    const char* address;
    const char* default_scheme;
    bool ok;
    const char* rebuilt;  // build without a token
  };
  const Case cases[] = {
      {"http://Portal.Example.ORG:8080/a/b.htm?x=1&y", nullptr, true, "http://portal.example.org/a/b.htm?x=1&y"},
      {"WwW.Example.org/index.htm", nullptr, true, "http://www.example.org/index.htm"},
      {"wWw.example.org", nullptr, true, "http://www.example.org/"},
      {"portal.example.org/x.htm", "http:", true, "http://portal.example.org/x.htm"},
      {"http://localhost/x.htm", nullptr, false, ""},
      {"http://exa mple.org/x", nullptr, false, ""},
      {"http://\xC0\xC1.org/x", nullptr, false, ""},
      {"javascript:alert(1)", nullptr, false, ""},
      {"x.htm", nullptr, false, ""},
      {"MAILTO:someone@example.org", nullptr, true, "mailto://someone@example.org/"},
  };
  for (const Case& c : cases) {
    // A new object for each case, so that nothing parsed before can fill a gap in the next
    // address.
    location_info l;
    EXPECT_EQ(l.parse(c.address, nullptr, c.default_scheme), c.ok) << c.address;
    // For a refused address there is nothing to rebuild.
    if (!c.ok) continue;
    std::string out;
    EXPECT_TRUE(l.build(&out, nullptr));
    EXPECT_EQ(out, c.rebuilt) << c.address;
  }
  location_info bad;
  // The result is not looked at here; the call is made for the report it leaves, which repeats the
  // address and says why it failed.
  bad.parse("x.htm", nullptr, nullptr);
  EXPECT_EQ(bad.report(), "x.htm  Error! (NO base and NO protocol)");
}

TEST(LocationInfoTest, RelativeAddressesTakeTheBaseHost) {
  location_info base;
  ASSERT_TRUE(base.parse("http://portal.example.org/dir/page.htm", nullptr, "http:"));
  // The base gives scheme and host but not its folder: other.htm lands at the root and not in
  // /dir/, and "../" is kept as it stands.
  const char* cases[][2] = {
      {"other.htm", "http://portal.example.org/other.htm"},
      {"/abs/x.htm?q=1", "http://portal.example.org/abs/x.htm?q=1"},
      {"../up.htm", "http://portal.example.org/../up.htm"},
  };
  for (const auto& c : cases) {
    location_info l;
    ASSERT_TRUE(l.parse(c[0], &base, nullptr)) << c[0];
    EXPECT_EQ(l.host(), "portal.example.org");
    std::string out;
    l.build(&out, nullptr);
    EXPECT_EQ(out, c[1]);
  }
}

TEST(LocationInfoTest, BuildPutsTheTokenIntoTheQuery) {
  // The token is added after "?" or, behind other parameters, after "&". An SSr already there gets
  // the new value in its place, with "b" still following it, and a bare "?" is not doubled.
  const char* cases[][2] = {
      {"http://h.org/p.htm", "http://h.org/p.htm?SSr=TK"},
      {"http://h.org/p.htm?a=1&SSr=old&b", "http://h.org/p.htm?a=1&SSr=TK&b"},
      {"http://h.org/p.htm?a=1", "http://h.org/p.htm?a=1&SSr=TK"},
      {"http://h.org/p.htm?", "http://h.org/p.htm?SSr=TK"},
  };
  for (const auto& c : cases) {
    location_info l;
    ASSERT_TRUE(l.parse(c[0], nullptr, nullptr));
    std::string out;
    EXPECT_TRUE(l.build(&out, "TK"));
    EXPECT_EQ(out, c[1]);
  }
}

}  // namespace
