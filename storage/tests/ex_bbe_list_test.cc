// Tests of the node store and the list handle: string pieces and their reuse, allocation at the
// store's end, edits of a list, freeing, the text form and the dump.
#include "storage/ex_bbe_list.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sys_message.h"
#include "storage/ex_dir_manager.h"
#include "storage/file_functions.h"

namespace {

// The ids form a tree through the dotted names given to them in SetUp: Sign and Name belong to
// Cmp, Country to Sign.
constexpr int32_t kCmp = 1001;
constexpr int32_t kSign = 1002;
constexpr int32_t kCountry = 1003;
constexpr int32_t kName = 1004;
constexpr uint8_t kEnglish = 2;
constexpr uint8_t kRussian = 18;

// Collects the stop messages so that a test can compare them with the exact list it expects.
class RecordingReceiver : public SysMessage {
 public:
  void StopMessage(WindowHandle, const char* text) override { texts.push_back(text); }
  std::vector<std::string> texts;
};

// Gives each test an empty node store in a folder of its own and a directive table for the names
// in the written form. Lists are ExBBEList handles onto nodes of that one store, so tests can
// follow what a list operation takes or frees through the store's counts.
class ExBBEListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    dir_ = ::testing::TempDir() + "ex_bbe_list_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    // The receiver found here is put back in TearDown, because the fixture's own one is destroyed
    // with the test.
    previous_ = set_current_SysMessage(&receiver_);
    ASSERT_EQ(store_.Init(nullptr, dir_.c_str()), 1);
    dirs_.AddDirective(kCmp, "Cmp");
    dirs_.AddDirective(kSign, "Cmp.Sign");
    dirs_.AddDirective(kCountry, "Cmp.Sign.Country");
    dirs_.AddDirective(kName, "Cmp.Name");
  }
  void TearDown() override {
    // The store was opened on this folder, so it is freed before the folder is removed.
    store_.Free();
    set_current_SysMessage(previous_);
    std::filesystem::remove_all(dir_);
  }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  static std::string ReadFile(const std::string& path) {
    // Binary mode keeps the "\r\n" pairs as they are in the file, which the exact comparisons
    // need.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // A new empty list of that id bound to the handle.
  void NewList(ExBBEList* list, int32_t id) {
    _ExNode head;
    head.node_kind = kExNodeHead;
    head.language = kBBEListLanguage;
    head.directive_id = id;
    // The node has to be taken from the store and written as a head before Define can bind the
    // handle to it; Define returns the index it was given.
    const int32_t n = store_.GetFreeNodes(1);
    ASSERT_GE(n, 0);
    ASSERT_EQ(store_.SetNode(n, head), 1);
    ASSERT_EQ(list->Define(&store_, &dirs_, n), n);
  }

  // (Cmp: (Sign: (Country: RU)) (Name[ru]: text)).
  void BuildCompany(ExBBEList* cmp, const char* name) {
    NewList(cmp, kCmp);
    ExBBEList sign;
    NewList(&sign, kSign);
    // The country is stored with language 0, so its written form carries no language in brackets,
    // unlike the name below.
    ASSERT_EQ(sign.AddValue(kCountry, "RU", 0), 1);
    ASSERT_EQ(cmp->AddList(&sign), 1);
    ASSERT_EQ(cmp->AddValue(kName, name, kRussian), 1);
  }

  // The ids of the list's items in order.
  static std::vector<int32_t> Ids(ExBBEList* list) {
    std::vector<int32_t> ids;
    // The walk moves the list's current item and leaves it behind the last one, so a test must
    // position the list again before it works on an item.
    for (int32_t n = list->GetFirst(); n != -1; n = list->GetNext()) ids.push_back(list->GetDirID());
    return ids;
  }

  // Written form of the list in a fresh file.
  std::string Written(ExBBEList* list, int pretty) {
    const std::string path = Path("out.txt");
    // WriteToFile adds at the end of a file, so the file is created anew for each call and holds
    // just this list.
    FileHandle f = FileCreate(path.c_str());
    EXPECT_NE(f, kNoFile);
    EXPECT_EQ(list->WriteToFile(f, pretty), 1);
    FileClose(f);
    return ReadFile(path);
  }

  std::string dir_;
  RecordingReceiver receiver_;
  SysMessage* previous_ = nullptr;
  BBEListMemMgr store_;
  ExDirManager dirs_;
};

