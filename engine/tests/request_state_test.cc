// Tests of the request state: reading it from the request and writing it back as hidden fields.
#include "engine/request_state.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

namespace {

// Runs query texts through a DecodInput into brz_request_state, then checks the values it keeps
// and the hidden fields it writes. FakeUser owns the decoder and lends it out by pointer, so each
// test declares the user before the state built on it. Each query goes through ReadEnviroment
// first and parse_request_state after it.
class FakeUser : public request_fields_owner {
 public:
  DecodInput* request_fields() override { return &fields; }
  DecodInput fields;
};

using Hidden = std::vector<std::pair<std::string, std::string>>;

// The state of a site that records the hidden fields it is given.
class RecordingState : public brz_request_state {
 public:
  explicit RecordingState(request_fields_owner* user) : brz_request_state(user) {}
  void set_hidden_field(const char* name, const char* value) override { hidden.emplace_back(name, value); }
  Hidden hidden;
};

TEST(RequestStateTest, ResetLeavesEmptyTextsAndMinusOne) {
  FakeUser user;
  RecordingState state(&user);
  // Values are read in first, so the empty zone and the page of -1 checked below come from the
  // reset. A parse alone would leave a missing page at 0.
  user.fields.ReadEnviroment(-1, nullptr, "usr_data=X(a)&ZONE=LIST&CLPg0=4");
  state.parse_request_state();
  state.reset_request_state();
  EXPECT_STREQ(state.zone_name(), "");
  EXPECT_STREQ(state.sub_command(), "");
  EXPECT_STREQ(state.list_name(), "");
  EXPECT_STREQ(state.list_operation(), "");
  EXPECT_EQ(state.list_page(), -1);
  EXPECT_EQ(state.document_page(), -1);
  EXPECT_EQ(state.current_item(), -1);
  EXPECT_STREQ(state.command_name(), "");
  EXPECT_EQ(state.last_argument_index(), -1);
}

TEST(RequestStateTest, ReadsTheStateWithItsDefaults) {
  FakeUser user;
  RecordingState state(&user);
  user.fields.ReadEnviroment(-1, nullptr, "usr_data=VCo(0A1B,5,2)");
  EXPECT_STREQ(state.parse_request_state(), "VCo");
  // Arguments count from 0: 0A1B is 0, 5 is 1 and 2 is 2.
  EXPECT_STREQ(state.argument(2), "2");
  EXPECT_STREQ(state.zone_name(), "");
  // A missing page reads as 0, but a missing item as -1, so item 0 stays distinct from no item.
  EXPECT_EQ(state.list_page(), 0);
  EXPECT_EQ(state.document_page(), 0);
  EXPECT_EQ(state.current_item(), -1);

  user.fields.ReadEnviroment(-1, nullptr, "ZONE=LIST&CMD=jco&CHFL=l1.lst&ULOP=ADD&CLPg0=3&CLPg1=2&CITM=17");
  // The same state is parsed again without usr_data, so the earlier VCo must not survive.
  EXPECT_STREQ(state.parse_request_state(), "");
  EXPECT_STREQ(state.zone_name(), "LIST");
  EXPECT_STREQ(state.sub_command(), "jco");
  EXPECT_STREQ(state.list_name(), "l1.lst");
  EXPECT_STREQ(state.list_operation(), "ADD");
  EXPECT_EQ(state.list_page(), 3);
  EXPECT_EQ(state.document_page(), 2);
  EXPECT_EQ(state.current_item(), 17);
}

// Text without digits gives 0, while an empty value gives -1 like a missing field. "%20-4" decodes
// to a blank and -4, and the blank is skipped. Numbers beyond 32 bits stop at the nearest limit.
TEST(RequestStateTest, NumbersReadTheirLeadingDecimalPart) {
  struct Case {
    const char* citm;
    int32_t value;
  } cases[] = {{"abc", 0}, {"12x", 12}, {"%20-4", -4}, {"", -1}, {"99999999999", INT32_MAX}, {"-99999999999", INT32_MIN}};
  FakeUser user;
  RecordingState state(&user);
  for (const Case& c : cases) {
    user.fields.ReadEnviroment(-1, nullptr, (std::string("CITM=") + c.citm).c_str());
    state.parse_request_state();
    EXPECT_EQ(state.current_item(), c.value) << c.citm;
  }
}

TEST(RequestStateTest, LongTextsAreCutToTheirFields) {
  FakeUser user;
  RecordingState state(&user);
  std::string long_text(40, 'Z');
  user.fields.ReadEnviroment(-1, nullptr,
                             ("ZONE=" + long_text + "&CMD=" + long_text + "&CHFL=" + long_text +
                              "&ULOP=ABCDEFGHIJ&CITM=5")
                                 .c_str());
  state.parse_request_state();
  // Of 40 letters 31 stay, and ULOP keeps 7 of its 10. CITM, sent last, still reads 5.
  EXPECT_EQ(std::string(state.zone_name()), std::string(31, 'Z'));
  EXPECT_EQ(std::string(state.sub_command()), std::string(31, 'Z'));
  EXPECT_EQ(std::string(state.list_name()), std::string(31, 'Z'));
  EXPECT_STREQ(state.list_operation(), "ABCDEFG");
  EXPECT_EQ(state.current_item(), 5);
  state.set_list_operation("SGD");
  state.set_zone_name(nullptr);
  EXPECT_STREQ(state.list_operation(), "SGD");
  EXPECT_STREQ(state.zone_name(), "");
}

TEST(RequestStateTest, WritesTheStateBackInOrderWithoutCmd) {
  FakeUser user;
  RecordingState state(&user);
  user.fields.ReadEnviroment(-1, nullptr, "ZONE=LIST&CMD=jco&CHFL=l1&ULOP=LIM&CLPg1=2");
  state.parse_request_state();
  EXPECT_TRUE(state.write_state_fields());
  EXPECT_EQ(state.hidden, (Hidden{{"ZONE", "LIST"}, {"CHFL", "l1"}, {"ULOP", "LIM"}, {"CLPg0", "0"},
                                  {"CLPg1", "2"}, {"CITM", "-1"}}));
  // RecordingState only appends, so the first six pairs must go before the second write. A reset
  // state still writes all six fields.
  state.hidden.clear();
  state.reset_request_state();
  state.write_state_fields();
  EXPECT_EQ(state.hidden, (Hidden{{"ZONE", ""}, {"CHFL", ""}, {"ULOP", ""}, {"CLPg0", "-1"},
                                  {"CLPg1", "-1"}, {"CITM", "-1"}}));
}

}  // namespace
