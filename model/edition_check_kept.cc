// The kept quick checks of edition_check_kept.h.
#include "model/edition_check_kept.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#include "html/template_folder_cache.h"
#include "platform/file_system.h"
#include "platform/program_path.h"
#include "platform/write_failures.h"
#include "text/fnv1a_hash.h"
#include "text/kept_file_name.h"

namespace {

namespace fs = brz::fs;

constexpr char kFirstLine[] = "brz edition checks\n";
constexpr size_t kFirstLineSize = sizeof kFirstLine - 1;
// The one read: more than the passes of every part of an edition with its 32 containers (about
// 60 lines of some 70 bytes).
constexpr size_t kMostBytes = 16 * 1024;

// The text as a decimal number of at most 20 digits (a '-' first when negative is allowed).
bool DecimalOf(const std::string& text, bool negative_allowed, uint64_t* magnitude, bool* negative) {
  *negative = negative_allowed && !text.empty() && text[0] == '-';
  const size_t first = *negative ? 1 : 0;
  if (text.size() <= first || text.size() - first > 20) return false;
  uint64_t value = 0;
  for (size_t i = first; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return false;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    if (value > (UINT64_MAX - digit) / 10) return false;
    value = value * 10 + digit;
  }
  *magnitude = value;
  return true;
}

bool UnsignedOf(const std::string& text, uint64_t* out) {
  bool negative = false;
  return DecimalOf(text, false, out, &negative);
}

bool SignedOf(const std::string& text, int64_t* out) {
  uint64_t value = 0;
  bool negative = false;
  if (!DecimalOf(text, true, &value, &negative) || value > static_cast<uint64_t>(INT64_MAX)) return false;
  *out = negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
  return true;
}

// The fields of a line, split at single spaces; false when one is empty.
bool FieldsOf(const char* text, size_t size, std::vector<std::string>* fields) {
  fields->clear();
  size_t start = 0;
  for (size_t at = 0; at <= size; ++at) {
    if (at < size && text[at] != ' ') continue;
    if (at == start) return false;
    fields->emplace_back(text + start, at - start);
    start = at + 1;
  }
  return true;
}

// One line of the body into the passes; false when it is not one this program writes.
bool ParseLine(const char* text, size_t size, kept_edition_checks* checks) {
  std::vector<std::string> f;
  uint64_t part = 0;
  if (!FieldsOf(text, size, &f) || f.size() < 3 || !UnsignedOf(f[0], &part) ||
      part >= static_cast<uint64_t>(kEditionPartCount)) {
    return false;
  }
  edition_file_look look;
  look.name = f[1];
  if (f.size() == 3) {
    if (f[2] != "-") return false;
  } else if (f.size() != 7 || !UnsignedOf(f[2], &look.device) || !UnsignedOf(f[3], &look.inode) ||
             !SignedOf(f[4], &look.size) || !SignedOf(f[5], &look.mtime_ns) || !SignedOf(f[6], &look.ctime_ns)) {
    return false;
  } else {
    look.present = true;
  }
  checks->parts[static_cast<int32_t>(part)].push_back(look);
  return true;
}

// The first two lines: the lengths and the hash; false when they are not this program's.
bool ParseHeader(const char* text, size_t size, uint64_t* key_size, uint64_t* body_size, uint64_t* hash,
                 size_t* used) {
  if (size < kFirstLineSize || std::memcmp(text, kFirstLine, kFirstLineSize) != 0) return false;
  const char* line = text + kFirstLineSize;
  const char* end = static_cast<const char*>(std::memchr(line, '\n', size - kFirstLineSize));
  std::vector<std::string> f;
  if (end == nullptr || !FieldsOf(line, static_cast<size_t>(end - line), &f) || f.size() != 3 ||
      !UnsignedOf(f[0], key_size) || !UnsignedOf(f[1], body_size) || f[2].size() != 16) {
    return false;
  }
  uint64_t value = 0;
  for (char c : f[2]) {
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0) return false;
    value = value << 4 | static_cast<uint64_t>(digit);
  }
  *hash = value;
  *used = static_cast<size_t>(end - text) + 1;
  return true;
}