TEST_F(ExBBEListTest, NodeBytesAreLittleEndianAtFixedPlaces) {
  _ExNode value;
  value.node_kind = kExNodeValue;
  value.language = kRussian;
  // Four different bytes make the byte order visible: the low byte 04 has to come first.
  value.directive_id = 0x01020304;
  value.link = 5;
  value.next = -1;
  value.self_index = 7;
  unsigned char b[kExNodeSize];
  value.Encode(b);
  // Kind and language take one byte each, followed by four 32-bit fields: id at 2, link at 6, next
  // at 10 and the node's own index at 14. The next value -1 shows as four FF bytes, and the rest
  // of the node is zero.
  const unsigned char expected[kExNodeSize] = {3, 18, 4, 3, 2, 1, 5, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,
                                               7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(b, expected, kExNodeSize), 0);

  _ExNode piece;
  piece.node_kind = kExNodeString;
  piece.language = kEnglish;
  std::memcpy(piece.text, "abc", 3);
  piece.Encode(b);
  EXPECT_EQ(b[0], 1);
  EXPECT_EQ(b[1], 2);
  // The text of a piece starts at byte 2, directly behind kind and language.
  EXPECT_EQ(std::memcmp(b + 2, "abc\0", 4), 0);
  const _ExNode back = _ExNode::Decode(b);
  EXPECT_EQ(back.node_kind, kExNodeString);
  EXPECT_STREQ(back.text, "abc");
}

TEST_F(ExBBEListTest, TextsTakeOnePieceForEvery24BytesWithTheirNul) {
  const struct {
    size_t length;
    int32_t pieces;
  } cases[] = {{0, 1}, {23, 1}, {24, 2}, {25, 2}, {47, 2}, {48, 3}, {200, 9}};
  // The number of pieces is the length divided by 24, rounded down, plus one: 23 characters and
  // the NUL just fill one piece, 24 need a second one for the NUL, and 200 give 8 + 1 = 9. The
  // empty text still takes one piece.
  for (const auto& c : cases) {
    // Clearing makes each text start at node 0, so the last used index plus one is its number of
    // pieces.
    store_.Clear();
    const std::string text(c.length, 'x');
    const int32_t first = store_.SaveString(text.c_str(), kEnglish);
    ASSERT_EQ(first, 0) << c.length;
    EXPECT_EQ(store_.FixGetMaxUsedNum() + 1, c.pieces) << c.length;
    EXPECT_EQ(store_.GetStringLength(first), static_cast<int32_t>(c.length));
    std::string back(c.length + 1, '?');
    uint8_t language = 0;
    ASSERT_EQ(store_.GetString(first, back.data(), &language, static_cast<int32_t>(back.size())), 1);
    EXPECT_STREQ(back.c_str(), text.c_str());
    EXPECT_EQ(language, kEnglish);
  }
  // A short buffer cuts the text; a node that is not a piece gives nothing.
  char small[5];
  store_.Clear();
  const int32_t first = store_.SaveString("abcdefghijklmnopqrstuvwxyz0123", kEnglish);
  // The size counts the closing NUL, so a buffer of 5 gets four characters.
  ASSERT_EQ(store_.GetString(first, small, sizeof small), 1);
  EXPECT_STREQ(small, "abcd");
  _ExNode head;
  head.node_kind = kExNodeHead;
  const int32_t n = store_.GetFreeNodes(1);
  store_.SetNode(n, head);
  EXPECT_EQ(store_.GetString(n, small, sizeof small), 0);
  EXPECT_EQ(store_.GetStringLength(n), 0);
}

