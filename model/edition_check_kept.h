// Quick checks of an edition that passed, kept in a file between processes. A server process
// answers one page and ends, so every request would read the same samples of the same unchanged
// files again; a pass is kept with what each file the check looked at was then
// (edition_file_look), and a later process that finds every one of them still so takes the part
// as whole without reading it.
//
// Only a pass is kept, and only when every file it looked at has been left alone for a while
// (brz::fs::RecentlyChanged, of both times): a file changed after that moves its status change
// time, so that it is checked again. A file holds the first line "brz edition checks", a line
// with the lengths of the key and of the body and the body's FNV-1a hash (16 hexadecimal digits),
// then the key and the body: one line a file looked at, "<part> <name> -" for an absent one,
// else "<part> <name> <device> <inode> <size> <mtime ns> <ctime ns>". A file that is cut, does not
// hash to its line, or holds another key is not read; it is written under a temporary name and
// swapped into place, so that a reader sees an old file or a new one, never a part.
#ifndef BRZ_MODEL_EDITION_CHECK_KEPT_H_
#define BRZ_MODEL_EDITION_CHECK_KEPT_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "model/edition_check.h"

// The kept passes of one edition: for each part, the files its check looked at.
struct kept_edition_checks {
  std::map<int32_t, std::vector<edition_file_look>> parts;
};

// The file in the folder for an edition folder: one of a few names chosen by the edition folder's
// hash, so that the files of a folder stay few (an edition meeting another's name replaces its file).
std::string kept_checks_file_path(const std::string& folder, const std::string& edition_folder);

// The key of the passes of an edition folder checked by this program: the program's file identity
// and the edition folder; false when the program's file is not settled (then nothing is kept).
bool kept_checks_key(const std::string& edition_folder, std::string* key);

// The passes kept in the file under exactly that key (one open and one read); false, *checks
// empty, when there is no such file, it holds another key, or it is not whole.
bool read_kept_checks_file(const std::string& path, const std::string& key, kept_edition_checks* checks);

// Keeps the passes under the key in the file; false (the old file, or none, left) when it cannot,
// which is not noted as a refused write (platform/write_failures.h).
bool write_kept_checks_file(const std::string& path, const std::string& key, const kept_edition_checks& checks);

// True when every file looked at is as it was then (an absent one still absent).
bool edition_files_as_looked(const std::string& edition_folder, const std::vector<edition_file_look>& looks);

// True when no file looked at changed too recently for a later change to be told by its times.
bool edition_looks_settled(const std::vector<edition_file_look>& looks);

#endif  // BRZ_MODEL_EDITION_CHECK_KEPT_H_
