// The portal cache and the answer of a portal page.
#include "online/portal_cache.h"

#include <cstdio>
#include <cstring>

#include "html/page_services.h"
#include "lexicon/folder_utils.h"
#include "online/file_download.h"
#include "online/folder_tree.h"
#include "online/http_client.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "text/log_file.h"
#include "text/temp_files.h"

namespace fs = brz::fs;

namespace {

// Collects a small answer.
class TextSink : public HttpAnswerSink {
 public:
  explicit TextSink(std::string* text) : text_(text) {}
  bool on_head(const HttpResponseHead& head) override { return head.status == 200; }
  bool on_body(const char* data, size_t size) override {
    // Tested before appending, so the text never exceeds kStampMax: with 8000 bytes held, a piece
    // of 192 still fits and one of 193 is refused whole.
    if (text_->size() + size > zeq_portals_cache::kStampMax) return false;
    text_->append(data, size);
    return true;
  }

 private:
  // Not owned; ReloadFile clears it before the exchange.
  std::string* text_;
};

// Reads on until a read gives 0 bytes, since one read may return less than was asked for. Text
// beyond the limit is cut off and still counts as success; only a failed read answers false.
bool ReadWhole(int fd, std::string* text, size_t limit) {
  text->clear();
  char piece[16384];
  for (;;) {
    const int64_t n = fs::Read(fd, piece, sizeof piece);
    if (n < 0) return false;
    if (n == 0) return true;
    text->append(piece, static_cast<size_t>(n));
    if (text->size() > limit) {
      text->resize(limit);
      return true;
    }
  }
}

std::string HostFolderName(const std::string& host) {
  std::string name = host;
  for (char& c : name) {
    if (c == '.') c = '_';
  }
  return name;
}

}  // namespace

zeq_portals_cache::zeq_portals_cache(page_module_abs* module, portal_user_abs* user, const char* root,
                                     const portal_access& access)
    : module_(module), user_(user), root_(fs::NormalizePath(root == nullptr ? "" : root)), access_(access) {}

// Builds the path component by component; an empty path stands for "index.htm". One refused
// component voids the whole path, so callers must test for "".
std::string zeq_portals_cache::page_file(const std::string& folder, const std::string& path) {
  std::string file = folder;
  const std::string relative = path.empty() ? "index.htm" : path;
  size_t start = 0;
  // The <= also passes on the empty part after a trailing slash: for "a/" start reaches 2, the
  // size, and IsPlainName gets "".
  while (start <= relative.size()) {
    size_t end = relative.find('/', start);
    if (end == std::string::npos) end = relative.size();
    const std::string part = relative.substr(start, end - start);
    if (!fs::IsPlainName(part.c_str())) return "";
    file = fs::JoinPath(file, part);
    start = end + 1;
  }
  return file;
}

bool zeq_portals_cache::host_allowed(const std::string& host) const {
  size_t start = 0;
  const std::string& list = access_.allowed_hosts;
  while (start < list.size()) {
    size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    std::string entry = list.substr(start, end - start);
    while (!entry.empty() && entry.front() == ' ') entry.erase(0, 1);
    while (!entry.empty() && entry.back() == ' ') entry.pop_back();
    for (char& c : entry) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (!entry.empty() && entry == host) return true;
    start = end + 1;
  }
  return false;
}

// Logs every failure but passes on to fatal_error only the first of an hour for the host. The hour
// last reported is kept in a ".fatal" file beside the host's folder, where emptying that folder
// does not remove it.
void zeq_portals_cache::network_failure(const std::string& host, const std::string& text) {
  Brz_WriteToLogFile(text.c_str());
  SystemTime now;
  GetSystemTime(&now);
  char hour[32];
  std::snprintf(hour, sizeof hour, "%.4u%.2u%.2u%.2u", now.year, now.month, now.day, now.hour);
  const std::string mark = fs::JoinPath(root_, HostFolderName(host) + ".fatal");
  const int fd = fs::OpenExisting(mark.c_str(), true, true);
  // Stays empty when there is no mark yet, so the first failure is reported.
  std::string last;
  if (fd >= 0) {
    ReadWhole(fd, &last, 31);
    fs::Close(fd);
  }
  if (last == hour) return;
  // Written before the report, so the mark is set whatever fatal_error does.
  fs::ReplaceFileContents(mark.c_str(), hour, std::strlen(hour));
  module_->fatal_error(text.c_str());
}

