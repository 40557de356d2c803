// Tests of the description record: its bytes, the edition letters, the reading of "db$info.bin"
// and its refusals, the edition code and the edition description.
#include "engine/database_info.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/tests/module_fixtures.h"
#include "storage/coding.h"

namespace {

using module_test::ReadFile;
using module_test::TempFolder;
using module_test::WriteFile;

// The values are picked so that a misplaced or swapped byte shows: a negative number, one with two
// different bytes, and eight numbers whose four bytes all differ.
database_info_fields SampleFields() {
  database_info_fields fields;
  std::strcpy(fields.name, "Directory 2024");
  fields.first_value = -2;
  fields.second_value = 0x0145;
  fields.variant_flag = 1;
  fields.first_flag = 1;
  fields.second_flag = 1;
  // Gives 0x01020304 up to 0x08101820, so no two slots are alike and the largest still fits a
  // signed 32-bit number.
  for (int i = 0; i < kInfoValueCount; ++i) fields.values[i] = (i + 1) * 0x01020304;
  fields.number = 77;
  std::strcpy(fields.code, "_ZEQ1");
  return fields;
}

TEST(DatabaseInfoTest, AWrittenRecordIs251BytesWithEveryFieldInPlaceAndReadsBack) {
  TempFolder folder("dbinfo");
  DATABASE_INFO_abs info;
  const database_info_fields fields = SampleFields();
  ASSERT_TRUE(info.write_info(folder.path().c_str(), fields));
  const std::string bytes = ReadFile(folder.Sub("db$info.bin"));
  ASSERT_EQ(bytes.size(), 251u);

  // The string starts as zeros, so the comparison also demands that each byte not set below is
  // zero in the file.
  std::string expected(251, '\0');
  expected.replace(0, 18, "876-13/x43 04-2005");
  expected.replace(33, 14, "Directory 2024");
  expected.replace(161, 2, "x1");
  // -2 is 0xFFFE in 16 bits and is stored low byte first, as 0x0145 is in the two bytes after it.
  expected[177] = '\xFE';
  expected[178] = '\xFF';
  expected[179] = '\x45';
  expected[180] = '\x01';
  expected[181] = 1;
  // Both flags are stored as one letter; 1 and 1 give 'L', and reading has to turn it back into
  // the two flags.
  expected[182] = 'L';
  for (int i = 0; i < 8; ++i) EncodeInt32(&expected[183 + 4 * i], (i + 1) * 0x01020304);
  expected[215] = 77;
  expected.replace(219, 5, "_ZEQ1");
  EXPECT_EQ(bytes, expected);

  uint8_t record[kDatabaseInfoSize];
  ASSERT_TRUE(info.read_info(record, folder.path().c_str()));
  database_info_fields back;
  DecodeDatabaseInfo(record, &back);
  EXPECT_STREQ(back.name, "Directory 2024");
  EXPECT_EQ(back.first_value, -2);
  EXPECT_EQ(back.second_value, 0x0145);
  EXPECT_EQ(back.variant_flag, 1);
  EXPECT_EQ(back.first_flag, 1);
  EXPECT_EQ(back.second_flag, 1);
  EXPECT_EQ(back.values[7], 8 * 0x01020304);
  EXPECT_EQ(back.number, 77);
  EXPECT_STREQ(back.code, "_ZEQ1");
  char code[kEditionCodeSize];
  DatabaseInfoEditionCode(record, code);
  // The leading underscore of "_ZEQ1" is not part of the edition code.
  EXPECT_STREQ(code, "ZEQ1");
}

TEST(DatabaseInfoTest, TheEditionLetterComesFromTheTwoFlags) {
  EXPECT_EQ(DatabaseEditionLetter(0, 0), 'S');
  EXPECT_EQ(DatabaseEditionLetter(0, 1), 'U');
  EXPECT_EQ(DatabaseEditionLetter(1, 0), 'M');
  EXPECT_EQ(DatabaseEditionLetter(1, 1), 'L');
  // Any nonzero flag counts as set, so 5 gives the same letter as 1.
  EXPECT_EQ(DatabaseEditionLetter(5, 0), 'M');
}

TEST(DatabaseInfoTest, LongTextsAreCutInsideTheirFieldsAndTheCodeIsFourCharacters) {
  database_info_fields fields;
  // Fills the field up to its last byte, which is left for the ending NUL.
  std::memset(fields.name, 'n', sizeof fields.name - 1);
  std::strcpy(fields.code, "ABCDEFGH");
  uint8_t record[kDatabaseInfoSize];
  EncodeDatabaseInfo(fields, record);
  // 127 characters are kept, at 33 to 159, and byte 160 stays zero, so a long name cannot run into
  // the check text at 161.
  EXPECT_EQ(record[33 + 126], 'n');
  EXPECT_EQ(record[160], 0);
  EXPECT_EQ(std::memcmp(record + 161, "x1", 3), 0);
  char code[kEditionCodeSize];
  DatabaseInfoEditionCode(record, code);
  // Without an underscore the code begins at the first character, and it is cut after four.
  EXPECT_STREQ(code, "ABCD");
}

TEST(DatabaseInfoTest, AMissingShortOrForeignFileReadsAsFalse) {
  TempFolder folder("dbinfo");
  DATABASE_INFO_abs info;
  uint8_t record[kDatabaseInfoSize];
  // The folder is still empty here, so this is the case of the missing file.
  EXPECT_FALSE(info.read_info(record, folder.path().c_str()));
  EXPECT_FALSE(info.read_info(record, ""));

  uint8_t good[kDatabaseInfoSize];
  EncodeDatabaseInfo(SampleFields(), good);
  const std::string whole(reinterpret_cast<char*>(good), sizeof good);
  // The short row lacks just the last byte. The longer signature overwrites the NUL behind the 18
  // characters, so a file that merely begins with the right signature is refused too.
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"short", whole.substr(0, 250)},
      {"foreign signature", std::string(whole).replace(0, 3, "999")},
      {"longer signature", std::string(whole).replace(18, 1, "!")},
      {"wrong check text", std::string(whole).replace(161, 2, "x2")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(folder.Sub("db$info.bin"), c.bytes);
    EXPECT_FALSE(info.read_info(record, folder.path().c_str()));
  }
  // Only the first 251 bytes count; a longer file is accepted.
  WriteFile(folder.Sub("db$info.bin"), whole + "more bytes after the record");
  EXPECT_TRUE(info.read_info(record, folder.path().c_str()));
}

TEST(DatabaseInfoTest, TheEditionDescriptionResetsToEmpty) {
  brz9_database_info info;
  EXPECT_EQ(info.number, -1);
  info.set_text(0, "Name", 2);
  std::strcpy(info.code, "ZEQI");
  info.on_line = 1;
  info.reset();
  uint8_t language = 2;
  char name[64];
  info.get_name(&language, name, sizeof name);
  // After the reset the name set above is gone and "en" is answered for language 2, not an empty
  // text.
  EXPECT_STREQ(name, "en");
  EXPECT_STREQ(info.code, "");
  EXPECT_EQ(info.on_line, 0);
  EXPECT_EQ(info.number, -1);
}

}  // namespace
