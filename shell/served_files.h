// The files the window's own scheme serves: a file address (brz://<pseudo host>/<absolute path>,
// percent-encoded) is answered only with a regular file inside one of the served roots (the
// program folder, the working folders, the database folder), found without following a link out
// of its root, and with the content type of its extension.
#ifndef BRZ_SHELL_SERVED_FILES_H_
#define BRZ_SHELL_SERVED_FILES_H_

#include <string>
#include <vector>

class served_files {
 public:
  // Adds a root folder (kept in its resolved form); an empty or missing folder is left out.
  void add_root(const std::string& folder);
  const std::vector<std::string>& roots() const { return roots_; }

  // The file an address names: true with its resolved path, else false with the reason (for the
  // log). Refused: no file address, an encoded "/" or "\", a path outside every root, a component
  // below the root that is no plain name, a link leading out, anything but a regular file.
  bool resolve(const char* address, std::string* file, std::string* reason) const;

 private:
  std::vector<std::string> roots_;
};

// The content type of a served file by its extension (without case); pages are
// "text/html; charset=utf-8", unknown kinds "application/octet-stream".
const char* served_content_type(const std::string& path);

#endif  // BRZ_SHELL_SERVED_FILES_H_
