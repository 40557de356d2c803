/*
 * Builds company records in memory, writes them as a bracketed text tree or as a binary form with
 * length prefixes, parses them back and compares. Fill supplies the rich record, Write and Read
 * wrap the two directions, and Ml makes a text of one language comparable. The round trips compare
 * written bytes, so a field lost on the way shows up without a check of its own. Other cases feed
 * hand-made trees to the parser to pin down cutting, skipping, list capacity, errors and what
 * reset leaves behind.
 */
#include "model/zeq_company.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "model/atom_environment.h"
#include "model/bracketed_tree.h"
#include "model/phone_text.h"
#include "model/tests/atom_test_env.h"
#include "text/log_file.h"

namespace {

// A company with every part: names in two languages, legal form, address, contacts with phones,
// fax and mail, staff, capital, turnover, banks and product lines.
void Fill(zeq_company* c) {
  // The Sign members are plain arrays and integers, not atoms, so they are set directly. strcpy
  // checks no length: a longer literal here would overrun its array, and Country keeps just three
  // letters when it is parsed.
  std::strcpy(c->Sign->Country, "RU");
  std::strcpy(c->Sign->SrcBase, "DEMO");
  c->Sign->ID = 42;
  std::strcpy(c->Sign->InitialBase, "OLD");
  c->Sign->InitialID = 7;
  c->Status->set_value("0", 0);
  c->State->set_value(company_status_name(9, true), 0);
  c->NatLang->set_value("ru", 0);
  c->INN->set_value("7701234567", 0);
  c->CompanyCode->set_value("C-1", 0);
  // The second argument is a language number: 2 is written as [en], 18 marks the Russian text,
  // given here as one byte per letter in the Windows Cyrillic code page, and 0 goes with fields
  // that have no language.
  c->Name->set_value("\xC0\xEB\xFC\xF4\xE0", 18);  // "Альфа"
  c->Name->set_value("Alpha (Moscow)", 2);
  c->LegForm->Name->set_value("Limited company", 2);
  c->LegForm->ShName->set_value("Ltd", 2);
  c->LegForm->Label->set_value("LTD", 0);
  c->LegFrmPrnRu->set_value("T", 0);
  c->OfficyalName->set_value("Alpha Ltd", 2);
  c->Found->set_value("1991", 0);
  c->Place->Top->set_value("Russia", 2);
  c->Place->TopID->set_value("RU", 0);
  c->Place->Region->set_value("Moscow region", 2);
  c->Place->PostCode->set_value("101000", 0);
  c->Place->Local->set_value("Moscow", 2);
  c->Place->LocalID->set_value("77", 0);
  c->Place->LocAdr->set_value("Tverskaya 1", 2);
  c->Place->ViewRow->set_value("101000, Moscow, Tverskaya 1", 2);
  c->Place->DMLocID->set_value("dm-1", 0);
  zeq_ONE_CONTACT* boss = c->Contacts->add_contact();
  boss->Name.set_value("Ivanov", 2);
  boss->Langs.set_value("ru,en", 0);
  boss->Sex.set_value("M", 0);
  boss->Titul.Name->set_value("Director", 2);
  boss->Titul.Type->set_value("ContPerson", 0);
  boss->CallsRow.parse_contact_text(
      "t +7(495) 111-22-33, 444-55-66; f (495) 777-88-99; "
      "Em boss@alpha.ru; WWW www.alpha.ru",
      0);
  zeq_ONE_CONTACT* office = c->Contacts->add_contact();
  office->Titul.Type->set_value("ForContacts", 0);
  // The row begins with the mark "tf"; the phone text checked after the round trip holds the
  // number and the remark without that mark.
  office->CallsRow.parse_contact_text("tf (495) 123-45-67 reception", 2);
  c->Telex->set_value("411111", 0);
  c->Email->set_value("info@alpha.ru", 0);
  c->WWW->set_value("https://www.alpha.ru; alpha.com", 0);  // the scheme is kept
  c->Empl->Value->set_value("120", 0);
  c->Empl->ViewRow->set_value("about 120", 2);
  c->Capital->Value->set_value("1000000", 0);
  c->Capital->Valut->set_value("RUB", 0);
  c->Capital->Date->set_value("2005", 0);
  c->Turn->Value->set_value("5000000", 0);
  c->Turn->Valut->set_value("USD", 0);
  c->Descr->set_value("Steel <pipes> & tubes\r\nsecond line", 2);
  zeq_company_Bank_next* bank = c->BanksSt->add_bank();
  bank->Name->set_value("First Bank", 2);
  bank->Place->set_value("Moscow", 2);
  c->Banks->set_value("First Bank, Moscow", 2);
  c->InfoSource->set_value(company_status_name(9, true), 0);
  zeq_company_Prod_next* line = c->Prod->add_prod();
  line->Name->set_value("Steel pipes", 2);
  line->DravCode->set_value("1234567", 0);
  line->Version->set_value("V1", 0);
  line->ActivDefCode->set_value("P", 0);
  line->Export->set_value("E", 0);
  zeq_company_Prod_next* second = c->Prod->add_prod();
  second->ProdID->set_value("99", 0);
  second->Import->set_value("I", 0);
}

// Serializes the record and checks on each call that the count returned by write_record equals the
// bytes that arrived. The check is not fatal, so the bytes are still returned for the caller's own
// comparison.
std::string Write(zeq_company* c, bool text_form) {
  StringOut out;
  int32_t n = c->write_record(&out, nullptr, text_form);
  EXPECT_EQ(n, static_cast<int32_t>(out.bytes.size()));
  return out.bytes;
}

// The reset comes first so that nothing of an earlier record mixes with the new one. When parse
// fails, c still holds what was read before the error; the broken-record test relies on that.
bool Read(zeq_company* c, const std::string& bytes) {
  c->reset();
  StringIn in(bytes);
  return c->parse(&in);
}

std::string Ml(MLangAtom* atom, uint8_t language) {
  const char* text = atom->find_text(language, nullptr);
  return text == nullptr ? "<none>" : text;
}

TEST(ZeqCompanyTest, FullRecordSurvivesBothForms) {
  TestEnvironment env;
  zeq_company original(env.get());
  Fill(&original);
  const std::string text = Write(&original, true);
  const std::string binary = Write(&original, false);
  EXPECT_LT(binary.size(), text.size());
  // Each form is read into a fresh environment and then written in both forms, so text to binary
  // and binary to text are covered as well as each form to itself.
  for (const std::string* form : {&text, &binary}) {
    TestEnvironment other;
    zeq_company copy(other.get());
    ASSERT_TRUE(Read(&copy, *form));
    EXPECT_EQ(Write(&copy, true), text);
    EXPECT_EQ(Write(&copy, false), binary);
    EXPECT_EQ(Ml(copy.Name, 18), "\xC0\xEB\xFC\xF4\xE0");
    // The text form writes special bytes as a number in angle brackets, such as <40> for "(", so
    // literal angle brackets and a line break inside a value are the risky characters here.
    EXPECT_EQ(Ml(copy.Descr, 2), "Steel <pipes> & tubes\r\nsecond line");
    EXPECT_EQ(copy.Sign->ID, 42);
    EXPECT_STREQ(copy.Sign->InitialBase, "OLD");
    EXPECT_EQ(copy.Contacts->last_index(), 1);
    EXPECT_EQ(copy.Prod->last_index(), 1);
    zeq_ONE_CONTACT* office = static_cast<zeq_ONE_CONTACT*>(copy.Contacts->item(1));
    std::string phones;
    contact_phones_text(2, &phones, office, false);
    EXPECT_EQ(phones, "(495) 123-45-67 reception");
    std::string banks;
    // The language goes in as the wanted one and comes back as the one found: 18 is asked for, the
    // banks text exists only in 2, so the English text is returned and language becomes 2.
    uint8_t language = 18;
    EXPECT_TRUE(copy.banks_text(&language, &banks, 2));
    EXPECT_EQ(banks, "First Bank, Moscow");
    EXPECT_EQ(language, 2);
  }
}

TEST(ZeqCompanyTest, RecordIsWrittenInTableOrderWithoutEmptyParts) {
  TestEnvironment env;
  zeq_company c(env.get());
  std::strcpy(c.Sign->Country, "RU");
  std::strcpy(c.Sign->SrcBase, "DEMO");
  c.Sign->ID = 5;
  // The fields are set in the order Prod, Name, Status, while the expected text has Status, Name,
  // Prod: the order of setting must not reach the output.
  c.Prod->add_prod()->Import->set_value("I", 0);
  c.Name->set_value("Beta", 2);
  c.Status->set_value("1", 0);
  c.Contacts->add_contact();  // a contact with nothing in it is left out
  EXPECT_EQ(
      Write(&c, true),
      "\r\n(Cmp: \r\n  (Sign: \r\n    (Country: RU)\r\n    (SrcBase: DEMO)\r\n    (ID: 5)\r\n  )"
      "\r\n  (Status: 1)\r\n  (Name[en]: Beta)"
      "\r\n  (Prod: \r\n    (next: \r\n      (Import: I)\r\n    )\r\n  )\r\n)");
  // The literal is split after \x03 because a following digit would be taken into the hex escape.
  // The compared prefix is 1+1+3 bytes and then 1+1+4 bytes, 11 in all.
  EXPECT_EQ(Write(&c, false).substr(0, 11), std::string("\x01\x03"
                                                        "11:\x01\x03"
                                                        "106:",
                                                        11));
}

TEST(ZeqCompanyTest, ResetEmptiesEveryField) {
  TestEnvironment env;
  zeq_company c(env.get());
  Fill(&c);
  std::string text = Write(&c, true);
  ASSERT_TRUE(Read(&c, text));
  c.reset();
  uint8_t language = 2;
  EXPECT_EQ(c.Name->get_value(&language), nullptr);
  EXPECT_EQ(c.Contacts->last_index(), -1);
  EXPECT_EQ(c.Prod->last_index(), -1);
  EXPECT_EQ(c.BanksSt->first_atom(), nullptr);
  EXPECT_STREQ(c.Sign->SrcBase, "");
  EXPECT_EQ(c.Sign->ID, 0);
  // After a reset the two kinds of field differ: INN gives an empty string, while Telex gives
  // null. Callers of the second kind have to test the pointer before using it.
  EXPECT_STREQ(c.INN->get_value(nullptr), "");
  EXPECT_EQ(c.Telex->get_value(nullptr), nullptr);
  EXPECT_FALSE(c.Place->is_set());
  EXPECT_FALSE(c.Empl->is_set());
  // Sign is the exception to leaving out empty parts: it is written even when blank, with two
  // empty texts and the ID 0.
  EXPECT_EQ(
      Write(&c, true),
      "\r\n(Cmp: \r\n  (Sign: \r\n    (Country: )\r\n    (SrcBase: )\r\n    (ID: 0)\r\n  )\r\n)");
  ASSERT_TRUE(Read(&c, text));  // and it is ready for the next company
  EXPECT_EQ(Write(&c, true), text);
}

// Both companies share one environment, and the second record has fewer and barer list items than
// the first. Anything left in an item from the first record would appear in the bytes written for
// the second.
TEST(ZeqCompanyTest, ListItemsOfOneRecordLeaveNothingInTheNext) {
  zeq_memory_atoms_environment env(65536);
  zeq_company full(&env);
  Fill(&full);
  const std::string first = Write(&full, false);
  full.reset();
  std::strcpy(full.Sign->SrcBase, "DEMO");
  full.Sign->ID = 43;
  full.Contacts->add_contact()->Name.set_value("Petrov", 2);
  full.Prod->add_prod()->ProdID->set_value("7", 0);
  full.BanksSt->add_bank();
  const std::string second = Write(&full, false);
  full.reset();
  const std::string empty = Write(&full, true);

  zeq_company c(&env);
  // The second round reads the rich record again after a bare one and a reset, so growing back is
  // tested as well as shrinking.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(Read(&c, first));
    EXPECT_EQ(Write(&c, false), first);
    ASSERT_TRUE(Read(&c, second));
    EXPECT_EQ(Write(&c, false), second);
    zeq_ONE_CONTACT* contact = static_cast<zeq_ONE_CONTACT*>(c.Contacts->item(0));
    ASSERT_NE(contact, nullptr);
    EXPECT_EQ(c.Contacts->last_index(), 0);
    EXPECT_EQ(contact->CallsRow.first_atom(), nullptr);
    // The comparison is by content with an empty string, so Type must be non-null here; the first
    // record had "ContPerson" in this place.
    EXPECT_EQ(contact->Titul.Type->get_value(nullptr), std::string());
    EXPECT_EQ(Ml(contact->Titul.Name, 2), "<none>");
    EXPECT_EQ(c.Prod->last_index(), 0);
    c.reset();
    EXPECT_EQ(Write(&c, true), empty);
  }
}

