// Tests of writing a text to a file or to standard output.
#include "lexicon/text_or_stdout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Writes through a real file and then through captured standard output, checking that the handle
// alone decides where the text goes.
TEST(TextOrStdoutTest, WritesToTheFileOrToStandardOutput) {
  const std::filesystem::path path =
      std::filesystem::path(::testing::TempDir()) / "brz_text_or_stdout.txt";
  const FileHandle file = FileCreate(path.c_str());
  ASSERT_NE(file, kNoFile);
  WriteTextOrStdout(file, "start-up error\r\n");
  // A null text must add nothing, so the file holds just the first text.
  WriteTextOrStdout(file, nullptr);
  FileClose(file);
  // Binary mode keeps the "\r\n" from being translated on reading.
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
            "start-up error\r\n");
  std::filesystem::remove(path);

  ::testing::internal::CaptureStdout();
  WriteTextOrStdout(kNoFile, "to stdout");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "to stdout");
}

}  // namespace
