// Tests of stored lists: writing and opening list files, the refusal of foreign or unsound files,
// the order file and its marks, sorting, copying and the merge of two sorted lists.
#include "users/list_master.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "platform/process.h"
#include "storage/coding.h"
#include "storage/ex_data_block.h"
#include "text/log_file.h"
#include "users/tests/fake_users_module.h"
#include "users/usr_http.h"

namespace {

using users_test::FakeUsersModule;
using users_test::FixedClock;
using users_test::Le32;
using users_test::ReadFile;
using users_test::Sandbox;
using users_test::WriteFile;

// The signature is stored in the list file and compared when the file is opened; a list class with
// another signature refuses the file.
constexpr char kKind[] = "test numbers";

// A list of numbers that is its own item; it can take only odd numbers, and it writes a word of
// its own after the items.
class number_list : public list_item_ILong, public list_master_abs {
 public:
  // The item base is declared before the list base, so it is already built when its address is
  // handed to the list as the item to fill. `kind_` keeps the caller's pointer, which must outlive
  // the list; string literals do.
  explicit number_list(usr_base* user, const char* kind = kKind)
      : list_master_abs(nullptr, user, static_cast<list_item_ILong*>(this)), kind_(kind) {}
  const char* kind_signature() override { return kind_; }
  bool accept(const list_item_abs* item) override {
    // The cast is unchecked, so just number items may be offered. Comparing the remainder with 0
    // and not with 1 also lets negative odd numbers through, as -3 % 2 is -1.
    return !odd_only || static_cast<const list_item_ILong*>(item)->value() % 2 != 0;
  }
  void save_extra(FileHandle file) override {
    // The offset is taken before the word is written, so it points at the word's first byte. It is
    // put into the header in memory and reaches the file because the header is written again after
    // this call.
    const int32_t at = FileSeekEnd(file);
    FileWrite(file, "EXTRA", 5);
    EncodeInt32(header().kind_data(), at);
  }
  void load_extra(FileHandle /*file*/) override { extra_at = DecodeInt32(header().kind_data()); }

  bool odd_only = false;
  // The start value -2 is neither an offset nor the usual -1, so a load_extra that was not called
  // can be told apart.
  int32_t extra_at = -2;

 private:
  const char* kind_;
};

// Starts the list anew and appends the numbers in the given order, stopping at the first refusal.
// One item object is reused for all the numbers, which works because append stores the item's
// bytes and not its address.
bool Fill(list_master_abs* list, const std::vector<int32_t>& numbers) {
  if (!list->begin_new()) return false;
  list_item_ILong item;
  for (int32_t n : numbers) {
    item.set_value(n);
    if (!list->append(&item)) return false;
  }
  return true;
}

std::vector<int32_t> Items(unilist_abs* list) {
  std::vector<int32_t> out;
  for (list_item_abs* item = list->first(); item != nullptr; item = list->next()) {
    // The number is copied out before the next step, because the list may refill the same item
    // object. A number_list is itself that object.
    out.push_back(static_cast<list_item_ILong*>(item)->value());
  }
  return out;
}

// The order records as (mark, number).
std::vector<std::pair<int, int32_t>> Order(list_master_abs* list) {
  std::vector<std::pair<int, int32_t>> out;
  // order_count gives the index of the last record and not their number, hence the "<=". Three
  // records give 2, and a list without an order block gives -1, so the loop does not run.
  for (int32_t i = 0; i <= list->order_count(); ++i) {
    uint8_t mark = 0;
    list_item_abs* item = list->order_item(i, &mark);
    // -99 stands for a record that could not be read. The tests store no such number, so a missing
    // item shows in the comparison.
    out.emplace_back(mark, item != nullptr ? static_cast<list_item_ILong*>(item)->value() : -99);
  }
  return out;
}

class ListMasterTest : public ::testing::Test {
 protected:
  ListMasterTest() : clock_(2024, 5, 6, 7, 8, 9), module_(box_), user_(&module_), folder_(box_.path("lists")) {
    int32_t code = -1;
    // The temporary user brings the folder that order files go to; new lists need a user as well.
    EXPECT_TRUE(user_.new_temp_user(&code));
    std::filesystem::create_directories(folder_);
    Brz_SetLogFile(box_.path("run.log").c_str());
    Brz_SetLogFileON(1);
  }
  // The log is taken off the sandbox's file before the sandbox itself goes.
  ~ListMasterTest() override { Brz_SetLogFile(nullptr); }

