// Tests of compiling and opening templates: element records, the file's bytes, recompiling only
// stale files, the cache folder, refused names, installations without sources, and damaged files
// and sources.
#include "html/htm_bin_processor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "html/tests/template_test_util.h"
#include "platform/file_system.h"
#include "platform/tests/crash_points.h"
#include "storage/coding.h"

namespace {

using template_test::StringSink;
using template_test::TemplateFolder;
namespace stdfs = std::filesystem;

using HtmBinProcessorTest = TemplateFolder;

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// One line per element: kind, then the tag (with id and end link) or the text.
std::string Dump(htm_bin_processor* engine) {
  std::string out;
  for (int32_t i = 0; i <= engine->last_element(); ++i) {
    HtmBinElement e;
    if (!engine->element_at(i, &e)) return out + "?";
    if (e.kind == kHtmTag) {
      out += "2 " + std::string(e.tag);
      if (e.id[0] != '\0') out += " #" + std::string(e.id);
      if (e.end_tag >= 0) out += " ->" + std::to_string(e.end_tag);
    } else {
      out += std::to_string(e.kind) + " [" + engine->text_at(e.text) + "]";
    }
    out += "\n";
  }
  return out;
}

TEST_F(HtmBinProcessorTest, CompilesElementsAsTheTemplateRulesSay) {
  struct Case {
    const char* source;
    const char* elements;
  } cases[] = {
      {"<p>a<!-- c -->b</p>", "2 p ->3\n1 [a]\n1 [b]\n2 /p\n"},
      {"<div id=box><!--#call=include(x)--> word</div>",
       "2 div #box ->4\n1 []\n3 [include(x)]\n1 [ word]\n2 /div #box\n"},
      {"<div><!-- #call=slot --> kept<b>kept</b></div>",
       "2 div ->8\n1 []\n3 [slot]\n1 [ kept]\n2 b ->6\n1 [kept]\n2 /b\n1 []\n2 /div\n"},
      {"<script>var a = 1;</script>", "2 script ->2\n1 [var a = 1;]\n2 /script\n"},
      // A script's comment and the case of its code stay as written.
      {"<SCRIPT><!-- if (a<B) x(); //--></SCRIPT>",
       "2 script ->2\n1 [<!-- if (a<B) x(); //-->]\n2 /script\n"},
      {"<style>p { color: red }</style>", "2 style ->2\n1 [p { color: red }]\n2 /style\n"},
      // An end tag without its start tag keeps no link and no id.
      {"<p id=k></b></p>", "2 p #k ->4\n1 []\n2 /b\n1 []\n2 /p #k\n"},
      // Text before the first tag and after the last one is not kept; entities stay.
      {"lost<P>x &amp; y</P>lost", "2 p ->2\n1 [x &amp; y]\n2 /p\n"},
      // An end tag closes the nearest open start tag of its name.
      {"<b><b></b></b>", "2 b ->6\n1 []\n2 b ->4\n1 []\n2 /b\n1 []\n2 /b\n"},
      // The first "id" of a tag counts.
      {"<i ID=one id=two></i>", "2 i #one ->2\n1 []\n2 /i #one\n"},
  };
  int n = 0;
  for (const Case& c : cases) {
    auto engine = Open("t" + std::to_string(n++), c.source);
    EXPECT_EQ(Dump(engine.get()), c.elements) << c.source;
  }
}

// Shows each directive it is given as {text} in the page.
class DirectiveEcho : public htm_bin_corrector {
 public:
  bool on_call(const char* text) override {
    write_text(("{" + std::string(text) + "}").c_str());
    return true;
  }
};

TEST_F(HtmBinProcessorTest, DirectiveCommentsEndAtTheCommentEndAndTextGoesOnAfterThem) {
  struct Case {
    const char* source;
    const char* elements;
    const char* page;
  } cases[] = {
      {"<p>A<!--#call=inner-->B</p>", "2 p ->4\n1 [A]\n3 [inner]\n1 [B]\n2 /p\n",
       "<p>A{inner}B</p>"},
      {"<p>A<!-- #call=inner -->B</p>", "2 p ->4\n1 [A]\n3 [inner]\n1 [B]\n2 /p\n",
       "<p>A{inner}B</p>"},
      {"<p>A<!--#call=inner\r\n-->B</p>", "2 p ->4\n1 [A]\n3 [inner]\n1 [B]\n2 /p\n",
       "<p>A{inner}B</p>"},
      {"<div id=box>x<!--#call=include(part)--> word</div>",
       "2 div #box ->4\n1 [x]\n3 [include(part)]\n1 [ word]\n2 /div #box\n",
       "<div id=box>x{include(part)} word</div>"},
      {"<p><!--#call=onCall(f,g,1,2)--><!--#call=f-->z</p>",
       "2 p ->6\n1 []\n3 [onCall(f,g,1,2)]\n1 []\n3 [f]\n1 [z]\n2 /p\n",
       "<p>{onCall(f,g,1,2)}{f}z</p>"},
      // Nested in elements, the text after the directive stays inside the same element.
      {"<div><b>A<!--#call=x-->B</b>C</div>",
       "2 div ->8\n1 []\n2 b ->6\n1 [A]\n3 [x]\n1 [B]\n2 /b\n1 [C]\n2 /div\n",
       "<div><b>A{x}B</b>C</div>"},
      // After the last tag the directive is kept; text after the last markup is not, as after
      // any last tag.
      {"<p>A</p><!--#call=tail-->", "2 p ->2\n1 [A]\n2 /p\n1 []\n3 [tail]\n", "<p>A</p>{tail}"},
      {"<p>A</p><!--#call=tail-->lost", "2 p ->2\n1 [A]\n2 /p\n1 []\n3 [tail]\n",
       "<p>A</p>{tail}"},
      // Before the first tag, text after a directive is kept as after a plain comment.
      {"<!--#call=head-->A<p>B</p>", "3 [head]\n1 [A]\n2 p ->4\n1 [B]\n2 /p\n",
       "{head}A<p>B</p>"},
      // Only the two dashes of the end are cut; an empty directive stays a directive.
      {"<p><!--#call=x--->y</p>", "2 p ->4\n1 []\n3 [x-]\n1 [y]\n2 /p\n", "<p>{x-}y</p>"},
      {"<p><!--#call=-->y</p>", "2 p ->4\n1 []\n3 []\n1 [y]\n2 /p\n", "<p>{}y</p>"},
      // The prefix is case-sensitive: anything else is a plain comment.
      {"<p>a<!--#CALL=x-->b</p>", "2 p ->3\n1 [a]\n1 [b]\n2 /p\n", "<p>ab</p>"},
  };
  int n = 0;
  for (const Case& c : cases) {
    auto engine = Open("d" + std::to_string(n++), c.source);
    EXPECT_EQ(Dump(engine.get()), c.elements) << c.source;
    DirectiveEcho echo;
    EXPECT_EQ(Replay(engine.get(), &echo), c.page) << c.source;
  }

  // A directive longer than the comment text keeps its first 254 characters, the prefix included.
  auto longer = Open("long", "<p><!--#call=" + std::string(300, 'a') + "-->b</p>");
  HtmBinElement directive;
  ASSERT_TRUE(longer->element_at(2, &directive));
  EXPECT_EQ(directive.kind, kHtmDirective);
  EXPECT_EQ(longer->text_at(directive.text), std::string(254 - 6, 'a'));
  DirectiveEcho echo;
  EXPECT_EQ(Replay(longer.get(), &echo), "<p>{" + std::string(248, 'a') + "}b</p>");
}

// Writes the name of each tag it is asked about, as [tag], after the tag.
class TagNamer : public htm_bin_corrector {
 public:
  void on_tag(const char* tag, const char* /*id*/) override {
    std::strncpy(extra_text_, ("[" + std::string(tag) + "]").c_str(), static_cast<size_t>(extra_size_) - 1);
  }
};

TEST_F(HtmBinProcessorTest, TheCorrectorIsAskedAboutTagsWithAnIdAndTheMarkedTags) {
  const char* marked[] = {"meta", "link", "embed", "body", "a", "img", "input", "textarea", "select", "option"};
  // Names that share a first letter, a beginning or an ending with a marked one.
  const char* plain[] = {"abbr", "b", "br", "em", "i", "im", "inputs", "label", "map", "ol", "span", "sel", "table", "td"};
  std::string source = "<div>";
  std::string page = "<div>";
  for (const char* tag : marked) {
    source += std::string("<") + tag + ">x</" + tag + ">";
    page += std::string("<") + tag + ">[" + tag + "]x</" + tag + ">";
  }
  for (const char* tag : plain) {
    source += std::string("<") + tag + ">x</" + tag + ">";
    page += std::string("<") + tag + ">x</" + tag + ">";
  }
  // The end tag of an element with an id carries the id: it is asked too.
  source += "<p id=k>x</p></div>";
  page += "<p id=k>[p]x</p>[/p]</div>";
  auto engine = Open("marks", source);
  TagNamer namer;
  EXPECT_EQ(Replay(engine.get(), &namer), page);
}

TEST_F(HtmBinProcessorTest, ReplayWithoutCorrectionsGivesTheTemplateBack) {
  auto engine = Open("p", "<p>a<!-- c -->b</p>");
  htm_bin_corrector nothing;
  EXPECT_EQ(Replay(engine.get(), &nothing), "<p>ab</p>");
  EXPECT_EQ(engine->index_of("ID"), 0);
  EXPECT_STREQ(engine->name_at(0), "id");
  EXPECT_STREQ(engine->name_at(1), "name");
}

TEST_F(HtmBinProcessorTest, FileHoldsHeaderTagTableAndBlocks) {
  auto engine = Open("p", "<p id=a>x</p><p id=a>y</p>");
  std::string bytes = ReadBytes(PatternPath("p.bin"));
  ASSERT_GT(bytes.size(), 48u);
  std::string signature = "html bin! V 1.0 2007...";
  EXPECT_EQ(bytes.substr(0, 32), signature + std::string(32 - signature.size(), '\0'));
  const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes.data());
  int32_t tags = DecodeInt32(b + 32);
  int32_t elements = DecodeInt32(b + 36);
  int32_t strings = DecodeInt32(b + 40);
  int32_t ids = DecodeInt32(b + 44);
  EXPECT_EQ(tags, 48);
  EXPECT_EQ(DecodeInt32(b + 48), 1);  // "id" and "name"
  EXPECT_EQ(bytes.substr(52, 3), std::string("id\0", 3));
  EXPECT_EQ(bytes.substr(52 + 32, 5), std::string("name\0", 5));
  EXPECT_EQ(elements, 48 + 4 + 256 * 32);
  EXPECT_LT(elements, strings);
  EXPECT_LT(strings, ids);
  EXPECT_EQ(bytes.substr(elements, 29), "Ex. Data Block Label V.1999\r\n");
  EXPECT_EQ(DecodeInt32(b + elements + 36), 141);  // fixed items of 141 bytes
  EXPECT_EQ(DecodeInt32(b + strings + 36), 0);     // variable items
  EXPECT_EQ(DecodeInt32(b + ids + 36), 36);
  // Two ids "a", both indexed in template order; the first is the one found.
  const unsigned char* first_id = b + ids + 120;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(first_id)), "a");
  EXPECT_EQ(DecodeInt32(first_id + 32), 0);
  EXPECT_EQ(DecodeInt32(first_id + 36 + 32), 4);
  htm_bin_corrector nothing;
  EXPECT_EQ(Replay(engine.get(), &nothing, "a"), "<p id=a>x</p>");
}

