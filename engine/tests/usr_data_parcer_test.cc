// Tests of the argument splitter and of the command parse of usr_data.
#include "engine/usr_data_parcer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A user object holding the request fields.
class FakeUser : public request_fields_owner {
 public:
  // Gives the address of the fake's own fields, so a test can refill them and parse again with the
  // same parser.
  DecodInput* request_fields() override { return &fields; }
  DecodInput fields;
};

// The index is that of the last argument, not a count, so the loop includes it; -1 means none, and
// the loop does not run.
std::vector<std::string> Arguments(const string_data_parcer& parser) {
  std::vector<std::string> arguments;
  for (int32_t i = 0; i <= parser.last_argument_index(); ++i) arguments.emplace_back(parser.argument(i));
  return arguments;
}

TEST(UsrDataParcerTest, ParsesTheNameAndArguments) {
  // The table fixes the edge rules. Empty arguments count only when a filled one follows: "X(,b)"
  // has two, "X(a,)" one and "X(,)" none. A missing ")" ends the list at the end of the text,
  // anything after the first ")" is ignored, and blanks are kept.
  struct Case {
    const char* usr_data;
    const char* name;
    std::vector<std::string> arguments;
  } cases[] = {
      {"VCo(0A1B,17,3)", "VCo", {"0A1B", "17", "3"}},
      {"HOME", "HOME", {}},
      {"X()", "X", {}},
      {"X(,b)", "X", {"", "b"}},
      {"X(a,)", "X", {"a"}},
      {"X(,)", "X", {}},
      {"X(a,,b)", "X", {"a", "", "b"}},
      {"X(a,b", "X", {"a", "b"}},
      {"A(b)c(d)", "A", {"b"}},
      {" X ( a , b )", " X ", {" a ", " b "}},
      {"(a)", "", {"a"}},
  };
  FakeUser user;
  // One parser serves all the cases, so an argument left over from the case before would show up
  // as a failure.
  usr_data_parcer parser(&user);
  for (const Case& c : cases) {
    user.fields.ReadEnviroment(-1, nullptr, ("usr_data=" + std::string(c.usr_data)).c_str());
    EXPECT_STREQ(parser.parse_usr_data(), c.name) << c.usr_data;
    EXPECT_STREQ(parser.command_name(), c.name) << c.usr_data;
    EXPECT_EQ(Arguments(parser), c.arguments) << c.usr_data;
  }
}

TEST(UsrDataParcerTest, TheExampleRequestGivesVCoWithThreeArguments) {
  FakeUser user;
  user.fields.ReadEnviroment(-1, nullptr, "a=1&usr_data=VCo(0A1B,5,2)&t=%D0%90+b");
  usr_data_parcer parser(&user);
  EXPECT_STREQ(parser.parse_usr_data(), "VCo");
  EXPECT_EQ(parser.last_argument_index(), 2);
  EXPECT_STREQ(parser.argument(0), "0A1B");
  EXPECT_STREQ(parser.argument(1), "5");
  EXPECT_STREQ(parser.argument(2), "2");
  // An index out of range gives an empty text, never null. 127 is the last index the splitter can
  // hold, and 128 is the first past it.
  for (int32_t i : {3, 127, 128, -1, 100000}) EXPECT_STREQ(parser.argument(i), "") << i;
  EXPECT_STREQ(user.fields.Find("usr_data"), "VCo");  // the field now reads as the name
  EXPECT_STREQ(user.fields.Find("t"), "\xD0\x90 b");
}

TEST(UsrDataParcerTest, ARequestWithoutAListHasNoArgumentsLeft) {
  FakeUser user;
  usr_data_parcer parser(&user);
  user.fields.ReadEnviroment(-1, nullptr, "usr_data=wrPage(HOME)");
  EXPECT_STREQ(parser.parse_usr_data(), "wrPage");
  EXPECT_STREQ(parser.argument(0), "HOME");
  EXPECT_STREQ(user.fields.Find("usr_data"), "wrPage");

  user.fields.ReadEnviroment(-1, nullptr, "usr_data=HOME");
  EXPECT_STREQ(parser.parse_usr_data(), "HOME");
  EXPECT_EQ(parser.last_argument_index(), -1);
  EXPECT_STREQ(parser.argument(0), "");

  for (const char* text : {"a=1", "usr_data=", "usr_data", ""}) {
    // Each round first parses two arguments, so the empty results below show that the old ones
    // were cleared.
    user.fields.ReadEnviroment(-1, nullptr, "usr_data=X(a,b)");
    parser.parse_usr_data();
    user.fields.ReadEnviroment(-1, nullptr, text);
    EXPECT_STREQ(parser.parse_usr_data(), "") << text;
    EXPECT_EQ(parser.last_argument_index(), -1) << text;
    EXPECT_STREQ(parser.argument(1), "") << text;
  }
  // A parser without a user is allowed and parses to an empty name.
  usr_data_parcer no_user(nullptr);
  EXPECT_STREQ(no_user.parse_usr_data(), "");
}

TEST(UsrDataParcerTest, ResetEmptiesNameAndArguments) {
  FakeUser user;
  usr_data_parcer parser(&user);
  // Name and arguments can be read before any parse; they are empty, not null.
  EXPECT_STREQ(parser.command_name(), "");
  EXPECT_STREQ(parser.argument(0), "");
  user.fields.ReadEnviroment(-1, nullptr, "usr_data=X(a,b)");
  parser.parse_usr_data();
  parser.reset_command();
  EXPECT_STREQ(parser.command_name(), "");
  EXPECT_EQ(parser.last_argument_index(), -1);
  EXPECT_STREQ(parser.argument(0), "");
}

TEST(StringDataParcerTest, KeepsItsLimits) {
  string_data_parcer parser;
  std::string many;
  // 200 numbers are given but only the first 128 are kept, with the indexes 0 to 127; the rest are
  // dropped without an error.
  for (int i = 0; i < 200; ++i) many += std::to_string(i) + ",";
  EXPECT_EQ(parser.split_arguments(many.c_str()), string_data_parcer::kMaxArguments - 1);
  EXPECT_STREQ(parser.argument(127), "127");
  EXPECT_STREQ(parser.argument(128), "");

  std::string long_text(2000, 'a');
  // The text is cut to 1023 characters before this comma is reached, so it does not start a second
  // argument.
  long_text[1500] = ',';
  EXPECT_EQ(parser.split_arguments(long_text.c_str()), 0);
  EXPECT_EQ(std::string(parser.argument(0)), std::string(1023, 'a'));
  EXPECT_STREQ(parser.argument(1), "");

  // A lone comma, an empty text and null all give -1, the index for no arguments.
  EXPECT_EQ(parser.split_arguments(","), -1);
  EXPECT_EQ(parser.split_arguments(""), -1);
  EXPECT_EQ(parser.split_arguments(nullptr), -1);
}

}  // namespace
