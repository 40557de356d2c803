// The peers of the on-line tests, started on 127.0.0.1 at free ports and stopped by process id:
// nginx serving a folder of fixture files (and /moved/, which answers 301), and the scripted HTTP
// peer (http_peer.py) that records every request's bytes. Each test works in its own folder that
// carries the process id.
#ifndef BRZ_ONLINE_TESTS_TEST_PEERS_H_
#define BRZ_ONLINE_TESTS_TEST_PEERS_H_

#include <gtest/gtest.h>

#include <string>

#include "tools/tests/service_harness.h"

namespace online_test {

using brz_test::ReadFile;
using brz_test::WriteFile;
namespace stdfs = std::filesystem;

// A fresh folder "/tmp/brz-online-<pid>-<name>", removed by the destructor.
class TestFolder {
 public:
  explicit TestFolder(const std::string& name);
  ~TestFolder();
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// nginx over <folder>/www; its files in <folder>/nginx.
class NginxPeer {
 public:
  ::testing::AssertionResult Start(const std::string& folder);
  void Stop() { service_.Stop(); }
  int port() const { return port_; }
  std::string Url(const std::string& path) const;
  std::string AccessLog() const { return ReadFile(dir_ + "/access.log"); }
  std::string www() const { return www_; }

 private:
  std::string dir_, www_;
  int port_ = -1;
  brz_test::Service service_{"nginx"};
};

// The scripted peer with the replies of a JSON list; requests recorded in <folder>/peer.
class ScriptedPeer {
 public:
  ::testing::AssertionResult Start(const std::string& folder, const std::string& replies_json);
  void Stop() { service_.Stop(); }
  int port() const { return port_; }
  std::string Url(const std::string& path) const;
  // The bytes of request n (from 1); "" when it has not come.
  std::string Request(int n) const;
  // The number of requests recorded.
  int RequestCount() const;

 private:
  std::string dir_;
  int port_ = -1;
  brz_test::Service service_{"http_peer.py"};
};

// The source tree (BRZ_SOURCE_DIR of the test run).
std::string SourceDir();

}  // namespace online_test

#endif  // BRZ_ONLINE_TESTS_TEST_PEERS_H_