TEST_F(HtmBinProcessorTest, RecompilesOnlyWhenASourceIsNewer) {
  using namespace std::chrono_literals;
  WriteSource("t.htm", "<p>one</p>");
  htm_bin_corrector nothing;
  ASSERT_EQ(Replay(Engine().get(), &nothing), "");  // not open: nothing written
  auto first = Engine();
  ASSERT_TRUE(first->open(patterns_.c_str(), "t", "htm", nullptr, false));
  EXPECT_EQ(Replay(first.get(), &nothing), "<p>one</p>");
  first->close();

  const stdfs::path source = PatternPath("t.htm");
  const stdfs::path bin = PatternPath("t.bin");
  const auto base = stdfs::file_time_type::clock::now() - 1000s;
  // The source changes but stays older than the compiled file: the compiled file is kept.
  WriteSource("t.htm", "<p>two</p>");
  stdfs::last_write_time(source, base);
  stdfs::last_write_time(bin, base + 100s);
  auto second = Engine();
  ASSERT_TRUE(second->open(patterns_.c_str(), "t", "htm", nullptr, false));
  EXPECT_EQ(Replay(second.get(), &nothing), "<p>one</p>");
  EXPECT_EQ(stdfs::last_write_time(bin), base + 100s);
  second->close();

  // Touching the source makes it newer: compiled again.
  stdfs::last_write_time(source, base + 200s);
  auto third = Engine();
  ASSERT_TRUE(third->open(patterns_.c_str(), "t", "htm", nullptr, false));
  EXPECT_EQ(Replay(third.get(), &nothing), "<p>two</p>");
  EXPECT_NE(stdfs::last_write_time(bin), base + 100s);
  // No temporary file stays beside it.
  std::vector<std::string> names;
  for (const auto& entry : stdfs::directory_iterator(patterns_)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"t.bin", "t.htm"}));
}

