// Tests of the maker's product classification over files made by its writers: names with their
// language fallback, labels, the hierarchy walks, the code conversion, and damaged files.
#include "model/maker_classification.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/maker_classification_writer.h"
#include "model/tests/guide_test_support.h"
#include "storage/coding.h"
#include "storage/ex_data_block.h"
#include "storage/ex_db_set.h"
#include "text/lang_table.h"

namespace {

using guide_test::cp;

// Writes small classification files with the maker's own writers, reads them back through
// brz9_DraventProducts and compares names, labels, hierarchy walks and converted codes with the
// set built by contents(). The conversion tests follow a fixed order: open the file, write the
// links, begin_convert, add_code, convert_codes, then read the list. The walks report through a
// static callback, so their results and stop limit are static and shared by the tests. The damage
// test patches single header or index fields of a sound file.
dvt_name name(uint8_t version, int32_t number, uint8_t language, const std::string& text) {
  dvt_name n;
  n.version = version;
  n.number = number;
  n.language = language;
  n.text = text;
  return n;
}

// The first digit of an item number is its level and the other seven are the code. Labels are
// referred to by position, so version 0 is WF4 and version 1 is WF3.
dravent_contents contents() {
  dravent_contents c;
  c.languages = {kLangRussian, kLangEnglish};
  c.versions = {"WF4", "WF3"};
  c.localisations = {"KI", "UA"};
  // The items are out of order, and 31100200 lies just past the range 31100100 to 31100199 of
  // group 21100100, so a range one step too wide would show it.
  c.items = {31100200, 11100000, 11200000, 21100100, 21199900, 21200000, 31100100, 31100199};
  // The gaps matter: version 1 of 11100000 has no Russian name, 31100100 has a German one only,
  // and 11200000 has none.
  c.names = {name(0, 11100000, kLangRussian, cp("Сельское хозяйство", kLangRussian)),
             name(0, 11100000, kLangEnglish, "Agriculture"),
             name(1, 11100000, kLangEnglish, "Farming"),
             name(0, 21100100, kLangEnglish, "Crops"),
             name(0, 31100100, kLangGerman, "Getreide")};
  return c;
}

class MakerClassificationTest : public guide_test::FolderTest {
 protected:
  // A failed ASSERT leaves only this helper, not the calling test, so the caller goes on to its
  // next step.
  void Write(const dravent_contents& c) {
    std::string error;
    ASSERT_TRUE(write_dravent(dir_.c_str(), Work().c_str(), c, &error)) << error;
  }
  void Open() {
    Write(contents());
    ASSERT_TRUE(dvt_.open(dir_.c_str()));
  }
  // Serves both walks. A nonzero result asks for the next item and 0 ends the walk: with
  // stop_after_ at 1 the first call compares 1 < 1 and stops. The item bytes must begin with the
  // same number that is passed beside them.
  static int32_t Collect(brz9_integrated_products*, uint32_t number, const char* item) {
    seen_.push_back(number);
    EXPECT_EQ(DecodeFixed32(item), number);
    return static_cast<int32_t>(seen_.size()) < stop_after_;
  }
  std::vector<uint32_t> Top() {
    seen_.clear();
    dvt_.for_each_top_item(nullptr, Collect, nullptr);
    return seen_;
  }
  // The walk's own result goes to found, because an empty list alone does not tell a group without
  // items from a number that cannot be walked.
  std::vector<uint32_t> Children(uint32_t number, bool* found = nullptr) {
    seen_.clear();
    const bool f = dvt_.for_each_child(number, nullptr, Collect, nullptr);
    if (found != nullptr) *found = f;
    return seen_;
  }
  // The converted list as "label code flags;" lines.
  std::string Converted() {
    // The flags are strings of at most one character and are joined without separators, so "P",
    // "a", "b" reads "Pab" and a lone "P" with two empty flags reads "P".
    std::string out;
    char version[kDvtLabelSize], code[kDvtCodeSize], f1[2], f2[2], f3[2];
    for (bool more = dvt_.first_converted(version, code, f1, f2, f3); more;
         more = dvt_.next_converted(version, code, f1, f2, f3))
      out += std::string(version) + " " + code + " " + f1 + f2 + f3 + ";";
    return out;
  }

