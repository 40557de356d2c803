// Region scripts of the search area kept in files between processes. A server process answers
// one page and ends, so the script it would build from the geography for every page is written
// once into a file beside the compiled templates and read from there by later processes.
// A file holds the first line "brz region script", a line with the lengths of the key and of the
// script in decimal, then the key and the script. A file is read with one read and used only
// when it holds the asked key whole; it is written under a temporary name and swapped into place,
// so that a reader sees an old file or a new one, never a part.
#ifndef BRZ_PAGES_REGION_SCRIPT_FILE_H_
#define BRZ_PAGES_REGION_SCRIPT_FILE_H_

#include <string>

// The file in the folder for the key: one of a few names chosen by the key's hash, so that the
// files of a folder stay few whatever keys come (a key meeting another's name replaces its file).
std::string region_script_file_path(const std::string& folder, const std::string& key);

// The script kept in the file under exactly that key; false when there is no such file, it holds
// another key, or it is not whole.
bool read_region_script_file(const std::string& path, const std::string& key, std::string* script);

// Keeps the script under the key in the file; false (the old file, or none, left) when it cannot.
bool write_region_script_file(const std::string& path, const std::string& key, const std::string& script);

#endif  // BRZ_PAGES_REGION_SCRIPT_FILE_H_
