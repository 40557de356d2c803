// Tests of the label table, reference codes and the re-registration table.
#include "model/company_ref.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "model/tests/company_test_support.h"
#include "storage/ex_data_block.h"

namespace {

using company_test::FolderTest;

TEST(SourceLabelsTest, SeventyTwoPlainLabelsWithTheirRowAsCode) {
  std::set<std::string> seen;
  bool demo = false;
  for (int i = 0; i < kSourceLabelCount; ++i) {
    const source_label_row& row = source_label_rows()[i];
    // The code of a label is its row index, so moving or inserting a row would change the meaning
    // of codes already stored in references and in co_reg.bin.
    EXPECT_EQ(row.code, i);
    const std::string label = row.label;
    EXPECT_GE(label.size(), 2u) << label;
    EXPECT_LE(label.size(), 9u) << label;
    EXPECT_EQ(label.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"), std::string::npos)
        << label;
    // insert answers false in second when the label is already in the set, which is how a repeated
    // label fails here.
    EXPECT_TRUE(seen.insert(label).second) << label;
    demo = demo || label == kDemoSourceLabel;
  }
  EXPECT_TRUE(demo);
}

TEST(SourceLabelsTest, ByteOrderWithShorterPrefixFirst) {
  EXPECT_EQ(source_label_compare("DEMO", "DEMO"), 0);
  EXPECT_EQ(source_label_compare("DEM", "DEMO"), -1);
  // '9' is 0x39 and 'A' is 0x41, so digits sort before letters. The results are exactly -1, 0 or
  // 1, and a null label compares as an empty one.
  EXPECT_EQ(source_label_compare("REG9", "REGA"), -1);
  EXPECT_EQ(source_label_compare("ZEQ", "DEMO"), 1);
  EXPECT_EQ(source_label_compare(nullptr, ""), 0);
}

TEST(AllDbLabelsTest, SearchesByLabelAndByCode) {
  all_db_labels labels;
  EXPECT_EQ(labels.LastIndex(), 71);
  EXPECT_EQ(labels.code_of("DEMO"), 2);
  EXPECT_EQ(labels.code_of("ZEQ"), 0);
  EXPECT_EQ(labels.code_of("REGZA"), 71);
  // Labels are matched by case, unlike the hex digits of a reference code.
  EXPECT_EQ(labels.code_of("demo"), -1);
  EXPECT_EQ(labels.code_of("NOSUCH"), -1);
  EXPECT_EQ(labels.code_of(nullptr), -1);
  EXPECT_STREQ(labels.label_of(2), "DEMO");
  EXPECT_STREQ(labels.label_of(71), "REGZA");
  EXPECT_EQ(labels.label_of(72), nullptr);
  EXPECT_EQ(labels.label_of(-1), nullptr);
  // Every row is found both ways, whatever the mode of the last search was.
  for (int i = 0; i < kSourceLabelCount; ++i) {
    const source_label_row& row = source_label_rows()[i];
    EXPECT_EQ(labels.code_of(row.label), row.code);
    EXPECT_STREQ(labels.label_of(row.code), row.label);
  }
}

TEST(CompanyRefTest, DecodeCases) {
  struct Case {
    const char* code;
    bool ok;
    const char* label;
    int32_t number;
  };
  // A code has 20 characters: eight pairs for the number, each a hex digit followed by its
  // complement to F, then four hex digits for the label code. In the first row the pairs 0F seven
  // times and 1E give 00000001, and 0002 is DEMO. In 1E2D3C4B5A6978870047 the pairs give 12345678,
  // and 0047 is 71, REGZA.
  const Case cases[] = {
      {"0F0F0F0F0F0F0F1E0002", true, "DEMO", 1},
      {"0f0f0f0f0f0f0f1e0002", true, "DEMO", 1},        // either case
      {"F0F0F0F0F0F0F0F00000", true, "ZEQ", -1},        // all 32 bits of the number
      {"1E2D3C4B5A697887004a", false, "", 0},           // code 74 has no label
      {"1E2D3C4B5A6978870047", true, "REGZA", 0x12345678},
      {"0F0F0F0F0F0F0F1F0002", false, "", 0},           // check digit not the complement
      {"1F0F0F0F0F0F0F1E0002", false, "", 0},           // number digit changed
      {"0F0F0F0F0F0F0F1E000", false, "", 0},            // 19 characters
      {"0F0F0F0F0F0F0F1E00020", false, "", 0},          // 21 characters
      {"0F0F0F0F0F0F0F1E0048", false, "", 0},           // code 72 has no label
      {"0F0F0F0F0F0F0F1E00G2", false, "", 0},           // not a hex digit
      {"0F0F0F0F0F0F0F1E-002", false, "", 0},
      {"", false, "", 0},
  };
  all_db_labels labels;
  for (const Case& c : cases) {
    // Both outputs start with values that no good row expects, so a decode that answers true
    // without filling them fails. For refused codes only the answer is compared; the label and
    // number in those rows are placeholders.
    char label[kSourceLabelSize] = "unchanged";
    int32_t number = 12345;
    EXPECT_EQ(labels.decode_company_ref(label, &number, c.code), c.ok) << c.code;
    if (c.ok) {
      EXPECT_STREQ(label, c.label) << c.code;
      EXPECT_EQ(number, c.number) << c.code;
    }
  }
  char label[kSourceLabelSize];
  int32_t number = 0;
  EXPECT_FALSE(labels.decode_company_ref(label, &number, nullptr));
}

TEST(CompanyRefTest, EncodeGivesWhatDecodeReads) {
  char code[kCompanyRefLength + 1];
  ASSERT_TRUE(encode_company_ref(code, "DEMO", 1));
  EXPECT_STREQ(code, "0F0F0F0F0F0F0F1E0002");
  all_db_labels labels;
  // The list takes in both ends of the positive range and a negative number. -7 is FFFFFFF9, so
  // its pairs are F0 seven times and then 96, and the code ends in 003A for REGRU, 58.
  for (int32_t n : {0, 1, 4999, 1000000, 0x7FFFFFFF, -7}) {
    ASSERT_TRUE(encode_company_ref(code, "REGRU", n));
    char label[kSourceLabelSize];
    int32_t number = 0;
    ASSERT_TRUE(labels.decode_company_ref(label, &number, code)) << code;
    EXPECT_STREQ(label, "REGRU");
    EXPECT_EQ(number, n);
  }
  EXPECT_FALSE(encode_company_ref(code, "NOSUCH", 1));
  // A refused label empties the buffer, so the REGRU code from the last pass of the loop does not
  // remain in it.
  EXPECT_STREQ(code, "");
}

using CoRegTest = FolderTest;

// A co_reg.bin of raw items of item_size bytes, written with the block store itself.
void WriteRawCoReg(const std::string& path, uint32_t item_size, const std::string& items) {
  // Going through the block store directly gives files with a valid block header but with items
  // that write_co_reg would refuse or never produce. An ASSERT that fails in here leaves only this
  // helper, not the test that called it.
  ExDataBlock block;
  ASSERT_EQ(block.Create(nullptr, 4096, item_size, (path + ".work").c_str()), 1);
  // Only whole items are copied; a tail shorter than item_size is dropped.
  for (size_t at = 0; at + item_size <= items.size(); at += item_size)
    std::memcpy(block.FixGetMem(), items.data() + at, item_size);
  FileHandle file = FileCreate(path.c_str());
  ASSERT_NE(file, kNoFile);
  EXPECT_EQ(block.Save(file), 0);
  FileClose(file);
}

TEST_F(CoRegTest, WrittenSortedAndMapsOldSignsToCurrentOnes) {
  // An entry is old code, old number, current code, current number: {58, 77, 2, 5} says that REGRU
  // 77 is now DEMO 5.
  ASSERT_TRUE(write_co_reg(dir_.c_str(), {{58, 77, 2, 5}, {0, 9, 2, 6}, {58, -3, 2, 8}}));
  const std::string bytes = Bytes(Path("co_reg.bin"));
  // The block header takes 120 bytes. An item takes 12 without padding: two bytes of code and four
  // of number, twice, low byte first.
  ASSERT_EQ(bytes.size(), 120u + 3 * 12);
  EXPECT_EQ(bytes.substr(0, 29), std::string("Ex. Data Block Label V.1999\r\n"));
  // Sorted by (old code, old number), both signed.
  EXPECT_EQ(bytes.substr(120), std::string("\x00\x00\x09\x00\x00\x00\x02\x00\x06\x00\x00\x00"
                                           "\x3a\x00\xfd\xff\xff\xff\x02\x00\x08\x00\x00\x00"
                                           "\x3a\x00\x4d\x00\x00\x00\x02\x00\x05\x00\x00\x00",
                                           36));

  co_Registrator_zeq reg;
  ASSERT_TRUE(reg.open(dir_.c_str()));
  EXPECT_EQ(reg.LastIndex(), 2);
  _cmp_FullSign_stru sign;
  // The 0x55 fill leaves no field empty by chance, and Country is set beforehand to show that
  // map_sign does not touch it.
  std::memset(&sign, 0x55, sizeof sign);
  std::strcpy(sign.Country, "RU");
  // The sign asked for goes into SrcBase and ID, and the current sign from the table into
  // InitialBase and InitialID.
  EXPECT_TRUE(reg.map_sign(&sign, "REGRU", 77));
  EXPECT_STREQ(sign.Country, "RU");
  EXPECT_STREQ(sign.SrcBase, "REGRU");
  EXPECT_EQ(sign.ID, 77);
  EXPECT_STREQ(sign.InitialBase, "DEMO");
  EXPECT_EQ(sign.InitialID, 5);
  EXPECT_TRUE(reg.map_sign(&sign, "REGRU", -3));
  EXPECT_EQ(sign.InitialID, 8);

  // A sign without an entry: itself, with InitialID -1 and an empty InitialBase.
  for (auto [label, number] : {std::pair{"DEMO", 5}, std::pair{"REGRU", 78}, std::pair{"NOSUCH", 9}}) {
    // The sign still holds DEMO and 8 from the lookup before, so a miss has to overwrite both.
    // Even a label outside the label table, NOSUCH, counts as a plain miss and answers true.
    EXPECT_TRUE(reg.map_sign(&sign, label, number));
    EXPECT_STREQ(sign.SrcBase, label);
    EXPECT_EQ(sign.ID, number);
    EXPECT_STREQ(sign.InitialBase, "");
    EXPECT_EQ(sign.InitialID, -1);
  }
  reg.close();
  EXPECT_EQ(reg.LastIndex(), -1);
}

TEST_F(CoRegTest, AnEmptyTableIsTheBlockHeaderAlone) {
  ASSERT_TRUE(write_co_reg(dir_.c_str(), {}));
  EXPECT_EQ(Bytes(Path("co_reg.bin")).size(), 120u);
  co_Registrator_zeq reg;
  ASSERT_TRUE(reg.open(dir_.c_str()));
  _cmp_FullSign_stru sign = {};
  EXPECT_TRUE(reg.map_sign(&sign, "DEMO", 1));
  EXPECT_EQ(sign.InitialID, -1);
}

TEST_F(CoRegTest, AMissingFileIsLogged) {
  co_Registrator_zeq reg;
  EXPECT_FALSE(reg.open(dir_.c_str()));
  EXPECT_TRUE(Logged("ERROR!!!"));
  // Logged compares the end of a line, so the full path must be the last thing on its line.
  EXPECT_TRUE(Logged(Path("co_reg.bin")));
  EXPECT_FALSE(reg.open(""));
}

TEST_F(CoRegTest, RefusesAmbiguousOrUnknownEntriesAndWritesNothing) {
  // Two entries for the old sign REGRU 77 would leave its current sign open. In the next two calls
  // 72 is one past the last label code, 71, and -1 lies below the first.
  EXPECT_FALSE(write_co_reg(dir_.c_str(), {{58, 77, 2, 5}, {58, 77, 2, 6}}));
  EXPECT_FALSE(write_co_reg(dir_.c_str(), {{58, 77, 72, 5}}));
  EXPECT_FALSE(write_co_reg(dir_.c_str(), {{-1, 77, 2, 5}}));
  EXPECT_FALSE(std::filesystem::exists(Path("co_reg.bin")));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);  // the log alone
}

TEST_F(CoRegTest, ACurrentCodeWithoutLabelIsReported) {
  // {old DEMO 5 -> code 99, number 7}
  WriteRawCoReg(Path("co_reg.bin"), 12,
                std::string("\x02\x00\x05\x00\x00\x00\x63\x00\x07\x00\x00\x00", 12));
  co_Registrator_zeq reg;
  // Opening does not look at the codes inside the items. Code 99 is only noticed when map_sign has
  // to turn it into a label, and then the answer is false, unlike for a sign without an entry.
  ASSERT_TRUE(reg.open(dir_.c_str()));
  _cmp_FullSign_stru sign = {};
  EXPECT_FALSE(reg.map_sign(&sign, "DEMO", 5));
  EXPECT_TRUE(Logged("ERROR! correct sign:"));
  EXPECT_TRUE(Logged("DEMO"));
  // The codes are logged as numbers, since 99 has no label to print.
  EXPECT_TRUE(Logged("Debug Info! SrcBase = 2; ID=5; InitialBase=99; InitialID = 7"));
}

TEST_F(CoRegTest, RefusesABlockOfOtherItemsOrOneCutShort) {
  // Sixteen zero bytes make two items of 8. The block itself is well formed, but its item size is
  // not the 12 that the table needs.
  WriteRawCoReg(Path("co_reg.bin"), 8, std::string(16, '\0'));
  co_Registrator_zeq reg;
  EXPECT_FALSE(reg.open(dir_.c_str()));

  ASSERT_TRUE(write_co_reg(dir_.c_str(), {{58, 77, 2, 5}}));
  std::string bytes = Bytes(Path("co_reg.bin"));
  // The whole file is 120 + 12 = 132 bytes; without the last one its single item is incomplete.
  Write(Path("co_reg.bin"), bytes.substr(0, bytes.size() - 1));
  EXPECT_FALSE(reg.open(dir_.c_str()));
  _cmp_FullSign_stru sign = {};
  EXPECT_TRUE(reg.map_sign(&sign, "REGRU", 77));  // no table: no entry
  EXPECT_EQ(sign.InitialID, -1);
}

}  // namespace
