// Tests of the word index: the saved section, exact, prefix and either-prefix ranges, value lists
// from searches with and without a filter, phrase searches and the failures of saving and connecting.
#include "storage/easy_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "storage/coding.h"
#include "storage/ex_data_block.h"
#include "storage/ex_db_set.h"
#include "storage/file_functions.h"
#include "text/log_file.h"

namespace {

namespace stdfs = std::filesystem;
using Values = std::vector<uint32_t>;
using Keys = std::vector<std::pair<std::string, uint32_t>>;

// Stands in as the current message receiver during a test: stop messages are collected as text and
// progress messages are dropped.
class QuietReceiver : public SysMessage {
 public:
  void StopMessage(WindowHandle, const char* text) override { texts.push_back(text); }
  void ProgressMessage(WindowHandle, const char*) override {}
  std::vector<std::string> texts;
};

// Each test gets its own folder with a database file and a "tmp" subfolder, where both the index
// work files and the searches' temporary blocks are made. Build writes an index section into the
// file, and the test then connects an EasyIndex to the offset Build returned. The value lists that
// searches fill come from List.
class EasyIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = stdfs::path(::testing::TempDir()) /
            (std::string("easy_index_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    stdfs::remove_all(root_);
    stdfs::create_directories(root_ / "tmp");
    // The search engine is started with the same "tmp" folder that TmpFiles counts, so a temporary
    // block left over from a search shows up there.
    EXPECT_EQ(InitEIndexSearchEngine(nullptr, nullptr, Path("tmp").c_str()), 1);
    set_current_SysMessage(&receiver_);
    file_ = FileCreate(Path("db.bin").c_str());
    ASSERT_NE(file_, kNoFile);
  }
  void TearDown() override {
    FileClose(file_);
    // The receiver is a member of the fixture, so it is unset here before it is destroyed; a later
    // message would otherwise go to a dead object.
    set_current_SysMessage(nullptr);
    Brz_SetLogFile(nullptr);
    UnInitEIndexSearchEngine();
    SetTempBlockFolder(nullptr);
    stdfs::remove_all(root_);
  }

  std::string Path(const std::string& name) const { return (root_ / name).string(); }

  // Builds an index of the keys (in the given order) at the end of the file; gives its offset.
  int32_t Build(const Keys& keys) {
    EasyIndex index;
    EXPECT_EQ(index.CreateNew(nullptr, Path("tmp").c_str()), 1);
    // The order of the keys is kept: item i of the index is the i-th key given. The range tests
    // count on this and therefore pass keys in sorted order.
    for (const auto& [key, value] : keys) EXPECT_EQ(index.AppendOneKey(value, key.c_str()), 1);
    return index.SaveAndFree(file_);
  }

  // A writable value list block.
  ExDataBlock* List(const Values& values = {}) {
    auto block = std::make_unique<ExDataBlock>();
    // The number of lists made so far keeps the names apart, and the "list" prefix is what
    // TmpFiles goes by to leave these blocks out of its count.
    const std::string name = Path("tmp/list" + std::to_string(lists_.size()));
    EXPECT_EQ(block->Create(nullptr, 64, kValueItemSize, name.c_str()), 1);
    for (uint32_t v : values) EXPECT_TRUE(AppendListValue(block.get(), v));
    // The fixture owns the block; the pointer handed out stays valid to the end of the test, even
    // when the vector grows, because only the unique_ptr moves.
    lists_.push_back(std::move(block));
    return lists_.back().get();
  }

  static Values Read(ExDataBlock* list) {
    Values out;
    // FixGetMaxUsedNum gives the index of the last value, -1 for an empty list, so an empty list
    // reads as no values.
    for (int32_t i = 0; i <= list->FixGetMaxUsedNum(); ++i) {
      uint32_t v = 0;
      EXPECT_TRUE(GetListValue(list, i, &v));
      out.push_back(v);
    }
    return out;
  }

  std::string LogText() const {
    std::string text;
    // A log that cannot be opened reads as empty text, so a test may ask for its size before the
    // first message has been written.
    FileHandle f = FileOpenExisting(Path("log.txt").c_str(), 1, 1);
    if (f != kNoFile) {
      text.resize(FileGetSize(f));
      if (!text.empty()) FileRead(f, text.data(), static_cast<uint32_t>(text.size()));
      FileClose(f);
    }
    return text;
  }

  std::string Bytes() const {
    std::string bytes(FileGetSize(file_), '\0');
    FileSeek(file_, 0);
    if (!bytes.empty()) FileRead(file_, bytes.data(), static_cast<uint32_t>(bytes.size()));
    return bytes;
  }

  size_t TmpFiles() const {
    size_t n = 0;
    // rfind with start 0 matches only at the beginning of the name, so this counts each entry of
    // the folder whose name does not begin with "list".
    for (const auto& e : stdfs::directory_iterator(root_ / "tmp")) n += e.path().filename().string().rfind("list", 0) != 0;
    return n;
  }

  stdfs::path root_;
  QuietReceiver receiver_;
  FileHandle file_ = kNoFile;
  std::vector<std::unique_ptr<ExDataBlock>> lists_;
};

// Sorted keys whose value is their position plus one. "ab" begins both of its followers, so one
// prefix search spans several items while an exact search finds a single one.
const Keys kFourKeys = {{"ab", 1}, {"abc", 2}, {"abd", 3}, {"b", 4}};

TEST(EIndCompareStringsTest, Modes) {
  struct Case {
    const char* text;
    const char* key;
    int exact, prefix, similar;
  } cases[] = {
      {"ab", "ab", 0, 0, 0},        {"ab", "abc", -1, 0, 0},   {"abc", "ab", 1, 1, 0},
      {"abc", "abd", -1, -1, -1},   {"b", "abd", 1, 1, 1},     {"", "a", -1, 0, 0},
      {"\xE0", "a", 1, 1, 1},  // bytes compare unsigned
  };
  // The result is the sign of text against key. Exact mode puts a text before its longer
  // continuation, "ab" against "abc" giving -1. Prefix mode gives 0 when the text begins the key,
  // and similar mode also when the key begins the text, as for "abc" against "ab".
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.key);
    EXPECT_EQ(EIndCompareStrings(c.text, c.key, kEIndExact), c.exact);
    EXPECT_EQ(EIndCompareStrings(c.text, c.key, kEIndPrefix), c.prefix);
    EXPECT_EQ(EIndCompareStrings(c.text, c.key, kEIndSimilar), c.similar);
    // Mode 7 is expected to act like kEIndSimilar.
    EXPECT_EQ(EIndCompareStrings(c.text, c.key, 7), c.similar);
  }
}

