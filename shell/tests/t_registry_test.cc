// The registry file: values come back with their type and bytes, keys nest as sections, two
// objects never lose each other's values, failures show the system's text.
#include "shell/t_registry.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/sys_message.h"
#include "tools/tests/service_harness.h"

namespace {

// Checks the registry file through TRegistry: typed values, missing keys, two objects working side
// by side, and the messages shown for errors. The fixture points the config folder at a test
// folder before any registry object exists, and swaps the message box for a recorder. Boxes
// collect in this global list, which SetUp empties, so a test can count them and also prove that a
// call stayed silent.
std::vector<std::string> g_boxes;
int RecordBox(WindowHandle, const char* text, const char* caption, unsigned) {
  // Caption and text are joined by a colon and a space; the comparisons below rely on that form.
  g_boxes.push_back(std::string(caption) + ": " + text);
  return IDOK;
}

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", folder_.path().c_str(), 1);
    g_boxes.clear();
    hook_ = SetMessageBoxHook(&RecordBox);
  }
  void TearDown() override {
    SetMessageBoxHook(hook_);
    unsetenv("XDG_CONFIG_HOME");
  }
  std::string File() const {
    std::ifstream in(folder_ / "brazenhall/registry.ini");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  brz_test::TestFolder folder_{"t_registry"};
  MessageBoxHook hook_ = nullptr;
};

TEST_F(RegistryTest, ValuesComeBackWithTheirTypeAndBytes) {
  TRegistry registry(HKEY_CURRENT_USER, nullptr);
  ASSERT_TRUE(registry.NewKey("\\Software\\brz9"));
  const char path[] = "/home/u/my brz9";
  // Holds a zero byte and a line feed, which a text file with one value per line cannot store as
  // they are.
  const uint8_t binary[] = {0, 1, 0xFF, '\n'};
  const char odd[] = "4:00ff";  // a string that looks typed
  const char lines[] = "a\nb";
  // sizeof counts the terminating zero, and the zero is expected back with the text.
  ASSERT_TRUE(registry.PutValue("Path", REG_SZ, path, sizeof path, "\\Software\\brz9"));
  ASSERT_TRUE(registry.PutValue("Bin", REG_BINARY, binary, sizeof binary, "\\Software\\brz9"));
  ASSERT_TRUE(registry.PutValue("Odd", REG_SZ, odd, sizeof odd, "\\Software\\brz9"));
  ASSERT_TRUE(registry.PutValue("Lines", REG_SZ, lines, sizeof lines, "\\Software\\brz9"));
  // The pointer is valid but the length is 0: an empty value is stored and must later be found
  // with no bytes.
  ASSERT_TRUE(registry.PutValue("Empty", REG_BINARY, binary, 0, "\\Software\\brz9"));
  // The backslashes of the key become slashes in the section name, and an ordinary string is
  // written plainly without its zero.
  EXPECT_NE(File().find("[HKEY_CURRENT_USER/Software/brz9]\nPath=/home/u/my brz9\n"), std::string::npos) << File();
  struct stat info;
  ASSERT_EQ(stat((folder_ / "brazenhall/registry.ini").c_str(), &info), 0);
  // The owner alone may read and write the file.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  const struct {
    const char* name;
    uint32_t type;
    std::vector<uint8_t> bytes;
  } kCases[] = {
      {"Path", REG_SZ, std::vector<uint8_t>(path, path + sizeof path)},
      {"Bin", REG_BINARY, std::vector<uint8_t>(binary, binary + sizeof binary)},
      {"Odd", REG_SZ, std::vector<uint8_t>(odd, odd + sizeof odd)},
      {"Lines", REG_SZ, std::vector<uint8_t>(lines, lines + sizeof lines)},
      {"Empty", REG_BINARY, {}},
  };
  // A second object does the reading, and it names the key with forward slashes, which must lead
  // to the same section.
  TRegistry again(HKEY_CURRENT_USER, nullptr);
  for (const auto& c : kCases) {
    uint8_t data[64] = {};
    uint32_t type = 0;
    // Goes in as the room in data, 64 bytes, and comes back as the length of the value, for
    // example 4 for Bin and 0 for Empty.
    uint32_t size = sizeof data;
    ASSERT_TRUE(again.GetValue(c.name, &type, data, &size, "/Software/brz9")) << c.name;
    EXPECT_EQ(type, c.type) << c.name;
    EXPECT_EQ(std::vector<uint8_t>(data, data + size), c.bytes) << c.name;
  }
  EXPECT_TRUE(g_boxes.empty());
}

