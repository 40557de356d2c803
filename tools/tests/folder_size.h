// The files below a folder and their bytes, for tests that a long run leaves its working folders
// as they were after a short one.
#ifndef BRZ_TOOLS_TESTS_FOLDER_SIZE_H_
#define BRZ_TOOLS_TESTS_FOLDER_SIZE_H_

#include <cstdint>
#include <filesystem>
#include <string>

namespace brz_test {

struct folder_size {
  int64_t files = 0;
  int64_t bytes = 0;
};

// Every regular file below `folder` (links not followed); zero for a missing folder.
inline folder_size FolderSize(const std::string& folder) {
  folder_size size;
  std::error_code error;
  for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (!it->is_regular_file(error)) continue;
    ++size.files;
    size.bytes += static_cast<int64_t>(it->file_size(error));
  }
  return size;
}

}  // namespace brz_test

#endif  // BRZ_TOOLS_TESTS_FOLDER_SIZE_H_
