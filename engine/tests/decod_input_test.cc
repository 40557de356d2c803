// Tests of DecodInput: decoding handed-over texts, lookups, limits and the CGI road.
#include "engine/decod_input.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "text/log_file.h"

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Covers an escape for a two-byte UTF-8 letter, a plus sign for a blank, and a value whose
// brackets and commas must pass through untouched.
const char kExample[] = "a=1&usr_data=VCo(0A1B,5,2)&t=%D0%90+b";
const Fields kExampleFields = {{"a", "1"}, {"usr_data", "VCo(0A1B,5,2)"}, {"t", "\xD0\x90 b"}};

// Copies names and values out of the request text, so the result stays valid after the decoder
// takes another request. Order and duplicates are kept.
Fields Collect(const DecodInput& input) {
  Fields fields;
  input.scan_all(&fields, [](const char* name, const char* value, void* user) {
    static_cast<Fields*>(user)->emplace_back(name, value);
    return true;
  });
  return fields;
}

// True when every name and value of the table lies inside the request text.
bool PointersInsideText(const DecodInput& input) {
  const char* begin = input.request_text;
  const char* end = begin + input.text_length;
  for (int32_t i = 0; i <= input.last_index; ++i) {
    const DecodInput::Field& f = input.fields[i];
    // The end itself is allowed, because an empty value of the last field may point at the ending
    // NUL.
    if (f.name < begin || f.name > end || f.value < begin || f.value > end) return false;
  }
  return true;
}

