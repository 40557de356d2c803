// The folder chooser's rules.
#include "shell/chng_dir_rules.h"

namespace {

// Splits a start path into parent and tail and joins the tail to another folder, adding "/" only
// where the folder lacks one at its end.
std::string JoinTail(const std::string& folder, const std::string& tail) {
  if (!folder.empty() && folder.back() == '/') return folder + tail;
  return folder + "/" + tail;
}

}  // namespace

chng_dir_start chng_dir_start_of(const std::string& start_path) {
  chng_dir_start start;
  const size_t slash = start_path.rfind('/');
  if (slash == std::string::npos) {
    start.tail = start_path;
    start.parent.assign(1, '/');
    return start;
  }
  start.tail = start_path.substr(slash + 1);
  start.parent = start_path.substr(0, slash);
  // "/data" leaves an empty parent, which becomes "/"; "/srv/data" keeps "/srv".
  if (start.parent.find('/') == std::string::npos) start.parent += "/";
  return start;
}

std::string chng_dir_changed(const std::string& folder, const std::string& tail) { return JoinTail(folder, tail); }

std::string chng_dir_closed(const std::string& edit_text, const std::string& tail) {
  // An empty tail is found in every text, so the text then stays unchanged.
  if (edit_text.find(tail) != std::string::npos) return edit_text;
  return JoinTail(edit_text, tail);
}
