// The one start / answer / stop road of the engine, used by the headless driver, the CGI front and
// the desktop window alike.
#ifndef BRZ_SITE_ENGINE_FRONT_H_
#define BRZ_SITE_ENGINE_FRONT_H_

#include <cstdint>
#include <memory>
#include <string>

#include "platform/drive_kind.h"

class brz9_2007_main;
class brz9_win_shell_abs;
class win_service_abs;

using brz::DriveKind;

// How the engine is started.
struct engine_start_options {
  // The program folder (absolute): setup file, templates, talk/, db/.
  std::string program_folder;
  // The kind of drive the program folder counts as; probe_drive asks the platform, else drive holds.
  bool probe_drive = true;
  DriveKind drive = DriveKind::kFixed;
  // The start login's request text (URL-encoded fields); empty on the desktop and in the driver.
  std::string start_request;
  // The CGI front: run mode 1 (a session's stored mode may make it 2 or 3), numbered files in a
  // private folder, nothing shared cleared at stop.
  bool server_road = false;
  // Whether start writes the first page (HOME); the CGI front, which answers its one request at
  // once, starts without it (first_page() is then "").
  bool first_page = true;
  // The main window's bridge (not owned); null without a window. The window also installs its own
  // services object (set_current_win_service, engine/win_service.h) before start; without one the
  // engine uses a headless stand-in (no dialogs, the start dialog answers off-line).
  brz9_win_shell_abs* window = nullptr;
};

class engine_front {
 public:
  engine_front();
  ~engine_front();  // stops the engine when it still runs
  engine_front(const engine_front&) = delete;
  engine_front& operator=(const engine_front&) = delete;

  // Builds the engine and writes the first page (unless options.first_page is off). False, with reason(), when it cannot start.
  bool start(const engine_start_options& options);
  // The first page's file (after start).
  const std::string& first_page() const { return first_page_; }
  // Answers one request (URL-encoded fields); the path of the page or partial-answer file written,
  // or "" when the engine did not start.
  std::string answer(const std::string& request);
  // The answer the site wrote itself for the last request outside the page engine (a remote call
  // or a portal page, with its own Content-type header), given once; "" when a page was written.
  std::string take_outside_answer();
  // The two buttons that write a page directly.
  std::string write_home();
  std::string write_choose_db();
  // Ends the session, closes the database and removes what the run mode made.
  void stop();

  bool started() const { return main_ != nullptr; }
  const std::string& reason() const { return reason_; }
  // The application object, for the window (database list of the address box and the like).
  brz9_2007_main* application() { return main_.get(); }
  // Whether an address is the engine's own script address ("brz://" or "http://", the pseudo host,
  // "/Scripts"); false before start.
  bool is_own_url(const char* address);

  // The CGI road: reads the request of the CGI environment once (GET: QUERY_STRING; POST: the body
  // of CONTENT_LENGTH bytes, a multipart body converted) into one URL-encoded text, the start
  // login's request and the text of answer(). False, with the reason in *refusal, when the body is
  // over the cap (CONTENT_LENGTH above body_limit) or could not be read.
  static bool read_cgi_request(std::string* request, std::string* refusal,
                               int32_t body_limit = 16 * 1024 * 1024);

 private:
  std::unique_ptr<brz9_2007_main> main_;
  std::unique_ptr<win_service_abs> service_;  // the headless one, when no other was installed
  win_service_abs* service_before_ = nullptr;
  bool probe_replaced_ = false;
  std::string first_page_;
  std::string reason_;
};

#endif  // BRZ_SITE_ENGINE_FRONT_H_