TEST(ZeqCompanyTest, FieldsAsRead) {
  TestEnvironment env;
  zeq_company c(env.get());
  const std::string code31(31, 'c');
  // One tree gathers the lenient cases: unknown nodes (PayEntr, Unknown, Foo) are passed over,
  // "-12x" stops at the letter and gives -12, 99999999999 is held at the int32 maximum, and RUSSIA
  // is cut to three letters. A contact may be an unnamed node or a "next" node; both count as
  // items.
  ASSERT_TRUE(Read(&c, "(Cmp: (CompanyCode: " + code31 + ") (INN: " + std::string(40, 'i') +
                           ") (Name[nl]: Dutch) (Name[de]: Deutsch) (PayEntr: (next: (Usage: u)))"
                           " (Unknown: x) (Sign: (ID: -12x) (InitialID: 99999999999) (Foo: 1)"
                           " (Country: RUSSIA)) (Contacts: ((Name[en]: Ann)) (next: (Sex: F))))"));
  EXPECT_EQ(std::string(c.CompanyCode->get_value(nullptr)), code31);
  EXPECT_EQ(std::string(c.INN->get_value(nullptr)), std::string(31, 'i'));  // cut to the field
  EXPECT_EQ(Ml(c.Name, 15), "Deutsch");
  uint8_t language = 0;
  int count = 0;
  for (const char* t = c.Name->first_value(&language); t; t = c.Name->next_value(&language))
    ++count;
  EXPECT_EQ(count, 1);  // nl is not among the record's languages
  EXPECT_EQ(c.Sign->ID, -12);
  EXPECT_EQ(c.Sign->InitialID, 2147483647);
  EXPECT_STREQ(c.Sign->Country, "RUS");
  EXPECT_EQ(c.Contacts->last_index(), 1);
  zeq_ONE_CONTACT* ann = static_cast<zeq_ONE_CONTACT*>(c.Contacts->item(0));
  EXPECT_EQ(Ml(&ann->Name, 2), "Ann");
  std::string members;
  // The walk gives the members whether or not they hold a value: this contact has only a Name, yet
  // all five names come out, in a fixed order.
  for (bbe_atom_abs* a = ann->first_atom(); a != nullptr; a = ann->next_atom()) {
    members += std::string(a->atom_name()) + ";";
  }
  EXPECT_EQ(members, "Name;Langs;Sex;Titul;CallsRow;");
  EXPECT_EQ(ann->find_atom("Titul"), &ann->Titul);
  EXPECT_EQ(ann->find_atom("Dept"), nullptr);

  // A tree whose root is a part fills only that part.
  c.reset();
  StringIn place("(Place: (Local[en]: Rome) (LocalID: 5))");
  ASSERT_TRUE(c.parse(&place));
  EXPECT_EQ(Ml(c.Place->Local, 2), "Rome");
  EXPECT_TRUE(c.Place->is_set());
  EXPECT_EQ(c.Name->first_value(&language), nullptr);
}

