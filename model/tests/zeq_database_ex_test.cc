// The defaults of the database's site services and the table of search-type keys.
#include "model/zeq_database_ex.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Each pair is looked up in both directions. Code 2 lies inside the range but has no key, so a
// lookup by code can give null there too.
TEST(ZeqDatabaseEx, SearchTypeKeysBothWays) {
  const struct {
    int32_t code;
    const char* key;
  } kCases[] = {{1, "co_Full"}, {3, "PS"},       {4, "GEO"},      {5, "EST"},      {6, "EMPL"},
                {7, "TURN"},    {8, "CPTL"},     {9, "all_EXP"},  {10, "all_IMP"}, {11, "all_EML"},
                {12, "all_WWW"}, {13, "all_FAX"}};
  for (const auto& c : kCases) {
    EXPECT_EQ(zeq_database_Ex::search_type_code(c.key), c.code) << c.key;
    EXPECT_STREQ(zeq_database_Ex::search_type_key(c.code), c.key);
  }
  // Keys are matched with regard to case: "PS" is 3, "ps" is unknown.
  EXPECT_EQ(zeq_database_Ex::search_type_code("ps"), -1);
  EXPECT_EQ(zeq_database_Ex::search_type_code(nullptr), -1);
  EXPECT_EQ(zeq_database_Ex::search_type_key(2), nullptr);
  EXPECT_EQ(zeq_database_Ex::search_type_key(-1), nullptr);
}

// The database part is never opened here: only the default services are asked.
class DefaultServices : public zeq_database_Ex {
 public:
  DefaultServices() : zeq_database_Ex(nullptr, nullptr, nullptr, 18, "DATABASE") {}
  // These overrides hand out no lists, keyword users or receivers, so this class can serve only
  // calls that need none of them.
  brz_list_abs* new_temp_list() override { return nullptr; }
  void delete_temp_list(brz_list_abs*) override {}
  KeyWord_user* keyword_user_for(uint8_t) override { return nullptr; }
  Search_res_receiver_abs* search_receiver() override { return nullptr; }
};

TEST(ZeqDatabaseEx, DefaultCaptionsAndTalkText) {
  DefaultServices services;
  char text[32];
  uint8_t language = 0;
  services.search_mode_caption(-1, &language, text, sizeof text, false);
  EXPECT_STREQ(text, "------------");
  services.search_mode_caption(3, &language, text, sizeof text, true);
  EXPECT_STREQ(text, "Error!");
  // The default caption of a field is its number in decimal, reported as language 2.
  services.field_caption(17, &language, text, sizeof text);
  EXPECT_STREQ(text, "17");
  EXPECT_EQ(language, 2);
  // The size 4 includes the terminator, so "default" is cut to "def". The language reported is the
  // one asked for, 18.
  services.talk_text("any_id", 18, "default", text, 4, &language);
  EXPECT_STREQ(text, "def");
  EXPECT_EQ(language, 18);
}

}  // namespace