TEST_F(HtmBinProcessorTest, AnEditWithinTheSecondOfTheCompileIsSeen) {
  using namespace std::chrono_literals;
  WriteSource("t.htm", "<p>one</p>");
  const stdfs::path source = PatternPath("t.htm");
  const stdfs::path bin = PatternPath("t.bin");
  const auto second_start = stdfs::file_time_type(
      std::chrono::duration_cast<std::chrono::seconds>(stdfs::file_time_type::clock::now().time_since_epoch()) - 10s);
  stdfs::last_write_time(source, second_start + 100ms);
  htm_bin_corrector nothing;
  auto first = Engine();
  ASSERT_TRUE(first->open(patterns_.c_str(), "t", "htm", nullptr, false));
  first->close();
  stdfs::last_write_time(bin, second_start + 200ms);
  // Edited again later in the same second: the compiled file is older and is made again.
  WriteSource("t.htm", "<p>two</p>");
  stdfs::last_write_time(source, second_start + 300ms);
  auto again = Engine();
  ASSERT_TRUE(again->open(patterns_.c_str(), "t", "htm", nullptr, false));
  EXPECT_EQ(Replay(again.get(), &nothing), "<p>two</p>");
}

TEST_F(HtmBinProcessorTest, ExtraSourcesJoinTheCompilationAndTheirAgeCounts) {
  using namespace std::chrono_literals;
  WriteSource("main.htm", "<p id=m>main</p>");
  WriteSource("part.htm", "<p id=x>part</p>");
  auto engine = Engine();
  ASSERT_TRUE(engine->open(patterns_.c_str(), "main", "htm", "part", false));
  htm_bin_corrector nothing;
  EXPECT_EQ(Replay(engine.get(), &nothing, "x"), "<p id=x>part</p>");
  engine->close();

  const auto base = stdfs::file_time_type::clock::now() - 1000s;
  stdfs::last_write_time(PatternPath("main.htm"), base);
  stdfs::last_write_time(PatternPath("main.bin"), base + 100s);
  WriteSource("part.htm", "<p id=x>new part</p>");  // newer than the compiled file
  ASSERT_TRUE(engine->open(patterns_.c_str(), "main", "htm", "part", false));
  EXPECT_EQ(Replay(engine.get(), &nothing, "x"), "<p id=x>new part</p>");
  // A missing extra source fails the compilation.
  EXPECT_FALSE(engine->open(patterns_.c_str(), "main", "htm", "absent", false));
}