  // Saves the numbers as a new unnamed list; gives its path.
  std::string Save(const std::vector<int32_t>& numbers) {
    number_list list(&user_);
    EXPECT_TRUE(Fill(&list, numbers));
    char path[kListPathSize] = {};
    // With a null name the save draws a name from the clock's tick. The list object ends with this
    // function, so the tests read the saved file afresh through the returned path.
    EXPECT_EQ(list.save_new_file(folder_.c_str(), nullptr, path, 0, nullptr), 1);
    return path;
  }
  std::string Log() { return ReadFile(box_.path("run.log")); }
  // Order files lie in the user's folder under the list's name, not beside the list file.
  std::string OrderPath(const char* name) { return std::string(user_.user_folder()) + "/" + name + ".ord"; }

  // The members are built in this order, and the later ones use the earlier: the module and the
  // folder path need the sandbox, and the user needs the module.
  Sandbox box_;
  FixedClock clock_;
  FakeUsersModule module_;
  Prim_User user_;
  std::string folder_;
};

TEST_F(ListMasterTest, SavedListFileHoldsHeaderTextsSortedItemsAndExtra) {
  // The tick becomes the file's name as eight hex digits, and the same value is stored as the
  // list's number at offset 64.
  clock_.SetTick(0x00abcdef);
  number_list list(&user_);
  ASSERT_TRUE(Fill(&list, {5, 1, 3}));
  ASSERT_TRUE(list.sort_items());
  EXPECT_EQ(Items(&list), (std::vector<int32_t>{1, 3, 5}));
  list.add_title(18, "ru");
  list.add_title(2, "en");
  list.add_note(2, "note");
  char name[kListNameSize] = {};
  char path[kListPathSize] = {};
  ASSERT_EQ(list.save_new_file(folder_.c_str(), name, path, 0, nullptr), 1);
  EXPECT_STREQ(name, "00abcdef");
  EXPECT_EQ(std::string(path), folder_ + "/00abcdef._ux");
  EXPECT_EQ(list.item_block(), nullptr);  // the block went back
  EXPECT_EQ(list.first(), nullptr);
  // After a plain save the list has given up its block. It takes no items until begin_new is
  // called again.
  EXPECT_FALSE(list.append(&list));

  // The offsets below are the stored format, which files already on disc depend on. The texts
  // start at 1050 and take 3 + 3 + 5 = 11 bytes for "ru", "en" and "note" with their zeros, so the
  // items start at 1061.
  const std::string bytes = ReadFile(path);
  EXPECT_EQ(bytes.substr(0, 30), std::string("list! V. of 2004, proto 1993!") + '\0');
  EXPECT_EQ(bytes.substr(32, 13), std::string("test numbers") + '\0');
  EXPECT_EQ(bytes.substr(64, 4), Le32(0x00abcdef));
  EXPECT_EQ(bytes.substr(68, 9), std::string("00abcdef") + '\0');
  EXPECT_EQ(bytes.substr(78, 4), Le32(4));
  EXPECT_EQ(bytes.substr(826, 32).c_str(), std::string(user_.user_name()));
  // The list file has no order block of its own, so the offset field at 914 holds -1.
  EXPECT_EQ(bytes.substr(914, 4), Le32(-1));
  EXPECT_EQ(bytes.substr(1050, 11), std::string("ru\0en\0note\0", 11));
  const int32_t items_at = DecodeInt32(bytes.data() + 918);
  EXPECT_EQ(items_at, 1061);
  EXPECT_EQ(bytes.substr(items_at, 27), "Ex. Data Block Label V.1999");
  // The items follow the block's 120-byte head, four bytes each with the lowest byte first, in
  // sorted order.
  EXPECT_EQ(bytes.substr(items_at + 120, 12), Le32(1) + Le32(3) + Le32(5));
  const int32_t extra_at = DecodeInt32(bytes.data() + 922);
  EXPECT_EQ(extra_at, static_cast<int32_t>(bytes.size()) - 5);
  EXPECT_EQ(bytes.substr(extra_at), "EXTRA");

  number_list opened(&user_);
  // The start value 5 shows that open_file sets the result even when there is no order to report.
  int32_t last = 5;
  ASSERT_EQ(opened.open_file(path, &last), 1);
  EXPECT_EQ(last, -1);  // no order file yet
  EXPECT_EQ(Items(&opened), (std::vector<int32_t>{1, 3, 5}));
  EXPECT_EQ(opened.extra_at, extra_at);
  // The argument carries the wanted language in and the one found out. There is no title for 9, so
  // the one for 2 is given. Language 18 has a title but no note, so the note for 2 comes back and
  // `language` becomes 2.
  uint8_t language = 9;
  EXPECT_STREQ(opened.list_name(&language), "en");
  language = 18;
  EXPECT_STREQ(opened.list_note(&language), "note");
  EXPECT_EQ(language, 2);
  EXPECT_FALSE(opened.append(&opened));  // opened lists are read-only
  EXPECT_FALSE(opened.clear());
}

int g_list_writes = 0;
int g_list_reads = 0;
int64_t CountedWrite(int fd, const void* buffer, size_t count) {
  ++g_list_writes;
  return brz::fs::RealCalls().write(fd, buffer, count);
}
int64_t CountedRead(int fd, void* buffer, size_t count) {
  ++g_list_reads;
  return brz::fs::RealCalls().read(fd, buffer, count);
}
// Reads at an offset are counted along with plain ones, so a read back cannot go unseen by taking
// the other call.
int64_t CountedReadAt(int fd, void* buffer, size_t count, int64_t offset) {
  ++g_list_reads;
  return brz::fs::RealCalls().read_at(fd, buffer, count, offset);
}

// The pieces of a list file (header, texts, items, extra, the header again) go in by one write.
// A list that keeps its items after the save is the list that opening the file gives, and makes
// the same order file.
TEST_F(ListMasterTest, AListFileGoesInByOneWriteAndAListKeptByItsSaveIsAsTheFileOpens) {
  clock_.SetTick(0x00abcdef);
  number_list kept(&user_);
  ASSERT_TRUE(Fill(&kept, {1, 3, 5}));
  kept.add_title(2, "en");
  kept.add_note(2, "note");
  char path[kListPathSize] = {};
  g_list_writes = 0;
  // The counting call is put in after the list was filled and taken out right after the save, so
  // the count covers the save alone.
  brz::fs::Calls().write = CountedWrite;
  // The last argument keeps the items with the list after the save; without it the block would be
  // given back.
  ASSERT_EQ(kept.save_new_file(folder_.c_str(), nullptr, path, 0, nullptr, true), 1);
  brz::fs::Calls() = brz::fs::RealCalls();
  EXPECT_EQ(g_list_writes, 1);

  number_list opened(&user_);
  int32_t last = 5;
  ASSERT_EQ(opened.open_file(path, &last), 1);
  EXPECT_NE(kept.item_block(), nullptr);
  EXPECT_EQ(Items(&kept), Items(&opened));
  EXPECT_EQ(kept.order_count(), last);
  EXPECT_EQ(Order(&kept), Order(&opened));
  EXPECT_STREQ(kept.header().name(), opened.header().name());
  for (const uint8_t wanted : {uint8_t{2}, uint8_t{18}}) {
    // For 18 there is no title, so both copies are changed to 2, and the note is then asked for
    // with that result. The lists must agree on the fallback too.
    uint8_t a = wanted, b = wanted;
    EXPECT_STREQ(kept.list_name(&a), opened.list_name(&b));
    EXPECT_EQ(a, b);
    EXPECT_STREQ(kept.list_note(&a), opened.list_note(&b));
  }
  // Both make the same order file; it too goes in by one write, and its block is joined from what
  // was written, not read back.
  g_list_writes = g_list_reads = 0;
  brz::fs::Calls().write = CountedWrite;
  brz::fs::Calls().read = CountedRead;
  brz::fs::Calls().read_at = CountedReadAt;
  ASSERT_EQ(kept.write_order_file(), 1);
  brz::fs::Calls() = brz::fs::RealCalls();
  EXPECT_EQ(g_list_writes, 1);
  EXPECT_EQ(g_list_reads, 0);
  EXPECT_EQ(Order(&kept), (std::vector<std::pair<int, int32_t>>{{0, 1}, {0, 3}, {0, 5}}));
  // The block is closed before the file is read and before the second list writes: both lists have
  // the same name and so the same order file, which the second write replaces. The bytes are kept
  // for that reason.
  kept.close_blocks();
  const std::string order = ReadFile(OrderPath(kept.header().name()));
  ASSERT_EQ(opened.write_order_file(), 1);
  opened.close_blocks();
  EXPECT_EQ(ReadFile(OrderPath(opened.header().name())), order);
}

TEST_F(ListMasterTest, UnnamedListsNeverOverwriteAFile) {
  // The tick gives the name 00000010. That and 00000011 are taken, so the save moves on to
  // 00000012, and the number in the header must follow the name.
  clock_.SetTick(0x10);
  WriteFile(folder_ + "/00000010._ux", "keep");
  WriteFile(folder_ + "/00000011._ux", "keep too");
  EXPECT_EQ(Save({1}), folder_ + "/00000012._ux");
  EXPECT_EQ(ReadFile(folder_ + "/00000010._ux"), "keep");
  EXPECT_EQ(ReadFile(folder_ + "/00000011._ux"), "keep too");
  number_list list(&user_);
  ASSERT_EQ(list.open_file((folder_ + "/00000012._ux").c_str(), nullptr), 1);
  EXPECT_EQ(list.header().number(), 0x12);
}

// Another save takes the drawn name between the drawing and the naming.
std::string g_taken_by_another;
// The empty string marks the first call: just then a file is put at the target, so the real
// rename_new finds the name taken. Later calls go straight through.
int RenameAfterAnotherTookTheName(const char* from, const char* to) {
  if (g_taken_by_another.empty()) {
    g_taken_by_another = to;
    WriteFile(to, "another");
  }
  return brz::fs::RealCalls().rename_new(from, to);
}

TEST_F(ListMasterTest, AnUnnamedListWhoseNameWasTakenMeanwhileGetsTheNextOne) {
  clock_.SetTick(0x20);
  // Emptied so that the replacement acts again if the test is repeated in one process.
  g_taken_by_another.clear();
  brz::fs::Calls().rename_new = RenameAfterAnotherTookTheName;
  const std::string path = Save({4});
  brz::fs::Calls() = brz::fs::RealCalls();
  EXPECT_EQ(g_taken_by_another, folder_ + "/00000020._ux");
  EXPECT_EQ(ReadFile(g_taken_by_another), "another");
  EXPECT_EQ(path, folder_ + "/00000021._ux");
  number_list list(&user_);
  ASSERT_EQ(list.open_file(path.c_str(), nullptr), 1);
  // The name and number are also stored inside the file, so after the lost race the header has to
  // carry the new ones, not just the path.
  EXPECT_STREQ(list.header().name(), "00000021");
  EXPECT_EQ(list.header().number(), 0x21);
  EXPECT_EQ(Items(&list), (std::vector<int32_t>{4}));
}

TEST_F(ListMasterTest, ASaveClearsWhatSavesThatDidNotFinishLeft) {
  const std::string own = std::to_string(brz::CurrentProcessId());
  // Both names have the form of an unfinished save, list name, process number, counter and ".new".
  // The first names a process that does not run, the second this very process, which has not yet
  // saved into this folder.
  const std::vector<std::string> cleared = {"0000aaaa._ux.2147483646-3.new", "mine._ux." + own + "-7.new"};
  // These must stay: process 1 is running, "note.new" and "y.ord.abc-1.new" carry no process
  // number, and "x._ux" is a finished list.
  const std::vector<std::string> kept = {"0000bbbb._ux.1-0.new", "note.new", "x._ux", "y.ord.abc-1.new"};
  for (const std::string& name : cleared) WriteFile(folder_ + "/" + name, "part");
  for (const std::string& name : kept) WriteFile(folder_ + "/" + name, "keep");
  const std::string path = Save({1});
  std::set<std::string> expected(kept.begin(), kept.end());
  expected.insert(path.substr(folder_.size() + 1));
  EXPECT_EQ(users_test::TreeOf(folder_), expected);
}

// Leftovers are cleared once a process a folder: a folder cleared before does not stop the first
// save into another one from clearing it, nor does a folder whose listing failed (it did not exist
// yet) count as cleared.
TEST_F(ListMasterTest, EachFolderIsClearedAtItsFirstSave) {
  const std::string dead = "0000aaaa._ux.2147483646-3.new";
  Save({1});
  const std::string other = box_.path("other");
  number_list early(&user_);
  ASSERT_TRUE(Fill(&early, {2}));
  // The failed save must not mark the folder as cleared, or the leftover put there below would
  // stay.
  EXPECT_EQ(early.save_new_file(other.c_str(), nullptr, nullptr, 0, nullptr), 0);  // no such folder yet
  std::filesystem::create_directories(other);
  WriteFile(other + "/" + dead, "part");
  number_list list(&user_);
  ASSERT_TRUE(Fill(&list, {3}));
  char path[kListPathSize] = {};
  ASSERT_EQ(list.save_new_file(other.c_str(), nullptr, path, 0, nullptr), 1);
  EXPECT_EQ(users_test::TreeOf(other), (std::set<std::string>{std::string(path).substr(other.size() + 1)}));
}

TEST_F(ListMasterTest, NamedListsReplaceTheirFileWholeAndRefuseUnsafeNames) {
  number_list list(&user_);
  ASSERT_TRUE(Fill(&list, {1, 2}));
  ASSERT_EQ(list.save_new_file(folder_.c_str(), nullptr, nullptr, 7, "mine"), 1);
  ASSERT_TRUE(Fill(&list, {9}));
  // A name becomes part of a path, so separators and a leading dot are refused. "ten_chars_" has
  // ten characters, while the header's name field runs from 68 to 78 and needs one byte for the
  // ending zero, so nine is the most.
  for (const char* bad : {"../x", "", "ten_chars_", ".hidden", "a/b"}) {
    EXPECT_EQ(list.save_new_file(folder_.c_str(), nullptr, nullptr, 8, bad), 0) << bad;
  }
  EXPECT_EQ(Items(&list), (std::vector<int32_t>{9}));  // the block stays after a refusal
  char name[kListNameSize] = {};
  ASSERT_EQ(list.save_new_file(folder_.c_str(), name, nullptr, 8, "mine"), 1);
  EXPECT_STREQ(name, "mine");
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) files.push_back(entry.path().filename());
  // The second save under the same name left one file: the old list was replaced and no unfinished
  // file remains.
  EXPECT_EQ(files, std::vector<std::string>{"mine._ux"});

