// The registry file: reading and writing its sections under a lock, and the members over them.
#include "shell/t_registry.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/file_system.h"
#include "platform/sys_message.h"
#include "platform/user_folders.h"

namespace {

namespace fs = brz::fs;

// Lower case here must match HexDigit, which refuses "A" to "F"; a change to one side alone would
// make written values unreadable as typed ones.
constexpr char kHex[] = "0123456789abcdef";

// The high half of a byte comes first, so 0x2F is written "2f".
std::string Hex(const std::vector<uint8_t>& bytes) {
  std::string out;
  for (const uint8_t b : bytes) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// "<type>:<hex>" into type and bytes; false when the text has another form.
bool ParseTyped(const std::string& text, uint32_t* type, std::vector<uint8_t>* bytes) {
  const size_t colon = text.find(':');
  // At most ten digits may stand before the colon, enough for 4294967295 and too few to overflow
  // the 64-bit sum.
  if (colon == 0 || colon == std::string::npos || colon > 10) return false;
  uint64_t number = 0;
  for (size_t i = 0; i < colon; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    number = number * 10 + static_cast<uint64_t>(text[i] - '0');
  }
  // An even count of hex digits also keeps text[i + 1] below within the text. Nothing after the
  // colon is valid and means a value of zero bytes. "4:01000000" gives type 4 and the bytes 1, 0,
  // 0, 0.
  if (number > 0xFFFFFFFFu || (text.size() - colon - 1) % 2 != 0) return false;
  bytes->clear();
  for (size_t i = colon + 1; i < text.size(); i += 2) {
    const int high = HexDigit(text[i]);
    const int low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes->push_back(static_cast<uint8_t>(high * 16 + low));
  }
  *type = static_cast<uint32_t>(number);
  return true;
}

// A string value that can stand as the line's text: one NUL at its end only, no CR or LF, and not
// of the typed form.
bool StandsAsText(uint32_t type, const std::vector<uint8_t>& bytes) {
  if (type != REG_SZ || bytes.empty() || bytes.back() != 0) return false;
  const std::string text(bytes.begin(), bytes.end() - 1);
  // The explicit length 3 puts the NUL into the searched set; a plain literal would end before it.
  if (text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) return false;
  uint32_t t;
  std::vector<uint8_t> b;
  // Text that looks typed would come back as another type. The string "3:ff" is therefore stored
  // as "1:333a666600", its own bytes with the ending NUL.
  return !ParseTyped(text, &t, &b);
}

bool ReadWhole(const std::string& path, std::string* text, int* error) {
  text->clear();
  const int fd = fs::Calls().open(path.c_str(), fs::kOpenRead);
  if (fd < 0) {
    // A file that does not exist yet reads as an empty registry, which lets the first NewKey
    // create it.
    if (errno == ENOENT) return true;
    *error = errno;
    return false;
  }
  char buffer[4096];
  for (;;) {
    const int64_t n = fs::Calls().read(fd, buffer, sizeof buffer);
    if (n < 0) {
      *error = errno;
      // The error number is taken before the close, which may change errno.
      fs::Calls().close(fd);
      return false;
    }
    if (n == 0) break;
    text->append(buffer, static_cast<size_t>(n));
  }
  fs::Calls().close(fd);
  return true;
}

// SysErrorMessage shows nothing for 0, so a failure without a number is shown as an I/O error.
void Show(const char* caption, int code) { SysErrorMessage(caption, code != 0 ? code : EIO); }

}  // namespace

// With a null root or a refused machine the object stays unconnected: root_ is empty, section_of
// then gives "", and the key and value members return false.
TRegistry::TRegistry(HKEY root, const char* machine) {
  if (root != nullptr) Connect(root, machine);
}

TRegistry::~TRegistry() { UnConnect(); }

std::string TRegistry::file_path() {
  const std::string folder = brz::ProgramConfigFolder();
  return folder.empty() ? std::string() : folder + "/registry.ini";
}

bool TRegistry::Connect(HKEY root, const char* machine) {
  if (machine != nullptr && machine[0] != '\0') {
    // A refused machine also drops an earlier connection, so later calls cannot go on using the
    // old root.
    root_.clear();
    Show("Registry constructor error!", EHOSTUNREACH);
    return false;
  }
  root_ = root != nullptr ? root : "";
  return !root_.empty();
}

void TRegistry::UnConnect() { root_.clear(); }

// Gives the one spelling under which a key is stored, so "\Software\\brz9\" and "/Software/brz9"
// name the same section. Root and sub-key are joined without an added separator, so the sub-key
// has to bring its leading one. Letter case is kept and counts.
std::string TRegistry::section_of(const char* sub_key) const {
  if (sub_key == nullptr || root_.empty()) return std::string();
  std::string path = root_;
  for (const char* c = sub_key; *c != '\0'; ++c) {
    const char ch = *c == '\\' ? '/' : *c;
    // These characters would break up or end the "[...]" line, so such a sub-key has no section at
    // all.
    if (ch == '\r' || ch == '\n' || ch == ']') return std::string();
    if (ch == '/' && path.back() == '/') continue;
    path += ch;
  }
  while (path.back() == '/') path.pop_back();
  return path;
}

// Everything the members do with the file passes through here, reads included. change() gets the
// parsed tree and sets its second argument when the file must be rewritten; if it returns false,
// nothing is written. It runs with the lock held, so calling another member from inside it would
// wait for a lock this call already holds.
template <typename Change>
bool TRegistry::update(Change change, int* error) {
  *error = 0;
  const std::string path = file_path();
  if (path.empty()) {
    *error = ENOENT;
    return false;
  }
  const std::string folder = fs::FolderOf(path);
  std::error_code made;
  std::filesystem::create_directories(folder, made);
  // Failures to make the folder or set its mode are passed over, because a folder that cannot be
  // used makes the open below fail with a proper error number.
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all, made);
  // The lock is held on a file of its own: the registry file is replaced by a rename, and a lock
  // on it would stay with the old file while others opened the new one.
  const std::string lock_path = path + ".lock";
  const int lock = fs::Calls().open(lock_path.c_str(), fs::kOpenCreateReadWrite);
  if (lock < 0 || fs::Calls().lock(lock, fs::kLockExclusiveWait) != 0) {
    *error = errno;
    if (lock >= 0) fs::Calls().close(lock);
    return false;
  }
  std::string text;
  bool ok = ReadWhole(path, &text, error);
  tree keys;
  std::string section;
  size_t start = 0;
  while (ok && start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    start = end + 1;
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      section = line.substr(1, line.size() - 2);
      // Naming the section creates it, so a key without values survives a rewrite.
      keys[section];
      continue;
    }
    const size_t equals = line.find('=');
    // Lines before the first section, without "=" or without a name are not taken into the tree,
    // so the next rewrite drops them.
    if (section.empty() || equals == std::string::npos || equals == 0) continue;
    const std::string name = line.substr(0, equals);
    // Only the first "=" divides the line, so a value may hold more of them: "A=b=c" is the name
    // "A" with the text "b=c".
    const std::string raw = line.substr(equals + 1);
    value v;
    if (!ParseTyped(raw, &v.type, &v.bytes)) {
      // Plain text becomes a string value again, with the ending NUL that StandsAsText required
      // and the writer left off.
      v.type = REG_SZ;
      v.bytes.assign(raw.begin(), raw.end());
      v.bytes.push_back(0);
    }
    key_values& values = keys[section];
    bool seen = false;
    for (const auto& entry : values) seen = seen || entry.first == name;
    if (!seen) values.emplace_back(name, v);  // a later duplicate never overrides
  }
  bool changed = false;
  if (ok) ok = change(&keys, &changed);
  // Members that only look leave changed false, so reading does not rewrite the file.
  if (ok && changed) {
    std::string out;
    // Sections come out sorted by name, while the values in each keep the order in which they were
    // added.
    for (const auto& [name, values] : keys) {
      out += "[" + name + "]\n";
      for (const auto& [value_name, v] : values) {
        out += value_name + "=";
        out += StandsAsText(v.type, v.bytes) ? std::string(v.bytes.begin(), v.bytes.end() - 1)
                                             : std::to_string(v.type) + ":" + Hex(v.bytes);
        out += "\n";
      }
    }
    ok = fs::ReplaceFileContents(path.c_str(), out.data(), out.size());
    if (!ok) *error = errno != 0 ? errno : EIO;
    std::error_code mode;
    if (ok) std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, mode);
  }
  // Closing gives up the lock, so it must come after the replacement; released earlier, another
  // program could read the old contents and write over this change.
  fs::Calls().close(lock);
  return ok;
}

