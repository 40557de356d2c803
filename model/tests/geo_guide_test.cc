// Tests of the geography guide over a small geo.bin made by the writer: the tree, child lists and
// their orders, names with their Latin fallback, the name indexes, the restriction, and damaged
// files.
#include "model/geo_guide.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/editions.h"
#include "model/geo_writer.h"
#include "model/tests/guide_test_support.h"
#include "platform/file_system.h"
#include "storage/coding.h"
#include "storage/ex_data_block.h"
#include "text/lang_table.h"
#include "text/translit.h"

namespace {

using guide_test::cp;

constexpr uint8_t kRu = kLangRussian;
constexpr uint8_t kEn = kLangEnglish;
constexpr uint8_t kBg = kLangBulgarian;

// Expected texts pass through the same conversion as the names written to the file, so the two can
// be compared byte for byte.
std::string ru(const std::string& utf8) { return cp(utf8, kRu); }

// Builds one place; the type is '1' for a country, '2' for a region and '3' for a locality. An
// empty name adds no entry at all instead of an empty one, which the fallback tests depend on.
geo_place place(const std::string& code, char type, const std::string& parent,
                const std::string& russian, const std::string& latin) {
  geo_place p;
  p.code = code;
  p.type = type;
  p.parent_code = parent;
  if (!russian.empty()) p.names.emplace_back(kRu, ru(russian));
  if (!latin.empty()) p.names.emplace_back(kEn, cp(latin, kEn));
  return p;
}

// Four countries (one named in Bulgarian and Russian only, one in English only), three Russian
// regions whose national and Latin orders differ, and localities.
std::vector<geo_place> small_world() {
  // The tests use fixed indexes and orders that follow from these codes. Sorted by code, the
  // twelve places are BG 0, DE 1, DE001 2, DE0010001 3, GB 4, RU 5, RU001 6, and so on to RU003
  // 11; a new place shifts those behind it.
  std::vector<geo_place> places = {
      place("RU", '1', "", "Россия", "Russia"),
      place("DE", '1', "", "Германия", "Germany"),
      place("GB", '1', "", "", "United Kingdom"),
      place("RU001", '2', "RU", "Новосибирская область", "Novosibirsk Oblast"),
      place("RU002", '2', "RU", "Москва", "Moscow"),
      place("RU003", '2', "RU", "Хабаровский край", "Khabarovsk Krai"),
      place("DE001", '2', "DE", "", "Bayern"),
      place("RU0010001", '3', "RU001", "Новосибирск", "Novosibirsk"),
      place("RU0010002", '3', "RU001", "Бердск", "Berdsk"),
      place("RU0020001", '3', "RU002", "Москва", "Moscow"),
      place("DE0010001", '3', "DE001", "", "München"),
  };
  // Filled by hand because place() knows just Russian and Latin names, while this country needs a
  // Bulgarian name and no Latin one.
  geo_place bg;
  bg.code = "BG";
  bg.type = '1';
  bg.names = {{kBg, cp("България", kBg)}, {kRu, ru("Болгария")}};
  places.push_back(bg);
  return places;
}

// Holds one guide object that a test may open several times, and helpers that turn item indexes
// into codes, so that expectations read as lists of codes.
class GeoGuideTest : public guide_test::FolderTest {
 protected:
  // Writes the guide with Russian as the national language, which decides the national order and
  // index. A failed ASSERT leaves just this helper, so the test itself goes on after it.
  void Write(const std::vector<geo_place>& places) {
    geo_guide_writer writer(kRu);
    std::string error;
    for (const geo_place& p : places) ASSERT_TRUE(writer.add(p, &error)) << error;
    ASSERT_TRUE(writer.write(dir_.c_str(), Work().c_str(), &error)) << error;
  }
  void Open() { ASSERT_TRUE(geo_.open_folder(dir_.c_str())); }