// A contact row of several e-mail items, holding the binary form's delimiter bytes too, reads back
// from both written forms as it was read first: no address gains a blank.
TEST(ZeqCompanyTest, ContactRowOfSeveralItemsSurvivesBothForms) {
  TestEnvironment env;
  zeq_company c(env.get());
  // The string is split after \x01 because "f" is a hex digit: joined, \x01f would be the single
  // byte 0x1F.
  ASSERT_TRUE(Read(&c, "(Cmp: (Contacts: (next: (CallsRow: t (1) 2; Em in\x01" "fo@a.ru\x02\x03, x@b.ru; "
                       "f (1) 3; Em y@c.ru))))"));
  const std::string text = Write(&c, true);
  EXPECT_NE(text.find("(CallsRow: t <40>1<41> 2; f <40>1<41> 3; Em in<1>fo@a.ru<2><3>,  x@b.ru,y@c.ru)"),
            std::string::npos)
      << text;
  const std::string binary = Write(&c, false);
  for (const std::string* form : {&text, &binary}) {
    TestEnvironment other;
    zeq_company copy(other.get());
    ASSERT_TRUE(Read(&copy, *form));
    EXPECT_EQ(Write(&copy, true), text);
    EXPECT_EQ(Write(&copy, false), binary);
  }
}