TEST_F(EasyIndexTest, SectionBytes) {
  ASSERT_EQ(Build(kFourKeys), 0);
  const std::string bytes = Bytes();
  // In numbers, the desk takes 120 + 32 = 152 bytes and the heap 120 + 13 = 133; with the 48-byte
  // header that makes 333.
  ASSERT_EQ(bytes.size(), 333u);  // 48 + desk (120 + 4 x 8) + heap (120 + "ab abc abd b" with NULs)
  EXPECT_EQ(bytes.substr(0, 32), std::string("EasyIndex 1999\r\n") + std::string(16, '\0'));
  EXPECT_EQ(DecodeInt32(&bytes[32]), 0);
  // The desk begins right behind the 48-byte header, and the heap offset at byte 44 is 48 + 152 =
  // 200.
  EXPECT_EQ(DecodeInt32(&bytes[36]), 48);
  EXPECT_EQ(DecodeInt32(&bytes[40]), 0);
  EXPECT_EQ(DecodeInt32(&bytes[44]), 200);
  // Desk items {heap position, value}.
  const uint32_t desk[] = {0, 1, 3, 2, 7, 3, 11, 4};
  // Heap positions count each text with its NUL: "ab" takes 3 bytes, so "abc" starts at 3, "abd"
  // at 7 and "b" at 11.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(DecodeFixed32(&bytes[48 + 120 + 4 * i]), desk[i]) << i;
  // The texts start at 200 + 120 = 320. The length 13 is given because the literal holds NULs, at
  // the first of which it would otherwise end.
  EXPECT_EQ(bytes.substr(320), std::string("ab\0abc\0abd\0b\0", 13));
  EXPECT_EQ(TmpFiles(), 0u);  // the work files are gone

  // A second section goes behind the first.
  EXPECT_EQ(Build(kFourKeys), 333);
}

