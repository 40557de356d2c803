// A small source folder of the demonstration builder (four companies in three languages, two
// industries, three countries, re-registrations inside and outside a small edition), and every
// file below a built database, for the builder's tests.
#ifndef BRZ_MODEL_TESTS_DEMO_SMALL_SOURCES_H_
#define BRZ_MODEL_TESTS_DEMO_SMALL_SOURCES_H_

#include <filesystem>
#include <map>
#include <string>

#include "model/tests/company_test_support.h"

namespace company_test {

// Writes a complete set of small tab-separated source tables for the demonstration builder, and
// reads a built folder back as one map so that whole results can be compared. The company files
// share this header, so their rows must keep its 19 columns in order, with a missing value left as
// an empty field. The tables refer to each other by industry, country, region and town, so a
// change to one row may need a matching change in another.
inline constexpr char kSmallDemoHeader[] =
    "id\tlegal_form\tname\tchief\tcountry\tadmin1\ttown\tpostcode\tstreet\tphone\tfax\temail\twww\t"
    "staff\tfounded\tcapital\tturnover\tindustries\tnote\n";

// Writes the sources into the folder (made when missing).
inline void WriteSmallDemoSources(const std::string& folder) {
  std::filesystem::create_directories(folder);
  // The first company has two industries, parted by a comma; the second leaves fax, site, capital,
  // turnover and industries empty.
  WriteFile(folder + "/companies-ru.tsv",
            std::string(kSmallDemoHeader) +
                "1\tЗАО\tАльфа (Моск.)\tОрлова Таисия\tRU\t48\tOrël\t511893\tТверская ул., 1\t"
                "(495)111-22-33\t(495)444-55-66\tinfo@alfa.ru\twww.alfa.ru\t76\t1979\t28784000\t"
                "5244000\t334516,441110\tAdaptive neutral complexity\n"
                "2\tПАО\tБета\tМодест Владимиров\tRU\t88\tYaroslavl\t831937\tТаманская площадь, 7\t"
                "(984)966-19-45\t\tinfo@beta.ru\t\t970\t1983\t\t\t\tUser-facing\n");
  WriteFile(folder + "/companies-en.tsv",
            std::string(kSmallDemoHeader) +
                "1\tPLC\tJohnston - Mosciski\tAnnabel Bergnaum\tGB\tSCT\tStirling\t15212\t"
                "5264 McClure Crossing\t(958) 454-4759 x50384\t309-986-7125\tinfo@j.name\t"
                "www.j.name\t3419\t1983\t4577000\t1347086000\t441110\tManaged encryption\n");
  WriteFile(folder + "/companies-de.tsv",
            std::string(kSmallDemoHeader) +
                "1\tGmbH\tHerbrand-Gerschler\tAnnie Lukoschek\tDE\t08\tGöppingen\t96572\t"
                "Van't-Hoff-Str. 74c\t+49-769-6351177\t\tinfo@h.de\t\t2\t1964\t89241000\t526000\t"
                "334516\tCustomizable global alliance\n");
  WriteFile(folder + "/industries.tsv",
            "code\tparent\ttitle\n334516\t33451\tAnalytical Laboratory Instrument Manufacturing\n"
            "441110\t44111\tNew Car Dealers\n");
  WriteFile(folder + "/countries.tsv",
            "country\tcountry_name\tcurrency\nDE\tGermany\tEUR\nGB\tUnited Kingdom\tGBP\n"
            "RU\tRussian Federation\tRUB\n");
  WriteFile(folder + "/regions.tsv",
            "country\tadmin1\tname\nDE\t08\tBaden-Württemberg\nGB\tSCT\tScotland\n"
            "RU\t48\tMoscow\nRU\t88\tYaroslavl Oblast\n");
  // Towns are matched to companies by spelling, country and region, so Orël here has to stay as it
  // is in the company row.
  WriteFile(folder + "/towns.tsv",
            "geonames_id\tname\tcountry\tadmin1\n1\tGöppingen\tDE\t08\n2\tStirling\tGB\tSCT\n"
            "3\tOrël\tRU\t48\n4\tYaroslavl\tRU\t88\n");
  // The key depends on the kind: a country code, country and region joined by a colon, or the
  // town's id, here 3 for Orël. Yaroslavl has no Russian name.
  WriteFile(folder + "/names-ru.tsv",
            "kind\tkey\tname_ru\ncountry\tRU\tРоссия\n"
            "region\tRU:48\tМосква\ntown\t3\tОрёл\n");
  // In an edition of ten companies numbered from 1, ids 2 and 9 lie inside and 400 outside.
  WriteFile(folder + "/co_reg.tsv",
            "old_label\told_id\tlabel\tid\nREGRU\t710045\tDEMO\t2\nREGGB\t5\tDEMO\t9\n"
            "REGDE\t88\tDEMO\t400\n");
}

// Every file below a folder (relative path -> bytes).
inline std::map<std::string, std::string> FolderTree(const std::string& root) {
  std::map<std::string, std::string> files;
  // Folders are skipped, so an empty one leaves no trace in the map. The map sorts by path, which
  // makes two trees comparable whatever order the directory is read in.
  for (const auto& e : std::filesystem::recursive_directory_iterator(root))
    if (e.is_regular_file())
      files[std::filesystem::relative(e.path(), root).string()] = FileBytes(e.path().string());
  return files;
}

}  // namespace company_test

#endif  // BRZ_MODEL_TESTS_DEMO_SMALL_SOURCES_H_