TEST(ZeqCompanyTest, ListsKeepTheirCapacity) {
  TestEnvironment env;
  zeq_company c(env.get());
  std::string tree = "(Cmp: (BanksSt:";
  // Ten banks and 260 contacts exceed the capacities of 8 and 256. The read must still succeed,
  // with the surplus dropped and logged.
  for (int i = 0; i < 10; ++i) tree += " (next: (Name[en]: Bank " + std::to_string(i) + "))";
  tree += ") (Contacts:";
  for (int i = 0; i < 260; ++i) tree += " ((Sex: M))";
  tree += "))";
  TestFolder folder;
  const std::string log = folder.file("lists.log");
  Brz_SetLogFile(log.c_str());
  Brz_SetLogFileON(1);
  ASSERT_TRUE(Read(&c, tree));
  // The log is detached before the file is read back, so later messages do not go into it.
  Brz_SetLogFile(nullptr);
  std::ifstream in(log);
  std::stringstream lines;
  lines << in.rdbuf();
  const std::string logged = lines.str();
  const std::string banks_full = "BanksSt holds 8 items: further items are dropped";
  // This has to be fatal: if the line were not found, npos + 1 in the next check would wrap to 0
  // and search from the start.
  ASSERT_NE(logged.find(banks_full), std::string::npos) << logged;
  EXPECT_EQ(logged.find(banks_full, logged.find(banks_full) + 1), std::string::npos);  // once
  EXPECT_NE(logged.find("Contacts holds 256 items"), std::string::npos);
  EXPECT_EQ(c.BanksSt->last_index(), kBanksCapacity - 1);
  // The banks are numbered from 0, so "Bank 7" at index 7 shows that the first eight are kept and
  // the last two dropped.
  EXPECT_EQ(Ml(static_cast<zeq_company_Bank_next*>(c.BanksSt->item(7))->Name, 2), "Bank 7");
  EXPECT_EQ(c.Contacts->last_index(), kContactsCapacity - 1);
  EXPECT_EQ(c.BanksSt->add_bank(), nullptr);
  EXPECT_EQ(c.Contacts->add_contact(), nullptr);
  // Runs one step past the capacity: each add must succeed except the last, which gives null.
  for (int i = 0; i <= kProdCapacity; ++i) {
    zeq_company_Prod_next* line = c.Prod->add_prod();
    EXPECT_EQ(line == nullptr, i == kProdCapacity);
  }
}

