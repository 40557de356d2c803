// Tests of the key-value stores: written bytes, values, refused texts, closed and read-only
// stores, exclusive opening and renaming.
#include "storage/key_value_store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/sys_message.h"

namespace {

// Opens, changes and closes ".edb" stores in a folder of the test's own and compares the whole
// file with the expected bytes. A store object is opened by name through the udb_control_easy
// object, which knows the folder; while it is open a ".$$$" work file lies beside the store, and
// close_store brings the changes into the ".edb" file. The tests therefore close a store before
// they read its bytes. Messages raised meanwhile go to the QuietReceiver that SetUp installs.
class QuietReceiver : public SysMessage {
 public:
  // Keeps a copy of the text, so the caller's buffer may change after the call.
  void StopMessage(WindowHandle, const char* text) override { texts.push_back(text); }
  std::vector<std::string> texts;
};

class KeyValueStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ::testing::TempDir() + "kv_store_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    // The receiver is a member of the fixture and dies with it, so the previous one is kept here
    // and put back in TearDown; otherwise a pointer to a dead object would stay installed.
    previous_ = set_current_SysMessage(&receiver_);
    control_ = std::make_unique<udb_control_easy>("users", dir_.c_str(), nullptr);
  }
  void TearDown() override {
    set_current_SysMessage(previous_);
    std::filesystem::remove_all(dir_);
  }
  std::string Path(const std::string& name) { return dir_ + "/" + name; }
  // A file that is missing or cannot be opened gives an empty string, not an error.
  std::string Bytes(const std::string& name) {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const std::string& name) { return std::filesystem::exists(Path(name)); }
  // Writes a store "<name>.edb" with one key through a store object.
  void MakeStore(const std::string& name, const char* key, const char* value) {
    // A failed ASSERT leaves just this helper; the calling test goes on.
    udb_DataContainer_easy store(32, 128);
    ASSERT_EQ(store.open_store(control_.get(), name.c_str()), 1);
    ASSERT_TRUE(store.set_value(key, value));
    ASSERT_TRUE(store.close_store());
  }

  std::string dir_;
  QuietReceiver receiver_;
  SysMessage* previous_ = nullptr;
  // Made in SetUp, once the folder is known. As a member it outlives the store objects that are
  // local to a test body.
  std::unique_ptr<udb_control_easy> control_;
};

TEST_F(KeyValueStoreTest, ControlKeepsCopiesOfItsTexts) {
  std::string folder = "some/folder";
  udb_control_easy control("users", folder.c_str(), nullptr);
  // If the control had kept the pointer, folder() would no longer read "some/folder" after this.
  folder = "changed";
  EXPECT_STREQ(control.name(), "users");
  EXPECT_STREQ(control.folder(), "some/folder");
  EXPECT_STREQ(control.param(), "");
  EXPECT_TRUE(control.is_ready());
}

TEST_F(KeyValueStoreTest, CloseWritesTheStoreSection) {
  udb_DataContainer_easy store(32, 128);
  EXPECT_EQ(store.kind_code(), 12);
  ASSERT_EQ(store.open_store(control_.get(), "rg"), 1);  // no rg.edb yet: an empty store
  EXPECT_TRUE(Exists("rg.$$$"));
  EXPECT_TRUE(store.set_value("anna", "2024/05/01/anna"));
  EXPECT_TRUE(store.put_value("bob", "2024/05/02/bob"));
  ASSERT_TRUE(store.close_store());
  EXPECT_FALSE(Exists("rg.$$$"));
  // The section line comes first, then one key=value line for each key in the order added, then an
  // empty line, all ended by CR LF. Values from set_value and put_value look the same.
  EXPECT_EQ(Bytes("rg.edb"), "[STORE]\r\nanna=2024/05/01/anna\r\nbob=2024/05/02/bob\r\n\r\n");

  ASSERT_EQ(store.open_store(control_.get(), "rg"), 1);
  char value[128];
  EXPECT_TRUE(store.get_value("anna", value, sizeof value));
  EXPECT_STREQ(value, "2024/05/01/anna");
  // A closed store answers 0 as well, so the deletion is proved by the failed get_value and by the
  // bytes below.
  EXPECT_EQ(store.delete_value("anna"), 0);
  EXPECT_EQ(store.delete_value("bob"), 0);
  EXPECT_FALSE(store.get_value("anna", value, sizeof value));
  ASSERT_TRUE(store.close_store());
  // With its last key gone the store still keeps its section line and the empty line.
  EXPECT_EQ(Bytes("rg.edb"), "[STORE]\r\n\r\n");
}