TEST_F(EasyIndexTest, ExactPrefixAndSimilarRanges) {
  ASSERT_EQ(Build(kFourKeys), 0);
  EasyIndex index;
  ASSERT_EQ(index.Connect(nullptr, file_, 0), 1);
  struct Case {
    const char* text;
    int prefix;
    int32_t result, first, last;
  } cases[] = {
      {"ab", 1, 2, 0, 2}, {"ab", 0, 0, 0, 0}, {"c", 1, -1, 0, -1}, {"c", 0, -1, 0, -1},
      {"abd", 0, 0, 2, 2}, {"a", 1, 2, 0, 2}, {"a", 0, -1, 0, -1}, {"b", 1, 0, 3, 3},
      {"", 1, 3, 0, 3},    {"abcd", 1, -1, 0, -1}, {nullptr, 1, 3, 0, -1},
  };
  // GetRange returns last minus first, so 0 means one match and -1 none: "ab" as a prefix covers
  // items 0 to 2 and gives 2. Without a match the range is 0 to -1. An empty prefix matches all
  // four keys. A null text is a case of its own, with result 3 but the range 0 to -1.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text ? c.text : "(null)") + (c.prefix ? " prefix" : " exact"));
    // The start value 99 is in none of the expected ranges, so both outputs must have been written
    // even when nothing matches.
    int32_t first = 99, last = 99;
    EXPECT_EQ(index.GetRange(c.text, c.prefix, &first, &last), c.result);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(last, c.last);
  }

  uint32_t value = 0;
  EXPECT_STREQ(index.Get(1, &value), "abc");
  EXPECT_EQ(value, 2u);
  EXPECT_EQ(index.Get(4, &value), nullptr);
  EXPECT_EQ(index.Get(-1, &value), nullptr);

  int32_t at = -1;
  // This form of Search returns the value of the found item and puts its position into the last
  // argument: "abd" has value 3 at position 2.
  EXPECT_EQ(index.Search("abd", kEIndExact, &at), 3u);
  EXPECT_EQ(at, 2);
  EXPECT_EQ(index.Search("ab", kEIndPrefix, &at), 1u);  // the first match in key order
  EXPECT_EQ(at, 0);
  // The position pointer may be null, and a search without a match gives kNoValue.
  EXPECT_EQ(index.Search("zz", kEIndPrefix, nullptr), kNoValue);

  // Either-prefix: a key that begins the text matches as well as a key the text begins.
  struct Similar {
    const char* text;
    Values values;
  } similar[] = {{"abcx", {1, 2}}, {"a", {1, 2, 3}}, {"bzz", {4}}, {"c", {}}};
  // One block serves all the searches, so each must replace what the one before has left. For
  // "abcx" the keys "ab" and "abc" begin the text but "abd" does not, hence values 1 and 2.
  ExDataBlock* result = List();
  for (const Similar& s : similar) {
    EXPECT_EQ(index.Search(s.text, kEIndSimilar, result, nullptr), 1);
    EXPECT_EQ(Read(result), s.values) << s.text;
  }
  EXPECT_EQ(index.Search("ab", kEIndPrefix, result, nullptr), 1);
  EXPECT_EQ(Read(result), (Values{1, 2, 3}));
  EXPECT_EQ(index.Search("ab", kEIndExact, result, nullptr), 1);
  EXPECT_EQ(Read(result), (Values{1}));
}

TEST_F(EasyIndexTest, EqualKeysShareOneTextAndSearchesGiveSortedValuesOnce) {
  // The three equal keys carry the values 7, 3 and 7, neither sorted nor unique, so the expected
  // {3, 7} shows that the search does both.
  ASSERT_EQ(Build({{"k", 7}, {"k", 3}, {"k", 7}, {"m", 5}}), 0);
  const std::string bytes = Bytes();
  const int32_t heap = DecodeInt32(&bytes[44]);
  EXPECT_EQ(bytes.substr(heap + 120), std::string("k\0m\0", 4));  // one text for the three "k"

  EasyIndex index;
  ASSERT_EQ(index.Connect(nullptr, file_, 0), 1);
  EXPECT_EQ(index.LastIndex(), 3);
  // Sharing one text in the heap does not merge the items: each equal key keeps its own place and
  // value.
  for (int32_t i = 0; i < 3; ++i) EXPECT_STREQ(index.Get(i, nullptr), "k");

  // The flag tells no filter at all, which lets both values through, from an empty filter, which
  // lets none through. Otherwise the result is what both have in common: {3, 7} with the filter
  // {7, 9} leaves {7}.
  struct Case {
    Values filter;
    bool with_filter;
    Values expect;
  } cases[] = {
      {{}, false, {3, 7}}, {{7, 9}, true, {7}}, {{1, 3, 7}, true, {3, 7}},
      {{}, true, {}},      {{1, 2}, true, {}},  {{4, 8}, true, {}},
  };
  // The 42 matches no expected list, so it would be noticed if a search added to the block instead
  // of replacing its contents.
  ExDataBlock* result = List({42});
  for (const Case& c : cases) {
    ExDataBlock* filter = c.with_filter ? List(c.filter) : nullptr;
    EXPECT_EQ(index.Search("k", kEIndExact, result, filter), 1);
    EXPECT_EQ(Read(result), c.expect);
  }
  EXPECT_EQ(TmpFiles(), 0u);  // the searches' temporary blocks are gone
}

