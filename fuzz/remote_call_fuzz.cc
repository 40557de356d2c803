// The remote calls of any bytes. Client side: the publisher's service answers every request with
// the input (cut into receives of the size the first byte gives) and the client runs one of its
// calls (the release with the download of the file it names, an export downloaded into a file,
// a mail); the answer's pairs are read as the callers read them. Server side: the input is the
// request of a remote call, answered through a site that keeps what it is asked.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/decod_input.h"
#include "fuzz/fuzz_net.h"
#include "fuzz/fuzz_support.h"
#include "online/remote_answer.h"
#include "online/remote_call.h"

namespace {

class KeepingSite : public remote_call_site_abs {
 public:
  explicit KeepingSite(std::string folder) : folder_(std::move(folder)) {}
  bool new_dialog_file(std::string* path, std::string* address) override {
    *path = folder_ + "/dialog.txt";
    *address = "/dialogs/dialog.txt";
    return true;
  }
  bool session_valid(const char* token) override { return std::string(token) == "tok"; }
  bool export_list(const remote_export_call& call, std::string* address) override {
    *address = "/dialogs/" + call.marked;
    return call.page >= 0;
  }
  std::string support_email() override { return "support@example.org"; }
  bool send_mail(const char*, const char*, const char*, const char*, const char*) override { return true; }
  std::string day_log_folder() override { return ""; }
  std::string remote_address() override { return "127.0.0.1"; }

 private:
  std::string folder_;
};

void Client(const std::string& folder, uint8_t choice) {
  std::string report;
  brz9_2007_online online(&report, nullptr);
  const std::string target = folder + "/export.txt";
  switch (choice % 4) {
    case 0: {
      int32_t release = 0;
      online.get_release(&release);
      break;
    }
    case 1:
      if (online.export_e2007(target.c_str(), "tok", "fz", "def", 1, "1,2", "tp(30)", "d(31)") &&
          !std::filesystem::exists(target)) {
        std::abort();
      }
      break;
    case 2:
      online.email_e2007("office@example.org", "ivan@example.org", 18, "Текст", 2, "Subject");
      break;
    default: {
      std::string answer;
      if (online.call_brz9(&answer, "tok", "usr_data=GET_RELEASE") && answer.size() > kCallAnswerMax) std::abort();
      for (const auto& [key, value] : answer_pairs(answer)) {
        if (key.find(';') != std::string::npos) std::abort();
      }
      answer_status_ok(answer);
      answer_value(answer, "file");
    }
  }
  std::error_code ignored;
  std::filesystem::remove(target, ignored);
}

void Server(const std::string& folder, const std::string& request_text) {
  KeepingSite site(folder);
  std::string report;
  brz9_2007_online2 online(&site, &report, nullptr);
  DecodInput request;
  request.ReadEnviroment(0, nullptr, request_text.c_str());
  std::string out;
  if (answer_remote_call(&online, request, &out) && out.find("<<< brz9") == std::string::npos) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string& folder = brz_fuzz::Folder("remote_call");
  if ((data[0] & 0x80) != 0) {
    Server(folder, brz_fuzz::Text(data + 1, size - 1));
    return 0;
  }
  brz_fuzz::FakePeer::start(data + 1, size - 1, data[0] >> 2);
  Client(folder, data[0]);
  return 0;
}