// Refuses to create files in the patterns folder, as a read-only folder would.
std::string refused_folder;
brz::fs::SysCalls saved_calls;
int RefusingOpen(const char* path, int how) {
  if (how != brz::fs::kOpenRead && how != brz::fs::kOpenReadWrite &&
      std::strncmp(path, refused_folder.c_str(), refused_folder.size()) == 0)
    return -1;
  return saved_calls.open(path, how);
}

TEST_F(HtmBinProcessorTest, UnwritableFolderCompilesIntoTheCacheFolder) {
  WriteSource("t.htm", "<p>cached</p>");
  refused_folder = patterns_;
  saved_calls = brz::fs::Calls();
  brz::fs::Calls().open = RefusingOpen;
  auto engine = Engine();
  bool opened = engine->open(patterns_.c_str(), "t", "htm", nullptr, false);
  std::string used = engine->bin_path();
  auto without_cache = Engine();
  without_cache->set_cache_folder("");
  bool opened_without_cache = without_cache->open(patterns_.c_str(), "t", "htm", nullptr, false);
  brz::fs::Calls() = saved_calls;

  ASSERT_TRUE(opened);
  EXPECT_FALSE(stdfs::exists(PatternPath("t.bin")));
  EXPECT_EQ(stdfs::path(used).parent_path(), stdfs::path(cache_));
  EXPECT_TRUE(stdfs::exists(used));
  htm_bin_corrector nothing;
  EXPECT_EQ(Replay(engine.get(), &nothing), "<p>cached</p>");
  EXPECT_FALSE(opened_without_cache);

  // Later openings use the cached file while it is not older than the source.
  auto again = Engine();
  ASSERT_TRUE(again->open(patterns_.c_str(), "t", "htm", nullptr, false));
  EXPECT_EQ(again->bin_path(), used);
}

