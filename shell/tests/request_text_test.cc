// What the navigation catcher reads off an own request.
#include "shell/request_text.h"

#include <gtest/gtest.h>

namespace {

// Checks the functions that take a request's text apart: choosing its body or query, splitting an
// import address, picking out usr_data, and telling from origin and view whether a page is the
// program's own. request_text hands its text on still encoded, while usr_data_of decodes the value
// it extracts. The import and origin tables share the root address below.
const char kRoot[] = "brz://brazenhall.invalid";

TEST(RequestText, TheBodyElseTheQuery) {
  EXPECT_EQ(request_text("usr_data=A", "brz://h/Scripts/brz9.exe?usr_data=B"), "usr_data=A");
  // The query ends before '#', and %D0 is left as it stands.
  EXPECT_EQ(request_text("", "brz://h/Scripts/brz9.exe?usr_data=B&c=%D0#top"), "usr_data=B&c=%D0");
  EXPECT_EQ(request_text("", "brz://h/Scripts/brz9.exe"), "");
}

TEST(RequestText, ImportAddressNeedsAnAmpersandForItsFile) {
  const struct {
    const char* address;
    bool is_import;
    bool complete;
    const char* kind;
    const char* file;
  } kCases[] = {
      {"brz://brazenhall.invalid/import?export&http://s.invalid/a.txt?x=1&y=2", true, true, "export",
       "http://s.invalid/a.txt?x=1&y=2"},
      {"brz://brazenhall.invalid/import?print", true, false, "", ""},
      {"brz://brazenhall.invalid/imports?print&x", false, false, "", ""},
      {"brz://brazenhall.invalid/Scripts/brz9.exe?import&x", false, false, "", ""},
  };
  for (const auto& c : kCases) {
    // Starts as true so that the rows expecting false prove import_parts sets it, even for an
    // address that is no import.
    bool complete = true;
    std::string kind;
    std::string file;
    EXPECT_EQ(import_parts(c.address, kRoot, &complete, &kind, &file), c.is_import) << c.address;
    EXPECT_EQ(complete, c.complete) << c.address;
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(file, c.file);
  }
}

TEST(RequestText, UsrDataAndTheServiceSearches) {
  EXPECT_EQ(usr_data_of("SSr=1&usr_data=SEARCHNOW%28a%29&x=2"), "SEARCHNOW(a)");
  // The name has to match from its start, so xusr_data does not count as usr_data.
  EXPECT_EQ(usr_data_of("xusr_data=A"), "");
  EXPECT_EQ(usr_data_of(""), "");
  for (const char* yes : {"SEARCHNOW", "SEARCHCONT(1)", "SEARCH_SGD"}) EXPECT_TRUE(is_service_search(yes)) << yes;
  for (const char* no : {"SEARCH", "SEARCHNOWX", "", "VCo(1)"}) EXPECT_FALSE(is_service_search(no)) << no;
}

TEST(RequestText, OnlyTheProgramsOwnPagesMayAskTheEngine) {
  const struct {
    const char* origin;
    const char* view;
    bool own;
  } kCases[] = {
      {"brz://brazenhall.invalid", "http://evil.invalid/", true},
      {"http://127.0.0.1:8080", "brz://brazenhall.invalid/tmp/00000001.htm", false},
      {"null", "brz://brazenhall.invalid/tmp/00000001.htm", false},
      {"", "brz://brazenhall.invalid/tmp/00000001.htm", true},
      {"", "http://evil.invalid/brz://brazenhall.invalid/", false},
      {"", "brz://brazenhall.invalid.evil/x", false},
      {"", "", false},
  };
  // A non-empty origin decides alone, even the text null. The view's address counts only when the
  // origin is empty, and the host must then end where the root ends, so brazenhall.invalid.evil is
  // refused.
  for (const auto& c : kCases) EXPECT_EQ(from_own_page(c.origin, c.view, kRoot), c.own) << c.origin << " " << c.view;
}

}  // namespace