TEST_F(ExBBEListTest, FreedPiecesAreReusedAndFreeNodesAtTheEndStayFree) {
  const std::string text25(25, 'a');
  const int32_t keep = store_.SaveString("keep", 0);  // node 0
  const int32_t first = store_.SaveString(text25.c_str(), 0);  // nodes 1, 2
  // This node stays in use behind the pair, so the two freed nodes lie in the middle of the store
  // and not at its end.
  const int32_t tail = store_.SaveString("t", 0);  // node 3
  ASSERT_EQ(keep, 0);
  ASSERT_EQ(first, 1);
  ASSERT_EQ(tail, 3);
  EXPECT_EQ(store_.GetFreeCount(), -1);

  store_.DeleteString(first);
  // GetFreeCount gives the index of the last free node in the count, not the count itself: -1
  // means none, 0 one and 1 two.
  EXPECT_EQ(store_.GetFreeCount(), 1);  // two free nodes
  // A text of the same length gets the freed nodes 1 and 2 back, so the last used index stays at
  // 3.
  EXPECT_EQ(store_.SaveString(std::string(25, 'b').c_str(), 0), 1);
  EXPECT_EQ(store_.GetFreeCount(), -1);
  EXPECT_EQ(store_.FixGetMaxUsedNum(), 3);

  // Node 3 is the last; freed, it stays free when two nodes are asked for: they are appended.
  store_.DeleteString(tail);
  EXPECT_EQ(store_.GetFreeCount(), 0);
  // One free node is not enough for a request of two. Nodes 4 and 5 are added instead, and node 3
  // is not joined with them.
  EXPECT_EQ(store_.GetFreeNodes(2), 4);
  _ExNode node;
  ASSERT_EQ(store_.GetNode(3, &node), 1);
  EXPECT_EQ(node.node_kind, kExNodeFree);
  EXPECT_EQ(store_.GetFreeCount(), 0);

  // Freeing a free node changes nothing.
  store_.FreeNode(3);
  EXPECT_EQ(store_.GetFreeCount(), 0);
}

TEST_F(ExBBEListTest, FreeingTheLastUsedNodeEmptiesTheStore) {
  ExBBEList cmp;
  BuildCompany(&cmp, "Ivan");
  EXPECT_GT(store_.FixGetMaxUsedNum(), 3);
  // Freeing the outer list also frees its sub-list, so no node remains in use. The store then
  // starts over: no used nodes, no free ones, and the next text at node 0.
  cmp.Free();
  EXPECT_FALSE(cmp.Valid());
  EXPECT_EQ(store_.FixGetMaxUsedNum(), -1);
  EXPECT_EQ(store_.GetFreeCount(), -1);
  EXPECT_EQ(store_.SaveString("x", 0), 0);
}

TEST_F(ExBBEListTest, WalksFindsAndReadsItems) {
  ExBBEList cmp;
  BuildCompany(&cmp, "Ivan");
  // A second item with the same id but another language: a search with the language finds "John",
  // a search by id alone the first in order, "Ivan".
  ASSERT_EQ(cmp.AddValue(kName, "John", kEnglish), 1);
  // An empty or null text is refused and adds no item, which is why three ids are expected below.
  EXPECT_EQ(cmp.AddValue(kName, "", kEnglish), 0);
  EXPECT_EQ(cmp.AddValue(kName, nullptr, kEnglish), 0);
  EXPECT_EQ(cmp.GetListDirID(), kCmp);
  EXPECT_EQ(Ids(&cmp), (std::vector<int32_t>{kSign, kName, kName}));

  ASSERT_NE(cmp.Find(kName, kEnglish), -1);
  char text[16];
  uint8_t language = 0;
  ASSERT_EQ(cmp.GetValue(text, sizeof text, &language), 1);
  EXPECT_STREQ(text, "John");
  EXPECT_EQ(language, kEnglish);
  EXPECT_EQ(cmp.GetValueLength(), 4);
  ASSERT_NE(cmp.Find(kName), -1);
  ASSERT_EQ(cmp.GetValue(text, sizeof text), 1);
  EXPECT_STREQ(text, "Ivan");
  // Find looks only at the list's own items; the country lies one level deeper, inside Sign.
  EXPECT_EQ(cmp.Find(kCountry), -1);

  ASSERT_NE(cmp.Find(kSign), -1);
  EXPECT_TRUE(cmp.IsList());
  EXPECT_EQ(cmp.GetLang(), kBBEListLanguage);
  // A sub-list item has no text of its own, so reading a value gives 0 and its length is 0.
  EXPECT_EQ(cmp.GetValue(text, sizeof text), 0);
  EXPECT_EQ(cmp.GetValueLength(), 0);
  ExBBEList sign;
  ASSERT_GE(cmp.GetSubList(&sign), 0);
  EXPECT_EQ(sign.GetListDirID(), kSign);
  ASSERT_NE(sign.Find(kCountry), -1);
  ASSERT_EQ(sign.GetValue(text, sizeof text), 1);
  EXPECT_STREQ(text, "RU");
  // The current item of sign is a value, not a sub-list, so there is nothing to bind the other
  // handle to.
  EXPECT_EQ(sign.GetSubList(&cmp), -1);

  // A list cannot hold itself, nor a list of another store.
  EXPECT_EQ(cmp.AddList(&cmp), 0);
  ExBBEList invalid;
  EXPECT_EQ(cmp.AddList(&invalid), 0);
  EXPECT_EQ(invalid.GetFirst(), -1);
}

