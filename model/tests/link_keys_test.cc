// Tests of the link keys, IDs and records: stored bytes, orders and dump lines.
#include "model/link_keys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Pins down the stored form of link keys, IDs and records, since tables are searched and sorted on
// these bytes. Keys are filled with set and compared against the raw bytes of another key; records
// pair a key with an ID for dump lines, and vcl_Value_link flattens such a pair into one sortable
// block. In the compare calls the sign tells where the stored argument lies: 1 when it comes after
// the object's own value, -1 when before, 0 when they match.
std::string Stored(link_Key_abs& key) {
  return std::string(reinterpret_cast<const char*>(key.data()), static_cast<size_t>(key.size()));
}

TEST(LinkKeysTest, StoredBytesAreLittleEndianAndPacked) {
  zeq_main_link_key main(-1, '6', 0x01020304);
  // The literal is split before "6" because a hex escape takes in every hex digit that follows.
  // The explicit length 9 counts 4 bytes of geography, 1 of kind and 4 of ID, with no padding.
  EXPECT_EQ(Stored(main), std::string("\xff\xff\xff\xff" "6" "\x04\x03\x02\x01", 9));

  zeq_kwd1_link_key kwd1;
  kwd1.set(7, 0xf0000013u, 18, "ab");
  // The length must be given, as the string would otherwise end at the first zero byte. It is 4 +
  // 4 + 1 bytes of numbers and 2 of text; 30 zeros then fill the 32-byte keyword field, 41 bytes
  // in all.
  std::string expected("\x07\0\0\0\x13\0\0\xf0\x12" "ab", 11);
  expected.append(30, '\0');
  EXPECT_EQ(Stored(kwd1), expected);

  zeq_kwd2_link_key_R3 short_key;
  zeq_kwd2_link_key_R2 long_key;
  short_key.set(1, 2, "word", 0x11223344u);
  long_key.set(1, 2, "word", 0x11223344u);
  EXPECT_EQ(short_key.size(), 41);
  EXPECT_EQ(long_key.size(), 57);
  // The mask closes both key forms, at byte 37 of 41 and at byte 53 of 57.
  EXPECT_EQ(Stored(short_key).substr(37), std::string("\x44\x33\x22\x11", 4));
  EXPECT_EQ(Stored(long_key).substr(53), std::string("\x44\x33\x22\x11", 4));

  itg_LINK_KEY itg(3, 18, -2);
  EXPECT_EQ(Stored(itg), std::string("\x03\x12\xfe\xff\xff\xff", 6));

  // A keyword longer than its field keeps the last byte for the NUL.
  kwd1.set(0, 0, 0, std::string(40, 'k').c_str());
  // One byte more than the field, so there is room for a NUL after a keyword of any stored length.
  char word[kLinkKeywordSize + 1];
  kwd1.keyword(word);
  EXPECT_EQ(std::string(word), std::string(31, 'k'));
}

TEST(LinkKeysTest, FieldsCompareSignedOrUnsignedAsStored) {
  zeq_main_link_key own(-1, '6', 5);
  struct Case {
    int32_t geography;
    char kind;
    int32_t id;
    // Geography is compared first, then kind, then ID: kind '5' with ID 9 still comes before kind
    // '6' with ID 5. ID -7 sorts below 5 as a signed number, while kind 0xE0 sorts above '6' as an
    // unsigned byte.
    int expected;
  } cases[] = {
      {-1, '6', 5, 0},  {-2, '6', 5, -1}, {0, '6', 5, 1},   {-1, '5', 9, -1},
      {-1, '7', 0, 1},  {-1, '6', 4, -1}, {-1, '6', -7, -1}, {-1, static_cast<char>(0xE0), 0, 1},
  };
  for (const Case& c : cases) {
    zeq_main_link_key stored(c.geography, c.kind, c.id);
    EXPECT_EQ(own.compare(stored.data()), c.expected) << c.geography << " " << c.kind << " " << c.id;
  }
  // Field numbers and languages are unsigned.
  zeq_kwd1_link_key low;
  zeq_kwd1_link_key high;
  low.set(-1, 1, 2, "x");
  high.set(-1, 0xf0000012u, 2, "x");
  // Read as signed, 0xf0000012 would be negative and the result -1.
  EXPECT_EQ(low.compare(high.data()), 1);
  // Language 200 would be negative as a signed byte. The keyword "a" is below "x", so a result of
  // 1 also shows that language is compared before the keyword.
  high.set(-1, 1, 200, "a");
  EXPECT_EQ(low.compare(high.data()), 1);
}