TEST_F(EasyIndexTest, KeysThatCannotBeStored) {
  EasyIndex index;
  ASSERT_EQ(index.CreateNew(nullptr, Path("tmp").c_str()), 1);
  // The log has to be set before the overlong key is appended, since the message about it is
  // looked for below.
  Brz_SetLogFile(Path("log.txt").c_str());
  // The longest key allowed has 63 characters, as the message says; one more is refused.
  const std::string longest(kEasyIndexMaxKey, 'a');
  const std::string too_long(kEasyIndexMaxKey + 1, 'b');
  // The results tell the cases apart: 0 for a null or empty key, which is passed over, -1 for a
  // key that is too long and 1 for a key stored.
  EXPECT_EQ(index.AppendOneKey(1, nullptr), 0);
  EXPECT_EQ(index.AppendOneKey(1, ""), 0);
  EXPECT_EQ(index.AppendOneKey(1, longest.c_str()), 1);
  EXPECT_EQ(index.AppendOneKey(2, too_long.c_str()), -1);
  // An append after the refused key must work as usual, and its item must follow directly behind
  // the one before.
  EXPECT_EQ(index.AppendOneKey(3, "c"), 1);
  ASSERT_EQ(index.SaveAndFree(file_), 0);
  EXPECT_NE(LogText().find("EasyIndex::AppendOneKey-> Key longer than 63 characters"), std::string::npos);

  ASSERT_EQ(index.Connect(nullptr, file_, 0), 1);
  ASSERT_EQ(index.LastIndex(), 1);  // the long key left no item behind
  uint32_t value = 0;
  EXPECT_EQ(index.Get(0, &value), longest);
  EXPECT_STREQ(index.Get(1, &value), "c");
  EXPECT_EQ(value, 3u);
}

TEST_F(EasyIndexTest, ManyKeysAgreeWithASortedReference) {
  // Random words over a small alphabet (many shared prefixes and repeats), appended in byte order.
  std::mt19937 random(77);
  std::vector<std::string> words;
  // Words have 1 to 5 letters out of 4, which allows 4 + 16 + 64 + 256 + 1024 = 1364 different
  // ones, so 3000 words are certain to hold repeats.
  for (int i = 0; i < 3000; ++i) {
    std::string w(1 + random() % 5, 'a');
    // The byte E9 is above 7F and would sort in front of the letters if bytes were compared as
    // signed values.
    for (char& ch : w) ch = "abc\xE9"[random() % 4];
    words.push_back(w);
  }
  // Sorted with the index's own exact comparison, because the range search relies on the items
  // being in that order.
  std::sort(words.begin(), words.end(), [](const std::string& a, const std::string& b) {
    return EIndCompareStrings(a.c_str(), b.c_str(), kEIndExact) < 0;
  });
  Keys keys;
  // The values repeat every 97 words, so a prefix range can hold the same value under different
  // keys, which the result must list once.
  for (size_t i = 0; i < words.size(); ++i) keys.push_back({words[i], static_cast<uint32_t>(i % 97)});
  ASSERT_EQ(Build(keys), 0);
  EasyIndex index;
  ASSERT_EQ(index.Connect(nullptr, file_, 0), 1);
  ExDataBlock* result = List();

  for (int q = 0; q < 150; ++q) {
    std::string text(1 + q % 4, 'a');
    // The letter "d" occurs in no word, so part of the texts searched for have no match.
    for (char& ch : text) ch = "abcd\xE9"[random() % 5];
    for (int prefix = 0; prefix < 2; ++prefix) {
      int32_t first = -1, last = -1, expect_first = -1, expect_last = -1;
      std::set<uint32_t> expect_values;
      // The expected answer comes from a plain scan of all words. Because the words are sorted,
      // the matches lie side by side, and the first and last of them describe the whole range.
      for (size_t i = 0; i < words.size(); ++i) {
        // For a word shorter than the text, compare sees only the whole word and finds it unequal,
        // so such a word is no prefix match.
        const bool match = prefix ? words[i].compare(0, text.size(), text) == 0 : words[i] == text;
        if (!match) continue;
        if (expect_first < 0) expect_first = static_cast<int32_t>(i);
        expect_last = static_cast<int32_t>(i);
        expect_values.insert(keys[i].second);
      }
      SCOPED_TRACE(text + (prefix ? " prefix" : " exact"));
      const int32_t r = index.GetRange(text.c_str(), prefix, &first, &last);
      if (expect_first < 0) {
        EXPECT_EQ(r, -1);
      } else {
        EXPECT_EQ(r, expect_last - expect_first);
        EXPECT_EQ(first, expect_first);
        EXPECT_EQ(last, expect_last);
      }
      // The loop variable doubles as the search mode, with 0 for exact and 1 for prefix.
      ASSERT_EQ(index.Search(text.c_str(), static_cast<int16_t>(prefix), result, nullptr), 1);
      // The set yields its values ascending and without repeats, the form in which a search has to
      // return them.
      EXPECT_EQ(Read(result), Values(expect_values.begin(), expect_values.end()));
    }
  }
}

