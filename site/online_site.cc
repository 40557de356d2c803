// The site's side of the on-line services: requests outside the page engine (remote calls of the
// publisher's service on the server, portal pages in every mode) answered before the normal
// dispatch, and the start address of an on-line database on the publisher's service.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/brz9_2007_module.h"
#include "engine/decod_input.h"
#include "engine/doc_list.h"
#include "engine/localiser.h"
#include "engine/start_dialog_user.h"
#include "engine/win_service.h"
#include "online/module_send_mail.h"
#include "online/online_start_url.h"
#include "online/outside_request.h"
#include "platform/file_system.h"
#include "platform/random_bytes.h"
#include "site/brz9_2007.h"
#include "storage/priv_ini_file_abs.h"
#include "text/lang_names.h"
#include "text/log_file.h"
#include "text/str_copy.h"
#include "users/brz9_2007_user.h"
#include "users/user_services.h"

namespace {

// The folder of public answers below the day-temp mount point: the answers' dialog files, each
// named with a random part, and nothing of a session or user. The web server serves it under the
// same name (deploy/nginx-brazenhall.conf).
constexpr char kDialogFolder[] = "answers";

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

// The request user as the portal rewriting reads it.
class site_portal_user : public portal_user_abs {
 public:
  explicit site_portal_user(brz9_2007_user* user) : user_(user) {}
  const char* session_code() override { return user_->session_code(); }
  bool is_guest() override { return user_->is_guest(); }
  bool display_name(char* text, size_t size, uint8_t* language) override {
    return user_->display_name(text, size, language);
  }
  const char* tmp_folder() override { return user_->tmp_folder(); }

 private:
  brz9_2007_user* user_;
};

// The session's user as the start dialog sees it.
class start_user : public start_dialog_user_abs {
 public:
  start_user(brz9_2007_user* user, langs_collection* site_languages) : user_(user), languages_(site_languages) {}
  bool online_setting() override { return user_->GetLong("RTM", "Online", 0) != 0; }
  void save_online_setting(bool online) override { user_->SetLong("RTM", "Online", online ? 1 : 0); }
  std::vector<start_dialog_language> languages() override {
    std::vector<start_dialog_language> all;
    for (uint8_t id = languages_->first_id(); id != 0; id = languages_->next_id()) {
      char name[kLangNameSize] = {};
      languages_->lang_full_name(id, name);
      all.push_back({id, name, languages_->names_language});
    }
    return all;
  }
  uint8_t shell_language() override { return user_->shell_language(); }
  void set_languages(uint8_t id) override {
    user_->set_shell_language(id);
    user_->set_data_language(id);
    user_->set_trans_language(id);
  }

 private:
  brz9_2007_user* user_;
  langs_collection* languages_;
};

// What answering the outside requests needs of the site.
class online_site : public online_site_abs {
 public:
  online_site(brz9_2007* site, brz9_2007_module* module, brz9_2007_user* user, bool desktop)
      : site_(site), module_(module), user_(user), portal_(user), desktop_(desktop) {}

  PrivIniFile_abs* setup_file() override { return module_->setup_ini(); }
  page_module_abs* page_module() override { return module_; }
  portal_user_abs* portal_user() override { return &portal_; }
  bool runs_with_pseudo_host() override { return desktop_; }

  bool new_dialog_file(std::string* path, std::string* address) override {
    return new_public_answer_file("frm_", ".htm", path, address);
  }
  // On the server road the start login resumed the session that the token names; any other token
  // got a new temporary user, whose token differs.
  bool session_valid(const char* token) override {
    const char* own = user_->session_code();
    return token != nullptr && token[0] != '\0' && own != nullptr && std::strcmp(token, own) == 0;
  }
  // The session's list with the marks of the page the caller saw, exported into a dialog file whose
  // name carries a random part (the file lies in a folder the web server serves to everybody).
  bool export_list(const remote_export_call& call, std::string* address) override {
    site_->set_report_list(call.marked.c_str(), call.order.c_str());
    brz_list_abs* list = site_->open_saved_list(call.marked.c_str(), true);
    if (list == nullptr) {
      Brz_WriteToLogFile(("EXPORT_e2007: the session has no list " + call.marked).c_str());
      return false;
    }
    brz_documents_list_abs view(site_);
    view.set_source(list, nullptr, false);
    int32_t page = call.page;
    view.set_page(&page);
    site_->set_list_page(page);
    for (int32_t index = view.first_index(); index >= 0 && index <= view.last_index(); ++index) {
      list->set_mark(index, view.is_checked(index, call.page_marks.c_str()));
    }
    site_->close_saved_list(list);
    std::string path;
    if (!new_public_answer_file("exp_", ".txt", &path, address)) return false;
    if (site_->export_by_texts(path.c_str(), call.settings.c_str(), call.range.c_str()) != 1) {
      brz::fs::Delete(path.c_str());
      module_->clear_messages(true);
      address->clear();
      return false;
    }
    return true;
  }
  std::string support_email() override { return module_->support_email(); }
  bool send_mail(const char* sender, const char* reply_to, const char* to, const char* subject,
                 const char* body) override {
    return module_send_mail(module_, nullptr, sender, nullptr, to, "text/plain;", body, subject, nullptr, reply_to);
  }
  std::string day_log_folder() override {
    char folder[kModuleBufferSize] = {};
    return module_->day_log_folder(folder) ? folder : "";
  }
  std::string remote_address() override {
    const char* address = user_->remote_address();
    return address != nullptr && address[0] != '\0' ? address : "?";
  }