// A file that cannot be read gives false without a message, the same answer as for a missing key.
bool TRegistry::KeyExist(const char* sub_key) {
  const std::string section = section_of(sub_key);
  if (section.empty()) return false;
  bool found = false;
  int error;
  update([&](tree* keys, bool*) { found = keys->count(section) != 0; return true; }, &error);
  return found;
}

// An existing key is a success and causes no write. Sections are flat: no parent keys are created
// along with this one.
bool TRegistry::NewKey(const char* sub_key) {
  const std::string section = section_of(sub_key);
  if (section.empty()) return false;
  int error;
  return update([&](tree* keys, bool* changed) {
    *changed = keys->count(section) == 0;
    (*keys)[section];
    return true;
  }, &error);
}

// Removes just the one section; keys whose path goes on below it, such as "Software/brz9/x" under
// "Software/brz9", stay. A missing key is reported in a message box.
bool TRegistry::DeleteKey(const char* sub_key) {
  const std::string section = section_of(sub_key);
  if (section.empty()) return false;
  int error = 0;
  bool found = false;
  const bool ok = update([&](tree* keys, bool* changed) {
    found = keys->erase(section) != 0;
    *changed = found;
    return true;
  }, &error);
  if (!ok || !found) Show("Registry delete key error!", ok ? ENOENT : error);
  return ok && found;
}

