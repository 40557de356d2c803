// Shared pieces of the product classification tests: the company tests' folder per test with the
// log file inside it, plus patching files in place, little-endian bytes and folder listings.
#ifndef BRZ_MODEL_TESTS_PRODUCTS_TEST_SUPPORT_H_
#define BRZ_MODEL_TESTS_PRODUCTS_TEST_SUPPORT_H_

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "model/demo_sources.h"
#include "model/tests/company_test_support.h"

namespace products_test {

using company_test::FileBytes;
using company_test::QuietMessages;
using company_test::WriteFile;

// Overwrites bytes of an existing file in place.
inline void PatchFile(const std::string& path, size_t offset, const std::string& bytes) {
  std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
  f.seekp(static_cast<std::streamoff>(offset));
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The bytes of a little-endian i32.
inline std::string Le32(int32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
  return s;
}

// A small industry table: two sectors' worth of levels, two national industries under each of
// "11111" and "11112" and one under "31111".
inline std::map<std::string, std::string> SmallIndustries() {
  return {{"11", "Agriculture"},
          {"111", "Crop Production"},
          {"1111", "Oilseed and Grain Farming"},
          {"11111", "Soybean Farming"},
          {"111110", "Soybean Farming"},
          {"11112", "Oilseed Farming"},
          {"111120", "Oilseed (except Soybean) Farming"},
          {"311", "Food Manufacturing"},
          {"3111", "Animal Food Manufacturing"},
          {"31111", "Animal Food Manufacturing"},
          {"311111", "Dog and Cat Food Manufacturing"}};
}

class FolderTest : public company_test::FolderTest {
 protected:
  // The names in the folder, sorted, without the log file.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) {
      const std::string name = e.path().filename().string();
      if (name != "run.log") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

}  // namespace products_test

#endif  // BRZ_MODEL_TESTS_PRODUCTS_TEST_SUPPORT_H_