TEST_F(HtmBinProcessorTest, WithoutItsFolderATemplateOpensOnlyFromTheCacheFolder) {
  WriteSource("t.htm", "<p>cached</p>");
  refused_folder = patterns_;
  saved_calls = brz::fs::Calls();
  brz::fs::Calls().open = RefusingOpen;
  ASSERT_TRUE(Engine()->open(patterns_.c_str(), "t", "htm", nullptr, false));
  brz::fs::Calls() = saved_calls;
  stdfs::remove_all(patterns_);
  // Asked more than once: the folder is found missing, and stays so while it is not made again.
  for (int ask = 0; ask < 2; ++ask) {
    auto cached = Engine();
    ASSERT_TRUE(cached->open(patterns_.c_str(), "t", "htm", nullptr, false)) << ask;
    EXPECT_EQ(stdfs::path(cached->bin_path()).parent_path(), stdfs::path(cache_));
    EXPECT_FALSE(Engine()->open(patterns_.c_str(), "u", "htm", nullptr, false)) << ask;
    EXPECT_FALSE(Engine()->open(patterns_.c_str(), "u", "bin", nullptr, false)) << ask;
  }
  // The folder made again with the template: it opens from there.
  stdfs::create_directories(patterns_);
  WriteSource("u.htm", "<p>back</p>");
  auto back = Engine();
  ASSERT_TRUE(back->open(patterns_.c_str(), "u", "htm", nullptr, false));
  htm_bin_corrector nothing;
  EXPECT_EQ(Replay(back.get(), &nothing), "<p>back</p>");
}

TEST_F(HtmBinProcessorTest, RefusesNamesThatAreNotPlain) {
  WriteSource("ok.htm", "<p>x</p>");
  auto engine = Engine();
  for (const char* name : {"../ok", "a/ok", "a\\ok", "a..b", "", ".ok"}) {
    EXPECT_FALSE(engine->open(patterns_.c_str(), name, "htm", nullptr, false)) << name;
  }
  EXPECT_FALSE(engine->open(patterns_.c_str(), "ok", "htm", "../ok", false));
  EXPECT_FALSE(engine->open(patterns_.c_str(), "ok", "../htm", nullptr, false));
  EXPECT_FALSE(stdfs::exists(root_ / "ok.bin"));
  EXPECT_FALSE(stdfs::exists(PatternPath("ok.bin")));
  EXPECT_FALSE(stdfs::exists(cache_));
}

// A template whose source is a link to a file outside its folder is neither read nor compiled; a
// link to a file of the same folder serves as the file.
TEST_F(HtmBinProcessorTest, ASourceLinkedOutOfItsFolderIsNotRead) {
  WriteBytes((root_ / "secret.txt").string(), "<p>secret</p>");
  stdfs::create_symlink(root_ / "secret.txt", PatternPath("outside.htm"));
  WriteSource("inside.htm", "<p>inside</p>");
  stdfs::create_symlink(PatternPath("inside.htm"), PatternPath("alias.htm"));
  auto engine = Engine();
  EXPECT_FALSE(engine->open(patterns_.c_str(), "outside", "htm", nullptr, false));
  EXPECT_FALSE(stdfs::exists(PatternPath("outside.bin")));
  EXPECT_FALSE(stdfs::exists(cache_) && !stdfs::is_empty(cache_));
  EXPECT_FALSE(engine->open(patterns_.c_str(), "inside", "htm", "outside", false));
  ASSERT_TRUE(engine->open(patterns_.c_str(), "alias", "htm", nullptr, false));
  EXPECT_NE(Dump(engine.get()).find("[inside]"), std::string::npos) << Dump(engine.get());
}