TEST_F(EasyIndexTest, PhraseSearches) {
  // apple 1, apricot 2, banana 1, band 2, bandit 3, cherry 4
  ASSERT_EQ(Build({{"apple", 1}, {"apricot", 2}, {"banana", 1}, {"band", 2}, {"bandit", 3}, {"cherry", 4}}), 0);
  EasyIndex index;
  ASSERT_EQ(index.Connect(nullptr, file_, 0), 1);
  const uint8_t english = 2;
  struct Case {
    const char* phrase;
    // Each word of a phrase is a prefix without regard to case, and a value must be found for all
    // the words. "AP, Ban" gives {1, 2} for "ap" and {1, 2, 3} for "ban", so {1, 2} stays. A
    // phrase without words finds nothing.
    Values values;
  } cases[] = {
      {"AP, Ban", {1, 2}}, {"apr band", {2}}, {"bandi", {3}}, {"ap cherry", {}},
      {"", {}},            {"  ", {}},        {"ap <[ru]\xE0\xE1>", {1, 2}},  // the Russian part is skipped
  };
  ExDataBlock* result = List({42});
  for (const Case& c : cases) {
    EXPECT_EQ(index.SearchSmoothByText(c.phrase, english, result), 1);
    EXPECT_EQ(Read(result), c.values) << c.phrase;
  }

  // Operation 0 keeps the values found by both phrases, 1 those found by either, and 2 those of
  // the first phrase that the second does not find: "ban" {1, 2, 3} less "ap" {1, 2} gives {3}. If
  // the second phrase is null or blank, the first one's values come back unchanged, even for
  // operation 0.
  struct Complex {
    const char* phrase1;
    const char* phrase2;
    int operation;
    Values values;
  } complex[] = {
      {"ap", "band", 0, {2}},        {"ap", "band", 1, {1, 2, 3}}, {"ban", "ap", 2, {3}},
      {"ban", " \t", 2, {1, 2, 3}},  {"ban", nullptr, 0, {1, 2, 3}}, {"c", "x", 1, {4}},
  };
  for (const Complex& c : complex) {
    EXPECT_EQ(index.SearchSmoothComplex(c.phrase1, c.phrase2, english, c.operation, result), 1);
    EXPECT_EQ(Read(result), c.values) << c.phrase1 << " op " << c.operation;
  }
  // An unknown operation leaves the result as it was.
  ExDataBlock* kept = List({42, 43});
  // The return value 0 is what tells the caller; the block still holds the values it had before
  // the call.
  EXPECT_EQ(index.SearchSmoothComplex("ap", "band", english, 3, kept), 0);
  EXPECT_EQ(Read(kept), (Values{42, 43}));
  EXPECT_EQ(TmpFiles(), 0u);
}