  number_list opened(&user_);
  ASSERT_EQ(opened.open_in_folder(folder_.c_str(), "mine._ux", nullptr), 1);
  EXPECT_EQ(Items(&opened), (std::vector<int32_t>{9}));
  EXPECT_EQ(opened.header().number(), 8);
  // The path does lead to the list saved above, but a name with a folder in it is refused all the
  // same. The refusal also drops the list that was open before.
  EXPECT_EQ(opened.open_in_folder(folder_.c_str(), "../lists/mine._ux", nullptr), 0);
  EXPECT_EQ(opened.item_block(), nullptr);
  EXPECT_NE(Log().find("opn.list.err! ../lists/mine._ux"), std::string::npos);
  // A file that cannot be created leaves the block with the list.
  ASSERT_TRUE(Fill(&list, {4}));
  EXPECT_EQ(list.save_new_file(box_.path("missing").c_str(), nullptr, nullptr, 1, "x"), 0);
  EXPECT_EQ(list.save_new_file(box_.path("missing").c_str(), nullptr, nullptr, 1, nullptr), 0);
  EXPECT_EQ(Items(&list), (std::vector<int32_t>{4}));
}

TEST_F(ListMasterTest, MissingForeignAndUnsoundFilesAreRefusedWithALogLine) {
  number_list list(&user_);
  const std::string missing = folder_ + "/none._ux";
  EXPECT_EQ(list.open_file(missing.c_str(), nullptr), 0);
  EXPECT_NE(Log().find("opn.list.err! " + missing), std::string::npos);

  const std::string path = Save({1, 2, 3});
  // The file is sound but was saved under another signature. It opens and then fails to load,
  // which is logged with "rst" and not with the "opn" of a file that cannot be opened.
  number_list user_list(&user_, "Brz 9 USER LIST 2006-VII");
  int32_t last = 3;
  EXPECT_EQ(user_list.open_file(path.c_str(), &last), 0);
  // A failed opening sets the last index to -1, so the caller's old value 3 cannot be mistaken for
  // an order.
  EXPECT_EQ(last, -1);
  EXPECT_NE(Log().find("rst.list.err! " + path), std::string::npos);
  EXPECT_EQ(user_list.list_file(), kNoFile);

  const std::string good = ReadFile(path);
  const int32_t items_at = DecodeInt32(good.data() + 918);
  // One damage to a good file: `bytes` is laid over the contents at offset `at`, and `what` names
  // the case in a failure.
  struct Patch {
    const char* what;
    size_t at;
    std::string bytes;
  };
  // Each entry breaks one check. Items here have 4 bytes, so a stored size of 7 is refused; 1 <<
  // 20 is 1048576, far past the end of this small file; and items_at + 3 lies inside it but not
  // where a block's label starts.
  const std::vector<Patch> patches = {
      {"item size of another class", 78, Le32(7)},
      {"title index 40", 466, Le32(40)},
      {"name that leaves the folder", 68, std::string("../x\0", 5)},
      {"no item block", 918, Le32(-1)},
      {"item block past the end", 918, Le32(1 << 20)},
      {"item block not at a block", 918, Le32(items_at + 3)},
      {"item block of other sizes", static_cast<size_t>(items_at) + 36, Le32(5)},
      {"order block not at a block", 914, Le32(10)},
  };
  for (const Patch& patch : patches) {
    std::string bytes = good;
    // As many bytes are replaced as are put in, so the file keeps its length and the other offsets
    // stay right. Each round starts from the good bytes again.
    bytes.replace(patch.at, patch.bytes.size(), patch.bytes);
    WriteFile(path, bytes);
    EXPECT_EQ(list.open_file(path.c_str(), nullptr), 0) << patch.what;
    // The same list object is used for all the cases, so a refused file must leave neither a block
    // nor an open file for the next opening.
    EXPECT_EQ(list.item_block(), nullptr) << patch.what;
    EXPECT_EQ(list.order_block(), nullptr) << patch.what;
    EXPECT_EQ(list.list_file(), kNoFile) << patch.what;
    EXPECT_EQ(list.first(), nullptr) << patch.what;
  }
}