TEST_F(RegistryTest, MissingKeysAndArgumentsGiveFalse) {
  TRegistry registry(HKEY_CURRENT_USER, nullptr);
  uint8_t data[8];
  uint32_t type = 0;
  uint32_t size = sizeof data;
  // PutValue does not make the key; NewKey has to come first.
  EXPECT_FALSE(registry.PutValue("Path", REG_SZ, "x", 2, "\\Software\\none"));
  EXPECT_FALSE(registry.KeyExist("\\Software\\none")) << "a refused PutValue creates nothing";
  EXPECT_FALSE(registry.GetValue("Path", nullptr, data, &size, "\\Software\\none"));
  EXPECT_FALSE(registry.GetValue("Path", &type, nullptr, &size, "\\Software\\none"));
  EXPECT_FALSE(registry.GetValue("Path", &type, data, &size, nullptr));
  EXPECT_FALSE(registry.NewKey(nullptr));
  EXPECT_FALSE(registry.DeleteKey(nullptr));
  // Null arguments and missing keys are answered with false alone. A box comes up only further
  // down, when the key exists and the value in it does not.
  EXPECT_TRUE(g_boxes.empty());
  ASSERT_TRUE(registry.NewKey("\\Software\\empty"));
  EXPECT_TRUE(registry.KeyExist("\\Software\\empty"));
  // Asking with ClassExist shows nothing, as the single box counted after GetValue proves.
  EXPECT_FALSE(registry.ClassExist("Path", "\\Software\\empty"));
  EXPECT_FALSE(registry.GetValue("Path", &type, data, &size, "\\Software\\empty"));
  ASSERT_EQ(g_boxes.size(), 1u);
  // The 27 characters reach just past the caption to its colon; the system's text behind it is not
  // compared.
  EXPECT_EQ(g_boxes[0].substr(0, 27), "Registry QueryValue error!:");
  EXPECT_TRUE(registry.DeleteKey("\\Software\\empty"));
  EXPECT_FALSE(registry.KeyExist("\\Software\\empty"));
}

TEST_F(RegistryTest, TwoObjectsKeepEachOthersValues) {
  TRegistry first(HKEY_CURRENT_USER, nullptr);
  TRegistry second(HKEY_CURRENT_USER, nullptr);
  ASSERT_TRUE(first.NewKey("\\Software\\a"));
  ASSERT_TRUE(second.NewKey("\\Software\\b"));
  // By now the other object has changed the file too. Were either to write back only what it knew
  // at its start, the key or value of the other would be gone.
  ASSERT_TRUE(first.PutValue("One", REG_SZ, "1", 2, "\\Software\\a"));
  ASSERT_TRUE(second.PutValue("Two", REG_SZ, "2", 2, "\\Software\\b"));
  EXPECT_TRUE(first.ClassExist("Two", "\\Software\\b"));
  EXPECT_TRUE(second.ClassExist("One", "\\Software\\a"));
  // A deletion through one object must show in the other at once.
  EXPECT_TRUE(first.DeleteValue("One", "\\Software\\a"));
  EXPECT_FALSE(second.ClassExist("One", "\\Software\\a"));
}

TEST_F(RegistryTest, AMachineNameAndErrorNumbersShowTheirMessages) {
  TRegistry remote(HKEY_CURRENT_USER, "other-host");
  EXPECT_FALSE(remote.NewKey("\\Software\\brz9"));
  // The constructor and the refused NewKey together show one box, not two.
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].substr(0, 28), "Registry constructor error!:");
  SysErrorMessage("Caption", 0);
  EXPECT_EQ(g_boxes.size(), 1u) << "0 shows nothing";
  SysErrorMessage("Caption", ENOENT);
  ASSERT_EQ(g_boxes.size(), 2u);
  // The text is whatever strerror gives for the number, so the check holds in any locale.
  EXPECT_EQ(g_boxes[1], std::string("Caption: ") + std::strerror(ENOENT));
}

}  // namespace
