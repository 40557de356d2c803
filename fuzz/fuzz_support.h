// What the fuzz targets share: a folder of this fuzzing process for the files a reader opens by
// name, writing the input into one of them, and streams of bracketed trees over bytes in memory.
#ifndef BRZ_FUZZ_FUZZ_SUPPORT_H_
#define BRZ_FUZZ_FUZZ_SUPPORT_H_

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "model/bracketed_tree.h"
#include "platform/process.h"

namespace brz_fuzz {

// "<temp>/brz-fuzz-<target>-<pid>", made empty on first use and kept for the run.
inline const std::string& Folder(const char* target) {
  static const std::string folder = [target] {
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("brz-fuzz-" + std::string(target) + "-" +
                                        std::to_string(brz::CurrentProcessId()));
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
    std::filesystem::create_directories(path, ignored);
    return path.string();
  }();
  return folder;
}

// Writes the bytes into "<folder>/<name>" (replacing it); gives the path.
inline std::string WriteInput(const std::string& folder, const char* name, const uint8_t* data, size_t size) {
  const std::string path = folder + "/" + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path;
}

// The input as a text: its bytes up to the first NUL.
inline std::string Text(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  const size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  return text;
}

// The bytes of a string as a tree stream.
class StringIn : public bbe_InStream_abs {
 public:
  explicit StringIn(std::string bytes) : bytes_(std::move(bytes)) {}
  void set_position(const bbe_InStream_position& position) override {
    at_ = position.offset < 0 ? bytes_.size() : static_cast<size_t>(position.offset);
  }
  bool get_char(char* c) override {
    if (at_ >= bytes_.size()) return false;
    *c = bytes_[at_++];
    return true;
  }

 private:
  std::string bytes_;
  size_t at_ = 0;
};

// Keeps the bytes a tree writer gives it.
class StringOut : public bbe_OutStream_abs {
 public:
  bool put(char c) override {
    bytes.push_back(c);
    return true;
  }
  std::string bytes;
};

}  // namespace brz_fuzz

#endif  // BRZ_FUZZ_FUZZ_SUPPORT_H_