TEST_F(ListMasterTest, OrderFileKeepsTheMarksAcrossPages) {
  // An order record has 5 bytes, so 10000 of them make 50000, enough to spread over several pages.
  // Each number is twice its index, so an index mixed up with a value shows.
  std::vector<int32_t> numbers(10000);
  for (int32_t i = 0; i < 10000; ++i) numbers[i] = i * 2;
  const std::string path = Save(numbers);
  const std::string name = std::filesystem::path(path).stem();
  {
    number_list list(&user_);
    ASSERT_EQ(list.open_file(path.c_str(), nullptr), 1);
    EXPECT_FALSE(list.set_mark(0, 1));  // no order block yet
    ASSERT_EQ(list.write_order_file(), 1);
    EXPECT_EQ(list.order_count(), 9999);
    EXPECT_TRUE(list.set_mark(0, 1));
    EXPECT_TRUE(list.set_mark(9999, 2));  // a later page: the first is written back
    // Set and cleared again: record 5000 must come back unmarked after the file is reopened.
    EXPECT_TRUE(list.set_mark(5000, 1));
    EXPECT_TRUE(list.set_mark(5000, 0));
    EXPECT_FALSE(list.set_mark(10000, 1));
    // Closing the blocks writes the last changed page back, so it has to come before the files are
    // read again.
    list.close_blocks();
    list.close_file();
  }
  const std::string order = ReadFile(OrderPath(name.c_str()));
  EXPECT_EQ(order.substr(0, 27), "Ex. Data Block Label V.1999");
  // Each record is a mark byte and a four-byte number. The ten bytes after the 120-byte head are
  // thus record 0, marked 1 with the number 0, and record 1, unmarked with the number 2.
  EXPECT_EQ(order.substr(120, 10), std::string("\x01", 1) + Le32(0) + std::string("\x00", 1) + Le32(2));

  number_list list(&user_);
  int32_t last = -5;
  ASSERT_EQ(list.open_file(path.c_str(), &last), 1);
  EXPECT_EQ(last, 9999);
  const auto records = Order(&list);
  EXPECT_EQ(records[0], std::make_pair(1, 0));
  EXPECT_EQ(records[5000], std::make_pair(0, 10000));
  EXPECT_EQ(records[9999], std::make_pair(2, 19998));
  list_item_ILong item;
  int32_t found = -5;
  // The search starts after the given index, so -1 means from the beginning. Going on from 0
  // passes the cleared record 5000 and finds 9999.
  ASSERT_TRUE(list.next_marked(-1, &found, &item));
  EXPECT_EQ(found, 0);
  ASSERT_TRUE(list.next_marked(0, &found, &item));
  EXPECT_EQ(found, 9999);
  EXPECT_EQ(item.value(), 19998);
  EXPECT_FALSE(list.next_marked(9999, &found, &item));
  EXPECT_EQ(found, -1);
  // The item to fill must have the list's item size; an extended id has 20 bytes and a number has
  // 4, so the call fails although marked records exist.
  brz9_ext_id wrong_size;
  EXPECT_FALSE(list.next_marked(-1, &found, &wrong_size));
  EXPECT_EQ(list.order_item(10000, nullptr), nullptr);

  // Rebuilding clears every mark.
  ASSERT_EQ(list.write_order_file(), 1);
  EXPECT_FALSE(list.next_marked(-1, &found, nullptr));
  EXPECT_EQ(list.order_count(), 9999);
}

