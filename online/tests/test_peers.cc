// The peers of the on-line tests.
#include "online/tests/test_peers.h"

#include <cstdlib>

#include "platform/process.h"

namespace online_test {

// Provides what the on-line tests run against: a folder under /tmp, nginx with a generated
// configuration, and a Python server that answers from a script. Both peers start the same way:
// make the folders, take a free port, write the configuration or script, and hand the process and
// port to the service member. The port must be known first, since the file or command line and
// later Url() all carry it. What a peer recorded is read back from files in its folder.
TestFolder::TestFolder(const std::string& name)
    : path_("/tmp/brz-online-" + std::to_string(brz::CurrentProcessId()) + "-" + name) {
  stdfs::remove_all(path_);
  stdfs::create_directories(path_);
}

TestFolder::~TestFolder() {
  std::error_code ignored;
  // A test may have taken rights away from its folders, and the owner needs them to list and
  // delete entries. Errors are swallowed here, as a destructor must not throw.
  stdfs::permissions(path_, stdfs::perms::owner_all, stdfs::perm_options::add, ignored);
  for (auto it = stdfs::recursive_directory_iterator(path_, ignored); it != stdfs::recursive_directory_iterator();
       it.increment(ignored)) {
    // The iterator yields a folder before it descends, so the rights are back in time to open it.
    // Links are left out because changing permissions follows them to their target.
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
      stdfs::permissions(it->path(), stdfs::perms::owner_all, stdfs::perm_options::add, ignored);
    }
  }
  stdfs::remove_all(path_, ignored);
}

std::string SourceDir() {
  const char* dir = std::getenv("BRZ_SOURCE_DIR");
  return dir != nullptr ? dir : "/work/main";
}

::testing::AssertionResult NginxPeer::Start(const std::string& folder) {
  dir_ = folder + "/nginx";
  www_ = folder + "/www";
  stdfs::create_directories(dir_ + "/temp");
  stdfs::create_directories(www_);
  port_ = brz_test::FreePort();
  if (port_ < 1) return ::testing::AssertionFailure() << "no free port for nginx";
  // With the daemon and master process off, the process started is the one that serves, so
  // stopping it by its id ends nginx.
  std::string c = "daemon off;\nmaster_process off;\npid " + dir_ + "/nginx.pid;\nerror_log " + dir_ +
                  "/error.log info;\nevents { worker_connections 64; }\nhttp {\n  access_log " + dir_ +
                  "/access.log;\n";
  // The default places for these folders are often not writable for a plain user, so each is moved
  // below the test's folder.
  for (const char* kind : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"}) {
    c += std::string("  ") + kind + "_temp_path " + dir_ + "/temp/" + kind + ";\n";
  }
  c += "  default_type application/octet-stream;\n  types { text/html htm html; }\n";
  c += "  server {\n    listen 127.0.0.1:" + std::to_string(port_) + ";\n    root " + www_ + ";\n";
  c += "    location /moved/ { return 301 http://127.0.0.1:" + std::to_string(port_) + "/files/; }\n";
  c += "  }\n}\n";
  WriteFile(dir_ + "/nginx.conf", c);
  brz::SpawnRequest nginx;
  // The -e option names the error log for the time before the configuration has been read.
  nginx.argv = {"nginx", "-p", dir_, "-c", dir_ + "/nginx.conf", "-e", dir_ + "/error.log"};
  nginx.error_file = dir_ + "/nginx.stderr";
  return service_.StartOnPort(nginx, port_);
}

std::string NginxPeer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

::testing::AssertionResult ScriptedPeer::Start(const std::string& folder, const std::string& replies_json) {
  dir_ = folder + "/peer";
  stdfs::create_directories(dir_);
  WriteFile(dir_ + "/script.json", replies_json);
  port_ = brz_test::FreePort();
  if (port_ < 1) return ::testing::AssertionFailure() << "no free port for the peer";
  brz::SpawnRequest peer;
  peer.argv = {"/usr/bin/python3", SourceDir() + "/online/tests/http_peer.py", std::to_string(port_),
               dir_ + "/script.json", dir_};
  peer.error_file = dir_ + "/peer.stderr";
  return service_.StartOnPort(peer, port_);
}

std::string ScriptedPeer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::string ScriptedPeer::Request(int n) const {
  const std::string path = dir_ + "/request-" + std::to_string(n) + ".bin";
  return stdfs::exists(path) ? ReadFile(path) : "";
}

// Counts up to the first gap: with request-1.bin and request-2.bin present and no request-3.bin,
// the result is 2.
int ScriptedPeer::RequestCount() const {
  int n = 0;
  while (stdfs::exists(dir_ + "/request-" + std::to_string(n + 1) + ".bin")) ++n;
  return n;
}

}  // namespace online_test