  // The codes of a list of item indexes.
  std::string Codes(const std::vector<int32_t>& items) {
    std::string out;
    for (int32_t item : items) {
      char code[kGeoCodeSize];
      geo_.code(code, sizeof code, item);
      out += (out.empty() ? "" : " ") + std::string(code);
    }
    return out;
  }
  // next_child gets no parent: the guide itself keeps the list and the place in it. Finish one
  // walk before another of the same level is started.
  std::string Children(int32_t item) {
    std::vector<int32_t> items;
    int32_t child = -1;
    for (bool more = geo_.first_child(&child, item); more; more = geo_.next_child(&child))
      items.push_back(child);
    return Codes(items);
  }
  // The scope is delivered into a block of 4-byte item indexes. An empty string stands for both a
  // refused call and an empty block.
  std::string Scope() {
    ExDataBlock block;
    EXPECT_EQ(block.Create(nullptr, 4096, 4, Path("scope.$$$").c_str()), 1);
    std::vector<int32_t> items;
    if (geo_.scope_items(&block)) {
      for (int32_t i = 0; i <= block.FixGetMaxUsedNum(); ++i)
        items.push_back(DecodeInt32(block.FixJumpTo(i)));
    }
    return Codes(items);
  }
  int32_t Find(const char* code) { return geo_.find(code); }

