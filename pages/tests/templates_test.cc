// Tests of the template set in pages/templates: the encodings of its files, ASCII attribute
// values, and every block the contract lists found in the compiled set and written into a page
// that passes tools/check-page.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "html/htm_bin_processor.h"
#include "pages/brz9j_scheme.h"
#include "pages/tests/scheme_fixtures.h"

namespace {

namespace sfs = std::filesystem;
using pages_test::CheckPages;
using pages_test::ReadFile;
using pages_test::SchemeTest;
using pages_test::TemplatesFolder;
using pages_test::WriteFile;

// Whether the bytes are well-formed UTF-8 (lead bytes and continuation bytes only).
bool IsUtf8(const std::string& bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    // Gives the number of continuation bytes that a lead byte announces, with 4 marking a byte
    // that cannot lead. For example 0xD0 >> 5 is 6 and gives 1, 0xE2 >> 4 is 0xE and gives 2,
    // while 0x98 fits no pattern and gives 4.
    const size_t more = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : 4;
    // Reached by a byte that cannot lead or by a sequence cut off at the end of the text, and the
    // answer is false for both. A plain ASCII byte does not get here, as i + 0 is below the size.
    if (more == 4 || i + more >= bytes.size()) return more == 0;
    for (size_t k = 1; k <= more; ++k) {
      if ((static_cast<unsigned char>(bytes[i + k]) >> 6) != 0x2) return false;
    }
    // Skips the continuation bytes, and the loop's own increment then passes the lead byte.
    i += more;
  }
  return true;
}

// The files of the template set with one of the extensions.
std::vector<std::string> FilesWith(const std::vector<std::string>& extensions) {
  // The extensions are compared with their dot and in exact case. The order of the files is
  // whatever the directory walk gives, so callers must not rely on it.
  std::vector<std::string> files;
  for (const auto& entry : sfs::recursive_directory_iterator(TemplatesFolder())) {
    if (!entry.is_regular_file()) continue;
    for (const std::string& extension : extensions) {
      if (entry.path().extension() == extension) files.push_back(entry.path().string());
    }
  }
  return files;
}

TEST(TemplateFiles, TemplatesAndTheScriptAreWindows1251AndStyleSheetsAscii) {
  const std::vector<std::string> coded = FilesWith({".htm", ".js"});
  // Guards against a wrong folder, with which the loops below would pass without looking at
  // anything.
  ASSERT_GE(coded.size(), 9u);
  for (const std::string& file : coded) {
    const std::string bytes = ReadFile(file);
    bool high = false;
    for (unsigned char c : bytes) {
      EXPECT_NE(c, 0x98) << file << ": a byte Windows-1251 does not define";
      high = high || c > 127;
    }
    // A pure ASCII file is the same in both encodings and says nothing. With high bytes the
    // difference shows: the Windows-1251 pair 0xCF 0xF0 starts like a two-byte sequence, but 0xF0
    // is not a continuation byte.
    if (high) {
      EXPECT_FALSE(IsUtf8(bytes)) << file << " looks like UTF-8";
    }
  }
  const std::vector<std::string> sheets = FilesWith({".css"});
  ASSERT_EQ(sheets.size(), 3u);
  for (const std::string& file : sheets) {
    for (unsigned char c : ReadFile(file)) EXPECT_LT(c, 128) << file;
  }
}

TEST(TemplateFiles, AttributeValuesAreAsciiAndNothingFollowsTheLastTag) {
  // The class also matches line breaks, so a tag spread over several lines is taken whole. The
  // test covers everything between the angle brackets, not just the values.
  const std::regex tag("<[^>]*>");
  for (const std::string& file : FilesWith({".htm"})) {
    const std::string text = ReadFile(file);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), tag); it != std::sregex_iterator(); ++it) {
      for (unsigned char c : it->str()) EXPECT_LT(c, 128) << file << ": " << it->str();
    }
    const size_t last = text.rfind('>');
    ASSERT_NE(last, std::string::npos) << file;
    // Line ends may follow the last tag, but a space or any other character fails.
    EXPECT_EQ(text.find_first_not_of("\r\n", last + 1), std::string::npos) << file;
  }
}

// The block names of the contract's table of blocks.
std::vector<std::string> ContractBlocks() {
  // A file that cannot be opened gives an empty list, which the caller's minimum of 28 blocks
  // turns into a failure.
  std::ifstream in(TemplatesFolder() + "/contract.md");
  std::vector<std::string> blocks;
  bool in_blocks = false;
  const std::regex row("^\\| `([A-Za-z0-9_]+)` \\|");
  for (std::string line; std::getline(in, line);) {
    // Each second-level heading decides anew, so rows of tables in other sections are ignored. A
    // third-level heading does not match the prefix and leaves the section as it is.
    if (line.rfind("## ", 0) == 0) in_blocks = line == "## Blocks";
    std::smatch m;
    if (in_blocks && std::regex_search(line, m, row)) blocks.push_back(m[1]);
  }
  return blocks;
}

class ContractTest : public SchemeTest {};

// The scheme with the directives of the blocks' own correctors (the country options, the body
// zone's operation) accepted with nothing written.
class WalkScheme : public brz9j_scheme {
 public:
  using brz9j_scheme::brz9j_scheme;
  // The base still handles the call and writes what it has to. Its answer is dropped, so a
  // directive it does not know cannot make the block fail.
  bool on_call(const char* name) override {
    brz9j_scheme::on_call(name);
    return true;
  }
};

TEST_F(ContractTest, EveryBlockOfTheContractIsInTheSetAndWritesACheckedPage) {
  const std::vector<std::string> blocks = ContractBlocks();
  ASSERT_GE(blocks.size(), 28u);
  brz_page_abs page((root_ + "/p.htm").c_str(), nullptr, nullptr, scheme_site_.get(), project_.get());
  WalkScheme scheme(&page, scheme_site_.get(), false);
  htm_bin_processor* engine = scheme.template_processor(nullptr);
  ASSERT_NE(engine, nullptr);
  std::vector<std::string> pages;
  for (const std::string& block : blocks) {
    RecordingSink out;
    // Stops at the first block that cannot be written, since there would be no output to examine.
    ASSERT_TRUE(engine->write_part(&out, block.c_str(), &scheme, false)) << block << " is not in the set";
    EXPECT_NE(out.text().find("id=\"" + block + "\""), std::string::npos) << block;
    const std::string path = root_ + "/block_" + block + ".htm";
    // A block is a fragment, so it is wrapped into a complete document before the page check sees
    // it.
    WriteFile(path, "<html><head><meta charset=\"utf-8\"><title>" + block + "</title></head><body><form>" +
                        out.text() + "</form></body></html>");
    pages.push_back(path);
  }
  // The pages are collected and checked in one go, and an empty answer means no complaints.
  EXPECT_EQ(CheckPages(pages), "");
}

TEST_F(ContractTest, StaticPagesOfTheSetPassTheCheck) {
  std::vector<std::string> pages;
  for (const char* name : {"index", "index_en", "def_index_zeq", "def_index_dravent"}) {
    scheme_site_->static_page = name;
    scheme_site_->kind = 1;
    pages.push_back(WritePage(std::string("static_") + name));
    // The message is searched for separately, because a page that merely reports a missing file
    // could still be well formed and pass the check.
    EXPECT_EQ(ReadFile(pages.back()).find("Error! file"), std::string::npos) << name;
  }
  EXPECT_EQ(CheckPages(pages), "");
}

}  // namespace
