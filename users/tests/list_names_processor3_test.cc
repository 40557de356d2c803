// Tests of the titles and histories of lists: the history read from a list's note, the union
// title, the search title, the operations and the note written back.
#include "users/list_names_processor3.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "lexicon/keyword_user.h"
#include "users/temp_list.h"
#include "users/tests/fake_users_module.h"
#include "users/usr_http.h"

namespace {

using users_test::FakeUsersModule;
using users_test::Sandbox;

std::string Cp1251(const char* text) { return BuiltInTextDefault(BuiltInText{"test", text}); }

class ListNamesTest : public ::testing::Test {
 protected:
  ListNamesTest() : module_(box_), user_(&module_) {
    int32_t code = -1;
    EXPECT_TRUE(user_.new_temp_user(&code));
  }
  // A list with a title and a note.
  std::unique_ptr<brz9_temp_list> List(uint8_t language, const char* title, const char* note) {
    auto list = std::make_unique<brz9_temp_list>(nullptr, &user_, nullptr, "def");
    if (title != nullptr) list->add_title(language, title);
    if (note != nullptr) list->add_note(language, note);
    return list;
  }

  Sandbox box_;
  FakeUsersModule module_;
  Prim_User user_;
};

TEST_F(ListNamesTest, TheHistoryIsReadFromTheNoteOfTheTitlesLanguage) {
  auto list = List(2, "T", "CHN;ADD;LIM<!-- $ -->first list");
  list_names_processor3 names(list.get(), nullptr);
  EXPECT_STREQ(names.title(), "T");
  EXPECT_EQ(names.language(), 2);  // no title in 18: the language-2 one
  EXPECT_STREQ(names.state(), "CHN");
  EXPECT_STREQ(names.operations(), "ADD;LIM");
  EXPECT_STREQ(names.last_operation(), "LIM");
  EXPECT_STREQ(names.description(), "first list");

  list_names_processor3 none(nullptr, nullptr);
  EXPECT_EQ(none.language(), 18);
  EXPECT_STREQ(none.state(), "NEW");
  EXPECT_STREQ(none.title(), "");
  EXPECT_EQ(none.note(), "NEW;<!-- $ -->");
  auto untitled = List(18, nullptr, nullptr);
  list_names_processor3 unnamed(untitled.get(), nullptr);
  EXPECT_STREQ(unnamed.title(), "UNNAMED");
}

TEST_F(ListNamesTest, UnionTitlesJoinThePartsOnceAndStayShort) {
  const std::string prefix = Cp1251("Объед.: ");
  list_names_processor3 names(nullptr, nullptr);
  names.add_title_part(2, "A");
  EXPECT_STREQ(names.title(), "A");
  names.add_title_part(2, "C");
  EXPECT_EQ(std::string(names.title()), prefix + "A, C");
  names.add_title_part(2, "C");  // already there
  EXPECT_EQ(std::string(names.title()), prefix + "A, C");
  names.add_title_part(2, std::string(150, 'x').c_str());
  EXPECT_EQ(std::strlen(names.title()), 127u);
  EXPECT_EQ(std::string(names.title()).substr(124), "...");

  const std::string long_title(201, 'y');
  names.set_title(2, long_title.c_str());
  names.add_title_part(2, "Z");
  EXPECT_EQ(names.title(), long_title);
}

TEST_F(ListNamesTest, OperationsBuildTheHistoryAndTheNoteGoesBackIntoAList) {
  auto shown = List(18, "T", nullptr);
  list_names_processor3 names(shown.get(), nullptr);
  names.add_operation(shown.get(), "ADD");
  names.add_operation(shown.get(), "LIM");
  EXPECT_EQ(names.note(), "CHN;ADD;LIM<!-- $ -->T");
  auto target = List(18, nullptr, nullptr);
  names.store_into(target.get());
  uint8_t language = 18;
  EXPECT_STREQ(target->list_name(&language), "T");
  EXPECT_STREQ(target->list_note(&language), "CHN;ADD;LIM<!-- $ -->T");
  // Read back, the history goes on.
  list_names_processor3 again(target.get(), nullptr);
  again.add_operation(target.get(), "EXC");
  EXPECT_EQ(again.note(), "CHN;ADD;LIM;EXC<!-- $ -->T");

  // An unnamed shown list leaves the description empty; another operation takes its title anew.
  auto unnamed = List(18, nullptr, nullptr);
  list_names_processor3 add(unnamed.get(), nullptr);
  add.add_operation(unnamed.get(), "ADD");
  EXPECT_EQ(add.note(), "CHN;ADD<!-- $ -->");
  add.add_operation(shown.get(), "OPEN");
  EXPECT_STREQ(add.title(), "T");
  EXPECT_STREQ(add.state(), "NEW");
}

// The title's text comes in Russian when the phrase's language has none of its own: the title is
// then Russian (its bytes are Windows-1251, which a page of English data wrote as Latin-1).
TEST_F(ListNamesTest, TheSearchTitleQuotesThePhraseInTheLanguageOfTheTitlesText) {
  KeyWord_user keywords(2, "");
  ASSERT_TRUE(keywords.build_keywords("red brick"));
  list_names_processor3 names(nullptr, nullptr);
  names.set_state("CHN");
  names.set_search_title(&keywords);
  EXPECT_EQ(std::string(names.title()), Cp1251("Результат поиска по:") + " \"red brick\"");
  EXPECT_EQ(names.language(), 18);
  EXPECT_STREQ(names.state(), "NEW");
  names.set_search_title(nullptr);
  EXPECT_EQ(names.language(), 18);
  EXPECT_TRUE(BuiltInTextFits(kSearchResultTitle));
  EXPECT_TRUE(BuiltInTextFits(kUnionTitlePrefix));
}

}  // namespace
