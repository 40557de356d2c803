// Resolving the own scheme's file addresses inside the served roots, and their content types.
#include "shell/served_files.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "site/brz_addresses.h"

namespace {

namespace fs = std::filesystem;

// A plain name: letters, digits, '_', '-', '.', not starting with '.'.
bool IsPlainName(const std::string& name) {
  // Refusing a leading dot shuts out "." and ".." as well as hidden files; an empty name comes
  // from a path that ends in "/".
  if (name.empty() || name[0] == '.') return false;
  for (const char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

// Whether the address's path holds an encoded '/' or '\' (which would make one name two levels).
bool HasEncodedSeparator(const char* address) {
  // The scan stops at "?" or "#", since an encoded slash in a query does not touch the file's
  // path.
  for (const char* c = address; *c != '\0' && *c != '?' && *c != '#'; ++c) {
    if (c[0] != '%' || c[1] == '\0' || c[2] == '\0') continue;
    const char high = c[1];
    // Setting bit 0x20 folds the hex letter to lower case, so "%2F" and "%2f" are both found.
    const char low = static_cast<char>(c[2] | 0x20);
    if ((high == '2' && low == 'f') || (high == '5' && low == 'c')) return true;
  }
  return false;
}

// The part of the path below the root (root and path resolved alike), or false when outside it.
bool BelowRoot(const std::string& root, const std::string& path, std::string* rest) {
  // A path equal to the root is refused too, because no file name would be left.
  if (path.size() <= root.size() || path.compare(0, root.size(), root) != 0) return false;
  // The match must end at a separator: with the root "/srv/a", the path "/srv/ab/x" is outside.
  if (root.back() != '/' && path[root.size()] != '/') return false;
  *rest = path.substr(root.back() == '/' ? root.size() : root.size() + 1);
  return true;
}

// Only the text is folded to lower case, so the tail must be given in lower case.
bool EndsWithNoCase(const std::string& text, const char* tail) {
  const size_t n = std::strlen(tail);
  if (text.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = text[text.size() - n + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != tail[i]) return false;
  }
  return true;
}

}  // namespace

void served_files::add_root(const std::string& folder) {
  if (folder.empty()) return;
  std::error_code error;
  // The resolved form is what resolve compares with, both for the path as written and for the
  // file's real path. An address that reaches a root through a link to it therefore counts as
  // outside.
  const fs::path real = fs::canonical(folder, error);
  if (error || !fs::is_directory(real, error)) return;
  roots_.push_back(real.string());
}

bool served_files::resolve(const char* address, std::string* file, std::string* reason) const {
  file->clear();
  std::string path;
  if (!brz_address_path(address, &path)) {
    *reason = "not a file address of the program";
    return false;
  }
  // This has to look at the raw address, since an encoded separator cannot be told from a real one
  // once the path is decoded.
  if (HasEncodedSeparator(address)) {
    *reason = "an encoded separator in the address";
    return false;
  }
  // Folding "." and ".." as text first lets the root check see where the path ends up:
  // "/r/a/../../x" becomes "/x" and falls outside "/r".
  const std::string plain = fs::path(path).lexically_normal().string();
  for (const std::string& root : roots_) {
    std::string rest;
    // The first root that holds the path decides; any refusal below ends the search without trying
    // later roots.
    if (!BelowRoot(root, plain, &rest)) continue;
    size_t start = 0;
    // The "<=" lets a rest such as "a/" yield a last, empty name, which IsPlainName refuses.
    while (start <= rest.size()) {
      const size_t end = rest.find('/', start);
      const std::string name = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (!IsPlainName(name)) {
        *reason = "the name \"" + name + "\" is not a plain name";
        return false;
      }
      if (end == std::string::npos) break;
      start = end + 1;
    }
    std::error_code error;
    const fs::path real = fs::canonical(plain, error);
    std::string inside;
    // The second check runs on the real path, after links are followed. A link to another place
    // under the same root passes; one into a different served root does not.
    if (error || !BelowRoot(root, real.string(), &inside)) {
      *reason = error ? "no such file" : "a link leads out of the served folder";
      return false;
    }
    if (!fs::is_regular_file(real, error)) {
      *reason = "not a regular file";
      return false;
    }
    *file = real.string();
    return true;
  }
  *reason = "outside the served folders";
  return false;
}

const char* served_content_type(const std::string& path) {
  static const struct {
    const char* extension;
    const char* type;
  } kTypes[] = {
      {".htm", "text/html; charset=utf-8"}, {".html", "text/html; charset=utf-8"},
      {".css", "text/css"},                 {".js", "text/javascript"},
      {".gif", "image/gif"},                {".png", "image/png"},
      {".jpg", "image/jpeg"},               {".jpeg", "image/jpeg"},
      {".ico", "image/x-icon"},             {".svg", "image/svg+xml"},
      {".txt", "text/plain; charset=utf-8"}, {".xml", "text/xml"},
  };
  for (const auto& entry : kTypes) {
    // The dot is part of the compared tail, so "a.html" does not match ".htm", and "PAGE.HTM" gets
    // the page type.
    if (EndsWithNoCase(path, entry.extension)) return entry.type;
  }
  return "application/octet-stream";
}