TEST_F(KeyValueStoreTest, GetValueTellsWhetherTheValueIsEmpty) {
  udb_DataContainer_easy store(32, 128);
  ASSERT_EQ(store.open_store(control_.get(), "adm"), 1);
  ASSERT_TRUE(store.set_value("zero", "0"));
  ASSERT_TRUE(store.set_value("empty", ""));
  ASSERT_TRUE(store.set_value("long", "abcdef"));
  // With no buffer the call just asks whether there is a value that is not empty: the text "0"
  // counts as one, while a missing key and an empty value both give false.
  EXPECT_TRUE(store.get_value("zero", nullptr, 0));
  EXPECT_FALSE(store.get_value("missing", nullptr, 0));
  EXPECT_FALSE(store.get_value("empty", nullptr, 0));
  // Room for two characters and the closing zero: "abcdef" is cut to "ab", and the answer is still
  // true.
  char small[3];
  EXPECT_TRUE(store.get_value("long", small, sizeof small));
  EXPECT_STREQ(small, "ab");
  // Filled beforehand to show that a missing key empties the buffer and does not leave old text in
  // it.
  char value[8] = "junk";
  EXPECT_FALSE(store.get_value("missing", value, sizeof value));
  EXPECT_STREQ(value, "");
}

TEST_F(KeyValueStoreTest, TextsThatWouldChangeTheFileAreRefused) {
  MakeStore("rg", "kept", "1");
  const std::string before = Bytes("rg.edb");
  udb_DataContainer_easy store(32, 128);
  ASSERT_EQ(store.open_store(control_.get(), "rg"), 1);
  struct Case {
    const char* key;
    const char* value;
  };
  // Each text would change how the file reads back: a line break splits the line, a bracketed key
  // looks like a section, "a=b" moves the border between key and value, and "x\ny=z" would add a
  // key y. A null key is refused as well.
  const Case cases[] = {{"a\rb", "v"}, {"a\nb", "v"}, {"[STORE2]", "v"}, {"a=b", "v"},
                        {"k", "x\r\n[OTHER]"}, {"k", "x\ny=z"}, {nullptr, "v"}};
  for (const Case& c : cases) {
    // The trace needs a text, so the null key gets a substitute.
    SCOPED_TRACE(c.key != nullptr ? c.key : "(null)");
    EXPECT_FALSE(store.set_value(c.key, c.value));
  }
  ASSERT_TRUE(store.close_store());
  // The refused calls leave no trace even though the store was open for writing and then closed.
  EXPECT_EQ(Bytes("rg.edb"), before);
}

