// What the fuzz targets of the engine's module share: a setup file whose folders all lie in one
// folder, and a module over it.
#ifndef BRZ_FUZZ_FUZZ_MODULE_H_
#define BRZ_FUZZ_FUZZ_MODULE_H_

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/setup_file.h"

namespace brz_fuzz {

inline constexpr char kModuleSetupName[] = "brz9x.ini";

// Writes "<folder>/brz9x.ini" with [DEFAULTS] naming the folder for every mount point.
inline void WriteModuleSetup(const std::string& folder) {
  std::filesystem::create_directories(folder + "/talk");
  std::string lines = "[DEFAULTS]\r\neMail_DomainName=example.org\r\ndef_support_EMail=support@example.org\r\n"
                      "home_IP=127.0.0.1\r\nhome_URL=brazenhall.invalid\r\n"
                      "home_URL_with_protocol=http://brazenhall.invalid\r\n";
  for (const char* key : {"home_URL_Folder", "mount_pt_users", "mount_pt_day_temp", "mount_pt_log", "mount_pt_day_log",
                          "mount_pt_fatal_log", "mount_pt_talk", "mount_pt_patterns"}) {
    lines += std::string(key) + "=" + folder + "\r\n";
  }
  lines += "temp=" + folder + "/temp\r\n";
  std::ofstream(folder + "/" + kModuleSetupName, std::ios::binary | std::ios::trunc) << lines;
}

// The module "brz9" of the setup file in the folder.
class FuzzModule : public XModule_abs_default {
 public:
  explicit FuzzModule(const std::string& folder) : XModule_abs_default(folder.c_str(), kModuleSetupName, false) {}
  const char* module_name() override { return "brz9"; }
};

}  // namespace brz_fuzz

#endif  // BRZ_FUZZ_FUZZ_MODULE_H_
