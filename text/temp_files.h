// Names for temporary files ("<folder>/XXXXXXXX.$$$": eight upper-case hexadecimal digits of the
// millisecond tick count) and deleting them by their extension.
#ifndef BRZ_TEXT_TEMP_FILES_H_
#define BRZ_TEXT_TEMP_FILES_H_

// Size of a temporary name buffer: a path of at most 260 characters and its NUL.
inline constexpr int kTmpNameSize = 261;

// Puts into out a name in the folder that no existing file has and that this process has not
// given before; the file is not created (callers create it at once). Gives out; out is empty (and
// a log line written) when the folder name leaves no room for the name.
// REQUIRES: out holds kTmpNameSize bytes.
char* Brz_GetTmpFileName(char* out, const char* folder);

// Deletes every file of the folder whose name matches "*.$$$"; a file that cannot be deleted stays.
void Brz_DeleteAllTmpFiles(const char* folder);

#endif  // BRZ_TEXT_TEMP_FILES_H_
