// Temporary file names and their deletion.
#include "text/temp_files.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/clock.h"
#include "platform/file_system.h"
#include "text/log_file.h"

namespace {

// Characters that a name adds to the folder: "/", eight digits, ".$$$".
constexpr size_t kNameTail = 1 + 8 + 4;

std::mutex g_mutex;
bool g_any_given = false;
uint32_t g_last_given = 0;  // the last number handed out

}  // namespace

char* Brz_GetTmpFileName(char* out, const char* folder) {
  if (folder == nullptr) folder = "";
  out[0] = '\0';
  if (strlen(folder) + kNameTail > static_cast<size_t>(kTmpNameSize - 1)) {
    Brz_WriteToLogFile("Brz_GetTmpFileName: folder name too long");
    return out;
  }
  std::lock_guard<std::mutex> lock(g_mutex);
  uint32_t number = GetTickCount();
  // Within one tick (or a clock that stands still) the numbers step on past the last one given.
  if (g_any_given && static_cast<int32_t>(number - g_last_given) <= 0) number = g_last_given + 1;
  for (;;) {
    snprintf(out, kTmpNameSize, "%s/%.8X.$$$", folder, static_cast<unsigned>(number));
    if (!brz::fs::ExistsExact(out)) break;
    ++number;
  }
  g_any_given = true;
  g_last_given = number;
  return out;
}

void Brz_DeleteAllTmpFiles(const char* folder) {
  if (folder == nullptr) return;
  std::vector<brz::fs::FolderEntry> entries;
  if (!brz::fs::ListFolder(folder, &entries)) return;
  for (const brz::fs::FolderEntry& entry : entries) {
    if (entry.is_folder || !brz::fs::WildcardMatch("*.$$$", entry.name.c_str())) continue;
    brz::fs::Delete(brz::fs::JoinPath(folder, entry.name).c_str());
  }
}
