// Tests of the free product names "frpr.bin": the layout, one language's list at a time, the
// header read once, the normalized order, and the extended free-products files with their search.
#include "model/free_products.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/editions.h"
#include "model/free_products_ex.h"
#include "model/free_products_writer.h"
#include "model/tests/products_test_support.h"
#include "storage/coding.h"

namespace {

using products_test::FileBytes;
using products_test::PatchFile;

// "трубы", "ТРУБЫ" and "сталь" in Windows-1251.
const std::string kPipes = "\xf2\xf0\xf3\xe1\xfb";
// Each byte is 0x20 below its lowercase partner (D2 against F2), so a match with kPipes needs case
// folding beyond ASCII.
const std::string kPipesUpper = "\xd2\xd0\xd3\xc1\xdb";
const std::string kSteel = "\xf1\xf2\xe0\xeb\xfc";

// Gives a test an empty folder with one edition in it. The manager finds no editions file there,
// so the edition folder made in SetUp is reached as the next edition, which is what the true
// passed to the readers asks for.
class FreeProductsTest : public products_test::FolderTest {
 protected:
  void SetUp() override {
    FolderTest::SetUp();
    // The name must be the one the manager gives to the next edition; under another name the
    // readers opened with true would find no file.
    edition_ = Path("e00000001");
    std::filesystem::create_directories(edition_);
    editions_ = std::make_unique<brz_editions_mgr>(nullptr, nullptr, nullptr, nullptr, dir_.c_str(), nullptr);
  }
  void Write(const std::vector<free_products_list>& lists) {
    std::string error;
    ASSERT_TRUE(write_free_products(edition_, lists, &error)) << error;
  }
  // Expects name() to succeed even for an item number that does not exist: such a call gives an
  // empty text, not a failure. Use it only where that holds.
  static std::string Name(brz9_free_products* products, int32_t item, uint8_t* language = nullptr) {
    char text[64];
    uint8_t found = 0;
    EXPECT_TRUE(products->name(item, &found, text, sizeof text));
    if (language != nullptr) *language = found;
    return text;
  }

