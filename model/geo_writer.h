// geo_guide_writer: writes the geography guide "geo.bin" of an edition (the layout is described at
// the top of model/geo_guide.h) from a list of places with their names.
//
// What the file leaves to its producer, decided here:
// - The header bytes that are not read (0-35, 56-175) and item byte 13 are written 0.
// - The national name of a place is its name in the national language of the edition, else its
//   Latin (language 2) name, else its first name; the Latin name is its name in language 2, else
//   the transliteration of its name of the lowest language id (the one the guide shows then). The order numbers are the ranks of the places by the
//   key of these names (geo_name_key: national with keep, in the national language; Latin without
//   keep), equal keys in code order.
// - The national index holds every place's national name (key in the national language, kept) and
//   every further stored name of another language than 2 (key in its language, kept); the Latin
//   index holds every place's Latin name. Equal keys keep item order.
// - Link copies: a company's main-link and keyword entries are written for every geography item a
//   user can choose that holds it: the whole database (-1), its country, its region and its
//   locality (link_items).
#ifndef BRZ_MODEL_GEO_WRITER_H_
#define BRZ_MODEL_GEO_WRITER_H_

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// One place to write. Texts are single-byte texts in their language's code page.
struct geo_place {
  std::string code;         // 2 characters (country), 5 (region), 6 to 11 (locality): letters,
                            // digits, '_', '-', and a ':' after the country's ("RU:MS")
  char type = 0;            // '1' country, '2' region, '3' locality
  std::string parent_code;  // empty for a country; a region's country, a locality's region
  std::vector<std::pair<uint8_t, std::string>> names;  // language, name (one a language)
};

// Longest name the writer takes (characters).
inline constexpr size_t kGeoPlaceNameMax = 255;

class geo_guide_writer {
 public:
  explicit geo_guide_writer(uint8_t national_language);

  // Takes a place; false with a message for a code of the wrong length for its type, a type that
  // is none of the three, a code already taken, a parent code that the code does not begin with,
  // a name that is empty, too long or in a language a multilingual value cannot hold.
  bool add(const geo_place& place, std::string* error);
  // Writes "<folder>/geo.bin" (beside under a temporary name, then renamed over it) with work files
  // in work_folder (removed afterwards). False with a message when a place's parent is missing or
  // of the wrong type, or when a file cannot be written; nothing is left behind then.
  bool write(const char* folder, const char* work_folder, std::string* error);

  // After a successful write: the item index of a code, -1 when it is none.
  int32_t index_of(const std::string& code) const;
  // After a successful write: the geography items under which a company at that place is linked:
  // -1, then the place's ancestors from the top down and the place itself. Empty for an unknown
  // code.
  std::vector<int32_t> link_items(const std::string& code) const;

 private:
  struct entry;
  bool arrange(std::string* error);

  uint8_t national_;
  std::vector<geo_place> places_;
  std::map<std::string, int32_t> index_;  // code -> item index, after arrange
  std::vector<int32_t> parents_;          // item index -> parent index
};

#endif  // BRZ_MODEL_GEO_WRITER_H_
