// The geography of the demonstration database, made from the readable sources of demo/:
// countries.tsv (ISO code, English name), regions.tsv (the regions of the towns: country, GeoNames
// admin1 code, English name), towns.tsv (GeoNames id, name, country, admin1, ...) and names-ru.tsv
// (Russian names of countries, regions and towns, where the project has them).
//
// Codes: a country is its ISO code ("RU"); a region is the code of the optional column "code" of
// regions.tsv where it gives one (country:region, "RU:MS" Moscow, "RU:LD" Saint Petersburg), else
// the country code and the admin1 code left-padded with '0' to 3 characters ("RU047", "GBENG",
// "US0CA"); a town is its region's code and its number within the region, 4 digits from 0001 in
// the order of towns.tsv ("RU0470001", "RU:MS0001").
// Every place has its English name (language 2, Windows-1252) and, where names-ru.tsv gives one, a
// Russian name (language 18, Windows-1251); the edition's national language is Russian.
#ifndef BRZ_MODEL_DEMO_GEOGRAPHY_H_
#define BRZ_MODEL_DEMO_GEOGRAPHY_H_

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "model/geo_writer.h"

class ConvertText_abs;

struct demo_geography {
  std::vector<geo_place> places;  // countries, regions, towns, in source order

  // The code of a region or of a town ("" when the sources have none). Two towns of one name in
  // one region: the first.
  std::string region_code(const std::string& country, const std::string& admin1) const;
  std::string town_code(const std::string& country, const std::string& admin1,
                        const std::string& town) const;

  std::map<std::pair<std::string, std::string>, std::string> regions;  // (country, admin1) -> code
  std::map<std::tuple<std::string, std::string, std::string>, std::string> towns;  // -> code
};

// Reads the four sources of the folder; false with a message naming the file and line of the first
// fault: a region or town of a country without a row, a town of a region without a row, an admin1
// code that is not 1 to 3 letters or digits, a region's own code that is not its country's code,
// ':' and 2 letters or digits, more than 9,999 towns in a region, a Russian name of a place that
// is none, or a name that its code page cannot hold.
bool load_demo_geography(const std::string& folder, ConvertText_abs* converter,
                         demo_geography* geography, std::string* error);

// Writes "geo.bin" of the edition folder through the writer (national language Russian; work files
// in work), which the caller keeps for its item indexes and link items. False with a message.
bool write_demo_geography(const demo_geography& geography, const std::string& edition,
                          const std::string& work, geo_guide_writer* writer, std::string* error);

#endif  // BRZ_MODEL_DEMO_GEOGRAPHY_H_
