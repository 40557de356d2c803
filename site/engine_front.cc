// The start / answer / stop road over the application object, and the one reading of a CGI request.
#include "site/engine_front.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/decod_input.h"
#include "engine/url_coding.h"
#include "engine/win_service.h"
#include "engine/xmodule_abs.h"
#include "online/brz_mail.h"
#include "site/brz9_2007.h"
#include "site/brz9_2007_main.h"
#include "site/headless_services.h"

namespace {

// The drive kind the driver asks for, answered in place of the platform's probe.
DriveKind g_fixed_kind = DriveKind::kFixed;
// The probe is a plain function without an object, so its answer has to come from the file-level
// variable, which start() sets before installing it.
DriveKind FixedProbe(const char* /*folder*/) { return g_fixed_kind; }

// A URL-encoded copy of a decoded text.
std::string Encoded(const char* text) {
  // One byte can grow to three ("%26" for "&"), and one more holds the terminating zero: a text of
  // 10 bytes gets 31.
  const size_t size = std::strlen(text) * 3 + 1;
  std::vector<char> out(size);
  UrlEncode(out.data(), static_cast<int32_t>(size), text);
  return out.data();
}

}  // namespace

engine_front::engine_front() = default;

engine_front::~engine_front() { stop(); }

bool engine_front::start(const engine_start_options& options) {
  reason_.clear();
  first_page_.clear();
  // A running engine is left as it is; it has to be stopped before another start.
  if (main_ != nullptr) {
    reason_ = "the engine runs already";
    return false;
  }
  // Fatal reports go out by mail through the module's mail host (the headless driver, the CGI
  // front and the window alike).
  SetFatalMailSender(fatal_mail_sender);
  // Trailing slashes go, so "/opt/site//" becomes "/opt/site" and the program path
  // "/opt/site/brz9". The loop stops at one character, which keeps a bare "/" from becoming empty.
  std::string folder = options.program_folder;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (folder.empty() || folder[0] != '/') {
    reason_ = "the program folder must be an absolute path: " + options.program_folder;
    return false;
  }
  // The replacement holds for the whole process, so the flag is kept for stop(), which resets the
  // probe only if this object replaced it.
  if (!options.probe_drive) {
    g_fixed_kind = options.drive;
    brz::SetDriveKindProbe(&FixedProbe);
    probe_replaced_ = true;
  }
  const std::string program = folder + "/brz9";
  // A services object installed earlier, such as the window's, is kept. Only the headless one made
  // here is owned, and a set service_ later tells stop() that it has something to put back.
  if (current_win_service() == nullptr) {
    service_ = std::make_unique<headless_win_service>(program);
    service_before_ = set_current_win_service(service_.get());
  }
  // All settings are handed over before main_->start(), which already works with them and may
  // write the first page.
  main_ = std::make_unique<brz9_2007_main>(0);
  main_->set_program_path(program.c_str());
  main_->set_start_request(options.start_request.c_str());
  main_->set_server_road(options.server_road);
  main_->set_window(options.window);
  main_->set_first_page(options.first_page);
  const char* page = main_->start();
  if (page == nullptr) {
    // The reason is copied before stop(), which destroys the object that holds it. stop() also
    // puts the service and the probe back, so a new start can be tried.
    reason_ = main_->start_error().empty() ? "the engine could not start in " + folder
                                           : main_->start_error();
    stop();
    return false;
  }
  if (options.first_page) first_page_ = page;
  return true;
}

std::string engine_front::answer(const std::string& request) {
  if (main_ == nullptr) return std::string();
  const char* path = main_->process_request(request.c_str());
  return path != nullptr ? path : std::string();
}

std::string engine_front::take_outside_answer() {
  brz9_2007* site = main_ != nullptr ? main_->site_object() : nullptr;
  return site != nullptr ? site->take_outside_answer() : std::string();
}

std::string engine_front::write_home() {
  if (main_ == nullptr) return std::string();
  const char* path = main_->write_home_page();
  return path != nullptr ? path : std::string();
}

std::string engine_front::write_choose_db() {
  if (main_ == nullptr) return std::string();
  const char* path = main_->write_choose_db_page();
  return path != nullptr ? path : std::string();
}

bool engine_front::is_own_url(const char* address) { return main_ != nullptr && main_->is_own_url(address); }

// Can be called at any time and more than once, since each step tests what is there. The
// application goes first, while its services are still installed. The earlier service is put back
// before the headless one is destroyed, so the global pointer does not point to a dead object.
void engine_front::stop() {
  if (main_ != nullptr) {
    main_->stop();
    main_.reset();
  }
  if (service_ != nullptr) {
    set_current_win_service(service_before_);
    service_.reset();
    service_before_ = nullptr;
  }
  if (probe_replaced_) {
    brz::SetDriveKindProbe(nullptr);
    probe_replaced_ = false;
  }
}

bool engine_front::read_cgi_request(std::string* request, std::string* refusal, int32_t body_limit) {
  request->clear();
  refusal->clear();
  const char* method = std::getenv("REQUEST_METHOD");
  if (method != nullptr && std::strcmp(method, "POST") == 0) {
    const char* length = std::getenv("CONTENT_LENGTH");
    const long long bytes = length != nullptr ? std::atoll(length) : 0;
    // The announced length is checked before anything is read. A missing CONTENT_LENGTH counts as
    // 0, and a negative one is refused with the same text.
    if (bytes < 0 || bytes > body_limit) {
      *refusal = "the request body of " + std::to_string(bytes) + " bytes is over the limit of " +
                 std::to_string(body_limit) + " bytes";
      return false;
    }
  }
  DecodInput input;
  // The reader gets the same limit as the check above.
  input.SetBodyLimit(body_limit);
  input.ReadEnviroment(0, nullptr, nullptr);
  if (input.upload_error != 0) {
    *refusal = "the uploaded request could not be read";
    return false;
  }
  // last_index is the index of the last field, not a count, so the loop includes it.
  for (int32_t i = 0; input.fields != nullptr && i <= input.last_index; ++i) {
    // Names and values are encoded one by one and joined afterwards, so a "&" or "=" inside a
    // value cannot split the field: the name "q" with the value "a&b" gives "q=a%26b".
    if (!request->empty()) *request += '&';
    *request += Encoded(input.fields[i].name) + "=" + Encoded(input.fields[i].value);
  }
  return true;
}
