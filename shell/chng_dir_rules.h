// The rules of the folder chooser (TChngDirFrm), apart from its window: the tail and the parent
// folder of the start path, the result when a folder is chosen in the list, and the result when
// the form closes with the text of its edit field. Paths use "/"; the root "/" stands for a
// drive's root.
#ifndef BRZ_SHELL_CHNG_DIR_RULES_H_
#define BRZ_SHELL_CHNG_DIR_RULES_H_

#include <string>

struct chng_dir_start {
  std::string tail;    // the text after the start path's last "/" (the whole path without one)
  std::string parent;  // the text before it, "/" when that holds no "/" (the root)
};

chng_dir_start chng_dir_start_of(const std::string& start_path);

// The chosen folder, a "/" unless the folder already ends with one (the root), and the tail.
std::string chng_dir_changed(const std::string& folder, const std::string& tail);

// The edit text when it contains the tail, otherwise the edit text, "/" (unless it ends with one)
// and the tail.
std::string chng_dir_closed(const std::string& edit_text, const std::string& tail);

#endif  // BRZ_SHELL_CHNG_DIR_RULES_H_
