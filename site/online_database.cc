// OPENDB(inet): the on-line database. Without contact data (outside the run from removable media)
// the personal-data form in its brief mode; else the start address of the database on the
// publisher's service, to which the page then goes (only an http or https address). The database
// panel in both cases.
#include <cstring>
#include <string>
#include <vector>

#include "engine/brz9_2007_module.h"
#include "engine/localiser.h"
#include "engine/win_shell.h"
#include "html/html_escape.h"
#include "html/swap_channel.h"
#include "online/online_start_url.h"
#include "pages/site_helpers.h"
#include "site/brz9_2007.h"
#include "storage/priv_ini_file_abs.h"
#include "text/log_file.h"
#include "text/str_copy.h"
#include "users/brz9_2007_user.h"
#include "users/user_services.h"

namespace {

// The request user as the start address reads it.
class online_user : public online_start_user_abs {
 public:
  online_user(brz9_2007_user* user, brz9_2007_module* module) : user_(user), module_(module) {}
  uint8_t shell_language() override { return user_->shell_language(); }
  uint8_t data_language() override { return user_->data_language(); }
  std::vector<std::string> edition_keys() override {
    std::vector<std::string> keys;
    char key[kIniKeySize];
    for (bool more = user_->GetFirstKey("editions", key, nullptr, 0); more; more = user_->GetNextKey(key, nullptr, 0)) {
      keys.push_back(key);
    }
    return keys;
  }
  std::string user_name() override { return user_->user_name(); }
  std::string session_password() override {
    char password[128] = {};
    if (module_ != nullptr) {
      module_->read_setting("DEFAULTS", kSessionUserPasswordKey, password, sizeof password, "");
    }
    if (password[0] == '\0') StrCheckCopy(password, kSessionUserPasswordDefault, sizeof password);
    return password;
  }
  std::string user_setting(const char* key, const char* default_value) override {
    char value[256] = {};
    user_->GetString("USER", key, value, sizeof value, default_value);
    return value;
  }
  std::string translate(const std::string& text) override {
    char out[1024] = {};
    user_->translate_text(out, sizeof out, text.c_str(), 18);
    return out;
  }

 private:
  brz9_2007_user* user_;
  brz9_2007_module* module_;
};

}  // namespace

bool brz9_2007::open_online_database(const char* code, const char* argument) {
  close_db();
  brz9_2007_user* user = request_user();
  if (user != nullptr && !user->has_contact_data() && run_mode() != rtMode_HDD_RUN_ONLY) {
    return show_personal_data_dialog(3);
  }
  std::string address;
  if (user != nullptr && module_ != nullptr) {
    online_user online(user, module_);
    build_online_start_url(&address, module_->setup_ini(), code, argument, run_mode() == rtMode_HDD_RUN_ONLY,
                           &online);
  }
  if (address.size() > kStartUrlMax || !is_http_address(address.c_str())) {
    Brz_WriteToLogFile("OPENDB(inet) - no web address of the on-line database");
  } else {
    const std::string script =
        "{window.location='" + html_escape(HtmlEscape::kJsString, address.c_str()) + "'}";
    htm_SWAP_ansver* answer = dynamic_cast<htm_SWAP_ansver*>(current_page());
    if (answer != nullptr) answer->add_script(script.c_str(), true);
    else if (window_ != nullptr) window_->navigate(address.c_str());
    else Brz_WriteToLogFile("OPENDB(inet) - a whole page without a window: the address is not opened");
  }
  show_database_panel(false);
  return end_request();
}