 private:
  // A new, empty file "<prefix><16 random hexadecimal digits><extension>" in the folder of public
  // answers: its path and address. False (logged) when none can be made.
  bool new_public_answer_file(const char* prefix, const char* extension, std::string* path, std::string* address) {
    const std::string folder = brz::fs::JoinPath(module_->day_temp_folder(), kDialogFolder);
    if (brz::fs::MakeFolder(folder.c_str())) {
      for (int attempt = 0; attempt < 16; ++attempt) {
        uint8_t secret[8];
        if (!GetRandomBytes(secret, sizeof secret)) break;
        std::string name = prefix;
        for (uint8_t byte : secret) {
          char digits[4];
          std::snprintf(digits, sizeof digits, "%.2x", byte);
          name += digits;
        }
        name += extension;
        *path = brz::fs::JoinPath(folder, name);
        const int file = brz::fs::CreateExclusive(path->c_str());
        if (file >= 0) {
          brz::fs::Close(file);
          *address = std::string(module_->home_url(true)) + "/" + kDialogFolder + "/" + name;
          return true;
        }
      }
    }
    Brz_WriteToLogFile("remote call: no answer file could be made in the public answers");
    path->clear();
    return false;
  }

  brz9_2007* site_;
  brz9_2007_module* module_;
  brz9_2007_user* user_;
  site_portal_user portal_;
  bool desktop_;
};

}  // namespace

bool brz9_2007::special_request() {
  outside_answer_.clear();
  portal_file_.clear();
  portal_address_.clear();
  brz9_2007_user* user = request_user();
  DecodInput* fields = user != nullptr ? user->request_fields() : nullptr;
  if (fields == nullptr || module_ == nullptr) return false;
  const bool desktop = run_mode() < rtMode_INET_PURE || run_mode() > rtMode_INET_HDD_INSTALLED;
  // The desktop program is no service: it answers no remote call.
  const char* marker = fields->Find(kRemoteCallMarker);
  if (desktop && marker != nullptr && std::atoi(marker) != 0) {
    Brz_WriteToLogFile("a remote call reached the desktop program: not answered");
    return false;
  }
  online_site site(this, module_, user, desktop);
  std::string answer;
  if (!answer_outside_request(&site, *fields, &answer)) return false;
  outside_answer_ = answer;
  // The desktop answers only portal pages, into the user's temporary folder.
  if (desktop) {
    portal_file_ = brz::fs::JoinPath(user->tmp_folder(), kPortalPageFile);
    portal_address_ = fields->Find("portalPg", "");
  }
  return true;
}

std::string brz9_2007::take_outside_answer() {
  std::string answer;
  answer.swap(outside_answer_);
  return answer;
}

bool brz9_2007::take_portal_page(std::string* file, std::string* address) {
  file->swap(portal_file_);
  address->swap(portal_address_);
  portal_file_.clear();
  portal_address_.clear();
  return !file->empty();
}

bool brz9_2007::online_start_url(std::string* out, const char* database_id, const char* product) {
  out->clear();
  brz9_2007_user* user = request_user();
  if (user == nullptr || module_ == nullptr) return true;
  online_user online(user, module_);
  return build_online_start_url(out, module_->setup_ini(), database_id, product, run_mode() == rtMode_HDD_RUN_ONLY,
                                &online);
}

bool brz9_2007::run_user_start_dialog(win_service_abs* service, brz9_2007_user* user, bool* online) {
  *online = false;
  if (service == nullptr) return false;
  if (user == nullptr) return service->run_start_dialog(18, online);
  start_user dialog_user(user, this);
  start_dialog_user_abs* before = set_current_start_dialog_user(&dialog_user);
  const bool shown = service->run_start_dialog(user->shell_language(), online);
  set_current_start_dialog_user(before);
  return shown;
}