TEST(LinkKeysTest, KeywordsCompareExactlyOrAsPrefix) {
  struct Case {
    const char* stored;
    int exact;
    // The two results differ only for "abc": it is longer than "ab", so it comes after it exactly,
    // but begins with it, so it matches as a prefix. "a" is too short to match either way.
    int prefix;
  } cases[] = {
      {"ab", 0, 0}, {"abc", 1, 0}, {"a", -1, -1}, {"ac", 1, 1}, {"aa", -1, -1},
      {"\xe0", 1, 1},  // bytes compare unsigned
  };
  for (const Case& c : cases) {
    zeq_kwd1_link_key exact(true);
    zeq_kwd1_link_key prefix(false);
    zeq_kwd1_link_key stored;
    exact.set(0, 1, 18, "ab");
    prefix.set(0, 1, 18, "ab");
    stored.set(0, 1, 18, c.stored);
    EXPECT_EQ(exact.compare(stored.data()), c.exact) << c.stored;
    EXPECT_EQ(prefix.compare(stored.data()), c.prefix) << c.stored;

    zeq_kwd2_link_key_R2 exact2(true);
    zeq_kwd2_link_key_R2 prefix2(false);
    zeq_kwd2_link_key_R2 stored2;
    exact2.set(0, 18, "ab", 1);
    prefix2.set(0, 18, "ab", 1);
    stored2.set(0, 18, c.stored, 0xFFFF);  // the mask is not compared
    EXPECT_EQ(exact2.compare(stored2.data()), c.exact) << c.stored;
    EXPECT_EQ(prefix2.compare(stored2.data()), c.prefix) << c.stored;
  }
  // A stored keyword that fills its whole field is read within it.
  zeq_kwd1_link_key own(true);
  own.set(0, 0, 0, std::string(31, 'z').c_str());
  uint8_t stored[41];
  std::memcpy(stored, own.data(), 41);
  // The keyword field spans bytes 9 to 40, so this overwrites its NUL and leaves 32 letters
  // without an end. The array stops there too. Compared with the own 31 letters, the stored
  // keyword is longer and comes after.
  stored[40] = 'z';
  EXPECT_EQ(own.compare(stored), 1);
}

TEST(LinkKeysTest, IdsCompareByIdAndRelevance) {
  kwd2_rlw_ID company;
  company.set_id(5);
  company.set_mask(1);
  kwd2_rlw_ID other;
  other.set_id(5);
  other.set_mask(8);
  // Masks 1 and 8 do not matter: one company found in different fields counts as the same ID,
  // which lets equal links be merged.
  EXPECT_EQ(company.compare(other.data()), 0);
  other.set_id(-3);
  EXPECT_EQ(company.compare(other.data()), -1);

  link_kw_rlw_ID a;
  link_kw_rlw_ID b;
  a.set_id(4);
  a.set_relevance(10);
  b.set_id(4);
  b.set_relevance(2);
  // With equal IDs the relevance decides, and the stored 2 is below 10. Once the ID becomes 5 it
  // outweighs the lower relevance.
  EXPECT_EQ(a.compare(b.data()), -1);
  b.set_id(5);
  EXPECT_EQ(a.compare(b.data()), 1);
  EXPECT_EQ(link_ID().id(), -1);
}

