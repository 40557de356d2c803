// The fields of an account form or a user's request of any bytes (the first byte chooses the
// command: the user's own data, a new registration, or one of the requests mailed to a regional
// office), run for a user of the desktop module as the site's commands run them; the mails are
// kept, and none may carry CR or LF in its recipient or subject.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/brz9_2007_module.h"
#include "engine/decod_input.h"
#include "engine/localiser.h"
#include "fuzz/fuzz_module.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_users.h"
#include "platform/drive_kind.h"
#include "text/log_file.h"
#include "users/account_forms.h"
#include "users/brz9_2007_user.h"
#include "users/user_requests.h"

namespace {

class KeptMail : public user_mail_abs {
 public:
  bool send_mail(const char*, const char*, const char*, const char* recipient_address, const char*, const char*,
                 const char* subject, char*) override {
    for (const char* text : {recipient_address, subject}) {
      if (text != nullptr && std::strpbrk(text, "\r\n") != nullptr) std::abort();
    }
    return true;
  }
};

brz::DriveKind FixedDrive(const char*) { return brz::DriveKind::kFixed; }

constexpr const char* kKinds[] = {"pub_use", "props_conc", "props_consult", "props_subscr", "pub_ank", "other"};

struct Desktop {
  std::unique_ptr<brz_Localisator> localiser;
  std::unique_ptr<brz9_2007_module> module;
};

Desktop& desktop() {
  static Desktop* d = [] {
    const std::string& root = brz_fuzz::Folder("account_data");
    brz::SetDriveKindProbe(&FixedDrive);
    setenv("XDG_RUNTIME_DIR", (root + "/run").c_str(), 1);
    std::filesystem::create_directories(root + "/run");
    std::filesystem::permissions(root + "/run", std::filesystem::perms::owner_all);
    std::filesystem::create_directories(root + "/db");
    std::filesystem::create_directories(root + "/patrns");
    brz_fuzz::WriteModuleSetup(root);
    std::ofstream(root + "/" + brz_fuzz::kModuleSetupName, std::ios::binary | std::ios::app)
        << "instal_complete=1\r\n[DATABASE]\r\nfolder=" << root << "/db\r\n";
    std::ofstream(root + "/patrns/brz9_sys.ini", std::ios::binary)
        << "[language_localisations]\r\nru=brz9_ru.ini\r\n[REGIONS]\r\ndefault=Head office|head@example.org\r\n"
           "RU:77=Moscow office|moscow@example.org\r\n";
    auto* made = new Desktop;
    made->localiser = std::make_unique<brz_Localisator>((root + "/brz9").c_str(), kBrzSetupFileName, kBrzPseudoHost);
    made->module = std::make_unique<brz9_2007_module>(made->localiser.get());
    if (!made->module->is_ok()) std::abort();
    made->module->set_patterns_folder(root.c_str());
    Brz_SetLogFile((root + "/fuzz.log").c_str());
    return made;
  }();
  return *d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Desktop& d = desktop();
  static brz_fuzz::UsersModule* users = new brz_fuzz::UsersModule(brz_fuzz::Folder("account_data") + "/users");
  brz9_2007_user user(users);
  int32_t code = -1;
  if (!user.login_from_request("", 0, &code, false)) std::abort();
  user.request_fields()->ReadEnviroment(0, nullptr, brz_fuzz::Text(data + 1, size - 1).c_str());
  KeptMail mail;
  const user_command_context context{d.module.get(), &user, &mail};
  switch (data[0] % 8) {
    case 0:
      update_user_data(context);
      break;
    case 1:
      register_new_user(context);
      break;
    default: {
      bool error = false;
      user_RQST(context, kKinds[(data[0] % 8) - 2], &error);
    }
  }
  return 0;
}
