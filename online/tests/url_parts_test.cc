// Tests of splitting addresses and the download's file name.
#include "online/url_parts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Feeds the address splitters and the file name function with good and bad input, checking
// defaults, limits and what is kept as written.
TEST(UrlPartsTest, SplitsHostPortAndPath) {
  UrlParts u;
  ASSERT_TRUE(SplitHttpAddress("HTTP://Files.Example.org:8080/a/b.zip?x=1", &u));
  EXPECT_EQ(u.host, "Files.Example.org");
  EXPECT_EQ(u.port, 8080);
  EXPECT_EQ(u.path, "/a/b.zip?x=1");
  // The same struct is used again, so port 8080 and the old path must give way to the defaults.
  ASSERT_TRUE(SplitHttpAddress("//h.org", &u));
  EXPECT_EQ(u.path, "/");
  EXPECT_EQ(u.port, 80);
  ASSERT_TRUE(SplitHttpAddress("h.org/x", &u));
  EXPECT_EQ(u.host, "h.org");
  // Ports 0 and 65536 lie just outside the range on either side.
  for (const char* bad : {"ftp://h/x", "http://", "http://h:0/x", "http://h:65536/", "http://h:8a/", "http://:80/"}) {
    EXPECT_FALSE(SplitHttpAddress(bad, &u)) << bad;
  }
  std::string host;
  int port = 0;
  ASSERT_TRUE(SplitHostPort("service.example", &host, &port));
  EXPECT_EQ(port, 80);
}

TEST(UrlPartsTest, TheFileNameIsThePlainLastComponent) {
  std::string name, error;
  ASSERT_TRUE(DownloadFileName("/a/b/data%2Ezip?v=2#top", &name, &error));
  EXPECT_EQ(name, "data.zip");
  // Escapes are covered as well: a hidden "..", a slash, a NUL and one cut short.
  for (const char* bad : {"/", "/a/", "/a/.", "/a/..", "/%2e%2e", "/a%2Fb", "/.profile", "/a b", "/a%00b", "/a%4"}) {
    EXPECT_FALSE(DownloadFileName(bad, &name, &error)) << bad;
    EXPECT_TRUE(name.empty());
  }
}

}  // namespace
