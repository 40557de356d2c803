// The program copy into an installation folder (the copy/download form's copy_program): the
// program's own files and its talk, patrns, lib, pic and users folders, forms that users filled in
// kept; and copy_whole_file.
#ifndef BRZ_ONLINE_COPY_PROGRAM_H_
#define BRZ_ONLINE_COPY_PROGRAM_H_

#include <cstddef>
#include <string>

#include "online/copy_form.h"

class ExDBSet;

// Copies the source to a new target whole; the target is written beside its name and renamed
// over it. False when either file cannot be opened or the copy cannot be written.
bool copy_whole_file(const char* target, const char* source);

// Whether the program copy takes a scanned entry: folders whose path holds "talk", "patrns",
// "lib", "pic" or "users" (lower or upper case); files below such a folder ("talk/", ...) or of the
// program folder itself, except below "/patrns/", "Autorun.inf" and "disk_info.dat".
bool program_copy_takes(const char* path, bool is_folder);

// Copies the program folder `source` into `target` (made with its parents), showing each file on
// the form (may be null). Nothing is copied when target and source are the same folder, however
// written. A file below "users/" whose name holds "._FM" (or "._fm") is copied only when the
// target lacks it. Gives 1 (with the source folder in *source_out), 0 without a block set, or
// when the scan or the target fails (*failure says why).
int copy_program(ExDBSet* blocks, const char* target, const char* source, copy_form_abs* form,
                 std::string* source_out, std::string* failure);

#endif  // BRZ_ONLINE_COPY_PROGRAM_H_
