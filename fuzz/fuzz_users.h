// What the fuzz targets of the users' files share: a users module whose mount points lie in the
// target's folder, and a set of files kept as they were first written, put back before each input.
#ifndef BRZ_FUZZ_FUZZ_USERS_H_
#define BRZ_FUZZ_FUZZ_USERS_H_

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "text/str_copy.h"
#include "users/lg2_events.h"
#include "users/lg2_stat.h"
#include "users/user_services.h"

namespace brz_fuzz {

class UsersModule : public users_module_abs {
 public:
  explicit UsersModule(const std::string& folder)
      : users_(folder + "/users"), day_temp_(folder + "/day_temp"), log_(folder + "/log"),
        day_log_(folder + "/day_log") {
    for (const std::string* path : {&users_, &day_temp_, &log_, &day_log_}) {
      std::filesystem::create_directories(*path);
    }
  }

  const char* users_folder() override { return users_.c_str(); }
  const char* day_temp_folder() override { return day_temp_.c_str(); }
  bool log_folder(char* buffer) override { return Copy(log_, buffer); }
  bool day_log_folder(char* buffer) override { return Copy(day_log_, buffer); }
  const char* module_name() override { return "brz9"; }
  talk3* talk_tables() override { return nullptr; }
  void fatal_error(const char*) override {}
  void log_missing_talk(const char*, uint8_t, const char*) override {}
  void add_error_message(uint8_t, const char*) override {}
  int32_t setup_long(const char*, const char*, int32_t default_value) override { return default_value; }
  bool user_setting(const char*, char*, size_t) override { return false; }
  uint32_t installation_number() override { return 0x1234abcd; }
  ConvertText_abs* text_converter() override { return nullptr; }

  const std::string& day_log() const { return day_log_; }

 private:
  static bool Copy(const std::string& value, char* buffer) {
    StrCheckCopy(buffer, value.c_str(), kUsersBufferSize);
    return true;
  }
  std::string users_;
  std::string day_temp_;
  std::string log_;
  std::string day_log_;
};

// Writes a day of records through the day log's own writer into `day_log`: a keyword search, a
// company met in a list and a profile, for a user and for a guest.
inline void WriteDayOfRecords(const std::string& day_log, brz9_Events* names) {
  struct Writer : lg2_stat {
    bool accept_address(const char*) override { return true; }
  };
  for (const char* user : {"ivan", "__0000abcd"}) {
    Writer writer;
    writer.open_session_log(user, names);
    writer.put_event(kEvTblKWSearch);
    writer.put_value(kLgKeyType, "PS");
    writer.put_value(kLgKeyLang, "ru");
    writer.put_value(kLgKeyCond, "мед");
    writer.end_event();
    writer.put_event(kEvCoInList);
    writer.put_value(kLgKeySrcBase, "AB");
    writer.put_value(kLgKeyId, "5");
    writer.end_event();
    writer.put_event(kEvVCo);
    writer.put_value(kLgKeySrcBase, "AB");
    writer.put_value(kLgKeyId, "5");
    writer.end_event();
    writer.close_session_log(day_log.c_str());
  }
}

// Files whose bytes are taken when kept and written back by Restore.
class PristineFiles {
 public:
  void keep(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    files_[path] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void restore() {
    for (const auto& [path, bytes] : files_) {
      std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
  }

 private:
  std::map<std::string, std::string> files_;
};

}  // namespace brz_fuzz

#endif  // BRZ_FUZZ_FUZZ_USERS_H_
