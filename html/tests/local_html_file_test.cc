// Tests of reading local HTML pages (title, body, hooks, failures) and of the buffered file stream.
#include "html/local_html_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "html/page_services.h"
#include "html/tests/template_test_util.h"
#include "text/code_page_converter.h"

namespace {

using template_test::TemplateFolder;

using LocalHtmlFileTest = TemplateFolder;

// Tag and attribute names come out in lower case, while attribute values such as Pics/X.htm and
// entities such as &amp; stay as written. The body tag itself is left out together with its
// attributes.
TEST_F(LocalHtmlFileTest, KeepsTitleAndBodyInsideWithNamesLowerCased) {
  struct Case {
    // A std::string keeps its length, so the last case can carry a NUL in the middle of its 20
    // bytes. A plain C string would end after "one".
    std::string page;
    const char* title;
    const char* body;
  } cases[] = {
      {"<html><head><title>My Page</title></head><BODY bgcolor=white onload=\"go()\">Hello</BODY></html>",
       "My Page", "Hello"},
      {"<BODY><A HREF=\"Pics/X.htm\">Link</A> &amp; more</body>", "",
       "<a href=\"Pics/X.htm\">Link</a> &amp; more"},
      {"<html><head><title>Only title</title></head></html>", "Only title", ""},
      {std::string("<body>one\0two</body>", 20), "", "one two"},  // a NUL byte reads as a blank
  };
  for (const Case& c : cases) {
    WriteSource("page.htm", c.page);
    html_file_BODY file;
    file.load(PatternPath("page.htm").c_str());
    // A page without a title gives an empty text and not a null pointer; EXPECT_STREQ tells the
    // two apart.
    EXPECT_STREQ(file.title_text(), c.title) << c.page;
    EXPECT_STREQ(file.body_text(), c.body) << c.page;
  }
}

TEST_F(LocalHtmlFileTest, MissingOrEmptyFileGivesTheErrorBody) {
  WriteSource("empty.htm", "");
  // An empty file counts as a failure just like an absent one, and the message repeats the path
  // exactly as it was passed to load.
  for (const std::string& name : {PatternPath("empty.htm"), PatternPath("absent.htm")}) {
    html_file_BODY file;
    file.load(name.c_str());
    EXPECT_EQ(file.body_text(), "Error: " + name);
    EXPECT_STREQ(file.title_text(), "");
  }
}

// A static page that is a link to a file outside its folder gives the error body, not the file.
TEST_F(LocalHtmlFileTest, APageLinkedOutOfItsFolderIsNotRead) {
  WriteSource("../secret.htm", "<title>secret</title><body>secret</body>");
  // The link's own name lies inside the folder, so the name alone cannot reveal where it leads.
  std::filesystem::create_symlink(PatternPath("../secret.htm"), PatternPath("linked.htm"));
  html_file_BODY file;
  file.load(PatternPath("linked.htm").c_str());
  EXPECT_EQ(file.body_text(), "Error: " + PatternPath("linked.htm"));
  // The linked page has a title ahead of its body, so the empty title shows that no part of it was
  // taken over.
  EXPECT_STREQ(file.title_text(), "");
}

TEST_F(LocalHtmlFileTest, HooksSeeLinksMetaAndTags) {
  class Hooks : public html_file_BODY {
   public:
    void rewrite_link(char* value, int32_t size) override {
      // The value is copied before it is overwritten. The buffer is both input and output, and
      // snprintf must not read from the memory it is writing to, so the new link is built from the
      // copy.
      links.push_back(value);
      std::snprintf(value, size, "brz://H/%s", links.back().c_str());
    }
    // The hook is called once with the tag name and an empty value, then once for each attribute.
    // Attribute names arrive in lower case and values keep theirs, as in name=Robots.
    void on_meta(const char* name, const char* value) override {
      meta.push_back(std::string(name) + "=" + value);
    }
    void on_tag(const char* tag) override { tags += std::string(tag) + " "; }
    std::vector<std::string> links;
    std::vector<std::string> meta;
    std::string tags;
  };
  WriteSource("hooks.htm",
              "<HEAD><META NAME=\"Robots\" CONTENT=\"x\"></HEAD><body><IMG SRC=a.gif>"
              "<a href='b.htm'>b</a><embed src=c.swf></body>");
  Hooks file;
  file.load(PatternPath("hooks.htm").c_str());
  // Links come from src of img and embed and from href of a, in page order and without their
  // quotes.
  EXPECT_EQ(file.links, (std::vector<std::string>{"a.gif", "b.htm", "c.swf"}));
  EXPECT_EQ(file.meta, (std::vector<std::string>{"meta=", "name=Robots", "content=x"}));
  // Tags outside the body are reported too, and closing tags carry their slash.
  EXPECT_EQ(file.tags, "head meta /head body img a /a embed /body ");
  // A rewritten link keeps the quoting of its source: none for the images, single quotes for the
  // anchor.
  EXPECT_STREQ(file.body_text(),
               "<img src=brz://H/a.gif><a href='brz://H/b.htm'>b</a><embed src=brz://H/c.swf>");
}

TEST_F(LocalHtmlFileTest, LongBodyAndTitleAreCutInsideTheirBuffers) {
  class Small : public html_file_BODY {
   public:
    // The size counts the closing NUL, so 16 leaves room for 15 of the 100 letters.
    int32_t body_size() override { return 16; }
  };
  WriteSource("long.htm", "<title>" + std::string(3000, 't') + "</title><body>" +
                              std::string(100, 'b') + "</body>");
  Small file;
  file.load(PatternPath("long.htm").c_str());
  EXPECT_EQ(std::string(file.body_text()), std::string(15, 'b'));
  // The title has its own limit, which the smaller body size does not change: 1023 of the 3000
  // letters remain.
  EXPECT_EQ(std::string(file.title_text()), std::string(1023, 't'));
}

TEST_F(LocalHtmlFileTest, ConvertedBodyUsesTheModuleConverter) {
  class Marking : public ConvertText_abs {
   public:
    bool spare0() override { return true; }
    bool to_utf8(char* destination, int32_t size, const char* source, uint8_t language) override {
      // Writing the language number before the text shows in the result that both arguments
      // reached the converter.
      std::snprintf(destination, size, "[%u]%s", language, source);
      return true;
    }
    bool from_utf8(char*, int32_t, const char*, uint8_t) override { return true; }
    bool spare3() override { return true; }
    bool spare4() override { return true; }
  };
  // Only text_converter matters in this test; the other methods return empty values to satisfy the
  // interface.
  class Module : public page_module_abs {
   public:
    ConvertText_abs* text_converter() override { return converter; }
    const char* home_url(bool) override { return ""; }
    const char* base_url() override { return ""; }
    const char* home_folder() override { return ""; }
    void lib_folder_name(char* buffer) override { buffer[0] = '\0'; }
    void css_file(char* folder, char* file) override { folder[0] = file[0] = '\0'; }
    const char* own_script_url(bool) override { return ""; }
    void fatal_error(const char*) override {}
    void fatal_error_with(const char*, const char*) override {}
    ConvertText_abs* converter = nullptr;
  };
  Marking converter;
  Module module;
  html_file_BODY file;
  EXPECT_EQ(file.converted_body(&module, 18), nullptr);  // nothing loaded yet
  WriteSource("c.htm", "<body>abc</body>");
  file.load(PatternPath("c.htm").c_str());
  // A loaded body is not enough: without a converter the result is null, not the unconverted text.
  // Callers have to check for it.
  EXPECT_EQ(file.converted_body(&module, 18), nullptr);  // no converter
  module.converter = &converter;
  // The converter is asked for at each call, so setting it now is enough and the page is not
  // loaded again.
  EXPECT_STREQ(file.converted_body(&module, 18), "[18]abc");
}

TEST_F(LocalHtmlFileTest, FileStreamReadsFromAPositionAndEndsCleanly) {
  WriteSource("s.txt", "0123456789");
  bbe_InStream_file in(PatternPath("s.txt").c_str());
  ASSERT_TRUE(in.is_open());
  // The second number is the byte offset: reading starts at 6 and gives 6789, whereas an offset of
  // 7 would give 789.
  in.set_position(bbe_InStream_position{7, 6});
  std::string got;
  char c;
  while (in.get_char(&c)) got += c;
  EXPECT_EQ(got, "6789");
  EXPECT_FALSE(in.get_char(&c));
  // Reaching the end is not final; after a seek the stream gives characters again.
  in.seek(0);
  ASSERT_TRUE(in.get_char(&c));
  EXPECT_EQ(c, '0');

  bbe_InStream_file none(PatternPath("absent.txt").c_str());
  EXPECT_FALSE(none.is_open());
  // A stream that could not be opened behaves like one at its end, so a reading loop simply stops.
  EXPECT_FALSE(none.get_char(&c));
}

}  // namespace