TEST_F(HtmBinProcessorTest, CompiledFilesServeWithoutSources) {
  htm_bin_corrector nothing;
  WriteSource("kept.htm", "<p>kept</p>");
  auto engine = Engine();
  // Compile only: true with the source, false without.
  EXPECT_TRUE(engine->open_template(patterns_.c_str(), "kept", "htm", true, nullptr, false));
  EXPECT_FALSE(engine->is_open());
  EXPECT_FALSE(engine->open_template(patterns_.c_str(), "absent", "htm", true, nullptr, false));
  stdfs::remove(PatternPath("kept.htm"));
  ASSERT_TRUE(engine->open(patterns_.c_str(), "kept", "htm", nullptr, false));
  EXPECT_EQ(Replay(engine.get(), &nothing), "<p>kept</p>");
  EXPECT_EQ(engine->template_name(), "kept");

  // The delete flag removes the sources once the compiled file is saved.
  WriteSource("gone.htm", "<p>gone</p>");
  WriteSource("more.htm", "<p>more</p>");
  ASSERT_TRUE(engine->open(patterns_.c_str(), "gone", "htm", "more", true));
  EXPECT_FALSE(stdfs::exists(PatternPath("gone.htm")));
  EXPECT_FALSE(stdfs::exists(PatternPath("more.htm")));
  EXPECT_EQ(Replay(engine.get(), &nothing), "<p>gone</p><p>more</p>");

  // Asked for the compiled file, a missing one is compiled from "htm", else from "html".
  WriteSource("late.html", "<p>late</p>");
  ASSERT_TRUE(engine->open(patterns_.c_str(), "late", "bin", nullptr, false));
  EXPECT_EQ(Replay(engine.get(), &nothing), "<p>late</p>");
  engine->close();
  EXPECT_FALSE(engine->is_open());
  EXPECT_EQ(engine->template_name(), "");
  EXPECT_FALSE(engine->open(patterns_.c_str(), "nothing", "bin", nullptr, false));
}

TEST_F(HtmBinProcessorTest, DamagedCompiledFilesGiveAResult) {
  const std::string source =
      "<body><div id=a class='c'><span id=s name=n>t</span><!-- #call=go --></div>"
      "<img id=i src=x.gif><p id=a>two</p></body>";
  auto compiled = Open("d", source);
  compiled->close();
  const std::string good = ReadBytes(PatternPath("d.bin"));
  stdfs::remove(PatternPath("d.htm"));
  htm_bin_corrector nothing;
  auto try_open = [&](const std::string& bytes) {
    WriteBytes(PatternPath("d.bin"), bytes);
    auto engine = Engine();
    if (!engine->open(patterns_.c_str(), "d", "bin", nullptr, false)) return;
    Replay(engine.get(), &nothing);
    for (const char* id : {"a", "s", "i", "zz"}) {
      Replay(engine.get(), &nothing, id);
      Replay(engine.get(), &nothing, id, true);
    }
  };
  for (size_t length : {size_t{0}, size_t{10}, size_t{48}, size_t{60}, size_t{8244}, size_t{8300},
                        good.size() / 2, good.size() - 1})
    try_open(good.substr(0, length));
  // Bytes changed at places spread over the file, and whole 32-bit fields set to extremes.
  uint32_t seed = 12345;
  for (int round = 0; round < 300; ++round) {
    std::string bytes = good;
    seed = seed * 1103515245u + 12345u;
    size_t at = (seed >> 8) % bytes.size();
    if (round % 3 == 0) {
      bytes[at] = static_cast<char>(seed >> 24);
    } else if (at + 4 <= bytes.size()) {
      EncodeInt32(&bytes[at], round % 3 == 1 ? 0x7FFFFFFF : -2);
    }
    try_open(bytes);
  }
  // A damaged file whose source is present is compiled again.
  WriteSource("d.htm", source);
  WriteBytes(PatternPath("d.bin"), good.substr(0, 100));
  auto engine = Engine();
  ASSERT_TRUE(engine->open(patterns_.c_str(), "d", "htm", nullptr, false));
  EXPECT_EQ(Replay(engine.get(), &nothing, "i"), "<img id=i src=x.gif>");
}