  brz9_DraventProducts dvt_;
  // Static because Collect has no fixture object to write to. Top and Children clear it before
  // each walk.
  static inline std::vector<uint32_t> seen_;
  // Static, so it keeps its value from one test to the next; a test that lowers it has to put 1000
  // back.
  static inline int32_t stop_after_ = 1000;
};

TEST_F(MakerClassificationTest, ProductCodeWithLevel) {
  // The zeros at the end decide the level digit put in front: five in 1200000 give 1, two in
  // 1234500 give 2, none in 1234501 gives 3.
  EXPECT_EQ(product_code_with_level("1200000"), 11200000);
  EXPECT_EQ(product_code_with_level("1234500"), 21234500);
  EXPECT_EQ(product_code_with_level("1234501"), 31234501);
  EXPECT_EQ(product_code_with_level("0000000"), 10000000);
  // Only exactly seven digits make a code; a wrong length, a letter, an empty string and null all
  // answer -1.
  for (const char* bad : {"123456", "12345678", "12a4567", ""})
    EXPECT_EQ(product_code_with_level(bad), -1) << bad;
  EXPECT_EQ(product_code_with_level(nullptr), -1);
}

TEST_F(MakerClassificationTest, NamesFallBackToLatinThenToAnyLanguage) {
  Open();
  struct Case {
    uint8_t version;
    int32_t number;
    uint8_t asked, answered;
    std::string text;
  };
  // The asked language wins when it is there. French for 11100000 falls to English although a
  // Russian name exists too, and Russian in version 1 gives "Farming" and not the Russian name of
  // version 0, so the fallback stays inside the version.
  const Case cases[] = {
      {0, 11100000, kLangRussian, kLangRussian, cp("Сельское хозяйство", kLangRussian)},
      {0, 11100000, kLangEnglish, kLangEnglish, "Agriculture"},
      {0, 11100000, kLangFrench, kLangEnglish, "Agriculture"},
      {1, 11100000, kLangRussian, kLangEnglish, "Farming"},
      {0, 31100100, kLangRussian, kLangGerman, "Getreide"},  // neither 18 nor 2: any language
  };
  char text[64];
  for (const Case& c : cases) {
    // The language goes in as the one asked for and comes back as the one the text is really in.
    uint8_t language = c.asked;
    EXPECT_TRUE(dvt_.item_name(c.version, 0, c.number, 0, &language, text, sizeof text)) << c.number;
    EXPECT_EQ(language, c.answered) << c.number;
    EXPECT_EQ(text, c.text);
  }
  uint8_t language = kLangRussian;
  // With no name in any language the text is emptied, while the language keeps the asked value.
  EXPECT_FALSE(dvt_.item_name(0, 0, 11200000, 0, &language, text, sizeof text));
  EXPECT_STREQ(text, "");
  EXPECT_EQ(language, kLangRussian);
  // The second and fourth arguments have to match as well; the language fallback does not reach
  // across them.
  EXPECT_FALSE(dvt_.item_name(0, 1, 11100000, 0, &language, text, sizeof text));
  EXPECT_FALSE(dvt_.item_name(0, 0, 11100000, 1, &language, text, sizeof text));

  // This is the last index and not a count, so two languages give 1. An index past the end reads
  // as 0.
  EXPECT_EQ(dvt_.last_lang_index(), 1);
  EXPECT_EQ(dvt_.lang_at(0), kLangRussian);
  EXPECT_EQ(dvt_.lang_at(1), kLangEnglish);
  EXPECT_EQ(dvt_.lang_at(2), 0);
}

TEST_F(MakerClassificationTest, LabelsAndDefaults) {
  Open();
  EXPECT_EQ(dvt_.find_version("WF3"), 1);
  // A label must match whole and in the same case: neither the beginning "WF" nor the lower-case
  // "ua" is found.
  EXPECT_EQ(dvt_.find_version("WF"), kDvtNoLabel);
  EXPECT_EQ(dvt_.find_localisation("UA"), 1);
  EXPECT_EQ(dvt_.find_localisation("ua"), kDvtNoLabel);
  EXPECT_STREQ(dvt_.version_at(1), "WF3");
  // The two misses differ: kDvtNoLabel as an index gives an empty string, but an index just past
  // the localisations gives null, which a caller must test for.
  EXPECT_STREQ(dvt_.version_at(kDvtNoLabel), "");
  EXPECT_STREQ(dvt_.localisation_at(0), "KI");
  EXPECT_EQ(dvt_.localisation_at(2), nullptr);
  // The calls go through the base pointer to show that the open file's labels replace the built-in
  // ones by virtual dispatch.
  Dvt_Defaults* defaults = &dvt_;
  EXPECT_STREQ(defaults->version_name(), "WF4");
  EXPECT_EQ(defaults->cur_version_index("WF3"), 1);
  EXPECT_STREQ(defaults->cur_localisation_name(1), "UA");

  // Without a file, index 0 with WF4 and KI is the answer to whatever is asked, even for an
  // unknown label or index 7.
  Dvt_Defaults plain;
  EXPECT_EQ(plain.version_index(), 0);
  EXPECT_STREQ(plain.version_name(), "WF4");
  EXPECT_EQ(plain.localisation_index(), 0);
  EXPECT_STREQ(plain.localisation_name(), "KI");
  EXPECT_EQ(plain.cur_version_index("WF3"), 0);
  EXPECT_STREQ(plain.cur_version_name(7), "WF4");
  EXPECT_EQ(plain.cur_localisation_index("UA"), 0);
  EXPECT_STREQ(plain.cur_localisation_name(7), "KI");
}

TEST_F(MakerClassificationTest, TheChildrenOfAGroupAreExactlyTheItemsOfItsCodeRange) {
  Open();
  // A group owns the numbers one level down that share its leading digits. Group 11100000 takes
  // 21100000 to 21199999, so 21199900 is its last child and 21200000 already belongs to 11200000.
  EXPECT_EQ(Top(), (std::vector<uint32_t>{11100000, 11200000}));
  bool found = false;
  EXPECT_EQ(Children(11100000, &found), (std::vector<uint32_t>{21100100, 21199900}));
  EXPECT_TRUE(found);
  EXPECT_EQ(Children(11200000), (std::vector<uint32_t>{21200000}));
  EXPECT_EQ(Children(21100100), (std::vector<uint32_t>{31100100, 31100199}));
  EXPECT_EQ(Children(21199900), std::vector<uint32_t>{});
  EXPECT_TRUE(Children(31100100, &found).empty());
  EXPECT_FALSE(found);  // a level-3 item has no children
  EXPECT_TRUE(Children(11300000, &found).empty());
  EXPECT_FALSE(found);  // nor has an absent one
  // A limit of 1 shows that both walks obey the callback's 0 and deliver nothing after it.
  stop_after_ = 1;
  EXPECT_EQ(Top(), (std::vector<uint32_t>{11100000}));
  EXPECT_EQ(Children(11100000), (std::vector<uint32_t>{21100100}));
  stop_after_ = 1000;
}

// Adds what a conversion needs beyond the open file: a block pool over the work folder and a way
// to write the link set.
class MakerConversionTest : public MakerClassificationTest {
 protected:
  void SetUp() override {
    MakerClassificationTest::SetUp();
    pool_ = std::make_unique<ExDBSet>(Work().c_str());
  }
  void TearDown() override {
    // dvt_ was handed the pool by begin_convert, so it is closed first. It belongs to the base
    // class and would otherwise outlive pool_, since derived members are destroyed earlier. Both
    // must let go before the folder is deleted.
    dvt_.close();
    pool_.reset();
    MakerClassificationTest::TearDown();
  }
  void Links(std::vector<dvt_link> links) {
    std::string error;
    ASSERT_TRUE(write_dravent_links(dir_.c_str(), links, &error)) << error;
  }
  // Links start from version 1, which is WF3 in contents(), the label that needs converting.
  static dvt_link link(uint8_t localisation, int32_t number, int32_t target) {
    dvt_link l;
    l.version = 1;
    l.localisation = localisation;
    l.number = number;
    l.target_number = target;
    return l;
  }
  std::unique_ptr<ExDBSet> pool_;
};

TEST_F(MakerConversionTest, OlderCodesBecomeTheirCurrentOnesOnceEach) {
  Open();
  // Number 21170000 has two targets, and 21150000 has a different target under each localisation.
  std::vector<dvt_link> links = {link(0, 21150000, 21100100), link(0, 21160000, 21100100),
                                 link(0, 21170000, 21199900), link(0, 21170000, 21100100),
                                 link(1, 21150000, 31100199)};
  Links(links);
  ASSERT_TRUE(dvt_.begin_convert(pool_.get()));
  // A code already in WF4 passes unchanged.
  ASSERT_TRUE(dvt_.add_code("WF4", "1110010", "P", "", ""));
  ASSERT_TRUE(dvt_.add_code("WF3", "1150000", "P", "a", "b"));
  ASSERT_TRUE(dvt_.add_code("WF3", "1160000", "X", "", ""));  // the same target as the one before
  ASSERT_TRUE(dvt_.add_code("WF3", "9999999", "P", "", ""));  // no link
  // The letters at the end choose localisation 1, whose link leads to 31100199, so this code gives
  // 1100199 and not 1100100.
  ASSERT_TRUE(dvt_.add_code("WF3", "1150000UA", "Q", "", ""));
  // Two digits at the end do not choose a localisation: the code is looked up as 1150000 under
  // localisation 0 and meets the target 1100100 again.
  ASSERT_TRUE(dvt_.add_code("WF3", "115000012", "R", "", ""));
  ASSERT_TRUE(dvt_.convert_codes());
  // The list is ordered by code and not by order of adding, so 1110010 comes last though it was
  // first in. For a repeated target the first flags stay: "Pab" is kept, while X and R are
  // dropped.
  EXPECT_EQ(Converted(), "WF4 1100100 Pab;WF4 1100199 Q;WF4 1110010 P;");

  // Clears the codes but keeps the conversion running, so add_code works again without a new
  // begin_convert.
  dvt_.reset_codes();
  ASSERT_TRUE(dvt_.add_code("WF3", "1170000", "P", "", ""));
  // Both targets of 1170000 appear, each with the flags of the one code added.
  ASSERT_TRUE(dvt_.convert_codes());
  EXPECT_EQ(Converted(), "WF4 1100100 P;WF4 1199900 P;");
  dvt_.end_convert();
  EXPECT_FALSE(dvt_.add_code("WF4", "1110010", "P", "", ""));
}

TEST_F(MakerConversionTest, WithoutTheLinkSetOnlyCurrentCodesPass) {
  Open();
  // A missing link file is no error here: the conversion starts, and older codes simply find no
  // target.
  ASSERT_TRUE(dvt_.begin_convert(pool_.get()));
  ASSERT_TRUE(dvt_.add_code("WF3", "1150000", "P", "", ""));
  // 1234567 is not among the items of contents(), yet it passes; a current code is not checked
  // against the hierarchy.
  ASSERT_TRUE(dvt_.add_code("WF4", "1234567", "P", "x", ""));
  // An unknown version label is accepted by add_code and then yields nothing.
  ASSERT_TRUE(dvt_.add_code("XX", "1234567", "P", "", ""));
  ASSERT_TRUE(dvt_.convert_codes());
  EXPECT_EQ(Converted(), "WF4 1234567 Px;");
}

TEST_F(MakerConversionTest, OneCodeGivesAtMost256Results) {
  Open();
  std::vector<dvt_link> links;
  // The targets run from 31100000 to 31100299, 44 more than the limit. The 256th is 31100255,
  // which makes 1100255 the last code kept.
  for (int32_t i = 0; i < 300; ++i) links.push_back(link(0, 21150000, 31100000 + i));
  Links(links);
  ASSERT_TRUE(dvt_.begin_convert(pool_.get()));
  ASSERT_TRUE(dvt_.add_code("WF3", "1150000", "P", "", ""));
  ASSERT_TRUE(dvt_.convert_codes());
  int32_t count = 0;
  char version[kDvtLabelSize], code[kDvtCodeSize], f1[2], f2[2], f3[2];
  for (bool more = dvt_.first_converted(version, code, f1, f2, f3); more;
       more = dvt_.next_converted(version, code, f1, f2, f3))
    ++count;
  EXPECT_EQ(count, kDvtMaxResults);
  // The call that ends the list leaves the buffers alone, so code still holds the last result.
  EXPECT_STREQ(code, "1100255");
}

TEST_F(MakerConversionTest, LinkKeysOfTheCodeForms) {
  Open();
  struct Case {
    const char* code;
    const char* localisation;
    bool made;
    uint8_t version, place;
    int32_t number;
  };
  // A fifth character of 6 or 8, as in 1117801, takes the given localisation, while 0 there takes
  // localisation 0. Two letters after the code override the given one; an unknown pair still makes
  // a key, with kDvtNoLabel as its place, but a letter mixed with a digit makes none.
  const Case cases[] = {
      {"1150000", "UA", true, 1, 0, 21150000},
      {"1111600", "UA", true, 1, 1, 21111600},  // fifth character 6: the given localisation
      {"1117801", "UA", true, 1, 1, 31117801},
      {"115000012", "UA", true, 1, 0, 21150000},
      {"1150000UA", "KI", true, 1, 1, 21150000},
      {"1150000ZZ", "KI", true, 1, kDvtNoLabel, 21150000},
      {"1150000U1", "KI", false, 0, 0, 0},
      {"11500", "KI", false, 0, 0, 0},
      {"115000a", "KI", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    char key[kDvtHierarchyKeySize] = {};
    ASSERT_EQ(dvt_.link_key_of_code(c.code, "WF3", c.localisation, key), c.made) << c.code;
    if (!c.made) continue;
    // The key holds the version in byte 0, the localisation in byte 1 and the number in bytes 2 to
    // 5. Plain char may be signed, so the cast keeps a large index from comparing as negative.
    EXPECT_EQ(static_cast<uint8_t>(key[0]), c.version) << c.code;
    EXPECT_EQ(static_cast<uint8_t>(key[1]), c.place) << c.code;
    EXPECT_EQ(DecodeInt32(key + 2), c.number) << c.code;
    EXPECT_EQ(key[6], 0);
  }
}

TEST_F(MakerClassificationTest, MissingShortAndDamagedFiles) {
  EXPECT_FALSE(dvt_.open(dir_.c_str()));
  EXPECT_EQ(dvt_.last_lang_index(), -1);
  Write(contents());
  const std::string path = Path(kDraventFileName);
  const std::string sound = guide_test::FileBytes(path);
  // One byte less than the header is already too short to open.
  guide_test::WriteFile(path, sound.substr(0, kDvtHeaderSize - 1));
  EXPECT_FALSE(dvt_.open(dir_.c_str()));

  std::string damaged = sound;
  // Three faults at once, each confined to its own part: the language index 500 is cut to the last
  // slot, the version labels are dropped while the localisations still answer, and the hierarchy
  // offset 10, inside the header, leaves the walks empty.
  EncodeFixed16(&damaged[kDvtLastLanguageAt], 500);
  EncodeInt32(&damaged[kDvtVersionsSizeAt], 1 << 20);  // beyond the text block
  EncodeInt32(&damaged[kDvtHierarchyAt], 10);
  guide_test::WriteFile(path, damaged);
  ASSERT_TRUE(dvt_.open(dir_.c_str()));
  EXPECT_EQ(dvt_.last_lang_index(), kDvtLanguageCount - 1);
  EXPECT_EQ(dvt_.find_version("WF4"), kDvtNoLabel);
  EXPECT_EQ(dvt_.find_localisation("UA"), 1);
  EXPECT_TRUE(Top().empty());
  EXPECT_NE(Log().find("a label table lies outside the text block"), std::string::npos);
  EXPECT_NE(Log().find("a block is left out"), std::string::npos);

  // A name text position outside the text block (the first name: Agriculture).
  damaged = sound;
  const int32_t names = DecodeInt32(&sound[kDvtNameIndexAt]) + kExDataBlockHeaderSize;
  // The text position follows the 8 key bytes of the index item.
  EncodeInt32(&damaged[names + 8], 0x7fff0000);
  guide_test::WriteFile(path, damaged);
  ASSERT_TRUE(dvt_.open(dir_.c_str()));
  char text[32];
  uint8_t language = kLangEnglish;
  // A damaged name is refused rather than replaced by one in another language, and the Russian
  // name of the same item is still served.
  EXPECT_FALSE(dvt_.item_name(0, 0, 11100000, 0, &language, text, sizeof text));
  language = kLangRussian;
  EXPECT_TRUE(dvt_.item_name(0, 0, 11100000, 0, &language, text, sizeof text));
}

}  // namespace