TEST_F(ExBBEListTest, InsertGoesInFrontOfTheCurrentItemButNotOfTheFirst) {
  ExBBEList list;
  NewList(&list, kCmp);
  // A list without items takes the new item at its end.
  ASSERT_EQ(list.InsertValue(kName, "b", 0), 1);
  ASSERT_EQ(list.AddValue(kName, "d", 0), 1);

  list.GetFirst();
  // Taken before the refused insert, to show that the check for the first item comes before any
  // node is allocated.
  const int32_t used = store_.FixGetMaxUsedNum();
  EXPECT_EQ(list.InsertValue(kName, "a", 0), 0);
  EXPECT_EQ(store_.FixGetMaxUsedNum(), used);  // nothing allocated for the refused item
  EXPECT_EQ(store_.GetFreeCount(), -1);

  list.GetNext();  // "d"
  // The new item goes in front of "d", and "d" stays current. The sub-list inserted next therefore
  // lands between "c" and "d", which gives the order Name, Country, Sign, Name.
  ASSERT_EQ(list.InsertValue(kCountry, "c", 0), 1);
  char text[4];
  ASSERT_EQ(list.GetValue(text, sizeof text), 1);
  EXPECT_STREQ(text, "d");  // the current item stays
  ExBBEList sub;
  NewList(&sub, kSign);
  ASSERT_EQ(list.InsertList(&sub), 1);
  EXPECT_EQ(Ids(&list), (std::vector<int32_t>{kName, kCountry, kSign, kName}));
}

TEST_F(ExBBEListTest, DeleteFreesTheItemWithItsSubListAndChangeReplacesAValue) {
  ExBBEList cmp;
  NewList(&cmp, kCmp);
  ASSERT_EQ(cmp.AddValue(kName, "first", 0), 1);
  ExBBEList sign;
  NewList(&sign, kSign);
  // 60 characters take three pieces, so that deleting the sub-list has a chain of pieces to free
  // as well.
  ASSERT_EQ(sign.AddValue(kCountry, std::string(60, 'c').c_str(), 0), 1);
  ASSERT_EQ(cmp.AddList(&sign), 1);
  ASSERT_EQ(cmp.AddValue(kName, "last", 0), 1);
  const int32_t nodes = store_.FixGetMaxUsedNum() + 1;

  cmp.GetFirst();
  // The first item cannot be deleted, just as nothing can be inserted in front of it.
  EXPECT_EQ(cmp.DeleteNode(), 0);  // the first item
  ASSERT_NE(cmp.Find(kSign), -1);
  ASSERT_EQ(cmp.DeleteNode(), 1);
  // Sub-list item, sub-list head, its value item and three pieces.
  EXPECT_EQ(store_.GetFreeCount() + 1, 6);
  // The freed nodes lie in front of nodes still in use, so they are counted as free while the
  // store keeps its length.
  EXPECT_EQ(store_.FixGetMaxUsedNum() + 1, nodes);
  // The item before the deleted one is current, so the walk goes on behind it.
  char text[64];
  ASSERT_EQ(cmp.GetValue(text, sizeof text), 1);
  EXPECT_STREQ(text, "first");
  ASSERT_NE(cmp.GetNext(), -1);
  ASSERT_EQ(cmp.GetValue(text, sizeof text), 1);
  EXPECT_STREQ(text, "last");
  EXPECT_EQ(Ids(&cmp), (std::vector<int32_t>{kName, kName}));

  // Ids has walked the list to its end, so the second item is made current again before it is
  // changed.
  cmp.GetFirst();
  cmp.GetNext();
  // This form replaces id, text and language together: the item changes from Name to Country but
  // keeps its place. The new text needs two pieces where "last" needed one.
  ASSERT_EQ(cmp.ChangeValue(kCountry, "changed value longer than one piece", kEnglish), 1);
  uint8_t language = 0;
  ASSERT_EQ(cmp.GetValue(text, sizeof text, &language), 1);
  EXPECT_STREQ(text, "changed value longer than one piece");
  EXPECT_EQ(language, kEnglish);
  EXPECT_EQ(Ids(&cmp), (std::vector<int32_t>{kName, kCountry}));
  // An empty text is refused here as it is by AddValue.
  EXPECT_EQ(cmp.ChangeValue("", 0), 0);

  ExBBEList other;
  NewList(&other, kSign);
  ASSERT_EQ(cmp.AddList(&other), 1);
  ASSERT_NE(cmp.Find(kSign), -1);
  // The current item is a sub-list, and ChangeValue replaces only values.
  EXPECT_EQ(cmp.ChangeValue("x", 0), 0);
}

