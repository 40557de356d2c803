// Reading the demonstration geography from demo/ and writing its geo.bin.
#include "model/demo_geography.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "model/demo_sources.h"
#include "model/geo_guide.h"
#include "text/code_page_converter.h"
#include "text/lang_table.h"

namespace {

// Highest town number within a region (4 digits).
constexpr int32_t kMaxTownsInRegion = 9999;

// The limit of 3 characters is needed by load_demo_geography, which pads the code with 3 minus its
// length zeros; a longer code would make that unsigned subtraction wrap round.
bool plain_admin1(const std::string& admin1) {
  return !admin1.empty() && admin1.size() <= 3 &&
         std::all_of(admin1.begin(), admin1.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
         });
}

// A region code of the form country:region ("RU:MS") of that country.
bool country_colon_region(const std::string& code, const std::string& country) {
  const auto plain = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  // The length of 5 is tested before any character is indexed, so a short code is refused and
  // never read past its end. With country "RU", "RU:MS" passes, while "RU:M" and "FR:MS" fail.
  return country.size() == 2 && code.size() == 5 && code.compare(0, 2, country) == 0 && code[2] == ':' &&
         plain(code[3]) && plain(code[4]);
}

// The UTF-8 text in the language's code page; false when a character has no byte there.
bool convert(ConvertText_abs* converter, const std::string& utf8, uint8_t language,
             std::string* out) {
  // Both code pages used here have one byte per character, and UTF-8 needs at least one, so the
  // UTF-8 length plus a terminator is always room enough.
  out->assign(utf8.size() + 1, '\0');
  if (!converter->from_utf8(out->data(), static_cast<int32_t>(out->size()), utf8.c_str(), language))
    return false;
  // Cuts the unused zero bytes off the buffer: six Cyrillic letters take 12 bytes in UTF-8, get a
  // buffer of 13 and leave a text of 6.
  out->resize(out->find('\0'));
  return true;
}

std::string at(const std::string& path, const demo_table& table, size_t row) {
  return path + ":" + std::to_string(table.lines[row]) + ": ";
}

}  // namespace

// An empty result means that the pair is not listed; load_demo_geography relies on this to refuse
// a town without a region.
std::string demo_geography::region_code(const std::string& country,
                                        const std::string& admin1) const {
  auto found = regions.find({country, admin1});
  return found == regions.end() ? std::string() : found->second;
}

// All three parts must match exactly, so towns of the same name in different regions stay apart.
std::string demo_geography::town_code(const std::string& country, const std::string& admin1,
                                      const std::string& town) const {
  auto found = towns.find({country, admin1, town});
  return found == towns.end() ? std::string() : found->second;
}