TEST(ZeqCompanyTest, BrokenRecordsGiveErrorsAndKeepWhatWasRead) {
  TestEnvironment env;
  zeq_company full(env.get());
  Fill(&full);
  for (bool text_form : {true, false}) {
    const std::string tree = Write(&full, text_form);
    TestEnvironment other;
    zeq_company c(other.get());
    // The text form has a line break before its first bracket, so the opening mark is searched
    // for. Cuts start just after it, so the root is already open and each shortened record must
    // end in an error.
    size_t first = tree.find(text_form ? '(' : '\x01');
    for (size_t n = first + 1; n < tree.size(); n += 7) {
      EXPECT_FALSE(Read(&c, tree.substr(0, n))) << n;
      EXPECT_NE(std::string(c.last_error()).find("unexpected end of file"), std::string::npos);
    }
  }
  zeq_company c(env.get());
  std::string deep = "(Cmp: (Name[en]: kept)";
  for (int i = 0; i < 70; ++i) deep += " (Place:";
  // One Cmp and 70 Place nodes need 71 closing brackets, so the tree is balanced and only its
  // depth can make it fail.
  deep += std::string(71, ')');
  EXPECT_FALSE(Read(&c, deep));
  EXPECT_NE(std::string(c.last_error()).find("stack depth exceed maximum"), std::string::npos);
  EXPECT_EQ(Ml(c.Name, 2), "kept");
  EXPECT_FALSE(Read(&c, "(Cmp: (Descr[en]: " + std::string(40000, 'x') + "))"));
  EXPECT_NE(std::string(c.last_error()).find("value exceed system capacyty"), std::string::npos);
  // An unknown language tag fails the whole read, unlike [nl] above, which is accepted and its
  // text skipped. Loose text between nodes fails too.
  EXPECT_FALSE(Read(&c, "(Cmp: (Name[english]: x))"));
  EXPECT_FALSE(Read(&c, "(Cmp: (Name: x) junk)"));
}

