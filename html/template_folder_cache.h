// Whether a folder of templates is missing, remembered per folder with the identity of the
// folder that would hold it: pages open templates from a folder that often does not exist (an
// edition without its own templates), and finding that out anew walks and lists the path each
// time. The answer is asked again of the file system once the holding folder changes (an entry
// made, removed or renamed in it changes its modification time).
#ifndef BRZ_HTML_TEMPLATE_FOLDER_CACHE_H_
#define BRZ_HTML_TEMPLATE_FOLDER_CACHE_H_

#include <string>

// True when no folder of that path exists (found as brz::fs::ResolveExisting finds names).
bool template_folder_missing(const std::string& folder);

#endif  // BRZ_HTML_TEMPLATE_FOLDER_CACHE_H_
