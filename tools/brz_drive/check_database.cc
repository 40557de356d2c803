// brz_drive --check-database: the report of the full check of editions.
#include "tools/brz_drive/check_database.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "model/edition_check.h"
#include "model/zeq_database.h"
#include "platform/file_system.h"

namespace {

// Tells an edition folder by its header file, runs check_edition on each one found, prints the
// findings and folds the results into the exit status. The given folder is tried first; only when
// it is no edition itself are its direct sub-folders tried, so what lies below an edition is not
// searched. Links to folders are passed over.
bool holds_edition(const std::string& folder) {
  brz::fs::FileStat stat;
  return brz::fs::LinkStat(brz::fs::JoinPath(folder, kDatabaseHeaderFileName).c_str(), &stat);
}

bool check_one(const std::string& folder) {
  std::vector<edition_finding> findings;
  const bool whole = check_edition(folder.c_str(), &findings);
  size_t failed = 0;
  for (const edition_finding& finding : findings) {
    if (!finding.whole) ++failed;
    std::printf("%-8s%s: %s\n", finding.whole ? "ok" : "DAMAGED", finding.file.c_str(), finding.check.c_str());
  }
  if (whole) {
    std::printf("%s: whole\n", folder.c_str());
  } else {
    std::printf("%s: damaged, %zu of %zu checks failed\n", folder.c_str(), failed, findings.size());
  }
  return whole;
}

}  // namespace

int check_database_command(const char* folder) {
  const std::string root = folder != nullptr ? folder : "";
  std::vector<std::string> editions;
  if (holds_edition(root)) {
    editions.push_back(root);
  } else {
    std::vector<brz::fs::FolderEntry> entries;
    if (brz::fs::ListFolder(root.c_str(), &entries)) {
      for (const brz::fs::FolderEntry& entry : entries) {
        const std::string sub = brz::fs::JoinPath(root, entry.name);
        if (entry.is_folder && !entry.is_link && holds_edition(sub)) editions.push_back(sub);
      }
    }
    // Sorted so that the order of the report does not hang on the order in which the folder was
    // listed.
    std::sort(editions.begin(), editions.end());
  }
  if (editions.empty()) {
    std::printf("%s: no edition (no %s)\n", root.c_str(), kDatabaseHeaderFileName);
    return 1;
  }
  bool whole = true;
  // check_one stands before the && so that it still runs after a damaged edition: one bad edition
  // must not hide the state of the next.
  for (const std::string& edition : editions) whole = check_one(edition) && whole;
  std::fflush(stdout);
  return whole ? 0 : 1;
}
