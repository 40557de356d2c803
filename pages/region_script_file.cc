// The region script files of region_script_file.h.
#include "pages/region_script_file.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/file_system.h"
#include "text/kept_file_name.h"

namespace {

namespace fs = brz::fs;

constexpr char kFirstLine[] = "brz region script\n";
constexpr size_t kFirstLineSize = sizeof kFirstLine - 1;
// The bytes of the first read: more than a script of a whole geography with its key.
constexpr size_t kFirstRead = 32 * 1024;
// Larger files are not kept scripts.
constexpr uint64_t kMaxFileSize = 16u << 20;

// The two lengths of the second line; false when the line is not two decimal numbers and a newline.
bool ParseLengths(const char* text, size_t size, uint64_t* key_size, uint64_t* script_size, size_t* used) {
  uint64_t values[2] = {};
  size_t at = 0;
  for (int i = 0; i < 2; ++i) {
    const size_t start = at;
    while (at < size && text[at] >= '0' && text[at] <= '9' && at - start < 9) {
      values[i] = values[i] * 10 + static_cast<uint64_t>(text[at] - '0');
      ++at;
    }
    if (at == start || at >= size || text[at] != (i == 0 ? ' ' : '\n')) return false;
    ++at;
  }
  *key_size = values[0];
  *script_size = values[1];
  *used = at;
  return true;
}

}  // namespace

std::string region_script_file_path(const std::string& folder, const std::string& key) {
  return fs::JoinPath(folder, KeptFileName("region_script", key));
}

bool read_region_script_file(const std::string& path, const std::string& key, std::string* script) {
  const int fd = fs::Calls().open(path.c_str(), fs::kOpenRead);
  if (fd < 0) return false;
  // The first read goes into room that is not cleared first: only the pages the file fills are
  // touched.
  const std::unique_ptr<char[]> room(new char[kFirstRead]);
  int64_t got = fs::ReadAt(fd, room.get(), kFirstRead, 0);
  bool ok = got > 0;
  std::string bytes(room.get(), ok ? static_cast<size_t>(got) : 0);
  uint64_t key_size = 0;
  uint64_t script_size = 0;
  size_t header = 0;
  if (ok) {
    ok = static_cast<size_t>(got) > kFirstLineSize && std::memcmp(bytes.data(), kFirstLine, kFirstLineSize) == 0 &&
         ParseLengths(bytes.data() + kFirstLineSize, static_cast<size_t>(got) - kFirstLineSize, &key_size,
                      &script_size, &header) &&
         key_size == key.size();
    header += kFirstLineSize;
  }
  const uint64_t total = header + key_size + script_size;
  if (ok && total > static_cast<uint64_t>(got)) {
    ok = total <= kMaxFileSize && static_cast<size_t>(got) == kFirstRead;
    if (ok) {
      // One byte more is asked for, to find a file longer than its lengths say.
      bytes.resize(total + 1);
      const int64_t rest = fs::ReadAt(fd, bytes.data() + got, total + 1 - static_cast<uint64_t>(got), got);
      ok = rest == static_cast<int64_t>(total) - got;
      got = static_cast<int64_t>(total);
    }
  }
  // A file longer than its lengths say is not one this program wrote.
  if (ok && static_cast<uint64_t>(got) != total) ok = false;
  fs::Calls().close(fd);
  if (!ok || bytes.compare(header, key.size(), key) != 0) return false;
  script->assign(bytes, header + key.size(), script_size);
  return true;
}

bool write_region_script_file(const std::string& path, const std::string& key, const std::string& script) {
  std::string bytes = kFirstLine;
  bytes += std::to_string(key.size()) + ' ' + std::to_string(script.size()) + '\n';
  bytes += key;
  bytes += script;
  return fs::ReplaceSessionFileContents(path.c_str(), bytes.data(), bytes.size());
}
