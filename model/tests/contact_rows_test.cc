/*
 * Checks how a contact row such as "t (1) 2; Em a" becomes a table of entries and how the table
 * becomes text again. Rows go in through parse_contact_text and come out through row_text as one
 * line, or through write as CallsRow elements of a tree, which the table can also read back as a
 * parse handler. Entries prints a table in one language, and the round-trip tests compare two such
 * prints instead of inner state. Parsing adds to what a table holds, so a case that needs an empty
 * table makes its own.
 */
#include "model/contact_rows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/bracketed_tree.h"
#include "model/tests/atom_test_env.h"

namespace {

// One line per entry: kind sub-kind|country|area|number|note in the language.
std::string Entries(zeq_company_Calls* calls, uint8_t language) {
  // last_index is -1 for an empty table, so the loop does not run and the result is an empty
  // string.
  std::string s;
  for (int32_t i = 0; i <= calls->last_index(); ++i) {
    zeq_company_Call* c = calls->call(i);
    const char* note = c->Add.find_text(language, nullptr);
    // The std::string around the first character makes this line join text; two plain chars would
    // be added as integers. A missing note prints like an empty one, because a null pointer must
    // not reach the string.
    s += std::string(1, c->kind()) + c->sub_kind() + "|" + c->CountryCode.get_value(nullptr) + "|" +
         c->LocalCode.get_value(nullptr) + "|" + c->Number.get_value(nullptr) + "|" +
         (note == nullptr ? "" : note) + "\n";
  }
  return s;
}

TEST(ContactRowsTest, RowsParsedIntoEntries) {
  struct Case {
    const char* row;
    const char* entries;
  };
  // Codes carry over to the later numbers of an item: after +7(495) the number 444-55-66 gets
  // both. A number without any code becomes kind U instead of T, while 123-4567 is split into area
  // 123 and number 4567. Addresses keep the blank after their comma, so " addr2" differs from
  // "addr2".
  const Case cases[] = {
      {"t +7(495) 111-22-33, 444-55-66; Em addr1, addr2",
       "TT|+7|495|111-22-33|\nTT|+7|495|444-55-66|\nEB|||addr1|\nEB||| addr2|\n"},
      {"t 123-4567", "TT||123|4567|\n"},
      {"t 1234567", "UT|||1234567|\n"},
      {"t 12 34 56", "UT|||12 34 56|\n"},
      {"t (*) 555", "UT|||(*) 555|\n"},
      {"t (812)x", "TT||812||x\n"},
      {"t (812) 123-45-67 office, 765-43-21", "TT||812|123-45-67|office\nTT||812|765-43-21|\n"},
      {"t 1234567, +7 (495) 2222222", "UT|||1234567|\nTT|+7|495|2222222|\n"},
      // Merged in the order t, tf, f, Em, WWW; unknown items and items without a blank ignored.
      {"WWW www.x.ru; f (1) 3; Em a@b; tf (1) 2; t (1) 1; x 5; t",
       "TT||1|1|\nTB||1|2|\nTF||1|3|\nEB|||a@b|\nIB|||www.x.ru|\n"},
      {"  t   (1)   2  ;   Em   a", "TT||1|2|\nEB|||a|\n"},
      {"tt (1) 1; Ema a; WWWW w; t(1) 1; Em", ""},  // a first word that only starts with a prefix
      {"WWW https://a.ru/x?y=1,http://b.ru", "IB|||https://a.ru/x?y=1|\nIB|||http://b.ru|\n"},
      {"t (1) 2, (1) 2; Em a,a, a", "TT||1|2|\nEB|||a|\nEB||| a|\n"},  // repeats kept once
  };
  TestEnvironment env;
  for (const Case& c : cases) {
    zeq_company_Calls calls(env.get());
    // The second argument is the language the notes are stored under: 18 is written as ru and 2 as
    // en in the trees below, and 0 stands for no language.
    calls.parse_contact_text(c.row, 18);
    EXPECT_EQ(Entries(&calls, 18), c.entries) << c.row;
  }
}

TEST(ContactRowsTest, RowTextRepeatsTheCodes) {
  TestEnvironment env;
  zeq_company_Calls calls(env.get());
  calls.parse_contact_text("t +7(495) 111-22-33, 444-55-66; Em addr1, addr2", 18);
  std::string row;
  calls.row_text(&row, 0);
  // The table does not record that the codes were given once for two numbers, so each number is
  // written with its own. The two blanks before addr2 are the separator's and the address's own.
  EXPECT_EQ(row, "t +7(495) 111-22-33, +7(495) 444-55-66; Em addr1,  addr2");
  // Every kind with its prefix; a country code without an area code stays apart from the number.
  zeq_company_Calls all(env.get());
  all.parse_contact_text("t +7 1234567; tf (1) 2; f (1) 3, (1) 4; WWW w", 0);
  // row_text replaces what the string held, so row can be used again without clearing it.
  all.row_text(&row, 0);
  EXPECT_EQ(row, "t +7 1234567; tf (1) 2; f (1) 3, (1) 4; WWW w");
  zeq_company_Calls again(env.get());
  again.parse_contact_text(row.c_str(), 0);
  EXPECT_EQ(Entries(&again, 0), Entries(&all, 0));
}

// Addresses of several items join one run of the row text; each is written so that it reads back
// as it was, with or without the blank after its comma. Phones keep ", ".
TEST(ContactRowsTest, AddressesOfSeveralItemsReadBackAsTheyWere) {
  struct Case {
    const char* row;
    const char* written;
  };
  // "Em a, b; Em c" holds the addresses "a", " b" and "c". One that starts with a blank is written
  // after a comma and a blank, one without it after a bare comma, which gives "a,  b,c". Writing
  // ", " before c would make it read back as " c".
  const Case cases[] = {
      {"Em a; Em b", "Em a,b"},
      {"Em a, b; Em c", "Em a,  b,c"},
      {"Em a; Em b, c", "Em a,b,  c"},
      {"WWW w; t (1) 2; WWW v; t (1) 3", "t (1) 2, (1) 3; WWW w,v"},
      {"Em a; WWW w; Em b; WWW v", "Em a,b; WWW w,v"},
  };
  TestEnvironment env;
  for (const Case& c : cases) {
    zeq_company_Calls calls(env.get());
    calls.parse_contact_text(c.row, 0);
    std::string row;
    calls.row_text(&row, 0);
    EXPECT_EQ(row, c.written) << c.row;
    zeq_company_Calls again(env.get());
    again.parse_contact_text(row.c_str(), 0);
    EXPECT_EQ(Entries(&again, 0), Entries(&calls, 0)) << c.row;
  }
}

TEST(ContactRowsTest, RowsOfTwoLanguagesMergeTheirNotes) {
  TestEnvironment env;
  zeq_company_Calls calls(env.get());
  calls.parse_contact_text("t (495) 1112233, (495) 4445566; Em a@b", 18);
  calls.parse_contact_text("t (495) 1112233 office, (495) 4445566; Em a@b", 2);
  // The second row repeats the same two phones and the address, so it adds no entries: three
  // remain, with last index 2. Only the note differs, and it is stored under its own language.
  EXPECT_EQ(calls.last_index(), 2);
  EXPECT_STREQ(calls.call(0)->Add.find_text(2, nullptr), "office");
  EXPECT_EQ(calls.call(0)->Add.find_text(18, nullptr), nullptr);

  bbe_out root("next", nullptr);
  calls.write(&root);
  StringOut out;
  bbe_out::write_tree(&root, &out, nullptr, true);
  // Only English has a note, so one element is enough for all three entries. The parentheses of
  // the area code are written as <40> and <41>, their character codes, because bare ones delimit
  // the tree.
  EXPECT_EQ(out.bytes,
            "\r\n(next: \r\n  (CallsRow[en]: t <40>495<41> 1112233 office, <40>495<41> 4445566; Em "
            "a@b)\r\n)");

  // Notes in two languages: one element each, in order of first appearance.
  calls.parse_contact_text("t (495) 4445566 bureau", 18);
  bbe_out two("next", env.get());
  calls.write(&two);
  StringOut out2;
  bbe_out::write_tree(&two, &out2, nullptr, true);
  // Each element repeats every entry but carries only the notes of its own language, so the
  // entries must merge again on reading. English comes first because its note belongs to the first
  // entry.
  EXPECT_EQ(
      out2.bytes,
      "\r\n(next: \r\n  (CallsRow[en]: t <40>495<41> 1112233 office, <40>495<41> 4445566; Em a@b)"
      "\r\n  (CallsRow[ru]: t <40>495<41> 1112233, <40>495<41> 4445566 bureau; Em a@b)\r\n)");
}

TEST(ContactRowsTest, WrittenRowsReadBackToTheSameTable) {
  TestEnvironment env;
  zeq_company_Calls calls(env.get());
  calls.parse_contact_text(  // a note without language too
      "t (1) 999 night, +7(495) 111-22-33, 444-55-66; f (812) 5556677; Em a@b, c@d", 0);
  // The notes are spread on purpose: one phone has them in ru and en, another only without a
  // language, the fax only in en, and 444-55-66 has none.
  calls.parse_contact_text("t +7(495) 111-22-33 day", 18);
  calls.parse_contact_text("t +7(495) 111-22-33 tag; f (812) 5556677 fax", 2);
  bbe_out root("next", env.get());
  calls.write(&root);
  StringOut out;
  bbe_out::write_tree(&root, &out, nullptr, false);

  // Reads the rows into a fresh table.
  struct Reader : bbe_in {
    explicit Reader(zeq_atoms_environment* e) : bbe_in(e), calls(e) {}
    void on_error(int32_t, int32_t, int16_t, const char*) override { ok = false; }
    void on_open(bbe_frame*) override {}
    void on_close(bbe_frame*) override {}
    void on_value(bbe_frame*, const char*, const char*) override {}
    bbe_in_event_abs* on_child(bbe_frame* f) override {
      // Returning the table hands the events of a CallsRow element to it; for other children the
      // reader stays the handler. The cast gives both branches of the conditional one common
      // pointer type.
      return std::strcmp(f->tag, "CallsRow") == 0 ? static_cast<bbe_in_event_abs*>(&calls) : this;
    }
    zeq_company_Calls calls;
    bool ok = true;
  } reader(env.get());
  StringIn in(out.bytes);
  ASSERT_TRUE(reader.parse(&in));
  ASSERT_TRUE(reader.ok);
  // Entries shows the notes of one language at a time, so the tables are compared once for each
  // language used above.
  for (uint8_t language : {0, 2, 18}) {
    EXPECT_EQ(Entries(&reader.calls, language), Entries(&calls, language)) << int(language);
  }
}

TEST(ContactRowsTest, TableHoldsThirtyTwoEntriesAndReusesThem) {
  TestEnvironment env;
  zeq_company_Calls calls(env.get());
  std::string row = "t ";
  // The numbers are 100 to 139, eight more than the table holds. Entry 31 is therefore 131, and
  // 132 to 139 are dropped without disturbing the entries before them.
  for (int i = 0; i < 40; ++i) row += (i ? ", (1) " : "(1) ") + std::to_string(100 + i);
  calls.parse_contact_text(row.c_str(), 18);
  EXPECT_EQ(calls.last_index(), kCallsCapacity - 1);
  EXPECT_STREQ(calls.call(31)->Number.get_value(nullptr), "131");
  // A full table answers null, so a caller must check the result of add_call before using it.
  EXPECT_EQ(calls.add_call('E', 'B', "", "", "x", "", 0), nullptr);
  // The pointer is kept across clear to show that entries are reused, not freed: clear sets the
  // entry back to U and T, and the next add_call returns the same object. A pointer held by a
  // caller may thus come to describe another contact.
  zeq_company_Call* first = calls.call(0);
  calls.clear();
  EXPECT_EQ(calls.last_index(), -1);
  EXPECT_EQ(first->kind(), 'U');
  EXPECT_EQ(first->sub_kind(), 'T');
  EXPECT_EQ(calls.add_call('E', 'B', "", "", "x", "", 0), first);
  // A null country code matches an entry whose code is empty.
  EXPECT_TRUE(first->matches('E', 'B', nullptr, "", "x"));
  EXPECT_FALSE(first->matches('E', 'T', nullptr, "", "x"));
}

}  // namespace
