// The last page written, held for the one caller that sends it on.
#include "html/written_page.h"

#include <utility>
#include <vector>

#include "platform/file_system.h"

namespace {

// Hands a finished page from its writer to its sender through one process-wide record, reached
// through held(). Both switches drop whatever was held before they set the mode. KeepWrittenPage
// then fills the single slot or, in memory-only mode, the list, and TakeWrittenPage moves the
// bytes out. The record has no lock, so callers on several threads must do their own ordering.
struct HeldPage {
  bool on = false;
  std::string name;
  std::string bytes;
  brz::fs::FileStat stat;
  // Pages without files, by name (a request writes a few: its page and its swap answers).
  bool memory_only = false;
  std::vector<std::pair<std::string, std::string>> pages;
};

HeldPage& held() {
  static HeldPage page;
  return page;
}

bool same_file(const brz::fs::FileStat& a, const brz::fs::FileStat& b) {
  return a.size == b.size && a.mtime_ns == b.mtime_ns && a.device == b.device && a.inode == b.inode;
}

}  // namespace

void HoldWrittenPages(bool on) {
  HeldPage& page = held();
  page.on = on;
  page.name.clear();
  // Swapping with an empty string gives the memory back, where clear() could keep the capacity.
  std::string().swap(page.bytes);
  page.memory_only = false;
  std::vector<std::pair<std::string, std::string>>().swap(page.pages);
}

void HoldPagesInMemory(bool on) {
  // Must run first, because it resets memory_only to false.
  HoldWrittenPages(on);
  held().memory_only = on;
}

bool PagesHeldInMemory() { return held().memory_only; }

void KeepWrittenPage(const std::string& name, std::string* bytes) {
  HeldPage& page = held();
  if (page.memory_only) {
    for (auto& [held_name, held_bytes] : page.pages) {
      if (held_name == name) {
        held_bytes = std::move(*bytes);
        return;
      }
    }
    page.pages.emplace_back(name, std::move(*bytes));
    return;
  }
  // The old page goes before any check, so an early return leaves nothing stale to take.
  page.name.clear();
  std::string().swap(page.bytes);
  if (!page.on) return;
  brz::fs::FileStat stat;
  // A file whose size differs from the bytes, say 480 against 500, is not held.
  if (!brz::fs::LinkStat(name.c_str(), &stat) || stat.is_folder || stat.is_link ||
      stat.size != static_cast<int64_t>(bytes->size())) {
    return;
  }
  page.name = name;
  page.bytes = std::move(*bytes);
  page.stat = stat;
}

bool TakeWrittenPage(const std::string& name, std::string* bytes) {
  HeldPage& page = held();
  if (page.memory_only) {
    for (auto at = page.pages.begin(); at != page.pages.end(); ++at) {
      if (at->first != name) continue;
      *bytes = std::move(at->second);
      page.pages.erase(at);
      return true;
    }
    return false;
  }
  if (page.name.empty() || page.name != name) return false;
  brz::fs::FileStat now;
  const bool same = brz::fs::LinkStat(name.c_str(), &now) && same_file(now, page.stat);
  // The slot is emptied on a mismatch too, so a second take of the name fails.
  page.name.clear();
  if (same) {
    *bytes = std::move(page.bytes);
  }
  std::string().swap(page.bytes);
  return same;
}