  brz9_geo geo_{nullptr, nullptr};
};

TEST_F(GeoGuideTest, TheWholeDatabaseHoldsTheCountriesAndRussiaItsRegionsInNationalOrder) {
  Write(small_world());
  Open();
  // National (Russian) order; a place without a Russian name is keyed by its Latin name, and Latin
  // letters sort before Cyrillic ones.
  EXPECT_EQ(Children(-1), "GB BG DE RU");
  // The sort keys are the Russian names, Москва, Новосибирская область and Хабаровский край, so
  // the order differs from that of the codes.
  EXPECT_EQ(Children(Find("RU")), "RU002 RU001 RU003");
  EXPECT_EQ(Children(Find("RU001")), "RU0010002 RU0010001");
  EXPECT_EQ(Children(Find("RU0010001")), "");
  int32_t child = 7;
  // The walk before this one was over an empty list, so there is no next step.
  EXPECT_FALSE(geo_.next_child(&child));
  EXPECT_FALSE(geo_.first_child(&child, 999));
}

TEST_F(GeoGuideTest, ItemsCodesAndParents) {
  Write(small_world());
  Open();
  // Twelve places were written, so the last index is 11.
  EXPECT_EQ(geo_.last_index(), 11);
  std::vector<int32_t> all;
  int32_t item = -1;
  for (bool more = geo_.first(&item); more; more = geo_.next(&item)) all.push_back(item);
  // The item block is in code order.
  EXPECT_EQ(Codes(all),
            "BG DE DE001 DE0010001 GB RU RU001 RU0010001 RU0010002 RU002 RU0020001 RU003");
  EXPECT_EQ(Find("XX"), -1);
  // A code must match in full: RU00 is the beginning of several codes but the code of none.
  EXPECT_EQ(Find("RU00"), -1);
  char code[kGeoCodeSize] = "?";
  // Index -1 stands for the whole database and has a code of its own, while 12, one past the last
  // item, fails and empties the buffer.
  EXPECT_TRUE(geo_.code(code, sizeof code, -1));
  EXPECT_STREQ(code, "--");
  EXPECT_FALSE(geo_.code(code, sizeof code, 12));
  EXPECT_STREQ(code, "");
  char type = 0;
  EXPECT_TRUE(geo_.type_and_code(Find("RU001"), &type, code, sizeof code));
  EXPECT_EQ(type, kGeoRegion);

  int32_t parent = 5;
  EXPECT_TRUE(geo_.parent(&parent, Find("RU0010001")));
  EXPECT_EQ(parent, Find("RU001"));
  // A country's parent is the whole database, -1, and that is a success here. The same value comes
  // with false for -1 itself and for 40, so the result must be checked and not just the parent.
  EXPECT_TRUE(geo_.parent(&parent, Find("RU")));  // the whole database lies in no restriction
  EXPECT_EQ(parent, -1);
  EXPECT_FALSE(geo_.parent(&parent, -1));
  EXPECT_FALSE(geo_.parent(&parent, 40));
  EXPECT_EQ(parent, -1);

  EXPECT_TRUE(geo_.is_within(Find("RU0010001"), Find("RU")));
  // An item counts as within itself, and an existing item as within the whole database; 40 is no
  // item and so lies in nothing.
  EXPECT_TRUE(geo_.is_within(Find("RU0010001"), Find("RU0010001")));
  EXPECT_TRUE(geo_.is_within(Find("RU0010001"), -1));
  EXPECT_FALSE(geo_.is_within(Find("RU0010001"), Find("RU002")));
  EXPECT_FALSE(geo_.is_within(Find("RU"), Find("RU001")));
  EXPECT_FALSE(geo_.is_within(40, -1));
}

TEST_F(GeoGuideTest, ItemInfoGivesTheOrderOfTheLanguageMode) {
  Write(small_world());
  Open();
  // The starting values are there so that a failed call does not leave the comparisons with unset
  // numbers.
  struct Info {
    char type = 0;
    int32_t order = 0, parent = 0, parent_order = 0;
  };
  auto info = [this](const char* code) {
    Info i;
    EXPECT_TRUE(geo_.item_info(Find(code), &i.type, &i.order, &i.parent, &i.parent_order));
    return i;
  };
  // Khabarovsk comes before Moscow in Latin order (the default mode), after it in Russian.
  const Info latin = info("RU003");
  EXPECT_EQ(latin.type, kGeoRegion);
  EXPECT_EQ(latin.parent, Find("RU"));
  EXPECT_EQ(latin.parent_order, info("RU").order);
  // The Latin names are Khabarovsk Krai and Moscow, K before M.
  EXPECT_LT(latin.order, info("RU002").order);
  // The mode changes which order item_info answers with, on the guide already open; nothing is
  // reloaded.
  geo_.set_language(kRu);
  const Info national = info("RU003");
  // In Russian М comes before Х, so the same two regions change places.
  EXPECT_GT(national.order, info("RU002").order);
  EXPECT_EQ(national.parent_order, info("RU").order);
  const Info top = info("RU");
  EXPECT_EQ(top.parent, -1);
  // The whole database has no place in an order, so a country's parent order is -1 as well.
  EXPECT_EQ(top.parent_order, -1);
  Info none;
  EXPECT_FALSE(geo_.item_info(-1, &none.type, &none.order, &none.parent, &none.parent_order));
}

// The last argument asks for the national order, but it counts only when a list is built. A list
// already held for the same parent is just restarted, so the first caller's order stays until
// another parent replaces it.
TEST_F(GeoGuideTest, ChildListsKeepTheOrderOfTheirFirstBuilding) {
  Write(small_world());
  Open();
  char code[kGeoCodeSize];
  std::string seen;
  for (bool more = geo_.first_region("RU", code, sizeof code, false); more;
       more = geo_.next_region(code, sizeof code))
    seen += std::string(code) + " ";
  // Latin order: Khabarovsk Krai, Moscow, Novosibirsk Oblast.
  EXPECT_EQ(seen, "RU003 RU002 RU001 ");
  // The same country again, asked for the national order: the cached list restarts unchanged.
  ASSERT_TRUE(geo_.first_region("RU", code, sizeof code, true));
  EXPECT_STREQ(code, "RU003");
  // first_child shares the region list with first_region, so it too gets the order of the earlier
  // call.
  EXPECT_EQ(Children(Find("RU")), "RU003 RU002 RU001");
  // Another country rebuilds the list in the order asked.
  ASSERT_TRUE(geo_.first_region("DE", code, sizeof code, true));
  EXPECT_STREQ(code, "DE001");
  EXPECT_FALSE(geo_.next_region(code, sizeof code));
  // The regions of DE had replaced the list, so those of RU are built again, this time by
  // first_child, in national order.
  EXPECT_EQ(Children(Find("RU")), "RU002 RU001 RU003");
  EXPECT_FALSE(geo_.first_region("XX", code, sizeof code, true));
  // Localities are asked for by the code of a region; a country's code gives none.
  EXPECT_FALSE(geo_.first_locality("RU", code, sizeof code, true));

  ASSERT_TRUE(geo_.first_country(code, sizeof code, true));
  // GB is first only in national order, where its Latin name precedes the Cyrillic ones. In Latin
  // order Germany would come before United Kingdom, so the second call below shows that the list
  // was kept.
  EXPECT_STREQ(code, "GB");
  ASSERT_TRUE(geo_.first_country(code, sizeof code, false));
  EXPECT_STREQ(code, "GB");  // still the national order of the first call
}

// The name of a walk's step is the name of the item of the step's code, in every language asked
// (fallbacks and transliteration included); before a walk and past its end there is none.
TEST_F(GeoGuideTest, AWalkStepsNameIsTheNameOfItsCode) {
  Write(small_world());
  Open();
  char code[kGeoCodeSize];
  char walked[256];
  char looked_up[256];
  uint8_t language = kRu;
  // The first argument picks the walk: false for the countries, true for the regions. Neither has
  // been started yet.
  EXPECT_FALSE(geo_.walked_name(false, &language, walked, sizeof walked));
  EXPECT_FALSE(geo_.walked_name(true, &language, walked, sizeof walked));
  // Counts region steps so that the loops cannot pass by walking over nothing; the four regions in
  // four languages should give 16.
  int steps = 0;
  for (const uint8_t asked : {kRu, kEn, kLangGerman, kBg}) {
    for (bool country = geo_.first_country(code, sizeof code, true); country;
         country = geo_.next_country(code, sizeof code)) {
      // The region walk writes into the same code buffer, so the country's code is copied before
      // it starts.
      const std::string country_code = code;
      // The language is both question and answer: the call overwrites it with the language of the
      // name it gave. Each call therefore needs its own variable, set again to the language asked.
      uint8_t walked_language = asked;
      uint8_t looked_up_language = asked;
      ASSERT_EQ(geo_.walked_name(false, &walked_language, walked, sizeof walked),
                geo_.name(Find(country_code.c_str()), &looked_up_language, looked_up, sizeof looked_up));
      EXPECT_STREQ(walked, looked_up) << country_code;
      EXPECT_EQ(walked_language, looked_up_language) << country_code;
      for (bool region = geo_.first_region(country_code.c_str(), code, sizeof code, true); region;
           region = geo_.next_region(code, sizeof code)) {
        walked_language = looked_up_language = asked;
        ASSERT_EQ(geo_.walked_name(true, &walked_language, walked, sizeof walked),
                  geo_.name(Find(code), &looked_up_language, looked_up, sizeof looked_up));
        EXPECT_STREQ(walked, looked_up) << code;
        EXPECT_EQ(walked_language, looked_up_language) << code;
        // The region walk leaves the country walk's step where it was.
        walked_language = looked_up_language = asked;
        geo_.walked_name(false, &walked_language, walked, sizeof walked);
        geo_.name(Find(country_code.c_str()), &looked_up_language, looked_up, sizeof looked_up);
        EXPECT_STREQ(walked, looked_up) << country_code;
        ++steps;
      }
    }
  }
  EXPECT_GT(steps, 0);
  // Both walks have run to their ends, which counts like not having started: no name, and the
  // buffer is emptied.
  EXPECT_FALSE(geo_.walked_name(false, &language, walked, sizeof walked));
  EXPECT_STREQ(walked, "");
  EXPECT_FALSE(geo_.walked_name(true, &language, walked, sizeof walked));
}

// Writes a few more countries and localities than a child list can hold. The walk must stop at the
// capacity without overrunning the list, and the places beyond it are left out without an error.
TEST_F(GeoGuideTest, ChildListsAreCutAtTheirCapacity) {
  std::vector<geo_place> places;
  for (int c = 0; c < kGeoMaxCountries + 3; ++c) {
    // Two letters count in base 26: 0 is AA, 25 is AZ, 26 is BA. This gives different codes for up
    // to 676 countries.
    const std::string code = {static_cast<char>('A' + c / 26), static_cast<char>('A' + c % 26)};
    places.push_back(place(code, '1', "", "", "Country " + code));
  }
  places.push_back(place("AA001", '2', "AA", "", "Region"));
  for (int t = 0; t < kGeoMaxLocalities + 2; ++t) {
    char code[16];
    // Four digits with leading zeros keep the codes in numeric order, AA0010000, AA0010001 and so
    // on, all under the region AA001.
    std::snprintf(code, sizeof code, "AA001%04d", t);
    places.push_back(place(code, '3', "AA001", "", std::string("Town ") + code));
  }
  Write(places);
  Open();
  int32_t child = -1, countries = 0, towns = 0;
  for (bool more = geo_.first_child(&child, -1); more; more = geo_.next_child(&child)) ++countries;
  for (bool more = geo_.first_child(&child, Find("AA001")); more; more = geo_.next_child(&child))
    ++towns;
  EXPECT_EQ(countries, kGeoMaxCountries);
  EXPECT_EQ(towns, kGeoMaxLocalities);
}

TEST_F(GeoGuideTest, NamesFallBackToLatinAndAreTransliteratedWhenAnsweredInAnotherLanguage) {
  Write(small_world());
  Open();
  char text[128];
  struct Case {
    const char* code;
    uint8_t asked;
    // The language the guide reports back, which differs from the one asked when it falls back to
    // another name.
    uint8_t answered;
    std::string name;
  };
  char bulgarian_latin[128];
  // The expected text comes from the same function and arguments as a direct call, so the test
  // checks that the guide transliterates, not how the letters are mapped.
  Transliterate(bulgarian_latin, sizeof bulgarian_latin, cp("България", kBg).c_str(), kBg, 0);
  const Case cases[] = {
      {"RU0010001", kRu, kRu, ru("Новосибирск")},
      {"RU0010001", kEn, kEn, "Novosibirsk"},
      {"RU0010001", kLangGerman, kEn, "Novosibirsk"},  // German falls back to the Latin name
      {"DE0010001", kRu, kEn, cp("München", kEn)},      // a Latin text stays as it is
      {"BG", kEn, kEn, bulgarian_latin},                // no Latin name: the first one, transliterated
      {"BG", kBg, kBg, cp("България", kBg)},
  };
  for (const Case& c : cases) {
    // Starts as the language asked and is replaced by the one answered, so it is set anew for each
    // case.
    uint8_t language = c.asked;
    EXPECT_TRUE(geo_.name(Find(c.code), &language, text, sizeof text)) << c.code;
    EXPECT_EQ(language, c.answered) << c.code;
    EXPECT_EQ(text, c.name) << c.code << " " << int(c.asked);
  }
  EXPECT_TRUE(geo_.latin_seen());
  uint8_t language = kRu;
  EXPECT_FALSE(geo_.name(-1, &language, text, sizeof text));
  EXPECT_STREQ(text, "");
  // Cut to the buffer.
  language = kEn;
  // A buffer of 5 holds 4 characters and the closing zero, and a cut name is still a success.
  ASSERT_TRUE(geo_.name(Find("RU0010001"), &language, text, 5));
  EXPECT_STREQ(text, "Novo");

  EXPECT_TRUE(geo_.name_of_code("RU002", kRu, text, sizeof text));
  EXPECT_EQ(text, ru("Москва"));
  // Unlike name(), name_of_code has no way to report another language; for a missing Latin name it
  // hands back the first stored text as it is.
  EXPECT_TRUE(geo_.name_of_code("BG", kEn, text, sizeof text));
  EXPECT_EQ(text, cp("България", kBg));  // the stored text, not transliterated
  EXPECT_FALSE(geo_.name_of_code("XX", kRu, text, sizeof text));
}

TEST_F(GeoGuideTest, NameWalkEndsWithALatinNameOnlyWhenNoneIsStored) {
  Write(small_world());
  Open();
  // Joins the steps as "number:name;", so both the order and the language of each step are
  // compared.
  auto walk = [this](const char* code) {
    std::string out;
    char text[128];
    uint8_t language = 0;
    for (bool more = geo_.first_name(Find(code), &language, text, sizeof text); more;
         more = geo_.next_name(&language, text, sizeof text))
      out += std::to_string(language) + ":" + text + ";";
    return out;
  };
  char latin[128];
  Transliterate(latin, sizeof latin, cp("България", kBg).c_str(), kBg, 0);
  // Stored names come by rising language number, 5 and then 18. The Latin name, number 2, was made
  // up from the first one and so comes last, not in its numeric place.
  EXPECT_EQ(walk("BG"), "5:" + cp("България", kBg) + ";18:" + ru("Болгария") + ";2:" + latin + ";");
  // Here the Latin name is stored, so it stands in its numeric place and none is added at the end.
  EXPECT_EQ(walk("RU"), "2:Russia;18:" + ru("Россия") + ";");
  EXPECT_EQ(walk("GB"), "2:United Kingdom;");
  EXPECT_EQ(walk("XX"), "");
  uint8_t language = 0;
  char text[16];
  EXPECT_FALSE(geo_.next_name(&language, text, sizeof text));

  char names[256];
  ASSERT_TRUE(geo_.names_text(names, sizeof names, Find("RU")));
  // The form is the code, then "|" and "language]name" for each name. find_by_names reads the same
  // form.
  EXPECT_EQ(std::string(names), "RU|en]Russia|ru]" + ru("Россия"));
  ASSERT_TRUE(geo_.names_text(names, sizeof names, Find("BG")));
  EXPECT_EQ(std::string(names),
            "BG|bg]" + cp("България", kBg) + "|ru]" + ru("Болгария") + "|en]" + latin);
  EXPECT_FALSE(geo_.names_text(names, sizeof names, -1));
}

TEST_F(GeoGuideTest, APlaceIsFoundByItsNamesWithOrWithoutTheSettlementWord) {
  Write(small_world());
  Open();
  const int32_t town = Find("RU0010001");
  // The forms a caller may pass: a plain name, the settlement word with and without a blank after
  // it, a code in front, and a list whose first fields match nothing. The last one also shows that
  // case is ignored and that the search goes on after a miss.
  const std::string texts[] = {
      "ru]" + ru("Новосибирск"),
      "ru]" + ru("г. Новосибирск"),
      "RU0010001|ru]" + ru("г.Новосибирск"),
      "en]Novosibirsk",
      "xx|en]No such place|en]NOVOSIBIRSK",
  };
  for (const std::string& text : texts) {
    // -5 is no possible answer, so a call that reports success without setting the item is
    // noticed.
    int32_t item = -5;
    EXPECT_TRUE(geo_.find_by_names(&item, text.c_str())) << text;
    EXPECT_EQ(item, town) << text;
  }
  // The national index holds the Russian name of a place that has one, else its Latin name.
  int32_t item = -5;
  EXPECT_FALSE(geo_.find_by_names(&item, "ru]Novosibirsk"));
  EXPECT_TRUE(geo_.find_by_names(&item, "ru]Bayern"));
  EXPECT_EQ(item, Find("DE001"));
  item = -5;
  // The second field has no language mark, so it is not looked up, although the name exists.
  EXPECT_FALSE(geo_.find_by_names(&item, "en]Atlantis|Novosibirsk"));
  EXPECT_FALSE(geo_.find_by_names(&item, ""));
  // Failed searches leave the caller's value alone.
  EXPECT_EQ(item, -5);
  // A round trip through the names text.
  char names[256];
  // This region's names belong to no other place. Moscow would not do, since a region and a
  // locality share it.
  geo_.names_text(names, sizeof names, Find("RU003"));
  EXPECT_TRUE(geo_.find_by_names(&item, names));
  EXPECT_EQ(item, Find("RU003"));
}

TEST_F(GeoGuideTest, TheRestrictionAndItsScope) {
  Write(small_world());
  Open();
  const int32_t russia = Find("RU"), novosibirsk_region = Find("RU001");
  EXPECT_EQ(Scope(), "");  // no restriction: nothing
  // With no restriction everything is in scope, yet there is no list of items to give: the two
  // calls answer differently on purpose of the caller.
  EXPECT_TRUE(geo_.in_scope(Find("DE001")));

  geo_.add_scope_country(russia);
  // One country alone brings the whole database, the country and its regions in national order.
  EXPECT_EQ(Scope(), "-- RU RU002 RU001 RU003");
  EXPECT_TRUE(geo_.in_scope(Find("RU0010002")));
  EXPECT_FALSE(geo_.in_scope(Find("DE0010001")));
  EXPECT_FALSE(geo_.in_scope(-1));
  int32_t parent = 0;
  EXPECT_FALSE(geo_.parent(&parent, russia));  // the whole database lies outside
  EXPECT_EQ(parent, -1);
  geo_.add_scope_country(Find("DE"));
  // With a second country the regions are left out, and the countries stand in the order they were
  // added.
  EXPECT_EQ(Scope(), "-- RU DE");  // two countries: no children

  geo_.clear_scope();
  geo_.add_scope_region(novosibirsk_region);
  // A region brings itself and its localities, but neither its country nor the whole database.
  EXPECT_EQ(Scope(), "RU001 RU0010002 RU0010001");
  EXPECT_TRUE(geo_.in_scope(Find("RU0010001")));
  EXPECT_FALSE(geo_.in_scope(russia));
  EXPECT_TRUE(geo_.parent(&parent, Find("RU0010001")));
  // The false says that the parent lies outside the restriction; the parent is still written, as
  // the next check shows.
  EXPECT_FALSE(geo_.parent(&parent, novosibirsk_region));
  EXPECT_EQ(parent, russia);

  // A top item wins over the lists: itself, its children, its ancestors up to the whole database.
  geo_.set_top_item(novosibirsk_region);
  geo_.add_scope_country(Find("DE"));
  // After the item and its children come its ancestors from the nearest up. DE, added after the
  // top item was set, changes nothing.
  EXPECT_EQ(Scope(), "RU001 RU0010002 RU0010001 RU --");
  EXPECT_FALSE(geo_.in_scope(Find("DE001")));
  EXPECT_TRUE(geo_.in_scope(novosibirsk_region));

  geo_.clear_scope();
  // Item numbers 0 to 11 are taken in turn, countries and localities among them: the call does not
  // check the type, it just fills places up to the capacity.
  for (int i = 0; i < kGeoScopeMaxRegions; ++i) EXPECT_TRUE(geo_.add_scope_region(i % 12));
  EXPECT_FALSE(geo_.add_scope_region(0));
  // The same country over and over: repeats are not merged, each takes a place.
  for (int i = 0; i < kGeoScopeMaxCountries; ++i) EXPECT_TRUE(geo_.add_scope_country(0));
  EXPECT_FALSE(geo_.add_scope_country(0));
}

// The name indexes are those of the file opened last: each opening takes them afresh, and a file
// without them finds nothing by names.
TEST_F(GeoGuideTest, EachOpeningSearchesTheIndexesOfItsOwnFile) {
  Write(small_world());
  const std::string path = Path(kGeoFileName);
  const std::string sound = guide_test::FileBytes(path);
  std::string without = sound;
  // A position of 0 means that the file has no such index.
  EncodeInt32(&without[kGeoNationalIndexAt], 0);
  int32_t item = -1;
  Open();
  EXPECT_TRUE(geo_.find_by_names(&item, "ru]Bayern"));
  EXPECT_EQ(item, Find("DE001"));
  guide_test::WriteFile(path, without);
  // The same object is opened again without a close, so an index kept from the first file would be
  // found out by the search below.
  Open();
  item = -1;
  EXPECT_FALSE(geo_.find_by_names(&item, "ru]Bayern"));
  EXPECT_EQ(item, -1);
  guide_test::WriteFile(path, sound);
  Open();
  EXPECT_TRUE(geo_.find_by_names(&item, "ru]Bayern"));
  geo_.close();
  EXPECT_FALSE(geo_.find_by_names(&item, "ru]Bayern"));
}

TEST_F(GeoGuideTest, MissingShortAndDamagedFiles) {
  EXPECT_FALSE(geo_.open_folder(dir_.c_str()));
  EXPECT_FALSE(geo_.open(nullptr, false));
  Write(small_world());
  const std::string path = Path(kGeoFileName);
  const std::string sound = guide_test::FileBytes(path);

  // One byte less than a full header is the longest file that must be refused.
  guide_test::WriteFile(path, sound.substr(0, kGeoHeaderSize - 1));
  EXPECT_FALSE(geo_.open_folder(dir_.c_str()));
  EXPECT_NE(Log().find("shorter than its header"), std::string::npos);

  // Block positions that point nowhere: the guide opens without those blocks.
  std::string damaged = sound;
  // Three kinds of bad position: 3 lies inside the header, 0x7fffff00 far beyond the end of the
  // file, and -1 before its start.
  EncodeInt32(&damaged[kGeoItemsAt], 3);
  EncodeInt32(&damaged[kGeoTreeAt], 0x7fffff00);
  EncodeInt32(&damaged[kGeoNationalIndexAt], -1);
  guide_test::WriteFile(path, damaged);
  // Bad block positions do not stop the opening; each search that needs such a block then has to
  // find nothing.
  ASSERT_TRUE(geo_.open_folder(dir_.c_str()));
  int32_t item = 0;
  EXPECT_FALSE(geo_.first(&item));
  EXPECT_EQ(Find("RU"), -1);
  EXPECT_FALSE(geo_.first_child(&item, -1));
  EXPECT_FALSE(geo_.find_by_names(&item, "en]Russia"));

  // A parent loop (Russia's parent made its own region) and a parent that is no item.
  damaged = sound;
  // The items follow the header of their saved block, and the 4-byte parent index lies at byte 14
  // of an item. The writes below reach straight into these fields.
  const int32_t items_at = DecodeInt32(&sound[kGeoItemsAt]) + kExDataBlockHeaderSize;
  guide_test::WriteFile(path, sound);
  // The sound file is opened first just to learn the indexes; the guide is closed again before the
  // file is replaced.
  ASSERT_TRUE(geo_.open_folder(dir_.c_str()));
  const int32_t russia = Find("RU"), region = Find("RU001"), germany = Find("DE");
  geo_.close();
  // Russia, 5, now has its region 6 as parent while the region still has 5, so climbing goes 6, 5,
  // 6, 5 without reaching -1. Germany's parent 1000 is beyond the twelve items.
  EncodeInt32(&damaged[items_at + russia * kGeoItemSize + 14], region);
  EncodeInt32(&damaged[items_at + germany * kGeoItemSize + 14], 1000);
  guide_test::WriteFile(path, damaged);
  ASSERT_TRUE(geo_.open_folder(dir_.c_str()));
  // The climb from the town enters the loop and never meets Germany, so the call must give up by
  // itself; without a limit the test would hang here.
  EXPECT_FALSE(geo_.is_within(Find("RU0010001"), germany));
  geo_.add_scope_country(germany);
  EXPECT_FALSE(geo_.in_scope(Find("RU0010001")));
  int32_t parent = 0;
  // The answer itself is not checked, just that the unusable 1000 is not handed to the caller.
  geo_.parent(&parent, germany);
  EXPECT_EQ(parent, -1);
}

// Reads fail while set.
bool g_fail_reads = false;
// Kept apart from the table in use: once FailingRead stands in that table, reading through it
// would call FailingRead again without end.
brz::fs::SysCalls g_real_calls;
int64_t FailingRead(int fd, void* buffer, size_t count) {
  return g_fail_reads ? -1 : g_real_calls.read(fd, buffer, count);
}

// A page that cannot be read while the guide is open ends each search with nothing found.
TEST_F(GeoGuideTest, PagesThatCannotBeReadFindNothing) {
  // Enough towns for several pages of every block.
  std::vector<geo_place> places = {place("AA", '1', "", "", "Country"), place("AA001", '2', "AA", "", "Region")};
  for (int t = 0; t < 9000; ++t) {
    char code[16];
    std::snprintf(code, sizeof code, "AA001%04d", t);
    places.push_back(place(code, '3', "AA001", "", std::string("Town ") + code));
  }
  Write(places);
  g_real_calls = brz::fs::RealCalls();
  // Replaces the read call for the whole process. The switch is still off, so the guide opens
  // normally.
  brz::fs::Calls().read = FailingRead;
  ASSERT_TRUE(geo_.open_folder(dir_.c_str()));
  g_fail_reads = true;
  int32_t item = 0;
  // The town exists, as number 1 of the loop above, so -1 can come only from the failed reads.
  const int32_t found = Find("AA0010001");
  const bool child = geo_.first_child(&item, Find("AA001"));
  const bool named = geo_.find_by_names(&item, "en]Town AA0010001");
  // The results are kept in variables and checked after reads work again, so that a failing check
  // or the cleanup does not run with broken reads.
  g_fail_reads = false;
  brz::fs::Calls() = brz::fs::RealCalls();
  EXPECT_EQ(found, -1);
  EXPECT_FALSE(child);
  EXPECT_FALSE(named);
}

TEST_F(GeoGuideTest, OpensTheGuideOfTheEditionTheManagerNames) {
  const std::string edition = Path("db/e00000001");
  std::filesystem::create_directories(edition);
  geo_guide_writer writer(kRu);
  std::string error;
  for (const geo_place& p : small_world()) ASSERT_TRUE(writer.add(p, &error));
  ASSERT_TRUE(writer.write(edition.c_str(), Work().c_str(), &error)) << error;
  // Without an editions file the next edition is e00000001 and there is no current one.
  brz_editions_mgr editions(nullptr, nullptr, nullptr, nullptr, Path("db").c_str(), nullptr);
  // false asks for the current edition and true for the next one; just the next one has a folder
  // here.
  EXPECT_FALSE(geo_.open(&editions, false));
  ASSERT_TRUE(geo_.open(&editions, true));
  // RU001 is seventh in code order, so its index is 6.
  EXPECT_EQ(Find("RU001"), 6);
  geo_.close();
  EXPECT_FALSE(geo_.is_open());
  // A search on a closed guide gives the same -1 as an unknown code, so it is allowed and does not
  // need the file.
  EXPECT_EQ(Find("RU001"), -1);
}

TEST_F(GeoGuideTest, OnIsNotUsed) {
  // The call does nothing but write a line to the log and return null; the check below takes that
  // line letter for letter.
  EXPECT_EQ(geo_.on(), nullptr);
  EXPECT_NE(Log().find("curency_diapasones::on(... NOT USED!"), std::string::npos);
}

}  // namespace
