// Tests of the directive organiser: includes (same and other templates, inner blocks, self
// inclusion), registered calls, unhandled directives, events and the call table.
#include "html/directive_organiser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "html/htm_bin_processor.h"
#include "html/tests/template_test_util.h"

namespace {

using template_test::StringSink;
using template_test::TemplateFolder;

using DirectiveOrganiserTest = TemplateFolder;

const std::string kRed = kHtmUnhandledOpen;
const std::string kMarker = kRed + kHtmNestingMarker + kHtmUnhandledClose;

// Logs custom directives and events; "g" is a directive of its own.
class Organiser : public htm_bin_organiser_abs {
 public:
  bool custom_directive(const char* name, int32_t last, const char* const* arguments) override {
    if (std::strcmp(name, "g") != 0) return false;
    std::string line = name;
    for (int32_t i = 0; i <= last; ++i) line += std::string(" ") + arguments[i];
    log += line + ";";
    write_text(("[" + line + "]").c_str());
    return true;
  }
  bool on_event(int32_t event, const char* tag, const char* id, char* text, int32_t size,
                uint8_t*) override {
    events += "E" + std::to_string(event) + " " + tag + (id[0] ? "#" + std::string(id) : "") + ";";
    if (event == kSpanText && std::strcmp(id, "drop") == 0) {
      std::snprintf(text, size, "%s", "only this");
      drop_span_ = 1;
      return true;
    }
    return false;
  }
  bool on_unhandled(int32_t event, const char* tag, const char*, char*, int32_t, uint8_t*) override {
    events += "U" + std::to_string(event) + " " + tag + ";";
    return false;
  }
  std::string log;
  std::string events;
};

TEST_F(DirectiveOrganiserTest, RegisteredCallRunsItsFunctionWithItsArguments) {
  auto engine = Open("c",
                     "<div><!-- #call=onCall(f,g,1,2) --><!-- #call=f --><!-- #call=g(x) --></div>");
  Organiser organiser;
  EXPECT_EQ(Replay(engine.get(), &organiser), "<div>[g 1 2][g x]</div>");
  EXPECT_EQ(organiser.log, "g 1 2;g x;");
  EXPECT_STREQ(organiser.calls().call_text("f"), "g,1,2");
  EXPECT_EQ(organiser.calls().call_text("g"), nullptr);
}

TEST_F(DirectiveOrganiserTest, DirectivesWrittenWithoutBlanksRunAndKeepTheTextAfterThem) {
  auto engine = Open("tight",
                     "<div><i id=pic>p</i>A<!--#call=include(pic)-->B"
                     "<!--#call=onCall(f,g,1,2)-->C<!--#call=f-->D<!--#call=g(x)-->E</div>");
  Organiser organiser;
  EXPECT_EQ(Replay(engine.get(), &organiser),
            "<div><i id=pic>p</i>A<i id=pic>p</i>BC[g 1 2]D[g x]E</div>");
  EXPECT_EQ(organiser.log, "g 1 2;g x;");
  EXPECT_STREQ(organiser.calls().call_text("f"), "g,1,2");
}

TEST_F(DirectiveOrganiserTest, UnhandledDirectivesShowAsRedSpans) {
  auto engine = Open("u", "<p><!-- #call=nope<x> --><!-- #call=include(absent) --></p>");
  Organiser organiser;
  EXPECT_EQ(Replay(engine.get(), &organiser),
            "<p>" + kRed + "nope&lt;x&gt;</span>" + kRed + "include(absent)</span></p>");
  htm_bin_corrector plain;  // a corrector without the directive language
  EXPECT_EQ(Replay(engine.get(), &plain),
            "<p>" + kRed + "nope&lt;x&gt;</span>" + kRed + "include(absent)</span></p>");
}

TEST_F(DirectiveOrganiserTest, IncludeWritesBlocksOfTheSameTemplate) {
  auto engine = Open("i",
                     "<div><img id=pic src=a.gif><p id=box>in <b>side</b></p>"
                     "<!-- #call=include(pic) --><!-- #call=include(box) --></div>");
  Organiser organiser;
  EXPECT_EQ(Replay(engine.get(), &organiser),
            "<div><img id=pic src=a.gif><p id=box>in <b>side</b></p>"
            "<img id=pic src=a.gif><p id=box>in <b>side</b></p></div>");
  EXPECT_EQ(organiser.engine(), nullptr);
}

class Finder : public htm_bin_template_finder {
 public:
  htm_bin_processor_abs* find_template(const char* name) override {
    auto found = engines.find(name);
    return found != engines.end() ? found->second : nullptr;
  }
  std::map<std::string, htm_bin_processor_abs*> engines;
};

TEST_F(DirectiveOrganiserTest, IncludeWritesBlocksOfAnotherTemplate) {
  auto parts = Open("parts", "<ul id=menu><li>a</li></ul>");
  auto page = Open("page",
                   "<div><!-- #call=include(menu,parts) --><!-- #call=include(menu,parts,inner) -->"
                   "<!-- #call=include(menu,missing) --></div>");
  Organiser organiser;
  std::string unfound = kRed + "include(menu,missing)</span>";
  EXPECT_EQ(Replay(page.get(), &organiser),
            "<div>" + kRed + "include(menu,parts)</span>" + kRed + "include(menu,parts,inner)</span>" +
                unfound + "</div>");
  Finder finder;
  finder.engines["parts"] = parts.get();
  organiser.set_template_finder(&finder);
  EXPECT_EQ(Replay(page.get(), &organiser),
            "<div><ul id=menu><li>a</li></ul><li>a</li>" + unfound + "</div>");
}

TEST_F(DirectiveOrganiserTest, SelfReachingIncludesAndCallsStopAtTheNestingLimit) {
  auto engine = Open("self", "<div id=box>x<!-- #call=include(box) --></div>");
  Organiser organiser;
  std::string page = Replay(engine.get(), &organiser);
  std::string opened;
  std::string closed;
  for (int i = 0; i < htm_bin_processor::kMaxNesting; ++i) {
    opened += "<div id=box>x";
    closed += "</div>";
  }
  EXPECT_EQ(page, opened + kMarker + closed);

  auto calls = Open("calls", "<p><!-- #call=onCall(f,f,1) --><!-- #call=f(1) -->after</p>");
  Organiser caller;
  EXPECT_EQ(Replay(calls.get(), &caller), "<p>" + kMarker + "after</p>");
  // The engine works on after both.
  EXPECT_EQ(Replay(engine.get(), &organiser, "box", true), "x" + page.substr(13, page.size() - 19));
}

TEST_F(DirectiveOrganiserTest, TagsAndSpansBecomeEvents) {
  auto engine = Open("e",
                     "<body><a href=x>l</a><span id=s>t</span><span id=drop>gone</span>"
                     "<p id=q>z</p><i>n</i></body>");
  Organiser organiser;
  EXPECT_EQ(Replay(engine.get(), &organiser),
            "<body><a href=x>l</a><span id=s>t</span>only this<p id=q>z</p><i>n</i></body>");
  EXPECT_EQ(organiser.events,
            "E1001 body;U1001 body;E1002 body;U1002 body;"
            "E1001 a;U1001 a;E1002 a;U1002 a;"
            "E1004 span#s;U1004 span;"
            "E1001 span#s;U1001 span;E1002 span#s;U1002 span;E1003 /span#s;U1003 /span;"
            "E1004 span#drop;"
            "E1001 p#q;U1001 p;E1002 p#q;U1002 p;E1003 /p#q;U1003 /p;");
}

TEST(OnCallFunctionsTest, RegisteringAgainReplacesAndLongTextsAreCut) {
  onCall_functions calls;
  const char* first[] = {"f", "g", "1"};
  calls.register_call(2, first);
  const char* again[] = {"f", "h"};
  calls.register_call(1, again);
  EXPECT_STREQ(calls.call_text("f"), "h");
  std::string long_name(300, 'n');
  std::string long_argument(2000, 'a');
  const char* longer[] = {long_name.c_str(), "g", long_argument.c_str()};
  calls.register_call(2, longer);
  EXPECT_EQ(std::string(calls.call_text(std::string(255, 'n').c_str())),
            ("g," + long_argument).substr(0, 1023));
}

}  // namespace