TEST(ZeqCompanyTest, StatusNamesAndKeyCopy) {
  struct Case {
    uint16_t code;
    bool detail;
    const char* name;
  };
  // With detail set, codes 0 to 9 and 100 have names of their own and 10 gives "Removed". Without
  // it, the nonzero codes tried give "Removed" and only 0 stays "OK".
  const Case cases[] = {
      {0, true, "OK"},           {1, true, "TmpStop"},     {2, true, "UnFuction"},
      {3, true, "NoConnection"}, {4, true, "AddrChanged"}, {5, true, "DoNotPrint"},
      {6, true, "ExtAdvert"},    {7, true, "Refusal"},     {8, true, "!Twin"},
      {9, true, "UUpdated"},     {100, true, "SetFree"},   {10, true, "Removed"},
      {0, false, "OK"},          {3, false, "Removed"},    {100, false, "Removed"}};
  for (const Case& c : cases) EXPECT_STREQ(company_status_name(c.code, c.detail), c.name) << c.code;

  char field[32];
  // The filler makes untouched bytes visible: after copying "ab", the other 30 of the 32 bytes
  // must be zero, not just the terminator.
  std::memset(field, 'z', sizeof field);
  copy_key31(field, std::string(40, 'k').c_str());
  EXPECT_EQ(std::string(field, 31), std::string(31, 'k'));
  EXPECT_EQ(field[31], '\0');
  copy_key31(field, "ab");
  EXPECT_EQ(std::string(field, 32), std::string("ab") + std::string(30, '\0'));
}

}  // namespace
