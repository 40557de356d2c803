// Tests of the font-style manager: the style-sheet address, the font class table, rules and the
// style block, refused rule texts and the escaped link.
#include "html/font_styles.h"

#include <gtest/gtest.h>

#include <string>

#include "html/tests/test_sinks.h"

namespace {

TEST(FontStylesTest, AddressLeavesOutEmptyParts) {
  struct Case {
    const char* base;
    const char* folder;
    const char* file;
    const char* address;
  };
  const Case cases[] = {
      {"brz://H", "lib", "brz9_1.css", "brz://H/lib/brz9_1.css"},
      {"", "lib", "a.css", "lib/a.css"},
      {"brz://H", nullptr, "a.css", "brz://H/a.css"},
      {"brz://H", "", "a.css", "brz://H/a.css"},
      {"", "", "a.css", "a.css"},
  };
  for (const Case& c : cases) {
    htm_FntStyleMgr mgr(c.base, c.folder, c.file);
    EXPECT_STREQ(mgr.style_sheet(), c.address) << c.base << "|" << (c.folder ? c.folder : "null");
  }
  std::string long_base(300, 'a');
  EXPECT_STREQ(htm_FntStyleMgr(long_base.c_str(), "lib", "a.css").style_sheet(), "");
}

TEST(FontStylesTest, ClassTable) {
  EXPECT_STREQ(htm_FntStyleMgr::class_for(1, 5), "FM");
  EXPECT_STREQ(htm_FntStyleMgr::class_for(0, 5), "FS");
  EXPECT_STREQ(htm_FntStyleMgr::class_for(2, 5), "FL");
  EXPECT_STREQ(htm_FntStyleMgr::class_for(7, 9), "FM");
  EXPECT_STREQ(htm_FntStyleMgr::class_for(2, 7), "FLr");
  EXPECT_STREQ(htm_FntStyleMgr::class_for(0, 0), "FSw");
  EXPECT_STREQ(htm_FntStyleMgr::class_in_colour("FMgray", 9), "FMb");
  EXPECT_STREQ(htm_FntStyleMgr::class_in_colour("FSb", 4), "FSgray");
  EXPECT_STREQ(htm_FntStyleMgr::class_in_colour("FL", 6), "FL");
  EXPECT_STREQ(htm_FntStyleMgr::class_in_colour("NONE", 9), "NONE");
  EXPECT_STREQ(htm_FntStyleMgr::class_in_colour("fmgray", 9), "fmgray");
}

TEST(FontStylesTest, BodyFontBlockWithElementRules) {
  htm_FntStyleMgr mgr("", "", "x.css");
  RecordingSink out;
  mgr.write_body_font(&out, "Verdana,Arial", "13px");
  EXPECT_EQ(out.text(),
            "\r\n<style type='text/css'>\r\nbody { font-family:Verdana,Arial; font-size:13px; }"
            "\r\n</style>\r\n");
  out.clear();
  EXPECT_TRUE(mgr.write_rules(&out, nullptr, "9px", ".clFont_9px", "td;th;"));
  EXPECT_EQ(out.text(),
            "\r\n.clFont_9px { font-size:9px; }\r\n.clFont_9px td { font-size:9px; }"
            "\r\n.clFont_9px th { font-size:9px; }");
}

TEST(FontStylesTest, TextThatCouldLeaveTheRuleIsRefused) {
  htm_FntStyleMgr mgr("", "", "x.css");
  RecordingSink out;
  EXPECT_FALSE(mgr.write_rule(&out, "Arial;}</style><script>alert(1)</script>", "13px", "body"));
  EXPECT_EQ(out.text(), "\r\nbody { font-size:13px; }");
  out.clear();
  EXPECT_FALSE(mgr.write_rule(&out, "Arial", "1px\r\n}", "body"));
  EXPECT_EQ(out.text(), "\r\nbody { font-family:Arial; }");
  out.clear();
  EXPECT_FALSE(mgr.write_rule(&out, "Arial", "1px", "a{b"));
  EXPECT_EQ(out.text(), "");
  out.clear();
  // A refused element leaves out its own rule only.
  EXPECT_FALSE(mgr.write_rules(&out, nullptr, "9px", ".c", "td;t>h;"));
  EXPECT_EQ(out.text(), "\r\n.c { font-size:9px; }\r\n.c td { font-size:9px; }");
  out.clear();
  // What is not given is not refused.
  EXPECT_TRUE(mgr.write_rule(&out, nullptr, "", "body"));
  EXPECT_TRUE(mgr.write_rule(&out, "Arial", "1px", nullptr));
  EXPECT_EQ(out.text(), "\r\nbody { }");
}

TEST(FontStylesTest, LinkAddressIsEscaped) {
  htm_FntStyleMgr mgr("brz://H/it's", "lib", "a.css");
  RecordingSink out;
  mgr.write_links(&out);
  EXPECT_EQ(out.text(),
            "<link rel='stylesheet' href='brz://H/it&#39;s/lib/a.css' type='text/css'>\r\n");
}

}  // namespace