TEST_F(HtmBinProcessorTest, MalformedSourcesGiveAResult) {
  htm_bin_corrector nothing;
  int n = 0;
  for (const char* source : {"", "<", "text only", "<p class=\"x", "<<<>>>", "</>", "< / p >",
                             "<!--", "<!-- x", "<script>never ends", "<a b=c d='e>",
                             "<p =x>y</p>", "<!---->", "-->"}) {
    auto engine = Open("m" + std::to_string(n++), source);
    ASSERT_TRUE(engine->is_open()) << source;
    Replay(engine.get(), &nothing);
  }
  auto unclosed = Open("unclosed", "<p>a<b>c");
  EXPECT_EQ(Replay(unclosed.get(), &nothing), "<p>a<b>");

  std::string nested;
  for (int i = 0; i < 10000; ++i) nested += "<div>";
  nested += "x";
  for (int i = 0; i < 10000; ++i) nested += "</div>";
  auto deep = Open("n", nested);
  HtmBinElement outer;
  ASSERT_TRUE(deep->element_at(0, &outer));
  EXPECT_EQ(outer.end_tag, deep->last_element());
  EXPECT_EQ(Replay(deep.get(), &nothing), nested);

  std::string open_only;
  for (int i = 0; i < 10000; ++i) open_only += "<div id=d>";
  auto open_deep = Open("o", open_only);
  EXPECT_EQ(Replay(open_deep.get(), &nothing, "d"), "<div id=d>");
}

TEST_F(HtmBinProcessorTest, LimitsOfARecordAreKeptWithoutOverrun) {
  std::string attributes;
  for (int i = 0; i < 12; ++i) attributes += " a" + std::to_string(i) + "=" + std::to_string(i);
  std::string many_names;
  for (int i = 0; i < 300; ++i) many_names += "<t" + std::to_string(i) + " n" + std::to_string(i) + "=1>";
  auto engine = Open("l", "<p" + attributes + " id=" + std::string(40, 'i') + ">" +
                             std::string(40000, 'x') + "</p>" + many_names + "<" +
                             std::string(40, 'T') + ">");
  htm_bin_corrector nothing;
  std::string page = Replay(engine.get(), &nothing);
  EXPECT_EQ(page.rfind("<p a0=0 a1=1 a2=2 a3=3 a4=4 a5=5 a6=6 a7=7>", 0), 0u);
  EXPECT_NE(page.find(">" + std::string(32767, 'x') + "</p>"), std::string::npos);
  EXPECT_NE(page.find("<" + std::string(31, 't') + ">"), std::string::npos);
  HtmBinElement p;
  ASSERT_TRUE(engine->element_at(0, &p));
  EXPECT_EQ(p.last_attribute, 7);
  EXPECT_EQ(engine->last_name(), 255);
}

// A compile killed at every write point leaves no compiled file or a whole one that replays the
// template; a compile failing at a point with a full disc or an I/O error leaves no half file
// behind either, and the template still opens afterwards.
TEST_F(HtmBinProcessorTest, KilledOrFailingCompilesLeaveNoHalfCompiledFile) {
  std::string text = "<html><body>";
  for (int i = 0; i < 300; ++i) text += "<p id=p" + std::to_string(i) + ">text " + std::to_string(i) + "</p>";
  text += "</body></html>";
  WriteSource("k.htm", text);
  const std::string bin = PatternPath("k.bin");
  htm_bin_corrector nothing;
  std::string expected;
  {
    auto engine = Engine();
    ASSERT_TRUE(engine->open(patterns_.c_str(), "k", "htm", nullptr, false));
    expected = Replay(engine.get(), &nothing);
  }
  auto prepare = [&] { stdfs::remove(bin); };
  auto compile = [&] { return Engine()->open(patterns_.c_str(), "k", "htm", nullptr, false); };
  // The compiled file on disc, opened alone (its source out of the way), gives the page.
  auto whole = [&](int64_t n) {
    if (!stdfs::exists(bin)) return true;
    stdfs::rename(PatternPath("k.htm"), PatternPath("k.keep"));
    auto engine = Engine();
    const bool opened = engine->open(patterns_.c_str(), "k", "bin", nullptr, false);
    const std::string page = opened ? Replay(engine.get(), &nothing) : "";
    engine.reset();
    stdfs::rename(PatternPath("k.keep"), PatternPath("k.htm"));
    EXPECT_TRUE(opened) << "point " << n;
    EXPECT_EQ(page, expected) << "point " << n;
    return opened && page == expected;
  };
  const int64_t points = crash_points::ForEachCrashPoint(prepare, compile, whole);
  EXPECT_GT(points, 0);
  for (int error : {ENOSPC, EIO}) {
    for (int64_t n = 0; n < points; ++n) {
      prepare();
      crash_points::FailingAtPoint(n, error, compile);
      EXPECT_TRUE(whole(n));
    }
  }
  EXPECT_TRUE(compile());
}

}  // namespace