TEST(LinkKeysTest, DumpLines) {
  char line[256];
  zeq_main_link_rec main;
  ASSERT_TRUE(main.make());
  // make() comes before key() and id() are used. The cast must name the key type that this record
  // makes.
  static_cast<zeq_main_link_key*>(main.key())->set(-1, 'E', 1);
  main.id()->set_id(42);
  main.dump(line, sizeof line);
  EXPECT_STREQ(line, "GEO=-1; tp=E; id=1; (to: 42)\r\n");

  zeq_kwd1_link_rec kwd1(true);
  ASSERT_TRUE(kwd1.make());
  static_cast<zeq_kwd1_link_key*>(kwd1.key())->set(-1, 0xf0000013u, 18, "pipe");
  kwd1.id()->set_id(3);
  kwd1.dump(line, sizeof line);
  // The field number is printed signed, though keys compare it unsigned: 0xf0000013 - 2^32 =
  // -268435437. Language 18 is printed by its code.
  EXPECT_STREQ(line, "GEO=-1; Fld=-268435437; Lang=ru; key=pipe (to: 3)\r\n");

  zeq_rlv_link_rec rlv(true);
  ASSERT_TRUE(rlv.make());
  static_cast<zeq_kwd1_link_key*>(rlv.key())->set(2, 1, 2, "tube");
  static_cast<link_kw_rlw_ID*>(rlv.id())->set_id(7);
  static_cast<link_kw_rlw_ID*>(rlv.id())->set_relevance(15);
  rlv.dump(line, sizeof line);
  EXPECT_STREQ(line, "GEO=2; Fld=1; Lang=en; key=tube (to: 7:15)\r\n");

  for (bool long_keys : {true, false}) {
    zeq_kwd2_link_rec kwd2(true, long_keys);
    ASSERT_TRUE(kwd2.make());
    EXPECT_EQ(kwd2.key()->size(), long_keys ? 57 : 41);
    static_cast<zeq_kwd2_link_key*>(kwd2.key())->set(-1, 15, "bau", 0x8001u);
    static_cast<kwd2_rlw_ID*>(kwd2.id())->set_id(9);
    static_cast<kwd2_rlw_ID*>(kwd2.id())->set_mask(0x8000u);
    kwd2.dump(line, sizeof line);
    // The two key forms also differ in their dump: the short one quotes the keyword and puts a
    // semicolon after it. Both masks are printed as eight hex digits.
    EXPECT_STREQ(line, long_keys ? "GEO=-1; Lang=de; key=bau FldMask=00008001; (to: 9/00008000)\r\n"
                                 : "GEO=-1; Lang=de; key='bau'; FldMask=00008001; (to: 9/00008000)\r\n");
  }

  itg_LINK_record itg;
  ASSERT_TRUE(itg.make());
  static_cast<itg_LINK_KEY*>(itg.key())->set(1, 0, 1234);
  itg.id()->set_id(17);
  itg.dump(line, sizeof line);
  EXPECT_STREQ(line, "LINK_type=1; Lang=0; cp_Handler=1234 (to: 17)\r\n");
}

TEST(LinkKeysTest, FlatRecordsOrderByKeyThenId) {
  zeq_rlv_link_rec record(true);
  ASSERT_TRUE(record.make());
  vcl_Value_link vcl(&record);
  // The 41 bytes of the key and the 8 of the ID with its relevance.
  ASSERT_EQ(vcl.flat_size(), 49);
  uint8_t a[49];
  uint8_t b[49];
  static_cast<zeq_kwd1_link_key*>(record.key())->set(-1, 1, 18, "ab");
  static_cast<link_kw_rlw_ID*>(record.id())->set_id(2);
  vcl.to_flat(a);
  static_cast<link_kw_rlw_ID*>(record.id())->set_id(1);
  vcl.to_flat(b);
  // Here the sign describes the first argument, the reverse of the keys' compare: a has ID 2
  // against 1 in b, so a is the greater.
  EXPECT_EQ(vcl.compare_flat(a, b), 1);
  EXPECT_EQ(vcl.compare_flat(b, a), -1);
  EXPECT_EQ(vcl.compare_flat(a, a), 0);
  static_cast<zeq_kwd1_link_key*>(record.key())->set(-1, 1, 18, "abc");
  vcl.to_flat(b);
  // The key outweighs the ID: "ab" comes before "abc" although a still has the higher ID.
  EXPECT_EQ(vcl.compare_flat(a, b), -1);
  char line[128];
  vcl.dump_flat(a, line, sizeof line);
  // The line comes from the flat bytes of a, not from the record, which by now holds "abc" and ID
  // 1.
  EXPECT_STREQ(line, "GEO=-1; Fld=1; Lang=ru; key=ab (to: 2:0)\r\n");
}

}  // namespace