// Countries, regions and towns are loaded in this order because each level is checked against the
// one before it, which also puts every parent ahead of its children in places. On failure the
// geography may be left partly filled, so use it only after true.
bool load_demo_geography(const std::string& folder, ConvertText_abs* converter,
                         demo_geography* geography, std::string* error) {
  *geography = demo_geography();
  demo_table countries, regions, towns, russian;
  const std::string countries_path = folder + "/countries.tsv";
  const std::string regions_path = folder + "/regions.tsv";
  const std::string towns_path = folder + "/towns.tsv";
  const std::string russian_path = folder + "/names-ru.tsv";
  if (!read_demo_table(countries_path, {"country", "country_name"}, &countries, error) ||
      !read_demo_table(regions_path, {"country", "admin1", "name"}, &regions, error) ||
      !read_demo_table(towns_path, {"geonames_id", "name", "country", "admin1"}, &towns, error) ||
      !read_demo_table(russian_path, {"kind", "key", "name_ru"}, &russian, error))
    return false;

  // Russian names by kind and key; each must name a place.
  std::map<std::pair<std::string, std::string>, std::pair<std::string, size_t>> russian_names;
  // A later row with the same kind and key replaces the earlier one. The row index is kept so that
  // a fault found later can still name its line.
  for (size_t r = 0; r < russian.rows.size(); ++r) {
    const auto& row = russian.rows[r];
    russian_names[{row[russian.column("kind")], row[russian.column("key")]}] = {
        row[russian.column("name_ru")], r};
  }
  // Keys of the Russian names that a place has taken up; the last loop compares russian_names with
  // this set.
  std::set<std::pair<std::string, std::string>> named;
  // Adds the English and the Russian name of a place.
  auto add_names = [&](geo_place* place, const std::string& english, const std::string& kind,
                       const std::string& key, const std::string& where) {
    std::string text;
    if (!convert(converter, english, kLangEnglish, &text)) {
      *error = where + "a name outside the Windows-1252 code page";
      return false;
    }
    // The English name always comes first, and a missing Russian one is no fault.
    place->names.emplace_back(kLangEnglish, text);
    auto found = russian_names.find({kind, key});
    if (found == russian_names.end()) return true;
    named.insert(found->first);
    if (!convert(converter, found->second.first, kLangRussian, &text)) {
      *error = at(russian_path, russian, found->second.second) +
               "a name outside the Windows-1251 code page";
      return false;
    }
    place->names.emplace_back(kLangRussian, text);
    return true;
  };

  // The optional column of the regions' own codes.
  const int32_t own_code_column = regions.column("code");
  std::set<std::string> country_codes;
  for (size_t r = 0; r < countries.rows.size(); ++r) {
    const auto& row = countries.rows[r];
    geo_place p;
    p.code = row[countries.column("country")];
    p.type = kGeoCountry;
    if (!add_names(&p, row[countries.column("country_name")], "country", p.code,
                   at(countries_path, countries, r)))
      return false;
    country_codes.insert(p.code);
    geography->places.push_back(std::move(p));
  }
  for (size_t r = 0; r < regions.rows.size(); ++r) {
    const auto& row = regions.rows[r];
    const std::string& country = row[regions.column("country")];
    const std::string& admin1 = row[regions.column("admin1")];
    if (!country_codes.count(country) || !plain_admin1(admin1)) {
      *error = at(regions_path, regions, r) + "a region of no country, or an admin1 code that is "
                                              "not 1 to 3 letters or digits";
      return false;
    }
    geo_place p;
    p.code = own_code_column < 0 ? std::string() : row[static_cast<size_t>(own_code_column)];
    if (p.code.empty()) {
      // Pads admin1 to three places: "RU" with "48" gives "RU048", and "FR" with "A" gives
      // "FR00A".
      p.code = country + std::string(3 - admin1.size(), '0') + admin1;
    } else if (!country_colon_region(p.code, country)) {
      *error = at(regions_path, regions, r) + "a region code that is not its country's code, ':' and 2 "
                                              "letters or digits";
      return false;
    }
    p.type = kGeoRegion;
    p.parent_code = country;
    // The Russian name is looked up by admin1 even when the region has a code of its own, so its
    // key stays "RU:48" whatever the code column says.
    if (!add_names(&p, row[regions.column("name")], "region", country + ":" + admin1,
                   at(regions_path, regions, r)))
      return false;
    geography->regions[{country, admin1}] = p.code;
    geography->places.push_back(std::move(p));
  }
  // Towns are numbered in the order of their rows, so inserting or moving a row in towns.tsv
  // changes the codes of the later towns of that region.
  std::map<std::string, int32_t> numbers;  // region code -> towns so far
  for (size_t r = 0; r < towns.rows.size(); ++r) {
    const auto& row = towns.rows[r];
    const std::string& country = row[towns.column("country")];
    const std::string& admin1 = row[towns.column("admin1")];
    const std::string& name = row[towns.column("name")];
    const std::string region = geography->region_code(country, admin1);
    if (region.empty()) {
      *error = at(towns_path, towns, r) + "a town of a region that regions.tsv does not list";
      return false;
    }
    // A region's counter starts at 0 when first used, so its first town gets number 1.
    const int32_t number = ++numbers[region];
    if (number > kMaxTownsInRegion) {
      *error = at(towns_path, towns, r) + "more than 9999 towns in one region";
      return false;
    }
    char suffix[16];
    // The fixed four digits keep town codes of equal length within a region: the 12th town of
    // "RU048" becomes "RU0480012".
    std::snprintf(suffix, sizeof suffix, "%04d", static_cast<int>(number));
    geo_place p;
    p.code = region + suffix;
    p.type = kGeoLocality;
    p.parent_code = region;
    if (!add_names(&p, name, "town", row[towns.column("geonames_id")], at(towns_path, towns, r)))
      return false;
    // When a region has two towns of one name, emplace keeps the first one's code for lookups,
    // though both go into places. The code must be copied here before the next line moves the
    // place away.
    geography->towns.emplace(std::make_tuple(country, admin1, name), p.code);
    geography->places.push_back(std::move(p));
  }
  // Catches a mistyped kind or key, which would otherwise just leave a place without its Russian
  // name. The map is sorted, so the first fault reported is the first by kind and key, not by
  // line.
  for (const auto& entry : russian_names) {
    if (!named.count(entry.first)) {
      *error = at(russian_path, russian, entry.second.second) + "a Russian name of no place";
      return false;
    }
  }
  return true;
}

// Replaces whatever the caller's writer held, then adds the places in their loaded order, parents
// first, and stops at the first one refused, before write is called.
bool write_demo_geography(const demo_geography& geography, const std::string& edition,
                          const std::string& work, geo_guide_writer* writer, std::string* error) {
  *writer = geo_guide_writer(kLangRussian);
  for (const geo_place& place : geography.places) {
    if (!writer->add(place, error)) return false;
  }
  return writer->write(edition.c_str(), work.c_str(), error);
}
