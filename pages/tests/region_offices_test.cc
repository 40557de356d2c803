// The regional offices' table of "lib/reg_info.js": two offices to a row, records without a phone
// left out, keys matched whole, escaped values, web addresses as links only when they are web
// addresses, and no table without the file.
#include <gtest/gtest.h>

#include <string>

#include "html/tests/test_sinks.h"
#include "pages/region_offices.h"
#include "pages/tests/scheme_fixtures.h"

namespace pages_test {
namespace {

// Builds small script files of office records and checks the HTML table made from them. Record
// forms one array assignment from a key and its lines, which bring their own commas and line
// breaks. Table writes the joined records to lib/reg_info.js below the fixture's folder, lets
// write_reg_info_table work from that folder, and returns what the sink collected.
std::string Record(const std::string& key, const std::string& lines) {
  return key + " = new Array(\n" + lines + ");\n";
}

class RegionOfficesTest : public SchemeTest {
 protected:
  std::string Table(const std::string& file) {
    // An empty argument leaves the file unwritten, which makes the missing-file case.
    if (!file.empty()) WriteFile(root_ + "/offices/lib/reg_info.js", file);
    brz_page_abs page((root_ + "/p.htm").c_str(), nullptr, nullptr, scheme_site_.get(), project_.get());
    brz9j_scheme scheme(&page, scheme_site_.get(), false);
    RecordingSink out;
    write_reg_info_table(&out, &scheme, (root_ + "/offices").c_str());
    return out.text();
  }
  static size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
};

TEST_F(RegionOfficesTest, ThreeOfficesMakeARowOfTwoAndARowOfOne) {
  // Two near matches for the key novgorod stand before its own record: a commented-out opening,
  // and nnovgorod, which ends in the same letters. Taking either would lead to the nnovgorod lines
  // and give phone 111 instead of 222.
  const std::string file = "// novgorod = new Array(\n" +
                           Record("nnovgorod", "\"region=N. Novgorod\",\n\"phone=111\",\n") +
                           Record("novgorod", "\"region=Novgorod\",\n\"phone=222\",\n\"note=say \\\"hi\\\"\",\n") +
                           Record("omsk", "\"region=Omsk\",\n\"phone=333\",\n") +
                           Record("tver", "\"region=Tver\",\n\"fax=444\",\n\"company=No phone\",\n");
  const std::string table = Table(file);
  // Tver has a fax but no phone, so three of the four records count, and the third office gets a
  // blank cell beside it.
  EXPECT_EQ(Count(table, "<td class='l2ptd1' valign='top'>"), 3u) << table;
  EXPECT_EQ(Count(table, "</tr><tr>"), 1u);
  EXPECT_NE(table.find("<td>&nbsp;</td></tr></table>"), std::string::npos);
  EXPECT_EQ(table.find("No phone"), std::string::npos) << "a record without a phone is left out";
  // Keys in the table's order, each record its own (novgorod never at nnovgorod's line).
  EXPECT_LT(table.find("N. Novgorod"), table.find(">Novgorod"));
  EXPECT_NE(table.find("<li class='l2cphn'>222"), std::string::npos);
  EXPECT_NE(table.find("<li class='l2cnote'>say \"hi\""), std::string::npos) << "backslash-quote is a quote";

  const std::string two = Table(Record("omsk", "\"phone=1\",\n") + Record("tver", "\"phone=2\",\n"));
  // The row break follows the second office at once, so two offices end with an opened, empty row.
  EXPECT_NE(two.find("</tr><tr></table>"), std::string::npos) << two;
}

TEST_F(RegionOfficesTest, ValuesAreEscapedAndOnlyWebAddressesBecomeLinks) {
  const std::string table = Table(Record(
      "omsk", "\"phone=1\",\n\"company='><script>x</script>\",\n\"www=javascript:alert(1)\",\n"
              "\"e-mail=a'b@example.invalid\",\n") +
                                  Record("tver", "\"phone=2\",\n\"www=https://example.invalid/\",\n"));
  EXPECT_EQ(table.find("<script>"), std::string::npos) << table;
  EXPECT_NE(table.find("&lt;script&gt;"), std::string::npos);
  EXPECT_EQ(table.find("href='javascript"), std::string::npos);
  // A value that is not a web address is still shown, as plain text.
  EXPECT_NE(table.find("<li class='l2cwww'>javascript:alert(1)"), std::string::npos);
  EXPECT_NE(table.find("<a target='_blank' href='https://example.invalid/'>"), std::string::npos);
  EXPECT_EQ(table.find("mailto:a'b@"), std::string::npos) << "the quote cannot end the mailto attribute";
  EXPECT_NE(table.find("mailto:a&#39;b@"), std::string::npos) << table;
}

TEST_F(RegionOfficesTest, AMissingFileWritesNothing) { EXPECT_EQ(Table(""), ""); }

}  // namespace
}  // namespace pages_test
