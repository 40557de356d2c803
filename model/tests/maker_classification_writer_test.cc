// Tests of the writers of dravent.bin and wf_lnks._ft: what they refuse, the bytes they fix, and
// a link set replacing the one before.
#include "model/maker_classification_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "model/maker_classification.h"
#include "model/tests/guide_test_support.h"
#include "storage/coding.h"
#include "storage/ex_data_block.h"
#include "text/lang_table.h"

namespace {

// Runs the two writers on small contents and checks what they refuse and which bytes they leave on
// disk. small() gives a valid set that the tests change, so each refusal comes from the change
// made to it. The byte checks follow the offset stored in the header to the hierarchy block. The
// link test writes two sets into one folder and looks for remains of the first.
dravent_contents small() {
  dravent_contents c;
  c.languages = {kLangEnglish};
  c.versions = {"WF4"};
  c.localisations = {"KI"};
  // Descending order, so that the byte test sees the writer's sorting and not the order of the
  // input.
  c.items = {21100100, 11100000};
  dvt_name n;
  n.number = 11100000;
  n.language = kLangEnglish;
  n.text = "Agriculture";
  c.names = {n};
  return c;
}

using MakerWriterTest = guide_test::FolderTest;

TEST_F(MakerWriterTest, RefusesContentsOfTheWrongForm) {
  std::vector<dravent_contents> cases(11, small());
  // Cases 0 to 3 spoil the tables: too many languages, an empty label, one of eight characters,
  // and the same label twice.
  cases[0].languages.assign(129, kLangEnglish);
  cases[1].versions = {""};
  cases[2].versions = {"WF4ABCDE"};
  cases[3].localisations = {"KI", "KI"};
  cases[4].items.push_back(11100000);
  // Seven digits only, so the level digit in front is missing.
  cases[5].items.push_back(9999999);
  // Only version 0 exists in small(), so index 1 points past the table; the next case does the
  // same for the localisation.
  cases[6].names[0].version = 1;
  cases[7].names[0].localisation = 1;
  // The same name twice would give two index items with one key.
  cases[8].names.push_back(cases[8].names[0]);
  cases[9].names[0].text.clear();
  cases[10].versions.assign(256, "");
  // Numbering the labels makes them distinct and not empty, so their count of 256 is what gets
  // refused.
  for (size_t i = 0; i < cases[10].versions.size(); ++i) cases[10].versions[i] = std::to_string(i);
  for (size_t i = 0; i < cases.size(); ++i) {
    std::string error;
    EXPECT_FALSE(write_dravent(dir_.c_str(), Work().c_str(), cases[i], &error)) << i;
    EXPECT_FALSE(error.empty()) << i;
  }
  // A refusal happens without leaving a file in the target folder.
  EXPECT_FALSE(std::filesystem::exists(Path(kDraventFileName)));
  std::string error;
  EXPECT_FALSE(write_dravent(Path("missing").c_str(), Work().c_str(), small(), &error));
  // Holds after all the failures above, the missing target folder included: no working file stays
  // behind.
  EXPECT_TRUE(std::filesystem::is_empty(Work()));
}

TEST_F(MakerWriterTest, HeaderAndHierarchyBytes) {
  std::string error;
  ASSERT_TRUE(write_dravent(dir_.c_str(), Work().c_str(), small(), &error)) << error;
  const std::string bytes = guide_test::FileBytes(Path(kDraventFileName));
  EXPECT_TRUE(std::filesystem::is_empty(Work()));
  ASSERT_GT(bytes.size(), static_cast<size_t>(kDvtHeaderSize));
  EXPECT_EQ(bytes.substr(0, kDvtLanguagesAt), std::string(kDvtLanguagesAt, '\0'));
  EXPECT_EQ(bytes[kDvtLanguagesAt], static_cast<char>(kLangEnglish));
  // The field stores the last index, so one language gives 0.
  EXPECT_EQ(DecodeFixed16(&bytes[kDvtLastLanguageAt]), 0);
  // The size is in bytes and a label takes a full slot whatever its length, so one label gives
  // exactly kDvtLabelSize.
  EXPECT_EQ(DecodeInt32(&bytes[kDvtVersionsSizeAt]), kDvtLabelSize);
  EXPECT_EQ(DecodeInt32(&bytes[kDvtLocalisationsSizeAt]), kDvtLabelSize);
  EXPECT_EQ(bytes.substr(192, kDvtHeaderSize - 192), std::string(kDvtHeaderSize - 192, '\0'));
  // The hierarchy: 8-byte items in number order, every second key all ones.
  const int32_t tree = DecodeInt32(&bytes[kDvtHierarchyAt]);
  EXPECT_EQ(DecodeFixed32(&bytes[tree + 36]), static_cast<uint32_t>(kDvtHierarchyKeySize));
  // Offsets in the header point at the block header; the items begin kExDataBlockHeaderSize bytes
  // later.
  const int32_t items = tree + kExDataBlockHeaderSize;
  EXPECT_EQ(DecodeFixed32(&bytes[items]), 11100000u);
  EXPECT_EQ(DecodeFixed32(&bytes[items + 4]), kDvtAnySecondKey);
  EXPECT_EQ(DecodeFixed32(&bytes[items + 8]), 21100100u);

  // The same contents in another order give the same bytes.
  dravent_contents reordered = small();
  std::reverse(reordered.items.begin(), reordered.items.end());
  ASSERT_TRUE(write_dravent(dir_.c_str(), Work().c_str(), reordered, &error)) << error;
  EXPECT_EQ(guide_test::FileBytes(Path(kDraventFileName)), bytes);
}

TEST_F(MakerWriterTest, ALinkSetReplacesTheOneBefore) {
  std::vector<dvt_link> links(3);
  for (int i = 0; i < 3; ++i) {
    links[i].version = 1;
    // Numbers fall while targets rise: 21150000, 21149999 and 21149998 go with 21100100, 21100101
    // and 21100102. After sorting, the last link of the input is the first in the file.
    links[i].number = 21150000 - i;
    links[i].level = 0;
    links[i].target_number = 21100100 + i;
  }
  std::string error;
  ASSERT_TRUE(write_dravent_links(dir_.c_str(), links, &error)) << error;
  const std::string path = Path(std::string(kDraventLinkName) + "." + kDraventLinkExt);
  std::string bytes = guide_test::FileBytes(path);
  ASSERT_EQ(bytes.size(), 3u * kDvtLinkItemSize);
  // Sorted by key: the lowest number first; the unread bytes are 0.
  EXPECT_EQ(DecodeInt32(&bytes[2]), 21149998);
  // The target sits at byte 18 of the item and moved together with its number.
  EXPECT_EQ(DecodeInt32(&bytes[18]), 21100102);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes.substr(7, 9), std::string(9, '\0'));
  EXPECT_EQ(bytes.substr(22, 10), std::string(10, '\0'));

  // Keeps only the link from 21150000 to 21100100. A file of exactly one item then proves that
  // nothing of the longer set remains.
  links.resize(1);
  ASSERT_TRUE(write_dravent_links(dir_.c_str(), links, &error)) << error;
  bytes = guide_test::FileBytes(path);
  ASSERT_EQ(bytes.size(), static_cast<size_t>(kDvtLinkItemSize));
  EXPECT_EQ(DecodeInt32(&bytes[18]), 21100100);
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
    // Counts by extension, so a leftover file of the earlier set under another name would show up
    // too.
    if (entry.path().extension() == std::string(".") + kDraventLinkExt) ++files;
  }
  EXPECT_EQ(files, 1u);
}

}  // namespace
