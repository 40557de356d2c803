// Tests of the geo.bin writer: the places it refuses, the header and blocks it writes, the same
// bytes for the same places in any order, the link items, and nothing left behind.
#include "model/geo_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "model/geo_guide.h"
#include "model/tests/guide_test_support.h"
#include "storage/coding.h"
#include "storage/ex_data_block.h"
#include "text/lang_table.h"

namespace {

// An empty latin name leaves the place with no names at all, which the Dutch case below uses to
// give it a name in another language only.
geo_place place(const std::string& code, char type, const std::string& parent,
                const std::string& latin) {
  geo_place p;
  p.code = code;
  p.type = type;
  p.parent_code = parent;
  if (!latin.empty()) p.names.emplace_back(kLangEnglish, latin);
  return p;
}

// The places stand in the byte order of their codes, so the position of each here is also its
// expected item index: "RU" is 0, "RU048" 1, "RU0480002" 3, "US" 4 and "US0CA" 5. The last test
// counts on these numbers, so a place added here shifts them.
std::vector<geo_place> places() {
  return {place("RU", '1', "", "Russia"), place("RU048", '2', "RU", "Moscow"),
          place("RU0480001", '3', "RU048", "Moscow"), place("RU0480002", '3', "RU048", "Zelenograd"),
          place("US", '1', "", "United States"), place("US0CA", '2', "US", "California")};
}

using GeoWriterTest = guide_test::FolderTest;

// Each case breaks one rule of add(), which checks the form of a place and the repeat of a code.
// Whether the parent exists is left to write().
TEST_F(GeoWriterTest, RefusesPlacesOfTheWrongForm) {
  geo_place two_names = place("AT", '1', "", "Austria");
  two_names.names.emplace_back(kLangEnglish, "Osterreich");
  geo_place dutch = place("NL", '1', "", "");
  dutch.names.emplace_back(7, "Nederland");  // not a language of a multilingual value
  const geo_place cases[] = {
      place("R", '1', "", "Russia"),
      place("RUS", '1', "", "Russia"),
      place("RU04", '2', "RU", "Moscow"),
      place("RU048", '2', "US", "Moscow"),
      place("RU048", '2', "", "Moscow"),
      place("RU048", '3', "RU048", "Moscow"),
      place("RU048123456789", '3', "RU048", "Moscow"),
      place("RU|48", '2', "RU", "Moscow"),
      place("R:", '1', "", "Russia"),               // a colon only after a country's code
      place("RUM:S", '2', "RU", "Moscow"),
      place("RU:M:", '2', "RU", "Moscow"),
      place("RU:MS:1", '3', "RU:MS", "Zelenograd"),
      place("RU", '4', "", "Russia"),
      place("RU", '1', "", std::string(kGeoPlaceNameMax + 1, 'a')),
      place("US", '1', "", "United States"),  // taken already
      two_names,
      dutch,
  };
  // One writer takes all the cases, so "US" has to be in it before the loop for the "US" in the
  // list to be a repeat.
  geo_guide_writer writer(kLangRussian);
  std::string error;
  ASSERT_TRUE(writer.add(place("US", '1', "", "United States"), &error)) << error;
  for (const geo_place& p : cases) {
    // Cleared before each call, so that the code found in the message below comes from this
    // refusal and not from an earlier one.
    error.clear();
    EXPECT_FALSE(writer.add(p, &error)) << p.code;
    EXPECT_NE(error.find(p.code), std::string::npos) << error;
  }
}

// Regions coded country:region ("RU:MS", "RU:LD") and their localities are written and found by
// their codes, under their country, in the byte order of their codes.
TEST_F(GeoWriterTest, RegionsCodedCountryColonRegionAreWrittenWithTheirLocalities) {
  // The places go in out of code order, "RU:MS" before "RU:LD" and "RU048" last, so the indexes
  // checked below show the writer's own sorting.
  geo_guide_writer writer(kLangRussian);
  std::string error;
  for (const geo_place& p : {place("RU", '1', "", "Russia"), place("RU:MS", '2', "RU", "Moscow"),
                             place("RU:MS0001", '3', "RU:MS", "Zelenograd"), place("RU:LD", '2', "RU", "Saint Petersburg"),
                             place("RU048", '2', "RU", "Moscow Oblast")}) {
    ASSERT_TRUE(writer.add(p, &error)) << p.code << ": " << error;
  }
  ASSERT_TRUE(writer.write(dir_.c_str(), Work().c_str(), &error)) << error;
  brz9_geo geo(nullptr, nullptr);
  ASSERT_TRUE(geo.open_folder(dir_.c_str()));
  const int32_t moscow = geo.find("RU:MS");
  const int32_t leningrad = geo.find("RU:LD");
  const int32_t zelenograd = geo.find("RU:MS0001");
  // A code that was not found shows as a negative index, so checking the smallest of the three
  // covers them all.
  ASSERT_GE(std::min({moscow, leningrad, zelenograd}), 0);
  EXPECT_EQ(writer.index_of("RU:MS"), moscow);
  // The link items are the path from the top down: -1 for the root, then the country, the region
  // and the place itself.
  EXPECT_EQ(writer.link_items("RU:MS0001"), (std::vector<int32_t>{-1, geo.find("RU"), moscow, zelenograd}));
  int32_t parent = -1;
  ASSERT_TRUE(geo.parent(&parent, zelenograd));
  EXPECT_EQ(parent, moscow);
  char type = 0;
  char code[16];
  ASSERT_TRUE(geo.type_and_code(leningrad, &type, code, sizeof code));
  EXPECT_EQ(type, kGeoRegion);
  EXPECT_STREQ(code, "RU:LD");
  // The country's regions, and the region's locality.
  std::vector<int32_t> regions;
  int32_t child = -1;
  for (bool more = geo.first_child(&child, geo.find("RU")); more; more = geo.next_child(&child)) regions.push_back(child);
  // The indexes are sorted so that the test does not depend on the order in which children are
  // walked. The expected list is already rising, since '0' comes before ':' in "RU048" and
  // "RU:LD".
  std::sort(regions.begin(), regions.end());
  EXPECT_EQ(regions, (std::vector<int32_t>{geo.find("RU048"), leningrad, moscow}));
  ASSERT_TRUE(geo.first_child(&child, moscow));
  EXPECT_EQ(child, zelenograd);
  EXPECT_FALSE(geo.next_child(&child));
  // Codes sort byte by byte: "RU048" before "RU:LD" before "RU:MS" before "RU:MS0001".
  EXPECT_LT(geo.find("RU048"), leningrad);
  EXPECT_LT(leningrad, moscow);
  // A code that is the beginning of another sorts before it, so a region comes before its own
  // localities.
  EXPECT_LT(moscow, zelenograd);
}

// A place without a Latin name is keyed and ordered in Latin by the name the guide shows for
// Latin: the transliteration of its name of the lowest language id, in whatever order the names
// were given.
TEST_F(GeoWriterTest, ALatinNameIsMadeFromTheNameTheGuideShows) {
  // No Latin name is given, and the two names differ in spelling, so their transliterations tell
  // which one the writer used.
  geo_place greece;
  greece.code = "GR";
  greece.type = '1';
  greece.names = {{kLangRussian, guide_test::cp("Греция", kLangRussian)},
                  {kLangBulgarian, guide_test::cp("Гърция", kLangBulgarian)}};
  geo_guide_writer writer(kLangRussian);
  std::string error;
  ASSERT_TRUE(writer.add(greece, &error)) << error;
  ASSERT_TRUE(writer.write(dir_.c_str(), Work().c_str(), &error)) << error;
  brz9_geo geo(nullptr, nullptr);
  ASSERT_TRUE(geo.open_folder(dir_.c_str()));
  char latin[64];
  // The language goes in as the one asked for; the guide answers with a Latin text although the
  // place holds only Cyrillic names.
  uint8_t language = kLangEnglish;
  ASSERT_TRUE(geo.name(geo.find("GR"), &language, latin, sizeof latin));
  int32_t item = -1;
  // The text just shown is looked up again as an English name. Had the writer keyed the place by
  // its other name, this search would miss it.
  EXPECT_TRUE(geo.find_by_names(&item, (std::string("en]") + latin).c_str())) << latin;
  EXPECT_EQ(item, geo.find("GR"));
}

// add() accepts a place whose parent is not there yet, since places may come in any order. Only
// write() sees the whole set and can refuse an orphan.
TEST_F(GeoWriterTest, AMissingParentFailsTheWriteAndLeavesNothing) {
  for (const geo_place& orphan :
       {place("RU0480001", '3', "RU048", "Moscow"), place("RU001", '2', "RU", "Region")}) {
    geo_guide_writer writer(kLangRussian);
    std::string error;
    ASSERT_TRUE(writer.add(orphan, &error));
    ASSERT_TRUE(writer.add(place("US", '1', "", "United States"), &error));
    EXPECT_FALSE(writer.write(dir_.c_str(), Work().c_str(), &error));
    EXPECT_NE(error.find("parent"), std::string::npos) << error;
    // A failed write gives no indexes, not even for "US", which is in order by itself.
    EXPECT_EQ(writer.index_of("US"), -1);
  }
  // A region given as a locality's parent must be a region, not a country.
  geo_guide_writer writer(kLangRussian);
  std::string error;
  ASSERT_TRUE(writer.add(place("RU", '1', "", "Russia"), &error));
  // "RU048" is not among the places, and the country "RU" being there does not make up for it.
  ASSERT_TRUE(writer.add(place("RU0480001", '3', "RU048", "Moscow"), &error));
  EXPECT_FALSE(writer.write(dir_.c_str(), Work().c_str(), &error));
  EXPECT_FALSE(std::filesystem::exists(Path(kGeoFileName)));
  // Both folders are checked: no guide file in the target and no leftovers in the work folder.
  EXPECT_TRUE(std::filesystem::is_empty(Work()));
  // An unwritable folder.
  geo_guide_writer sound(kLangRussian);
  for (const geo_place& p : places()) ASSERT_TRUE(sound.add(p, &error));
  // The places are in order here, so the write fails only at its target folder and still has to
  // clear its work files.
  EXPECT_FALSE(sound.write(Path("missing").c_str(), Work().c_str(), &error));
  EXPECT_NE(error.find("cannot be written"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_empty(Work()));
}

// Writes the same places forward and backward, compares the files byte for byte, then reads the
// first one at fixed offsets to pin down its layout.
TEST_F(GeoWriterTest, HeaderPointsAtFiveSavedBlocksAndTheBytesDoNotDependOnTheOrderOfPlaces) {
  std::string error;
  geo_guide_writer forward(kLangRussian);
  for (const geo_place& p : places()) ASSERT_TRUE(forward.add(p, &error)) << error;
  ASSERT_TRUE(forward.write(dir_.c_str(), Work().c_str(), &error)) << error;
  // Taken before the second write, which goes to the same path.
  const std::string first = guide_test::FileBytes(Path(kGeoFileName));
  EXPECT_TRUE(std::filesystem::is_empty(Work()));

  // Reversed, each child is added before its parent.
  std::vector<geo_place> reversed = places();
  std::reverse(reversed.begin(), reversed.end());
  geo_guide_writer backward(kLangRussian);
  for (const geo_place& p : reversed) ASSERT_TRUE(backward.add(p, &error)) << error;
  ASSERT_TRUE(backward.write(dir_.c_str(), Work().c_str(), &error)) << error;
  EXPECT_EQ(guide_test::FileBytes(Path(kGeoFileName)), first);

  ASSERT_GT(first.size(), static_cast<size_t>(kGeoHeaderSize));
  EXPECT_EQ(first.substr(0, kGeoItemsAt), std::string(kGeoItemsAt, '\0'));
  EXPECT_EQ(first.substr(56, kGeoHeaderSize - 56), std::string(kGeoHeaderSize - 56, '\0'));
  // One entry for each block, in the order of the positions in the header. The third block is
  // empty, with item size 0, and its count of 0 makes the loop skip the check of the last page.
  const uint32_t sizes[] = {kGeoItemSize, kGeoItemSize, 0, kGeoIndexItemSize, kGeoIndexItemSize};
  const uint32_t counts[] = {6, 6, 0, 6, 6};
  for (int b = 0; b < 5; ++b) {
    // Positions are 4-byte numbers counted from the start of the file, so none may fall inside the
    // header.
    const int32_t at = DecodeInt32(&first[kGeoItemsAt + 4 * b]);
    ASSERT_GE(at, kGeoHeaderSize);
    EXPECT_EQ(first.compare(at, std::strlen(kExDataBlockLabel), kExDataBlockLabel), 0) << b;
    EXPECT_EQ(DecodeFixed32(&first[at + 36]), sizes[b]) << b;  // ItemSize
    if (counts[b] != 0) {
      EXPECT_EQ(DecodeFixed32(&first[at + 52]), counts[b]) << b;  // ItemsOnLastPage
    }
  }
  // The tree order puts the countries first.
  const int32_t tree = DecodeInt32(&first[kGeoTreeAt]) + kExDataBlockHeaderSize;
  EXPECT_EQ(first.substr(tree, 2), "RU");
  EXPECT_EQ(first.substr(tree + kGeoItemSize, 2), "US");
  // After the two countries, the third item in tree order is a region; byte 12 of an item holds
  // its type.
  EXPECT_EQ(first[tree + 2 * kGeoItemSize + 12], kGeoRegion);
  EXPECT_EQ(first[tree + 13], '\0');

  // Item indexes follow the order of codes, not of the tree: "US" is second in the tree but has
  // index 4.
  EXPECT_EQ(forward.index_of("RU"), 0);
  EXPECT_EQ(forward.index_of("US0CA"), 5);
  EXPECT_EQ(forward.index_of("XX"), -1);
  EXPECT_EQ(forward.link_items("RU0480002"), (std::vector<int32_t>{-1, 0, 1, 3}));
  EXPECT_EQ(forward.link_items("US"), (std::vector<int32_t>{-1, 4}));
  // An unknown code gives an empty list, not one holding only the root's -1.
  EXPECT_TRUE(forward.link_items("XX").empty());
}

}  // namespace