  std::string edition_;
  std::unique_ptr<brz_editions_mgr> editions_;
};

// Pins the file layout byte by byte: 32 zero bytes, 32 entries of 9 bytes (a language byte and two
// 4-byte block positions), then a 4-byte number at 32 + 32 * 9 = 320. The header is therefore 324
// bytes long.
TEST_F(FreeProductsTest, HeaderEntriesPointAtEachLanguagesBlocks) {
  Write({{18, {kSteel, kPipes}}, {2, {"Steel"}}});
  const std::string bytes = FileBytes(edition_ + "/frpr.bin");
  ASSERT_GT(bytes.size(), 324u);
  EXPECT_EQ(bytes.substr(0, 32), std::string(32, '\0'));
  EXPECT_EQ(DecodeInt32(bytes.data() + 320), 1);
  EXPECT_EQ(uint8_t(bytes[32]), 18);
  EXPECT_EQ(uint8_t(bytes[41]), 2);
  // Two of the 32 entries are used, so the other 30 * 9 = 270 bytes from 50 on must stay zero.
  EXPECT_EQ(bytes.substr(50, 270), std::string(270, '\0'));
  // The four numbers are the position fields of the two entries: 32 + 1 and 32 + 5 for the first,
  // 41 + 1 and 41 + 5 for the second. Each must lead to the label that opens a saved block.
  for (int32_t at : {33, 37, 42, 46}) EXPECT_EQ(bytes.substr(DecodeInt32(bytes.data() + at), 27), "Ex. Data Block Label V.1999");
  // The first block follows the header without a gap.
  EXPECT_EQ(DecodeInt32(bytes.data() + 33), 324);
}

TEST_F(FreeProductsTest, EachLanguageHasItsListInNormalizedOrder) {
  // The lists are given out of order, and one name carries quotes and capitals, so the expected
  // numbers come from sorting by normalized form: Alpha 0, the steel name 1, the quoted pipes name
  // 2.
  Write({{18, {kSteel, "\"" + kPipesUpper + "\"", "Alpha"}}, {5, {"jeden", "dwa"}}, {2, {"Steel"}}});
  brz9_free_products products(editions_.get(), true);
  ASSERT_TRUE(products.open(18));
  ASSERT_EQ(products.LastIndex(), 2);
  uint8_t language = 0;
  EXPECT_EQ(Name(&products, 0, &language), "Alpha");
  EXPECT_EQ(language, 18);
  EXPECT_EQ(Name(&products, 1), kSteel);                    // "сталь" before "трубы"
  EXPECT_EQ(Name(&products, 2), "\"" + kPipesUpper + "\"");  // stored as given
  EXPECT_EQ(Name(&products, 3), "");                         // no such item: empty, still true
  EXPECT_EQ(Name(&products, -1), "");
  // The index compares texts by their normalized forms.
  EXPECT_EQ(products.Find(kPipes.c_str(), 0), 2);
  // Leading blanks and case do not count in a search.
  EXPECT_EQ(products.Find("  ALPHA", 0), 0);
  EXPECT_EQ(products.Find("Beta", 0), -1);

  ASSERT_TRUE(products.open(5));  // replaces the blocks
  EXPECT_EQ(products.language(), 5);
  EXPECT_EQ(products.LastIndex(), 1);
  EXPECT_EQ(Name(&products, 0), "dwa");
  // A failed open also drops the Polish list opened before it, so no names of the wrong language
  // remain readable.
  EXPECT_FALSE(products.open(15));  // no list of that language
  EXPECT_EQ(products.LastIndex(), -1);
  EXPECT_EQ(Name(&products, 0), "");
  products.close();
  EXPECT_EQ(products.LastIndex(), -1);
}

// Two index items compared, their texts on different pages of the text block.
TEST_F(FreeProductsTest, ItemsCompareByTheirTextsAcrossPages) {
  // Each text has 1 + 6 + 40 = 47 characters, so 3000 of them take over 141,000 bytes. The numbers
  // have equal length, which makes the order of creation the sorted order: item i is text i.
  std::vector<std::string> texts;
  for (int i = 0; i < 3000; ++i) texts.push_back("p" + std::to_string(100000 + i) + std::string(40, 'q'));
  Write({{2, texts}});
  brz9_free_products products(editions_.get(), true);
  ASSERT_TRUE(products.open(2));
  ASSERT_EQ(products.LastIndex(), 2999);
  // Items are copied out before use, because a later GetItem may bring another page into memory
  // under the pointer of the earlier one.
  char last[kFreeProductItemSize];
  std::memcpy(last, products.GetItem(2999), sizeof last);
  // A step of 7 takes 429 items spread over the whole list, and both directions are compared to
  // show that the order is symmetric.
  for (int32_t i = 0; i < 2999; i += 7) {
    char item[kFreeProductItemSize];
    std::memcpy(item, products.GetItem(i), sizeof item);
    ASSERT_EQ(products.Compare(item, last), -1) << i;
    ASSERT_EQ(products.Compare(last, item), 1) << i;
  }
  EXPECT_EQ(products.Find(last, 0), 2999);
}

TEST_F(FreeProductsTest, TheHeaderIsReadOnce) {
  Write({{18, {kPipes}}, {2, {"Pipes"}}});
  brz9_free_products products(editions_.get(), true);
  ASSERT_TRUE(products.open(18));
  // Damage the header on disc: the copy read first still serves.
  PatchFile(edition_ + "/frpr.bin", 0, std::string(324, '\0'));
  // Only the 324 header bytes were overwritten. The blocks behind them are intact, so the kept
  // positions still lead to the list of language 2.
  ASSERT_TRUE(products.open(2));
  EXPECT_EQ(Name(&products, 0), "Pipes");
  // A second object has no kept header, reads the zeroed one and finds no entry for the language.
  brz9_free_products fresh(editions_.get(), true);
  EXPECT_FALSE(fresh.open(2));
}

TEST_F(FreeProductsTest, MissingShortOrUnsoundFile) {
  brz9_free_products products(editions_.get(), true);
  EXPECT_FALSE(products.open(18));
  brz9_free_products current(editions_.get(), false);  // no current edition
  EXPECT_FALSE(current.open(18));
  // 100 bytes are fewer than the 324 of the header, so no entry may be taken from the file.
  products_test::WriteFile(edition_ + "/frpr.bin", std::string(100, '\0'));
  EXPECT_FALSE(products.open(18));
  // An entry whose block position lies outside the file.
  std::string header(324, '\0');
  header[32] = 18;
  // The file ends at 324, so 5000 lies far outside it and 324, the second position, is exactly its
  // end: neither can hold a block.
  header.replace(33, 4, products_test::Le32(5000));
  header.replace(37, 4, products_test::Le32(324));
  products_test::WriteFile(edition_ + "/frpr.bin", header);
  // A new object is used so that its answer comes from this file's header and not from one kept by
  // an earlier open.
  brz9_free_products unsound(editions_.get(), true);
  EXPECT_FALSE(unsound.open(18));
  EXPECT_EQ(unsound.LastIndex(), -1);
}

TEST(FreeProductNumbersTest, PlaceInTheNormalizedOrder) {
  // The result gives for each text, in the order given, its place after sorting: apples 0, Nuts 1,
  // Pipes 2, 'Pipes' 3. The two pipes are equal once normalized and keep the order in which they
  // were given.
  EXPECT_EQ(free_product_numbers(2, {"Pipes", "apples", "'Pipes'", "Nuts"}), (std::vector<int32_t>{2, 0, 3, 1}));
  EXPECT_EQ(free_product_numbers(18, {kPipes, kSteel}), (std::vector<int32_t>{1, 0}));
}

TEST(FreeProductsWriterTest, RefusesTooManyOrRepeatedLanguages) {
  std::string error;
  std::vector<free_products_list> lists(33);
  // The 33 languages are all different, so the refusal can come from their number alone and not
  // from a repeated language.
  for (size_t i = 0; i < lists.size(); ++i) lists[i].language = static_cast<uint8_t>(i + 1);
  EXPECT_FALSE(write_free_products(::testing::TempDir(), lists, &error));
  EXPECT_NE(error.find("32"), std::string::npos);
  EXPECT_FALSE(write_free_products(::testing::TempDir(), {{2, {}}, {2, {}}}, &error));
  EXPECT_NE(error.find("twice"), std::string::npos);
  EXPECT_FALSE(write_free_products_ex(::testing::TempDir(), 255, {}, &error));
}

// A receiving list that keeps the numbers.
class NumberList : public freeprod_receiving_list_abs {
 public:
  // Clearing here is what keeps the numbers of one search out of the next; begun lets a test see
  // that the call was made at all.
  bool begin_new() override {
    ++begun;
    numbers.clear();
    return true;
  }
  bool add_item_number(int32_t number) override {
    numbers.push_back(number);
    return true;
  }
  int begun = 0;
  std::vector<int32_t> numbers;
};

// A relevance search that reports every document whose text holds the searched text.
class ContainsSearch : public fp_relevance_search_abs {
 public:
  // Plays the part of the installed search: it reports through the object that asked, first
  // on_search_begin, then on_hit for each match, then on_search_end. The hits reach the receiving
  // list through that object, not from here.
  bool search_relevant(fp_Ex_kwd_search_abs* search, int32_t section, KeyWord_user*, const char* text) override {
    // Set before the scan, with or without hits; results_to_block takes a non-empty folder as the
    // sign that a search has run.
    folder = search->search_folder();
    index = search->index_name();
    EXPECT_EQ(section, 0);
    // The cast is valid only because the searches in this test are started by a free_products_ex;
    // another kind of caller would make it undefined.
    auto* products = static_cast<free_products_ex*>(search);
    if (!search->on_search_begin()) return false;
    bool found = false;
    for (int32_t n = 0; n <= search->hit_count(); ++n) {
      char item[64];
      uint8_t language = 0;
      products->item(n, &language, item, sizeof item, nullptr);
      if (std::string(item).find(text) != std::string::npos) {
        search->on_hit(n);
        found = true;
      }
    }
    search->on_search_end();
    return found;
  }
  // Records who asked; a ranking only after a search that found something.
  bool results_to_block(fp_Ex_kwd_search_abs* search, ExDataBlock*, ExDataBlock*, list_item_abs*) override {
    asked = search;
    return !folder.empty();
  }
  std::string folder, index;
  fp_Ex_kwd_search_abs* asked = nullptr;
};

TEST_F(FreeProductsTest, ExtendedFileItemsFindAndSearch) {
  std::string error;
  // The counts 7, 3 and 1 differ so that a count read from the wrong item shows. Sorted, the Latin
  // text comes first: "steel pipes" 0, the Russian steel 1, the quoted pipes 2.
  ASSERT_TRUE(write_free_products_ex(edition_, 18, {{kSteel, 7}, {"\"" + kPipesUpper + "\"", 3}, {"steel pipes", 1}},
                                     &error))
      << error;
  const std::string bytes = FileBytes(edition_ + "/fp_ex_ru.bin");
  ASSERT_GT(bytes.size(), 297u);
  EXPECT_EQ(uint8_t(bytes[32]), 18);
  // The language byte and the two positions lie as in a frpr.bin entry, but the header is 297
  // bytes long and the first block starts right after it.
  EXPECT_EQ(DecodeInt32(bytes.data() + 33), 297);
  EXPECT_EQ(bytes.substr(DecodeInt32(bytes.data() + 37), 27), "Ex. Data Block Label V.1999");

  free_products_ex products(editions_.get(), true, 18);
  EXPECT_FALSE(products.open(2));  // no English file
  ASSERT_TRUE(products.open(18));
  EXPECT_EQ(products.file_language(), 18);
  EXPECT_STREQ(products.index_name(), "fp_ex_ru");
  ASSERT_EQ(products.LastIndex(), 2);
  char text[64];
  uint8_t language = 0;
  int32_t count = -1;
  ASSERT_TRUE(products.item(0, &language, text, sizeof text, &count));
  EXPECT_EQ(std::string(text), "steel pipes");
  EXPECT_EQ(count, 1);
  EXPECT_EQ(language, 18);
  count = -1;
  ASSERT_TRUE(products.item(2, nullptr, nullptr, 0, &count));  // count alone
  EXPECT_EQ(count, 3);
  EXPECT_FALSE(products.item(3, &language, text, sizeof text, &count));
  // Texts that differ only in case and ignored characters are one.
  EXPECT_EQ(products.find(kPipes.c_str()), 2);
  // Stored in double quotes and asked for in single ones: both kinds are ignored in the
  // comparison.
  EXPECT_EQ(products.find(("'" + kPipesUpper + "'").c_str()), 2);
  EXPECT_EQ(products.find("STEEL  pipes"), 0);
  // find takes whole texts, so a word inside "steel pipes" is no match; finding by a part is left
  // to the installed search.
  EXPECT_EQ(products.find("pipes"), -1);

  NumberList list;
  // A leftover number is planted to show that the list is begun anew, and so emptied, even when no
  // search is installed.
  list.numbers = {99};
  EXPECT_FALSE(products.search(&list, nullptr, nullptr, "steel"));  // no search installed
  EXPECT_EQ(list.begun, 1);
  EXPECT_TRUE(list.numbers.empty());
  EXPECT_FALSE(products.results_to_block(nullptr, nullptr, nullptr));
  ContainsSearch search;
  // The installed search is shared by the whole process and points here at a local object, so the
  // former one must be put back before the test ends. Only EXPECT checks stand in between, since a
  // failing ASSERT would return early and leave a dangling pointer.
  fp_relevance_search_abs* before = set_fp_relevance_search(&search);
  EXPECT_TRUE(products.search(&list, nullptr, nullptr, "steel"));
  // Only item 0 holds the Latin word; the Russian steel name has no such bytes.
  EXPECT_EQ(list.numbers, std::vector<int32_t>({0}));
  EXPECT_EQ(search.folder, edition_);
  EXPECT_TRUE(products.results_to_block(nullptr, nullptr, nullptr));  // the ranking is written by the search
  EXPECT_EQ(search.asked, &products);
  EXPECT_FALSE(products.search(&list, nullptr, nullptr, "copper"));
  EXPECT_TRUE(list.numbers.empty());
  set_fp_relevance_search(before);
  products.close();
  EXPECT_EQ(products.LastIndex(), -1);
}

}  // namespace