// A name the body can hold: no space, no line break, not empty.
bool PlainName(const std::string& name) {
  return !name.empty() && name.find_first_of(" \r\n") == std::string::npos;
}

}  // namespace

std::string kept_checks_file_path(const std::string& folder, const std::string& edition_folder) {
  return fs::JoinPath(folder, KeptFileName("edition_checks", edition_folder));
}

bool kept_checks_key(const std::string& edition_folder, std::string* key) {
  char program[4096] = {};
  std::string identity;
  if (GetProgramPath(program, sizeof program) == 0 || !settled_file_identity(program, &identity)) return false;
  *key = identity + '\n' + edition_folder;
  return true;
}

bool read_kept_checks_file(const std::string& path, const std::string& key, kept_edition_checks* checks) {
  checks->parts.clear();
  const int fd = fs::Calls().open(path.c_str(), fs::kOpenRead);
  if (fd < 0) return false;
  // The read goes into room that is not cleared first: only the pages the file fills are touched.
  const std::unique_ptr<char[]> room(new char[kMostBytes]);
  const int64_t got = fs::ReadAt(fd, room.get(), kMostBytes, 0);
  fs::Calls().close(fd);
  // A file that fills the read is longer than any this program writes.
  if (got <= 0 || static_cast<size_t>(got) >= kMostBytes) return false;
  const std::string bytes(room.get(), static_cast<size_t>(got));
  uint64_t key_size = 0;
  uint64_t body_size = 0;
  uint64_t hash = 0;
  size_t header = 0;
  if (!ParseHeader(bytes.data(), bytes.size(), &key_size, &body_size, &hash, &header) || key_size != key.size() ||
      body_size > bytes.size() || header + key_size + body_size != bytes.size() || bytes.compare(header, key.size(), key) != 0) {
    return false;
  }
  const char* body = bytes.data() + header + key_size;
  if (Fnv1aHash(std::string_view(body, body_size)) != hash) return false;
  kept_edition_checks read;
  for (size_t at = 0; at < body_size;) {
    const char* end = static_cast<const char*>(std::memchr(body + at, '\n', body_size - at));
    if (end == nullptr || !ParseLine(body + at, static_cast<size_t>(end - body) - at, &read)) return false;
    at = static_cast<size_t>(end - body) + 1;
  }
  *checks = std::move(read);
  return true;
}

bool write_kept_checks_file(const std::string& path, const std::string& key, const kept_edition_checks& checks) {
  std::string body;
  for (const auto& [part, looks] : checks.parts) {
    for (const edition_file_look& look : looks) {
      if (!PlainName(look.name)) return false;
      body += std::to_string(part) + ' ' + look.name;
      if (!look.present) {
        body += " -\n";
        continue;
      }
      char numbers[128];
      std::snprintf(numbers, sizeof numbers, " %" PRIu64 " %" PRIu64 " %" PRId64 " %" PRId64 " %" PRId64 "\n",
                    look.device, look.inode, look.size, look.mtime_ns, look.ctime_ns);
      body += numbers;
    }
  }
  char lengths[96];
  std::snprintf(lengths, sizeof lengths, "%zu %zu %016" PRIx64 "\n", key.size(), body.size(),
                Fnv1aHash(body));
  const std::string bytes = kFirstLine + std::string(lengths) + key + body;
  if (bytes.size() >= kMostBytes) return false;
  // A pass that is not kept is checked again by the next process: no work of the user's is lost,
  // and a full disc is told by the writes that hold some.
  fs::UnnotedWrites unnoted;
  return fs::ReplaceSessionFileContents(path.c_str(), bytes.data(), bytes.size());
}

bool edition_files_as_looked(const std::string& edition_folder, const std::vector<edition_file_look>& looks) {
  for (const edition_file_look& look : looks) {
    if (!(look_at_edition_file(edition_folder, look.name) == look)) return false;
  }
  return true;
}

bool edition_looks_settled(const std::vector<edition_file_look>& looks) {
  for (const edition_file_look& look : looks) {
    if (look.present && (fs::RecentlyChanged(look.mtime_ns) || fs::RecentlyChanged(look.ctime_ns))) return false;
  }
  return true;
}
