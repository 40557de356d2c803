// The program copy and the whole-file copy.
#include "online/copy_program.h"

#include <cstring>

#include "lexicon/folder_utils.h"
#include "online/files_tree_scan.h"
#include "online/folder_tree.h"
#include "platform/file_system.h"
#include "platform/same_file.h"
#include "text/log_file.h"

namespace fs = brz::fs;

namespace {

// Copies a program folder into a target by scanning the source tree into a list and walking that
// list once. program_copy_takes filters the entries by case-sensitive substring tests. A folder or
// file that fails inside the walk is logged and the walk goes on, while a missing block set, a
// target that cannot be made or a failed scan ends the call with 0.
bool HasAny(const char* path, std::initializer_list<const char*> parts) {
  for (const char* part : parts) {
    if (std::strstr(path, part) != nullptr) return true;
  }
  return false;
}

}  // namespace

bool copy_whole_file(const char* target, const char* source) { return Brz_CopyFile(target, source) != 0; }

bool program_copy_takes(const char* path, bool is_folder) {
  if (is_folder) return HasAny(path, {"talk", "patrns", "lib", "pic", "TALK", "PATRNS", "LIB", "PIC", "users", "USERS"});
  // This test must come before the next one. Its leading slash matters: "users/patrns/a" is
  // refused here, while "patrns/a" gets through and is taken below.
  if (HasAny(path, {"/PATRNS/", "/patrns/", "Autorun.inf", "disk_info.dat"})) return false;
  // A path without a slash lies directly in the program folder and is taken; "docs/a.txt" matches
  // no listed folder and is not.
  return std::strchr(path, '/') == nullptr ||
         HasAny(path, {"talk/", "patrns/", "lib/", "pic/", "users/", "TALK/", "PATRNS/", "LIB/", "PIC/", "USERS/"});
}

int copy_program(ExDBSet* blocks, const char* target, const char* source, copy_form_abs* form,
                 std::string* source_out, std::string* failure) {
  failure->clear();
  if (blocks == nullptr) {
    *failure = "No block set for the scan.";
    return 0;
  }
  const std::string to = fs::NormalizePath(target), from = fs::NormalizePath(source);
  if (!make_folders(to)) {
    *failure = "The folder cannot be made: " + to;
    return 0;
  }
  if (form != nullptr) form->show();
  // For the same folder the walk is skipped, but the call still gives 1 and the source folder.
  if (!fs::SameFileOrFolder(to.c_str(), from.c_str())) {
    files_tree_scan scan(blocks, 0);
    if (!scan.fts_scan(from.c_str())) {
      *failure = scan.error();
      if (form != nullptr) form->close();
      return 0;
    }
    if (form != nullptr) form->set_range(scan.last_index(), 1);
    // last_index is itself a valid entry, hence the <=.
    for (int32_t i = 0; i <= scan.last_index(); ++i) {
      char path[files_tree_scan::kPathSize];
      bool is_folder = false;
      scan.get_entry(i, path, &is_folder, nullptr);
      if (!program_copy_takes(path, is_folder)) continue;
      const std::string copy = fs::JoinPath(to, path);
      if (is_folder) {
        if (!make_folders(copy)) Brz_WriteToLogFile(("copy_program: cannot make " + copy).c_str());
      } else {
        if (form != nullptr) form->set_paths(path, path);
        const bool users_form = HasAny(path, {"USERS/", "users/"}) && HasAny(path, {"._FM", "._fm"});
        // The existence test comes first, so a form that is kept is neither overwritten nor logged
        // as a failure.
        if (!(users_form && fs::ExistsExact(copy.c_str())) &&
            !copy_whole_file(copy.c_str(), fs::JoinPath(from, path).c_str())) {
          Brz_WriteToLogFile(("copy_program: not copied " + copy).c_str());
        }
      }
      if (form != nullptr) form->step_by(1);
    }
  }
  if (form != nullptr) form->close();
  *source_out = from;
  return 1;
}
