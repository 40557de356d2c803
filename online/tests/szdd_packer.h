// SZDD fixtures of the install tests: a file packed by Debian's mscompress into the path given,
// the original removed.
#ifndef BRZ_ONLINE_TESTS_SZDD_PACKER_H_
#define BRZ_ONLINE_TESTS_SZDD_PACKER_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tools/tests/service_harness.h"

inline void PackSzdd(const std::string& path, const std::string& packed) {
  brz::SpawnRequest request;
  request.argv = {"mscompress", path};
  request.error_file = path + ".err";
  int32_t code = -1;
  ASSERT_TRUE(brz_test::RunProgram(request, 60000, &code));
  ASSERT_EQ(code, 0) << "mscompress failed: " << brz_test::ReadFile(path + ".err");
  std::filesystem::rename(path + "_", packed);
  std::filesystem::remove(path);
}

#endif  // BRZ_ONLINE_TESTS_SZDD_PACKER_H_
