// A portal page of any bytes, or the portal's answer to its fetch (the first byte chooses): the
// page's base address found and the page written anew with its links turned into the engine's
// portal requests, as the desktop and the server script show it; the answer read into the cache.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_net.h"
#include "fuzz/fuzz_support.h"
#include "html/page_services.h"
#include "online/location_info.h"
#include "online/portal_cache.h"
#include "online/portal_rewrite.h"
#include "text/str_copy.h"

namespace {

// Answers with fixed values, so the same input always gives the same page. The buffers handed in
// must hold kPageFolderNameSize bytes, the limit each copy uses.
class PortalModule : public page_module_abs {
 public:
  ConvertText_abs* text_converter() override { return nullptr; }
  const char* home_url(bool with_protocol) override {
    return with_protocol ? "http://brazenhall.invalid" : "brazenhall.invalid";
  }
  const char* base_url() override { return "http://brazenhall.invalid/"; }
  const char* home_folder() override { return "/nonexistent"; }
  void lib_folder_name(char* buffer) override { StrCheckCopy(buffer, "lib", kPageFolderNameSize); }
  void css_file(char* folder, char* file) override {
    StrCheckCopy(folder, "css", kPageFolderNameSize);
    StrCheckCopy(file, "zeq.css", kPageFolderNameSize);
  }
  const char* own_script_url(bool with_home) override {
    return with_home ? "http://brazenhall.invalid/Scripts/brz9.exe" : "/Scripts/brz9.exe";
  }
  void fatal_error(const char*) override {}
  void fatal_error_with(const char*, const char*) override {}
};

class PortalUser : public portal_user_abs {
 public:
  explicit PortalUser(bool guest) : guest_(guest) {}
  // The quotes and angle brackets are there on purpose: the code is written into links, where such
  // characters could break out of an attribute. The display name below carries markup for the same
  // purpose.
  const char* session_code() override { return "0a1b2c3d'\"<x>"; }
  bool is_guest() override { return guest_; }
  bool display_name(char* text, size_t size, uint8_t* language) override {
    StrCheckCopy(text, "Иван <b>&", size);
    *language = 18;
    return true;
  }
  const char* tmp_folder() override { return brz_fuzz::Folder("portal_page").c_str(); }

 private:
  bool guest_;
};

}  // namespace

// Bit 0 of the first byte makes the user a guest, and bit 1 picks the cache instead of the page.
// The remaining bits, 0 to 63, go to the fake peer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  PortalModule module;
  PortalUser user((data[0] & 1) != 0);
  if ((data[0] & 2) != 0) {
    // The cache folder is made once per process, so files kept by one input can still be there for
    // the next.
    static const std::string root = [] {
      const std::string path = brz_fuzz::Folder("portal_page") + "/cache";
      std::filesystem::create_directories(path);
      return path;
    }();
    brz_fuzz::FakePeer::start(data + 1, size - 1, data[0] >> 2);
    portal_access access;
    access.allowed_hosts = "portal.example.org";
    zeq_portals_cache cache(&module, &user, root.c_str(), access);
    std::string stamp;
    // A failed reload is an accepted outcome. Only a successful one that returns a stamp longer
    // than kStampMax stops the run.
    if (cache.ReloadFile("portal.example.org", "/zeq_info.dat", &stamp) &&
        stamp.size() > zeq_portals_cache::kStampMax) {
      std::abort();
    }
    return 0;
  }
  const std::string page(reinterpret_cast<const char*>(data + 1), size - 1);
  location_info base;
  base.parse("http://portal.example.org/news/index.htm", nullptr, "http:");
  // The page is read twice, because the writer is built with the base address and a base tag in
  // the page can change it.
  proc_base_htm base_reader(&base);
  run_portal_reader(&base_reader, page);
  std::string out;
  proc_portal_htm writer(&module, &user, base, &out);
  run_portal_reader(&writer, page);
  writer.flush();
  return 0;
}