bool zeq_portals_cache::ReloadFile(const std::string& host, const std::string& address, std::string* text,
                                   const std::string& target) {
  Brz_WriteToLogFile(">>> zeq_portals_cache::ReloadFile");
  const size_t scheme = address.find("://");
  const size_t slash = scheme == std::string::npos ? scheme : address.find('/', scheme + 3);
  if (slash == std::string::npos) return false;
  HttpRequest request;
  request.version = "HTTP/1.0";
  request.target = address.substr(slash);
  if (request.target == "/") request.target = "/index.htm";
  // The port is named only when it is not 80, as in "a.org:8080".
  request.host = access_.port == 80 ? host : host + ":" + std::to_string(access_.port);
  request.fields.push_back("User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)");
  const HttpEndpoint to{host, access_.port};
  bool ok, sent;
  std::string message;
  if (text != nullptr) {
    text->clear();
    TextSink sink(text);
    HttpOutcome outcome;
    ok = HttpExchange(to, request, access_.timeout_seconds, &sink, &outcome) && outcome.head.status == 200;
    sent = outcome.sent;
    // An answer with another status is described by its own status text, a failed exchange by the
    // client's error.
    message = outcome.head_read && outcome.head.status != 200 ? "Error!!! File not found! " + outcome.head.text
                                                               : outcome.error;
  } else {
    ok = fetch_into_file(to, request, access_.timeout_seconds, target, nullptr, &message, false, &sent);
  }
  // Only a request that could not be sent counts as a network failure; one answered with, say, 404
  // is just logged.
  if (!sent) network_failure(host, host + " - url NOT found! " + message);
  if (!ok) Brz_WriteToLogFile(("<<< zeq_portals_cache::GetFile error exit 1 " + address + " " + message).c_str());
  else Brz_WriteToLogFile("<<< zeq_portals_cache::ReloadFile");
  return ok;
}

// Returns no result: get_prototype learns the outcome by opening the page file afterwards.
void zeq_portals_cache::try_to_reload(const std::string& host_folder, const location_info& location) {
  Brz_WriteToLogFile(">>> zeq_portals_cache::try_to_reload");
  location_info copy = location;
  std::string address;
  copy.build(&address, nullptr);
  const std::string file = page_file(host_folder, location.path());
  // The order matters: folders are made only for a usable path and an address of at most 511
  // bytes, and the fetch needs the folder to exist.
  if (address.size() > 511 || file.empty() || !make_folders(fs::FolderOf(file)) ||
      !ReloadFile(location.host(), address, nullptr, file)) {
    Brz_WriteToLogFile("ERROR! Not conected!");
  }
  Brz_WriteToLogFile("<<< zeq_portals_cache::try_to_reload");
}