TEST_F(EasyIndexTest, AnIndexNotConnectedFindsNothing) {
  EasyIndex index;
  // Started at 5 to show that the empty range 0 to -1 is written even without an index.
  int32_t first = 5, last = 5;
  EXPECT_EQ(index.LastIndex(), -1);
  EXPECT_EQ(index.GetRange("a", 1, &first, &last), -1);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, -1);
  EXPECT_EQ(index.Search("a", kEIndPrefix, nullptr), kNoValue);
  EXPECT_EQ(index.Get(0, nullptr), nullptr);
  ExDataBlock* result = List({1});
  // Searching without an index counts as a success with no matches: the call returns 1 and the old
  // value 1 is removed from the list.
  EXPECT_EQ(index.Search("a", kEIndPrefix, result, nullptr), 1);
  EXPECT_EQ(Read(result), Values{});

  ASSERT_EQ(Build(kFourKeys), 0);
  ASSERT_EQ(index.Connect(nullptr, file_, 0), 1);
  // After UnConnect the object has to behave as it did before its first connection.
  index.UnConnect();
  EXPECT_EQ(index.LastIndex(), -1);
  EXPECT_EQ(index.Search("ab", kEIndExact, nullptr), kNoValue);
}

TEST_F(EasyIndexTest, ConnectChecksTheSection) {
  ASSERT_EQ(Build(kFourKeys), 0);
  const std::string good = Bytes();
  Brz_SetLogFile(Path("log.txt").c_str());

  // Sections made wrong in one field each, appended behind the good one.
  struct Case {
    const char* name;
    int at;          // byte of the header changed
    int32_t value;   // new i32 there (or -1 for the label)
    const char* error;
  } cases[] = {
      {"label", 0, -1, "Error # 1:"},
      {"desk offset", 36, 49, "Error # 2:"},
      {"desk beyond the file", 36, 100000, "Error # 2:"},
      {"desk is the heap", 36, 200, "Error # 2:"},
      {"heap is the desk", 44, 48, "Error # 3:"},
      {"heap negative", 44, -1, "Error # 3:"},
  };
  // One index object goes through all the cases, so a failed Connect must also leave it fit for
  // the next try.
  EasyIndex index;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string header = good.substr(0, 48);
    // A value of -1 at byte 0 marks the label case, where one letter is changed. The position is
    // tested as well because the negative heap offset also uses -1.
    if (c.value == -1 && c.at == 0) {
      header[0] = 'e';
    } else {
      EncodeInt32(&header[c.at], c.value);
    }
    const int32_t at = FileSeekEnd(file_);
    ASSERT_EQ(FileWrite(file_, header.data(), 48), 48);
    // Several cases expect the same error number, so the search starts behind the messages already
    // in the log.
    const size_t before = LogText().size();
    EXPECT_EQ(index.Connect(nullptr, file_, at), 0);
    EXPECT_NE(LogText().find(std::string("EasyIndex::Connect-> ") + c.error, before), std::string::npos);
    EXPECT_EQ(index.LastIndex(), -1);
  }
  // Offsets where no header fits.
  EXPECT_EQ(index.Connect(nullptr, file_, -5), 0);
  // Only 47 bytes remain from this offset, one less than the 48-byte header.
  EXPECT_EQ(index.Connect(nullptr, file_, FileSeekEnd(file_) - 47), 0);
  EXPECT_EQ(index.Connect(nullptr, file_, 0), 1);  // the good one still connects
}

TEST_F(EasyIndexTest, AFailedSaveIsReportedAndLeavesTheFileAsItWas) {
  ASSERT_EQ(Build(kFourKeys), 0);
  FileClose(file_);
  file_ = FileOpenExisting(Path("db.bin").c_str(), 1, 1);  // read-only: every write fails
  ASSERT_NE(file_, kNoFile);
  EasyIndex index;
  // The work files go into "tmp", so creating the index and appending still succeed; only the
  // final write to the read-only file fails.
  ASSERT_EQ(index.CreateNew(nullptr, Path("tmp").c_str()), 1);
  ASSERT_EQ(index.AppendOneKey(1, "x"), 1);
  EXPECT_EQ(index.SaveAndFree(file_), -1);
  // 333 is the size of the one section that Build wrote.
  EXPECT_EQ(FileGetSize(file_), 333u);
  EXPECT_EQ(TmpFiles(), 0u);
  // The failed save has freed the index as well, so a second call cannot repeat it and gives -1
  // again.
  EXPECT_EQ(index.SaveAndFree(file_), -1);  // nothing left to save

  // No work files can be made in a folder that does not exist, and the index then refuses further
  // keys with -1.
  EXPECT_EQ(index.CreateNew(nullptr, Path("no such folder").c_str()), 0);
  EXPECT_EQ(index.AppendOneKey(1, "x"), -1);
}

}  // namespace