// A fresh folder under the test temporary folder, removed at the end.
class TempFolder {
 public:
  TempFolder() {
    // GoogleTest knows the current test only while one runs, so this class cannot be used for a
    // global. The suite and test name keep the folders of different tests apart.
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::path(testing::TempDir()) /
            (std::string("decod_input_") + info->test_suite_name() + "_" + info->name());
    // Clears what a run that broke off may have left behind.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() { std::filesystem::remove_all(path_); }
  std::string File(const char* name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  // A file that cannot be opened gives an empty string, so a search for a log line in it simply
  // fails.
  text << in.rdbuf();
  return text.str();
}

// The first "=" splits a field, and names are decoded like values. "&&" makes an empty field, but
// a final "&" makes none. "%4" at the end gives byte 4, a lone "%" vanishes and "%zz" leaves an
// empty value. Fields named "referrer" are dropped, with or without a value.
TEST(DecodInputTest, DecodesTheFieldsOfAText) {
  struct Case {
    const char* text;
    Fields fields;
  } cases[] = {
      {"a=1&b=2", {{"a", "1"}, {"b", "2"}}},
      {"a=1&&b=2", {{"a", "1"}, {"", ""}, {"b", "2"}}},
      {"a=1&", {{"a", "1"}}},
      {"a&b=2", {{"a", ""}, {"b", "2"}}},
      {"a&b", {{"a", ""}, {"b", ""}}},
      {"v=%41%2b+b", {{"v", "A+ b"}}},
      {"v=ab%&w=ab%4", {{"v", "ab"}, {"w", "ab\x04"}}},
      {"x=%zz&y=2", {{"x", ""}, {"y", "2"}}},
      {"a=b=c&=v", {{"a", "b=c"}, {"", "v"}}},
      {"n%61me+1=v%3D1", {{"name 1", "v=1"}}},
      {"referrer=http://x&a=1&referrer", {{"a", "1"}}},
      {"a=1&a=2", {{"a", "1"}, {"a", "2"}}},
      {kExample, kExampleFields},
  };
  // One decoder takes all texts, so the rows also show that nothing of the text before remains.
  DecodInput input;
  for (const Case& c : cases) {
    input.ReadEnviroment(-1, nullptr, c.text);
    EXPECT_EQ(Collect(input), c.fields) << "text: " << c.text;
    EXPECT_TRUE(PointersInsideText(input)) << "text: " << c.text;
    EXPECT_FALSE(input.IsNoValid()) << "text: " << c.text;
  }
}

// A lone "&" and a dropped referrer leave the table as empty as no text at all, and IsNoValid
// reports each of them.
TEST(DecodInputTest, TextsWithoutFields) {
  DecodInput input;
  for (const char* text : {"", "&", "referrer=x"}) {
    input.ReadEnviroment(-1, nullptr, text);
    EXPECT_TRUE(input.IsNoValid()) << "text: " << text;
    EXPECT_EQ(input.Find("referrer"), nullptr);
  }
  input.ReadEnviroment(-1, nullptr, "");
  // An empty text is not stored at all: the pointer is null, not a pointer to an empty string.
  EXPECT_EQ(input.request_text, nullptr);
  EXPECT_EQ(input.text_length, 0);
}

// Exact lookup is case-sensitive and the first of two equal names wins. With a default, an empty
// value counts as missing: "e" gives "" without one and "d" with it.
TEST(DecodInputTest, LookupsByNameDefaultAndPrefix) {
  DecodInput input;
  input.ReadEnviroment(-1, nullptr, "a=1&e=&n&a=2&btn.x=10&btn.y=5&Case=c");
  EXPECT_STREQ(input.Find("a"), "1");
  EXPECT_STREQ(input.Find("e"), "");
  EXPECT_STREQ(input.Find("n"), "");
  EXPECT_EQ(input.Find("missing"), nullptr);
  EXPECT_EQ(input.Find("case"), nullptr);
  EXPECT_STREQ(input.Find("a", "d"), "1");
  EXPECT_STREQ(input.Find("e", "d"), "d");
  EXPECT_STREQ(input.Find("n", "d"), "d");
  EXPECT_STREQ(input.Find("missing", "d"), "d");
  // ExFind compares the part before the dot, so "btn" finds btn.x while "bt" and "btn.x" find
  // nothing. ExFind2 takes any prefix, so "bt" finds btn.x first.
  EXPECT_STREQ(input.ExFind("btn"), "10");
  EXPECT_STREQ(input.ExFind("a"), "1");
  EXPECT_EQ(input.ExFind("bt"), nullptr);
  EXPECT_EQ(input.ExFind("btn.x"), nullptr);
  EXPECT_EQ(input.Find("btn"), nullptr);
  EXPECT_STREQ(input.ExFind2("bt", "d"), "10");
  EXPECT_STREQ(input.ExFind2("btn.y", "d"), "5");
  EXPECT_STREQ(input.ExFind2("zz", "d"), "d");
}

TEST(DecodInputTest, EmptyDecoderAnswersNothing) {
  DecodInput input;
  EXPECT_TRUE(input.IsNoValid());
  EXPECT_EQ(input.Find("a"), nullptr);
  EXPECT_STREQ(input.Find("a", "d"), "d");
  EXPECT_EQ(input.ExFind("a"), nullptr);
  EXPECT_STREQ(input.ExFind2("a", "d"), "d");
  EXPECT_EQ(input.DecodeInputBuf(), 0);
  int calls = 0;
  // A scan over no fields counts as completed and returns true, the same as one that no callback
  // stopped.
  EXPECT_TRUE(input.scan_all(&calls, [](const char*, const char*, void* user) {
    ++*static_cast<int*>(user);
    return true;
  }));
  EXPECT_EQ(calls, 0);
}

TEST(DecodInputTest, ScanStopsWhenTheCallbackSaysSo) {
  DecodInput input;
  input.ReadEnviroment(-1, nullptr, "a=1&b=2&c=3");
  Fields seen;
  // The field at which the callback returns false has already been delivered, so b is seen and c
  // is not. The false is handed on to the caller.
  EXPECT_FALSE(input.scan_all(&seen, [](const char* name, const char* value, void* user) {
    static_cast<Fields*>(user)->emplace_back(name, value);
    return std::string(name) != "b";
  }));
  EXPECT_EQ(seen, (Fields{{"a", "1"}, {"b", "2"}}));
}

TEST(DecodInputTest, NextRequestAndFreeReplaceTheFields) {
  DecodInput input;
  input.ReadEnviroment(-1, nullptr, "a=1");
  input.ReadEnviroment(-1, nullptr, "b=2");
  EXPECT_EQ(input.Find("a"), nullptr);
  EXPECT_STREQ(input.Find("b"), "2");
  input.Free();
  EXPECT_TRUE(input.IsNoValid());
  EXPECT_EQ(input.last_index, -1);
  EXPECT_EQ(input.Find("b"), nullptr);
}

TEST(DecodInputTest, KeepsTheFirst256FieldsAndLogsTheRest) {
  TempFolder folder;
  Brz_SetLogFile(folder.File("run.log").c_str());
  std::string text;
  // Makes f0 to f299, each followed by "&". The last "&" adds no field, so 300 - 256 = 44 are
  // dropped, the number the log must give.
  for (int i = 0; i < 300; ++i) text += "f" + std::to_string(i) + "=" + std::to_string(i) + "&";
  DecodInput input;
  input.ReadEnviroment(-1, nullptr, text.c_str());
  // Logging is switched off before the file is read and before the folder is removed.
  Brz_SetLogFile(nullptr);
  EXPECT_EQ(input.last_index, DecodInput::kMaxFields - 1);
  EXPECT_STREQ(input.Find("f255"), "255");
  EXPECT_EQ(input.Find("f256"), nullptr);
  EXPECT_TRUE(PointersInsideText(input));
  EXPECT_NE(ReadFile(folder.File("run.log")).find("44 dropped"), std::string::npos);
}

TEST(DecodInputTest, DecodesALongValue) {
  std::string value(100000, 'v');
  // Each %41 replaces three characters, so the length stays 100000. There are 100 of them, and the
  // decoded value is 200 characters shorter.
  for (size_t i = 0; i < value.size(); i += 1000) value.replace(i, 3, "%41");
  std::string decoded;
  // Decodes by itself, without DecodInput, so the expected value does not depend on the code under
  // test.
  for (size_t i = 0; i < value.size();) {
    if (value.compare(i, 3, "%41") == 0) {
      decoded += 'A';
      i += 3;
    } else {
      decoded += value[i++];
    }
  }
  DecodInput input;
  input.ReadEnviroment(-1, nullptr, ("a=1&big=" + value + "&z=2").c_str());
  EXPECT_EQ(Collect(input), (Fields{{"a", "1"}, {"big", decoded}, {"z", "2"}}));
}

// The CGI road: the request comes from the environment and standard input.
class DecodInputCgiTest : public testing::Test {
 protected:
  void SetUp() override { ClearEnvironment(); }
  void TearDown() override {
    // Environment, converter and log file belong to the whole process and not to the fixture, so
    // they would carry over into later tests.
    ClearEnvironment();
    SetMultipartConverter(nullptr);
    Brz_SetLogFile(nullptr);
  }

  static void ClearEnvironment() {
    for (const char* name : {"REQUEST_METHOD", "QUERY_STRING", "CONTENT_LENGTH", "CONTENT_TYPE"}) unsetenv(name);
  }

  // Makes standard input read the given bytes.
  void SetInput(const std::string& body) {
    std::string path = folder_.File("stdin.txt");
    // The unnamed stream closes at the end of this statement, which puts the bytes into the file
    // before standard input is opened on it.
    std::ofstream(path, std::ios::binary) << body;
    ASSERT_NE(std::freopen(path.c_str(), "rb", stdin), nullptr);
  }

  // Sets up a POST of body with the given CONTENT_LENGTH and reads it.
  void Post(const std::string& body, const char* content_length) {
    SetInput(body);
    setenv("REQUEST_METHOD", "POST", 1);
    // With null the variable is left as it is, not removed; a value from an earlier Post in the
    // same test would still count.
    if (content_length != nullptr) setenv("CONTENT_LENGTH", content_length, 1);
    // A null text is what sends the decoder to the environment and standard input.
    input_.ReadEnviroment(-1, nullptr, nullptr);
  }

  std::string Log() { return ReadFile(folder_.File("run.log")); }

  TempFolder folder_;
  DecodInput input_;
};

TEST_F(DecodInputCgiTest, GetAndPostGiveTheSameFieldsAsAText) {
  setenv("REQUEST_METHOD", "GET", 1);
  setenv("QUERY_STRING", kExample, 1);
  input_.ReadEnviroment(-1, nullptr, nullptr);
  EXPECT_EQ(Collect(input_), kExampleFields);

  // Removed so that the fields of the POST cannot have come from the query string.
  unsetenv("QUERY_STRING");
  // The length leaves out the NUL that ends the array.
  Post(kExample, std::to_string(sizeof(kExample) - 1).c_str());
  EXPECT_EQ(Collect(input_), kExampleFields);
  EXPECT_EQ(input_.text_length, static_cast<int32_t>(sizeof(kExample) - 1));
}

TEST_F(DecodInputCgiTest, PostUsesTheBytesReallyRead) {
  Brz_SetLogFile(folder_.File("run.log").c_str());
  // The header promises 1000 bytes and 7 arrive; the shorter count decides, and the log keeps both
  // numbers.
  Post("a=1&b=2", "1000");
  EXPECT_EQ(input_.text_length, 7);
  EXPECT_EQ(Collect(input_), (Fields{{"a", "1"}, {"b", "2"}}));
  EXPECT_NE(Log().find("CONTENT_LENGTH = 1000, body read = 7 bytes"), std::string::npos);

  Post("a=1&b=2", "5");  // a body longer than its length is read only up to the length
  // Five bytes are "a=1&b", so b is there but has lost its value.
  EXPECT_EQ(Collect(input_), (Fields{{"a", "1"}, {"b", ""}}));

  Post(std::string("a=1\0b=2", 7), "7");  // a NUL byte ends the text
  EXPECT_EQ(Collect(input_), (Fields{{"a", "1"}}));

  Post("", "10");
  EXPECT_TRUE(input_.IsNoValid());
}

TEST_F(DecodInputCgiTest, RefusesABodyOverTheLimit) {
  Brz_SetLogFile(folder_.File("run.log").c_str());
  EXPECT_EQ(input_.body_limit(), 16 * 1024 * 1024);
  // A number too large for any integer type here must count as over the limit and not wrap round
  // to a small or negative length.
  Post("a=1", "99999999999999999999");
  EXPECT_TRUE(input_.IsNoValid());
  EXPECT_NE(Log().find("over the limit of 16777216, refused"), std::string::npos);

  // The limit itself is still allowed: with 4, a body of five bytes is refused and one of four is
  // read.
  input_.SetBodyLimit(4);
  Post("a=1&b", "5");
  EXPECT_TRUE(input_.IsNoValid());
  Post("a=1&", "4");
  EXPECT_EQ(Collect(input_), (Fields{{"a", "1"}}));
}

// In each row one thing is wrong: the method is missing, empty or PUT, a GET has no query, or a
// POST has a length that is missing, zero, negative or not a number. The other sources hold "a=1",
// so reading the wrong one would show up as a field.
TEST_F(DecodInputCgiTest, RequestsWithoutFields) {
  struct Case {
    const char* method;
    const char* query;
    const char* length;
  } cases[] = {
      {nullptr, "a=1", "3"}, {"", "a=1", "3"},      {"PUT", "a=1", "3"},  {"GET", nullptr, "3"},
      {"GET", "", "3"},      {"POST", "a=1", nullptr}, {"POST", "a=1", "0"}, {"POST", "a=1", "-3"},
      {"POST", "a=1", "abc"},
  };
  for (const Case& c : cases) {
    SetInput("a=1");
    ClearEnvironment();
    if (c.method != nullptr) setenv("REQUEST_METHOD", c.method, 1);
    if (c.query != nullptr) setenv("QUERY_STRING", c.query, 1);
    if (c.length != nullptr) setenv("CONTENT_LENGTH", c.length, 1);
    input_.ReadEnviroment(-1, nullptr, "x=1");  // a previous request must not survive
    input_.ReadEnviroment(-1, nullptr, nullptr);
    EXPECT_TRUE(input_.IsNoValid()) << (c.method ? c.method : "(none)") << " " << (c.length ? c.length : "");
  }
}

// A stand-in for the multipart converter: replaces the text by a fixed query text.
void FakeConverter(DecodInput& input) {
  static const char kConverted[] = "conv=1&";
  std::free(input.request_text);
  input.request_text = static_cast<char*>(std::calloc(sizeof(kConverted), 1));
  std::memcpy(input.request_text, kConverted, sizeof(kConverted));
  input.text_length = sizeof(kConverted) - 1;
}

// With no converter set, a multipart body is refused and logged rather than decoded as a query
// text.
TEST_F(DecodInputCgiTest, MultipartBodiesGoThroughTheConverterOnlyOnTheCgiRoad) {
  Brz_SetLogFile(folder_.File("run.log").c_str());
  setenv("CONTENT_TYPE", "multipart/form-data; boundary=xyz", 1);
  Post("a=1", "3");
  EXPECT_TRUE(input_.IsNoValid());
  EXPECT_NE(Log().find("multipart/form-data body refused"), std::string::npos);

  SetMultipartConverter(FakeConverter);
  Post("a=1", "3");
  EXPECT_EQ(Collect(input_), (Fields{{"conv", "1"}}));

  // CONTENT_TYPE still says multipart and the converter is still set, so only the handed-over text
  // makes the difference.
  input_.ReadEnviroment(-1, nullptr, "a=1");  // a text handed over is never converted
  EXPECT_EQ(Collect(input_), (Fields{{"a", "1"}}));

  // The type must match as a whole word: with one letter more the body is read as a plain query,
  // although the converter is in place.
  setenv("CONTENT_TYPE", "multipart/form-datax", 1);
  Post("a=1", "3");
  EXPECT_EQ(Collect(input_), (Fields{{"a", "1"}}));
}

}  // namespace