TEST_F(ExBBEListTest, WritesThePrettyAndThePlainTextForm) {
  ExBBEList cmp;
  // The brackets in the name would read as list brackets in the text form, so they are written as
  // their decimal codes, 40 and 41.
  BuildCompany(&cmp, "a (b)");
  // The pretty form starts each item on a new line, two spaces further in for each level. A value
  // closes on its own line, a list on a line below its items.
  EXPECT_EQ(Written(&cmp, 1),
            "\r\n(Cmp:\r\n  (Sign:\r\n    (Country: RU)\r\n  )\r\n  (Name[RU]: a <40>b<41>)\r\n)");
  EXPECT_EQ(Written(&cmp, 0), "(Cmp:(Sign:(Country: RU))(Name[RU]: a <40>b<41>))");

  // Written at the end of a file that holds something already.
  const std::string path = Path("two.txt");
  FileHandle f = FileCreate(path.c_str());
  ASSERT_EQ(FileWrite(f, "head", 4), 4);
  // The position is moved to the start on purpose: WriteToFile has to go to the end itself, or
  // "head" would be overwritten.
  FileSeek(f, 0);
  ASSERT_EQ(cmp.WriteToFile(f, 0), 1);
  FileClose(f);
  EXPECT_EQ(ReadFile(path), "head(Cmp:(Sign:(Country: RU))(Name[RU]: a <40>b<41>))");

  ExBBEList invalid;
  EXPECT_EQ(invalid.WriteToFile(f, 1), 0);
}

TEST_F(ExBBEListTest, ValueEscapesKeepEveryTextReadableBack) {
  const struct {
    const char* text;
    const char* written;
  } cases[] = {
      {"plain", "plain"},
      {"a\tb", "a b"},
      {"line\r\nbreak", "line<13><10>break"},
      {"(x)", "<40>x<41>"},
      {"a<b", "a<b"},
      {"x<1>y", "x<60>1>y"},
      {"<>", "<60>>"},
      {"<1234>", "<1234>"},
      {"a<b>", "a<b>"},
      {"<", "<"},
  };
  // Line ends and round brackets become decimal codes in angle brackets, and a tab becomes a
  // space. A "<" is written as <60> where it could be taken for the start of such a code, as in
  // "<1>" or "<>"; before four digits, a letter or the end of the text it stays as it is.
  for (const auto& c : cases) {
    // AppendBBEValue adds to the string it is given, so each case starts with an empty one.
    std::string out;
    AppendBBEValue(&out, c.text);
    EXPECT_EQ(out, c.written) << c.text;
  }
}

TEST_F(ExBBEListTest, DumpWritesOneLinePerNode) {
  ExBBEList cmp;
  NewList(&cmp, kCmp);
  ASSERT_EQ(cmp.AddValue(kName, "ab", kEnglish), 1);
  ASSERT_EQ(store_.Dump(nullptr, Path("dump.txt").c_str()), 1);
  // The list has three nodes: its head, the text piece, and the value item, which is stored after
  // its piece. The numbers of a head or value line are id, link, next and the node's own index;
  // the head links to item 2 and the item to piece 1.
  EXPECT_EQ(ReadFile(Path("dump.txt")),
            "\r\n00000000 - R NOL ____1001 _______2       -1 _______0"
            "\r\n00000001 - B en  ab......................"
            "\r\n00000002 - V en  ____1004 _______1       -1 _______2");

  store_.Clear();
  ASSERT_EQ(store_.Dump(nullptr, Path("empty.txt").c_str()), 1);
  EXPECT_EQ(ReadFile(Path("empty.txt")), "List Memory manager is empty!");

  const std::string bad = Path("no/such/folder/dump.txt");
  EXPECT_EQ(store_.Dump(nullptr, bad.c_str()), 0);
  // The failed dump reports the path it could not create. As this is the only message, the two
  // dumps before it reported nothing.
  EXPECT_EQ(receiver_.texts, (std::vector<std::string>{bad}));
}

}  // namespace