TEST_F(KeyValueStoreTest, AClosedStoreAnswersFalseAndChangesNothing) {
  MakeStore("rg", "k", "v");
  const std::string before = Bytes("rg.edb");
  udb_DataContainer_easy store(32, 128);
  // A store name is a plain file name: empty names, path separators, a leading dot and wildcards
  // are refused.
  for (const char* name : {"", "../rg", "a/rg", "a\\rg", ".rg", "*"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(store.open_store(control_.get(), name), 0);
  }
  EXPECT_EQ(store.open_store(nullptr, "rg"), 0);
  char value[8];
  EXPECT_FALSE(store.get_value("k", value, sizeof value));
  EXPECT_FALSE(store.set_value("k", "w"));
  EXPECT_FALSE(store.put_value("k", "w"));
  EXPECT_EQ(store.delete_value("k"), 0);
  EXPECT_FALSE(store.clear_store());
  // Closing a store that is not open counts as success.
  EXPECT_TRUE(store.close_store());
  EXPECT_EQ(Bytes("rg.edb"), before);
  // The one entry is rg.edb, so the refused openings left neither a work file nor a new store.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);

  // A file that cannot be read leaves the store closed (no work file stays).
  std::filesystem::create_directory(Path("dir.edb"));
  // A folder stands where the store file should be. Unlike a missing file, which opens as an empty
  // store, this makes the opening fail.
  EXPECT_EQ(store.open_store(control_.get(), "dir"), 0);
  EXPECT_FALSE(store.get_value("k", nullptr, 0));
  EXPECT_FALSE(Exists("dir.$$$"));
}

TEST_F(KeyValueStoreTest, ReadOnlyStoresAreReadAndNeverWritten) {
  MakeStore("adm", "root", "2024/01/01/root");
  const std::string before = Bytes("adm.edb");
  udb_DataContainer_easy store(32, 128);
  // The third argument opens the store for reading only.
  ASSERT_EQ(store.open_store(control_.get(), "adm", true), 1);
  char value[128];
  EXPECT_TRUE(store.get_value("root", value, sizeof value));
  EXPECT_STREQ(value, "2024/01/01/root");
  EXPECT_FALSE(store.set_value("root", "x"));
  EXPECT_FALSE(store.clear_store());
  // The close still succeeds although there is nothing to write back.
  EXPECT_TRUE(store.close_store());
  EXPECT_EQ(Bytes("adm.edb"), before);
}

TEST_F(KeyValueStoreTest, AnOpenStoreCannotBeOpenedAgainUntilClosed) {
  udb_DataContainer_easy first(32, 128);
  udb_DataContainer_easy second(32, 128);
  ASSERT_EQ(first.open_store(control_.get(), "rg"), 1);
  EXPECT_EQ(second.open_store(control_.get(), "rg"), 0);
  // Reading only is no way round: the open store keeps out readers too.
  EXPECT_EQ(second.open_store(control_.get(), "rg", true), 0);
  ASSERT_TRUE(first.set_value("k", "first"));
  // Opening another store closes (and writes) the open one.
  ASSERT_EQ(first.open_store(control_.get(), "adm"), 1);
  // The bytes are there without a close_store call, and rg is free for the second object from here
  // on.
  EXPECT_EQ(Bytes("rg.edb"), "[STORE]\r\nk=first\r\n\r\n");
  ASSERT_EQ(second.open_store(control_.get(), "rg"), 1);
  EXPECT_TRUE(second.get_value("k", nullptr, 0));
}

TEST_F(KeyValueStoreTest, ClearStoreRemovesEveryKey) {
  MakeStore("rg", "k", "v");
  udb_DataContainer_easy store(32, 128);
  ASSERT_EQ(store.open_store(control_.get(), "rg"), 1);
  EXPECT_TRUE(store.clear_store());
  EXPECT_FALSE(store.get_value("k", nullptr, 0));
  ASSERT_TRUE(store.close_store());
  // Opened again to show that the clearing reached the file and not just the open store.
  ASSERT_EQ(store.open_store(control_.get(), "rg"), 1);
  EXPECT_FALSE(store.get_value("k", nullptr, 0));
}

TEST_F(KeyValueStoreTest, RenameStoreNeverReplacesAnotherStore) {
  MakeStore("a", "k", "a");
  EXPECT_TRUE(control_->rename_store("a", "b"));
  EXPECT_FALSE(Exists("a.edb"));
  EXPECT_EQ(Bytes("b.edb"), "[STORE]\r\nk=a\r\n\r\n");

  MakeStore("c", "k", "c");
  // The target exists, so the renaming is refused. Each value names its store, so the bytes below
  // would show a replaced or mixed up file.
  EXPECT_FALSE(control_->rename_store("c", "b"));
  EXPECT_EQ(Bytes("b.edb"), "[STORE]\r\nk=a\r\n\r\n");
  EXPECT_EQ(Bytes("c.edb"), "[STORE]\r\nk=c\r\n\r\n");
  EXPECT_FALSE(control_->rename_store("missing", "d"));
  // Names with a path are refused both as the new name and as the old one.
  EXPECT_FALSE(control_->rename_store("c", "../d"));
  EXPECT_FALSE(control_->rename_store("../c", "d"));
  EXPECT_FALSE(Exists("d.edb"));
}

}  // namespace
