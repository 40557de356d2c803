// Tests of the export of a company: the rows of fixture company 1 in ANSI, UTF-16LE and OEM
// against golden files (model/tests/golden/, checked by hand), transliteration by the export
// language, quoting, cutting, the special fields and a user without details.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "model/bracketed_tree.h"
#include "model/co_info.h"
#include "model/tests/co_info_test_support.h"

namespace {

using co_info_test::Cp;
using co_info_test::FacadeTest;

std::vector<int32_t> AllFields() {
  std::vector<int32_t> fields;
  for (int32_t f = 0; f <= 38; ++f) fields.push_back(f);
  return fields;
}

std::string Golden(const std::string& name) {
  const char* root = std::getenv("BRZ_SOURCE_DIR");
  return company_test::FileBytes(std::string(root != nullptr ? root : ".") +
                                 "/model/tests/golden/" + name);
}

class ExportTest : public FacadeTest {
 protected:
  // What the writer puts into a fresh file.
  template <typename Write>
  std::string Export(Write write) {
    const std::string path = Path("export" + std::to_string(++files_) + ".txt");
    {
      bbe_OutStream_file out(path.c_str());
      write(&out);
      EXPECT_TRUE(out.flush());
    }
    return Bytes(path);
  }
  std::string Row(uint8_t language, int32_t encoding, bool quote, int32_t maximum,
                  const std::vector<int32_t>& fields) {
    return Export([&](bbe_OutStream_abs* out) {
      if (encoding == 2) {
        out->put('\xFF');
        out->put('\xFE');
      }
      facade_->export_row(out, language, encoding, quote, maximum, ';', fields.data(),
                          static_cast<int32_t>(fields.size()) - 1);
    });
  }
  std::string Field(uint8_t language, int32_t encoding, bool quote, int32_t maximum, int32_t field) {
    return Export([&](bbe_OutStream_abs* out) {
      facade_->export_field(out, language, encoding, quote, maximum, field);
    });
  }
  int files_ = 0;
};

TEST_F(ExportTest, RowsOfOneCompanyMatchTheGoldenFiles) {
  Load(1);
  const std::vector<int32_t> fields = AllFields();
  struct Case {
    uint8_t language;
    int32_t encoding;
    const char* golden;
  };
  for (const Case& c : {Case{18, 1, "export_ru_ansi.txt"}, Case{18, 2, "export_ru_utf16.txt"},
                        Case{18, 3, "export_ru_oem.txt"}, Case{2, 1, "export_en_ansi.txt"},
                        Case{2, 2, "export_en_utf16.txt"}}) {
    const std::string row = Row(c.language, c.encoding, true, 300, fields);
    const std::string golden = Golden(c.golden);
    ASSERT_FALSE(golden.empty()) << c.golden;
    EXPECT_EQ(row, golden) << c.golden;
  }
}

TEST_F(ExportTest, ARussianNameInAnEnglishExport) {
  Load(1);
  facade_->record()->Name->set_value(Cp("Жук", 18).c_str(), 18);
  facade_->record()->Name->set_value(nullptr, 2);
  // Latin letters in ANSI and OEM; Cyrillic in UTF-16LE.
  EXPECT_EQ(Field(2, 1, false, 100, 0), "Zhuk");
  EXPECT_EQ(Field(2, 3, false, 100, 0), "Zhuk");
  EXPECT_EQ(Field(2, 2, false, 100, 0), std::string("\x16\x04\x43\x04\x3A\x04", 6));
  // In a Russian export: the bytes, the DOS bytes, the same letters.
  EXPECT_EQ(Field(18, 1, false, 100, 0), Cp("Жук", 18));
  EXPECT_EQ(Field(18, 3, false, 100, 0), "\x86\xE3\xAA");
  EXPECT_EQ(Field(18, 2, false, 100, 0), std::string("\x16\x04\x43\x04\x3A\x04", 6));
  EXPECT_EQ(Field(18, 4, false, 100, 0), "");  // no such encoding
}

TEST_F(ExportTest, QuotingCuttingAndReplacing) {
  Load(3);
  // A quoted field of maximum 10: the quote marks and at most 9 text bytes.
  EXPECT_EQ(Field(2, 1, true, 10, 32), "\"\"");
  EXPECT_EQ(Field(2, 1, true, 10, 4), "\"1 High St\"");
  // Unquoted the text stops after maximum + 1 bytes.
  EXPECT_EQ(Field(2, 1, false, 5, 4), "1 High");
  // A double quote becomes an apostrophe when quoted, stays when not.
  EXPECT_EQ(Field(2, 1, true, 100, 0), "\"Gamma 'Ltd'\"");
  EXPECT_EQ(Field(2, 1, false, 100, 0), "Gamma \"Ltd\"");
  // A maximum below 2 leaves the quote marks only.
  for (int32_t maximum : {1, 0, -5}) EXPECT_EQ(Field(2, 1, true, maximum, 0), "\"\"") << maximum;
  // export_text answers the bytes written less one.
  std::string unused;
  const std::string bytes = Export([&](bbe_OutStream_abs* out) {
    EXPECT_EQ(facade_->export_text(out, 2, 2, 1, false, false, 100, 0, "abc"), 2);
    EXPECT_EQ(facade_->export_text(out, 2, 2, 1, true, false, 100, 0, ""), -1);
  });
  EXPECT_EQ(bytes, "abc\"\"");
}

TEST_F(ExportTest, FieldsOfTheSecondTable) {
  Load(3);
  EXPECT_EQ(Field(2, 1, false, 100, 5), "1 High Street, Stirling");  // no Dirmail: ViewRow
  EXPECT_EQ(Field(2, 1, false, 100, 29), "GB-0042");                 // no INN: CompanyCode
  EXPECT_EQ(Field(2, 1, true, 100, 14), "\"\"");                     // no contacts
  EXPECT_EQ(Field(2, 1, true, 100, 26), "\"\"");                     // no product groups
  for (int32_t field : {27, 35, 36, 37, 38, 1000}) EXPECT_EQ(Field(2, 1, true, 100, field), "\"\"");
  Load(1);
  EXPECT_EQ(Field(18, 1, false, 100, 29), "7701234567");
  EXPECT_EQ(Field(18, 1, false, 100, 21), Cp("export: Европа", 18));
  // Product groups: level '5' lines only.
  EXPECT_EQ(Field(18, 1, true, 300, 26), "\"Oilseed and Grain Farming \"");
  // Field 26 with a maximum below 64 keeps within it.
  EXPECT_EQ(Field(18, 1, true, 12, 26), "\"Oilseed a \"");
  EXPECT_EQ(Field(18, 1, true, 3, 26), "\"\"");
}

TEST_F(ExportTest, AUserWithoutDetailsGetsNameAndLegalFormOnly) {
  Load(1, true);
  ASSERT_FALSE(facade_->may_show_details());
  const std::vector<int32_t> fields = AllFields();
  std::string expected = "\"" + Cp("Альфа", 18) + "\";\"" + Cp("Закрытое акционерное общество", 18) + "\"";
  for (size_t i = 2; i < fields.size(); ++i) expected += ";\"\"";
  EXPECT_EQ(Row(18, 1, true, 300, fields), expected + "\r\n");
  expected = Cp("Альфа", 18) + ";" + Cp("Закрытое акционерное общество", 18);
  for (size_t i = 2; i < fields.size(); ++i) expected += ";";
  EXPECT_EQ(Row(18, 1, false, 300, fields), expected + "\r\n");
}

TEST_F(ExportTest, HeaderRowAndVerticalLayout) {
  Load(3);
  const std::vector<int32_t> fields = {0, 29};
  EXPECT_EQ(Export([&](bbe_OutStream_abs* out) {
              facade_->export_header_row(out, 2, 1, '\t', fields.data(), 1);
            }),
            "F0\tF29\r\n");
  EXPECT_EQ(Export([&](bbe_OutStream_abs* out) {
              facade_->export_vertical(out, 2, 1, true, 100, ':', fields.data(), 1);
            }),
            "F0:\"Gamma 'Ltd'\"\r\nF29:\"GB-0042\"\r\n");
  EXPECT_EQ(Export([&](bbe_OutStream_abs* out) {
              facade_->export_header_row(out, 2, 2, ';', fields.data(), 0);
            }),
            std::string("F\0" "0\0\r\0\n\0", 8));
}

}  // namespace
