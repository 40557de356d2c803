// brz9_cgi: the CGI front of the engine, served at /Scripts/brz9.exe of the home address.
//
// The program lies in the program folder it serves (assembled as <program folder>/brz9_cgi). It
// reads the request once from the CGI environment (GET: QUERY_STRING; POST: CONTENT_LENGTH bytes
// of standard input, multipart bodies converted), and that one text is both the start login's
// request and the request the engine answers. Standard output carries exactly one answer: the
// module's start-up error page, the site's own answer to a request outside the page engine (a
// remote call or a portal page, with its own header), or "Content-type: text/html; charset=UTF-8",
// its Content-Length, a blank line and the page. A body over the limit is refused with a page of
// its own (the body is read and dropped, never kept). What the engine itself prints on standard
// output goes into the log.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/decod_input.h"
#include "engine/multipart.h"
#include "html/html_escape.h"
#include "html/template_set_keeper.h"
#include "html/written_page.h"
#include "platform/output_detour.h"
#include "platform/output_end.h"
#include "platform/program_path.h"
#include "site/engine_front.h"
#include "storage/mapping_rule.h"
#include "text/log_file.h"
#include "tools/stray_output.h"

namespace {

constexpr char kPageHeader[] = "Content-type: text/html; charset=UTF-8\r\n";

// The process's one answer. It is whole once written, and the server is told so at once: fcgiwrap
// ends an answer when both of the process's output pipes are closed, which the kernel does only
// after it has taken the process's memory down, and that costs more than a small page's whole road
// through the servers. Under the sanitizers the error stream stays for the reports they write on
// the way out.
void write_out(const std::string& bytes) {
  // A page larger than the server's pipe holds would make this process wait for the server's
  // reads before it can let the answer go.
  brz::LetOutputPipeHold(bytes.size());
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
#if defined(__SANITIZE_ADDRESS__)
  brz::LetOutputStreamsGo(true);
#else
  brz::LetOutputStreamsGo(false);
#endif
}

// The page of the file `path`: the one its page stream has just written, else read from the file.
std::string page_of(const std::string& path) {
  std::string page;
  if (TakeWrittenPage(path, &page)) return page;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return page;
  char buffer[65536];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) page.append(buffer, got);
  std::fclose(file);
  return page;
}

// The folder of this program.
std::string program_folder() {
  char path[4096];
  if (GetProgramPath(path, sizeof path) == 0) return std::string();
  std::string folder(path);
  const size_t cut = folder.rfind('/');
  return cut == std::string::npos || cut == 0 ? std::string() : folder.substr(0, cut);
}

// A page of the front itself (the engine gave none), with its status.
std::string front_page(const char* status, const std::string& title, const std::string& text) {
  return std::string("Content-type: text/html; charset=UTF-8\r\nStatus: ") + status + "\r\n\r\n" +
         "<html><head><meta charset=\"UTF-8\"><title>" + html_escape(HtmlEscape::kHtmlText, title.c_str()) +
         "</title></head><body><h2>" + html_escape(HtmlEscape::kHtmlText, title.c_str()) + "</h2><p>" +
         html_escape(HtmlEscape::kHtmlText, text.c_str()) + "</p></body></html>\r\n";
}

// Reads and drops what the server still sends of a refused body (at most the declared length), so
// that the server sees the request read and passes the refusal on instead of failing it.
void drain_body() {
  const char* length = std::getenv("CONTENT_LENGTH");
  long long left = length != nullptr ? std::atoll(length) : 0;
  char buffer[65536];
  while (left > 0) {
    const size_t want = left < static_cast<long long>(sizeof buffer) ? static_cast<size_t>(left) : sizeof buffer;
    const size_t got = std::fread(buffer, 1, want, stdin);
    if (got == 0) break;
    left -= static_cast<long long>(got);
  }
}

// The module's start-up error page as the engine printed it (anything printed before its header
// goes into the log), with a header when it has none.
std::string startup_error_answer(const std::string& printed, const std::string& reason) {
  const size_t header = printed.find("Content-type:");
  if (header != std::string::npos) {
    LogStrayOutput(printed.substr(0, header));
    return printed.substr(header);
  }
  if (printed.empty()) {
    return front_page("500 Internal Server Error", "Problem in the startup process!",
                      reason.empty() ? "The engine cannot start." : reason);
  }
  return "Content-type: text/plain; charset=UTF-8\r\n\r\n" + printed;
}

}  // namespace

int main() {
  // One request a process: the log is written without a watch, which would cost more to end than
  // the look-ups of its name.
  Brz_SetLogWatch(0);
  // The page goes out as its stream wrote it: nothing else reads a page of this process, so none
  // goes into a file (nor the request's folder of page files).
  HoldPagesInMemory(true);
  // Its pages are those of one request: a template set opened for one of them serves the others
  // as it is, and nothing asks after the set's files for a later page.
  TrustKeptTemplateSets(true);
  SetReadsWithoutMapping(true);
  InstallMultipartUploads();
  engine_start_options options;
  std::string refusal;
  if (!engine_front::read_cgi_request(&options.start_request, &refusal, DecodInput::kDefaultBodyLimit)) {
    const bool too_large = refusal.find("over the limit") != std::string::npos;
    if (too_large) drain_body();
    write_out(front_page(too_large ? "413 Request Entity Too Large" : "400 Bad Request", "The request is refused",
                         refusal));
    return 0;
  }
  options.program_folder = program_folder();
  options.probe_drive = false;
  options.drive = brz::DriveKind::kFixed;
  options.server_road = true;
  // The request is answered at once: the start's own first page would only be thrown away.
  options.first_page = options.start_request.empty();

  brz::OutputDetour detour;
  const bool caught = detour.begin();
  engine_front engine;
  if (!engine.start(options)) {
    // Without the detour the engine has written its page itself.
    if (caught) write_out(startup_error_answer(detour.end(), engine.reason()));
    return 0;
  }
  const std::string path = options.start_request.empty() ? engine.first_page() : engine.answer(options.start_request);
  // A remote call or a portal page is answered by the site itself, with its own header.
  const std::string outside = engine.take_outside_answer();
  std::string page = path.empty() || !outside.empty() ? std::string() : page_of(path);
  if (caught) LogStrayOutput(detour.take());
  engine.stop();
  if (caught) LogStrayOutput(detour.end());
  if (!outside.empty()) {
    write_out(outside);
    return 0;
  }
  if (path.empty()) {
    write_out(front_page("500 Internal Server Error", "No answer", "The engine gave no page for this request."));
    return 0;
  }
  // The length tells the browser a page whole: one this process could not finish writing (killed
  // on its way) is never taken for the whole page.
  // The header goes in before the page in its own room: the page is not copied into another.
  const size_t length = page.size();
  page.insert(0, kPageHeader + std::string("Content-Length: ") + std::to_string(length) + "\r\n\r\n");
  write_out(page);
  return 0;
}