// Pages of the home host are opened directly; for a portal the stamp is compared first, then a
// missing page is fetched. The caller closes the handle.
int zeq_portals_cache::get_prototype(const location_info& location) {
  Brz_WriteToLogFile(">>> zeq_portals_cache::get_prototype");
  if (!location.has_host() || location.scheme() != "http:") return -1;
  const std::string& host = location.host();
  // Stands before the host list, so the home host needs no entry there.
  if (host == module_->home_url(false)) {
    const std::string file = page_file(fs::NormalizePath(module_->home_folder()), location.path());
    if (file.empty()) return -1;
    Brz_WriteToLogFile("<<< zeq_portals_cache::get_prototype - local file");
    return fs::OpenExisting(file.c_str(), true, true);
  }
  const std::string folder_name = HostFolderName(host);
  if (!host_allowed(host) || !fs::IsPlainName(folder_name.c_str()) || root_.empty()) {
    Brz_WriteToLogFile(("zeq_portals_cache: not a portal host: " + host).c_str());
    return -1;
  }
  // Checked before the stamp is fetched, so an unusable path causes no network traffic.
  const std::string page = page_file(fs::JoinPath(root_, folder_name), location.path());
  if (page.empty()) {
    Brz_WriteToLogFile(("zeq_portals_cache: not a plain path: " + location.path()).c_str());
    return -1;
  }
  const std::string folder = fs::JoinPath(root_, folder_name);
  const std::string stamp_file = fs::JoinPath(folder, "zeq_info.dat");
  // An empty stamp is put down for a new host so that the open below succeeds; any fetched stamp
  // that is not empty then differs from it.
  if (!fs::ExistsExact(stamp_file.c_str())) {
    make_folders(folder);
    fs::ReplaceFileContents(stamp_file.c_str(), "", 0);
  }
  const int stamp_fd = fs::OpenExisting(stamp_file.c_str(), true, true);
  if (stamp_fd < 0) {
    Brz_WriteToLogFile("UBNORMAL EXIT hCur_Wa2info == ERRFILE!");
    return -1;
  }
  std::string stored, fetched;
  ReadWhole(stamp_fd, &stored, kStampMax);
  fs::Close(stamp_fd);
  // When the stamp cannot be fetched the folder is left alone, so pages already cached are still
  // served while the portal is out of reach.
  if (ReloadFile(host, location.scheme() + "//" + host + "/zeq_info.dat", &fetched) && fetched != stored) {
    // Emptying comes first because the stamp file lies in the same folder; the other way round the
    // new stamp would be lost and the next request would empty the folder again.
    Brz_ClearDirectory(folder.c_str());
    fs::ReplaceFileContents(stamp_file.c_str(), fetched.data(), fetched.size());
  }
  // A cached page is not fetched again until a changed stamp has emptied the folder.
  if (!fs::ExistsExact(page.c_str())) try_to_reload(folder, location);
  Brz_WriteToLogFile("<<< zeq_portals_cache::get_prototype");
  return fs::OpenExisting(page.c_str(), true, true);
}

// Runs two readers over the same bytes: the first settles the base address, the second rewrites
// the links with it. Thus a base tag also governs links that stand before it.
bool answer_portal_page(zeq_portals_cache* cache, const char* address, const char* output_file,
                        std::string* printed) {
  location_info location;
  if (!location.parse(address, nullptr, "http:")) return false;
  const int fd = cache->get_prototype(location);
  if (fd < 0) return false;
  std::string page;
  const bool read = ReadWhole(fd, &page, static_cast<size_t>(fs::kMaxFileSize));
  fs::Close(fd);
  if (!read) return false;
  location_info base;
  // The page's own address is the base unless a base tag replaces it.
  base.parse(address, nullptr, "http:");
  proc_base_htm base_reader(&base);
  run_portal_reader(&base_reader, page);
  std::string out;
  proc_portal_htm writer(cache->module(), cache->user(), base, &out);
  run_portal_reader(&writer, page);
  // Without this the text after the last tag would be missing from the page.
  writer.flush();
  std::string target = output_file == nullptr ? "" : output_file;
  if (target.empty()) {
    char name[kTmpNameSize];
    Brz_GetTmpFileName(name, cache->user()->tmp_folder());
    target = name;
  }
  // The file is written before anything is printed, so a failed write answers false with no
  // output.
  if (target.empty() || !fs::ReplaceFileContents(target.c_str(), out.data(), out.size())) return false;
  if (output_file == nullptr) {
    const std::string text = "Content-type: text/html\n\n" + out;
    if (printed != nullptr) {
      *printed = text;
    } else {
      std::fwrite(text.data(), 1, text.size(), stdout);
      std::fflush(stdout);
    }
  }
  return true;
}
