// A session's files of any bytes, as the next request takes the session up: the first byte
// chooses session.bin, session.key or the user's user.ini of a saved session; the session is then
// resumed from its token by a new user object, its saved state loaded and read, and closed again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_users.h"
#include "users/brz9_2007_user.h"
#include "users/session_folders.h"
#include "users/user_ini.h"

namespace {

struct Saved {
  Saved() : module(brz_fuzz::Folder("session_file")) {
    brz9_2007_user user(&module);
    int32_t code = 0;
    if (!user.new_temp_user(&code)) {
      std::fprintf(stderr, "no session to fuzz (code %d)\n", code);
      std::abort();
    }
    user.set_database_name("demo");
    user.set_portal_origin("portal");
    token = user.session_code();
    files[0] = std::string(user.tmp_folder()) + "/" + kSessionBinName;
    files[1] = std::string(user.tmp_folder()) + "/" + kSessionKeyName;
    files[2] = std::string(user.user_folder()) + "/" + kUserIniName;
    user.close_session();
    for (const std::string& file : files) pristine.keep(file);
  }
  brz_fuzz::UsersModule module;
  std::string token;
  std::string files[3];
  brz_fuzz::PristineFiles pristine;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Saved* saved = new Saved;
  if (size == 0) return 0;
  saved->pristine.restore();
  const std::string& file = saved->files[data[0] % 3];
  const size_t slash = file.rfind('/');
  brz_fuzz::WriteInput(file.substr(0, slash), file.c_str() + slash + 1, data + 1, size - 1);
  brz9_2007_user user(&saved->module);
  int32_t code = 0;
  if (user.resume_session(saved->token.c_str(), &code)) {
    user.load_session_data();
    std::string read = user.database_name();
    read += user.portal_origin();
    if (read.size() > brz9x_user_session_data_mng::kSize) std::abort();
    user.run_mode();
    user.close_session();
  }
  return 0;
}