TEST_F(ListMasterTest, AnOrderFileOfOtherRecordsIsIgnored) {
  const std::string path = Save({4, 5});
  const std::string name = std::filesystem::path(path).stem();
  // A damaged order file is logged and treated as absent. The list opens with its own items,
  // because the order can be built again from them.
  WriteFile(OrderPath(name.c_str()), "not a block");
  number_list list(&user_);
  int32_t last = 0;
  ASSERT_EQ(list.open_file(path.c_str(), &last), 1);
  EXPECT_EQ(last, -1);
  EXPECT_NE(Log().find("rst.list.err! " + OrderPath(name.c_str())), std::string::npos);
  EXPECT_EQ(Items(&list), (std::vector<int32_t>{4, 5}));
  // Without a user folder no order file is made.
  number_list without_user(nullptr);
  // A list without a user can be opened, but it can neither write an order file nor start a new
  // list.
  ASSERT_EQ(without_user.open_file(path.c_str(), nullptr), 1);
  EXPECT_EQ(without_user.write_order_file(), 0);
  EXPECT_FALSE(without_user.begin_new());
}

TEST_F(ListMasterTest, AListFileWithItsOwnOrderBlockOpensByItAlone) {
  const std::string path = Save({6, 7});
  // Append an order block to the file and point the header at it.
  const int index = user_.OcupateBlock();
  ExDataBlock* block = user_.Block(index);
  // Five bytes a record: one for the mark and four for the number.
  ASSERT_EQ(block->Reset(5), 0);
  for (int32_t n : {7, 6}) {
    char* record = block->FixGetMem();
    record[0] = n == 6 ? 1 : 0;
    EncodeInt32(record + 1, n);
  }
  const FileHandle file = FileOpenExisting(path.c_str(), 0, 0);
  // Save returns the offset at which the block was put. That goes into the header field at 914,
  // which held -1, and makes the block the list's own order.
  const int32_t at = block->Save(file);
  FileSeek(file, 914);
  char offset[4];
  EncodeInt32(offset, at);
  FileWrite(file, offset, 4);
  FileClose(file);
  // The block was borrowed from the user and is given back before the list is opened.
  user_.FreeBlock(index);

  number_list list(&user_);
  int32_t last = -1;
  ASSERT_EQ(list.open_file(path.c_str(), &last), 1);
  EXPECT_EQ(last, 1);
  // With an order block inside the list file the items themselves are not loaded. The records are
  // read in their stored order, 7 before 6, although the items were saved as 6, 7.
  EXPECT_EQ(list.item_block(), nullptr);
  EXPECT_EQ(Order(&list), (std::vector<std::pair<int, int32_t>>{{0, 7}, {1, 6}}));
  EXPECT_FALSE(list.set_mark(0, 1));  // the list file is read-only
  EXPECT_EQ(list.write_order_file(), 0);
  list.close_file();
  EXPECT_EQ(list.order_block(), nullptr);
}