bool TRegistry::PutValue(const char* name, uint32_t type, const void* data, uint32_t size, const char* sub_key) {
  const std::string section = section_of(sub_key);
  if (section.empty() || name == nullptr || (data == nullptr && size > 0)) return false;
  const std::string value_name(name);
  // A "=" would move the split between name and value. A "[" could turn the line into a section:
  // the name "[a" with the text "b]" would be read back as "[a=b]".
  if (value_name.empty() || value_name.find_first_of("=\r\n[") != std::string::npos) return false;
  bool opened = false;
  int error = 0;
  const bool ok = update([&](tree* keys, bool* changed) {
    auto key = keys->find(section);
    // Returning true means the file was handled well; opened stays false and tells the code below
    // that the key is missing.
    if (key == keys->end()) return true;
    opened = true;
    value v;
    v.type = type;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    v.bytes.assign(bytes, bytes + size);
    for (auto& entry : key->second) {
      if (entry.first == value_name) {
        // Replacing the entry where it stands keeps the names in a key unique and their order
        // unchanged.
        entry.second = v;
        *changed = true;
        return true;
      }
    }
    key->second.emplace_back(value_name, v);
    *changed = true;
    return true;
  }, &error);
  // A missing key is a quiet false, while trouble with the file is shown to the user.
  if (ok && !opened) return false;
  if (!ok) Show("Registry OpenKey error!", error);
  return ok;
}

bool TRegistry::GetValue(const char* name, uint32_t* type, void* data, uint32_t* size, const char* sub_key) {
  if (name == nullptr || type == nullptr || data == nullptr || size == nullptr) return false;
  const std::string section = section_of(sub_key);
  if (section.empty()) return false;
  bool opened = false;
  bool found = false;
  int error = 0;
  value got;
  const bool ok = update([&](tree* keys, bool*) {
    auto key = keys->find(section);
    if (key == keys->end()) return true;
    opened = true;
    for (const auto& entry : key->second) {
      if (entry.first == name) {
        got = entry.second;
        found = true;
      }
    }
    return true;
  }, &error);
  if (!ok) Show("Registry OpenKey error!", error);
  // A missing key returns quietly, but a missing value in an existing key shows a box. A caller
  // unsure of the value can ask ClassExist first.
  if (!ok || !opened) return false;
  // Nothing is copied in part. When the room is too small, *size keeps the caller's number, so it
  // does not tell how much is needed. A string counts its ending NUL: "/home" needs 6 bytes.
  if (!found || got.bytes.size() > *size) {
    Show("Registry QueryValue error!", found ? ENOSPC : ENOENT);
    return false;
  }
  *type = got.type;
  // The data pointer of an empty vector may be null, which memcpy must not be given.
  if (!got.bytes.empty()) std::memcpy(data, got.bytes.data(), got.bytes.size());
  *size = static_cast<uint32_t>(got.bytes.size());
  return true;
}

// Looks for a value of this name in the key, not for a key. Unlike GetValue it shows no box when
// the name is absent, only when the file fails.
bool TRegistry::ClassExist(const char* name, const char* sub_key) {
  const std::string section = section_of(sub_key);
  if (section.empty() || name == nullptr) return false;
  bool found = false;
  int error = 0;
  const bool ok = update([&](tree* keys, bool*) {
    auto key = keys->find(section);
    if (key == keys->end()) return true;
    for (const auto& entry : key->second) found = found || entry.first == name;
    return true;
  }, &error);
  if (!ok) Show("Registry OpenKey error!", error);
  return ok && found;
}

bool TRegistry::DeleteValue(const char* name, const char* sub_key) {
  const std::string section = section_of(sub_key);
  if (section.empty() || name == nullptr) return false;
  bool found = false;
  int error = 0;
  const bool ok = update([&](tree* keys, bool* changed) {
    auto key = keys->find(section);
    if (key == keys->end()) return true;
    for (auto it = key->second.begin(); it != key->second.end(); ++it) {
      if (it->first == name) {
        key->second.erase(it);
        found = true;
        *changed = true;
        // The erase has made the iterator invalid, so the loop must end here; names are unique, so
        // nothing is missed. The section stays even when its last value is gone.
        break;
      }
    }
    return true;
  }, &error);
  if (!ok) Show("Registry OpenKey error!", error);
  return ok && found;
}

void SysErrorMessage(const char* caption, int code) {
  if (code == 0) return;
  char text[256];
  // The system's text goes in as an argument, not as the format, and is cut to 255 characters.
  std::snprintf(text, sizeof text, "%s", std::strerror(code));
  SysMessageBox(nullptr, text, caption, MB_ICONERROR | MB_SYSTEMMODAL);
}
