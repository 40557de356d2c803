// The last page written, held for the one caller that sends it on.
#include "html/written_page.h"

#include <utility>

#include "platform/file_system.h"

namespace {

struct HeldPage {
  bool on = false;
  std::string name;
  std::string bytes;
  brz::fs::FileStat stat;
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
  std::string().swap(page.bytes);
}

void KeepWrittenPage(const std::string& name, std::string* bytes) {
  HeldPage& page = held();
  page.name.clear();
  std::string().swap(page.bytes);
  if (!page.on) return;
  brz::fs::FileStat stat;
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
  if (page.name.empty() || page.name != name) return false;
  brz::fs::FileStat now;
  const bool same = brz::fs::LinkStat(name.c_str(), &now) && same_file(now, page.stat);
  page.name.clear();
  if (same) {
    *bytes = std::move(page.bytes);
  }
  std::string().swap(page.bytes);
  return same;
}