TEST_F(ListMasterTest, CopySortAndClear) {
  number_list source(&user_);
  ASSERT_TRUE(Fill(&source, {9, 4, 7, 4, 1}));
  number_list copy(&user_);
  EXPECT_FALSE(copy.copy_from(&source));  // not writable yet
  ASSERT_TRUE(copy.begin_new());
  // The target's accept decides what is copied: both 4s are left out without making the copy fail,
  // and the others keep their order.
  copy.odd_only = true;
  ASSERT_TRUE(copy.copy_from(&source));
  EXPECT_EQ(Items(&copy), (std::vector<int32_t>{9, 7, 1}));
  ASSERT_TRUE(source.sort_items());
  // Sorting keeps equal items; both 4s remain.
  EXPECT_EQ(Items(&source), (std::vector<int32_t>{1, 4, 4, 7, 9}));
  ASSERT_TRUE(source.clear());
  EXPECT_EQ(source.first(), nullptr);
  EXPECT_TRUE(source.sort_items());  // an empty list sorts
  brz9_ext_id other_size;
  // The list is still writable after clear, so the refusal comes from the item's size, 20 bytes
  // against 4.
  EXPECT_FALSE(source.append(&other_size));
}

TEST_F(ListMasterTest, MergeOfSortedLists) {
  struct Case {
    std::vector<int32_t> first, second;
    int32_t kind;
    std::vector<int32_t> result;
  };
  // Both inputs must be sorted, since the merge walks them side by side. For {1, 3, 5} minus {3,
  // 4}: 1 is below 3 and stays, 3 is in both and goes, 4 is passed over, and 5 stays. A union
  // takes a shared number once.
  const std::vector<Case> cases = {
      {{1, 3, 5}, {3, 4}, kMergeUnion, {1, 3, 4, 5}},
      {{1, 3, 5}, {3, 4}, kMergeIntersection, {3}},
      {{1, 3, 5}, {3, 4}, kMergeDifference, {1, 5}},
      {{3, 4}, {1, 3, 5}, kMergeUnion, {1, 3, 4, 5}},
      {{3, 4}, {1, 3, 5}, kMergeDifference, {4}},
      {{1, 3, 5}, {}, kMergeDifference, {1, 3, 5}},
      {{1, 3, 5}, {}, kMergeIntersection, {}},
      {{}, {2, 8}, kMergeUnion, {2, 8}},
      {{}, {2, 8}, kMergeDifference, {}},
      {{2, 4, 6}, {2, 4, 6}, kMergeUnion, {2, 4, 6}},
      {{2, 4, 6}, {2, 4, 6}, kMergeDifference, {}},
  };
  number_list a(&user_), b(&user_), target(&user_);
  for (const Case& c : cases) {
    ASSERT_TRUE(Fill(&a, c.first));
    ASSERT_TRUE(Fill(&b, c.second));
    // The 99 must be gone after the merge, which shows that the target is cleared first, even when
    // the result is empty.
    ASSERT_TRUE(Fill(&target, {99}));
    EXPECT_TRUE(unilist_abs::merge_lists(&target, &a, &b, c.kind)) << c.kind;
    EXPECT_EQ(Items(&target), c.result) << c.kind;
  }
  ASSERT_TRUE(Fill(&target, {99}));
  // The kind is checked before the target is cleared, so a wrong one costs no data.
  EXPECT_FALSE(unilist_abs::merge_lists(&target, &a, &b, 4));
  EXPECT_EQ(Items(&target), (std::vector<int32_t>{99}));  // an unknown kind changes nothing
  // begin_new was not called on this list, so clear fails and the merge fails with it before
  // copying.
  number_list closed(&user_);
  EXPECT_FALSE(unilist_abs::merge_lists(&closed, &a, &b, kMergeUnion));  // cannot be cleared
}

// A target that takes a fixed number of items.
class small_target : public unilist_abs {
 public:
  // The merge just clears the target and appends to it, so reading it back can give nothing.
  list_item_abs* first() override { return nullptr; }
  list_item_abs* next() override { return nullptr; }
  bool clear() override { return true; }
  // The counter goes up for refused items as well, so it tells how many were offered: two are
  // taken and the third is refused.
  bool append(const list_item_abs*) override { return ++taken <= 2; }
  int taken = 0;
};

TEST_F(ListMasterTest, AMergeWhoseTargetIsFullFails) {
  number_list a(&user_), b(&user_);
  ASSERT_TRUE(Fill(&a, {1, 2, 3, 4}));
  ASSERT_TRUE(Fill(&b, {5}));
  small_target target;
  // The union would be 1, 2, 3, 4, 5. The refusal of 3 ends the merge with false, and 4 and 5 are
  // not offered; going on would leave a gap in the result.
  EXPECT_FALSE(unilist_abs::merge_lists(&target, &a, &b, kMergeUnion));
  EXPECT_EQ(target.taken, 3);  // stopped at the first refusal
}

}  // namespace
