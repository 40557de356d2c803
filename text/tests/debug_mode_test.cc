// Tests of the debug mode switch and of the bounded trace copy.
#include "text/debug_mode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/file_system.h"
#include "text/log_file.h"

// The mode is set twice and the log read back only afterwards, so both notes are looked for in one
// file and their order can be compared.
TEST(DebugModeTest, SettingTheModeIsLogged) {
  std::string log = ::testing::TempDir() + "brz_debug_mode.log";
  // Brz_SetLogFile moves an existing file aside as an older log, so one left by an earlier run is
  // deleted first.
  brz::fs::Delete(log.c_str());
  Brz_SetLogFile(log.c_str());
  Brz_SetDebugMode(3);
  EXPECT_EQ(Brz_GetDebugMode(), 3);
  Brz_SetDebugMode(0);
  EXPECT_EQ(Brz_GetDebugMode(), 0);
  // Logging goes off before the file is read, so nothing more is added to it.
  Brz_SetLogFile(nullptr);

  int fd = brz::fs::OpenExisting(log.c_str(), true, true);
  ASSERT_GE(fd, 0);
  std::string bytes(static_cast<size_t>(brz::fs::Size(fd)), '\0');
  brz::fs::Read(fd, bytes.data(), bytes.size());
  brz::fs::Close(fd);
  size_t on = bytes.find(" - Extended debug mode ON!\r\n");
  size_t off = bytes.find(" - Extended debug mode OFF!\r\n");
  EXPECT_NE(on, std::string::npos);
  EXPECT_NE(off, std::string::npos);
  EXPECT_LT(on, off);
  brz::fs::Delete(log.c_str());
}

// The suffix starts at exactly 200 characters: 199 are copied as they are, while 200 already get "
// ... total = 200" although nothing was cut.
TEST(DebugModeTest, CopyMessageLimitedKeepsTwoHundredCharacters) {
  struct Case {
    std::string message;
    std::string copy;
  } cases[] = {
      {"", ""},
      {"step 3", "step 3"},
      {std::string(199, 'a'), std::string(199, 'a')},
      {std::string(200, 'b'), std::string(200, 'b') + " ... total = 200"},
      {std::string(201, 'c'), std::string(200, 'c') + " ... total = 201"},
      {std::string(200, 'd') + std::string(99800, 'e'), std::string(200, 'd') + " ... total = 100000"},
  };
  for (const Case& c : cases) {
    std::vector<char> buffer(kTraceBufferSize, 'z');  // exactly the buffer's size, so overruns show
    CopyMessageLimited(buffer.data(), c.message.c_str());
    EXPECT_EQ(std::string(buffer.data()), c.copy) << c.message.size();
  }
  // The fill of 'z' makes the check mean something: a null message must write the terminator
  // itself.
  std::vector<char> buffer(kTraceBufferSize, 'z');
  CopyMessageLimited(buffer.data(), nullptr);
  EXPECT_EQ(buffer[0], '\0');
}
