// Whether a template folder or an optional page file is missing, remembered per path with the
// identity of the nearest folder of it that exists: pages open templates from a folder that often does
// not exist (an edition without its own templates) and look for optional files (an edition's own
// picture, settings or menu scheme), and finding that out anew walks and lists the path each
// time. The answer is asked again of the file system once that folder changes (an entry made,
// removed or renamed in it changes its modification time).
#ifndef BRZ_HTML_TEMPLATE_FOLDER_CACHE_H_
#define BRZ_HTML_TEMPLATE_FOLDER_CACHE_H_

#include <cstdint>
#include <string>

// True when no file or folder of that path exists (found as brz::fs::ResolveExisting finds names).
bool template_path_missing(const std::string& path);

// The identity of the file at that exact path (device, inode, size and modification time) as a
// text that differs whenever one of them does; false when there is no file there, or it changed
// too recently to be trusted (brz::fs::RecentlyChanged).
bool settled_file_identity(const std::string& path, std::string* identity);

#endif  // BRZ_HTML_TEMPLATE_FOLDER_CACHE_H_
