/*
 * Checks the atoms that hold the values of a record: single values with an own buffer or in the
 * shared store, multilingual values with a table of languages, and arrays of atoms. Texts go in
 * through set_value, set_text or on_value, come back by language or by a first and next walk, and
 * are written into a bbe_out tree whose text form is compared. Stored texts and tables lie in the
 * environment's store and atoms refer to them by position, so a reset of the environment has to be
 * followed by a clear of each atom.
 */
#include "model/atom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/atom_environment.h"
#include "model/bracketed_tree.h"
#include "model/tests/atom_test_env.h"

namespace {

// The root stays usable afterwards: without parts it gives the empty text, and it can then be
// filled and written again.
std::string TextForm(bbe_out* root) {
  StringOut out;
  bbe_out::write_tree(root, &out, nullptr, true);
  return out.bytes;
}

TEST(AtomTest, SimpleAtomOwnBufferAndStore) {
  TestEnvironment env;
  // With a capacity the atom keeps its text in a buffer of its own; without one the text goes into
  // the environment's store.
  SimpleValue own(env.get(), "Code", 4);
  SimpleValue stored(env.get(), "Telex");
  uint8_t language = 9;
  EXPECT_FALSE(own.is_set());
  EXPECT_STREQ(own.get_value(&language), "");  // an own buffer answers even when empty
  // The 9 set above must be overwritten: an atom without a value reports language 0.
  EXPECT_EQ(language, 0);
  EXPECT_EQ(stored.get_value(nullptr), nullptr);

  EXPECT_TRUE(own.set_value("abcdef", 18));
  EXPECT_STREQ(own.get_value(nullptr), "abc");  // cut to capacity - 1
  EXPECT_TRUE(stored.set_value("first", 0));
  // A second text replaces the first, so the walk below gives one value and then null.
  EXPECT_TRUE(stored.set_value("second", 0));
  EXPECT_STREQ(stored.first_value(nullptr), "second");
  EXPECT_EQ(stored.next_value(nullptr), nullptr);
  EXPECT_TRUE(stored.is_set());

  bbe_out root("Cmp", nullptr);
  own.write(&root);
  stored.write(&root);
  SimpleValue empty(env.get(), "Empty", 8);
  // An atom without a value writes nothing, so Empty is absent from the expected text.
  empty.write(&root);
  EXPECT_EQ(TextForm(&root), "\r\n(Cmp: \r\n  (Code: abc)\r\n  (Telex: second)\r\n)");

  env.get()->reset();
  own.clear();
  stored.clear();
  EXPECT_FALSE(own.is_set());
  EXPECT_FALSE(stored.is_set());
  // Clearing keeps the two kinds apart: the own buffer answers with the empty text, the stored
  // value with null.
  EXPECT_STREQ(own.get_value(nullptr), "");
  EXPECT_EQ(stored.get_value(nullptr), nullptr);
}

TEST(AtomTest, LangsDefinerHoldsTheTwentyNineLanguages) {
  const LangsDefiner& d = LangsDefiner::get();
  ASSERT_EQ(d.last_index(), 28);
  std::vector<int> ids;
  for (int32_t i = 0; i <= d.last_index(); ++i) ids.push_back(d.code(i));
  // The ids ascend with gaps; 7, for one, is absent, and other tests use it as the language to be
  // refused.
  EXPECT_EQ(ids, (std::vector<int>{0,  1,  2,  3,  4,  5,  6,  11, 12, 15, 17,  18,  19,  22, 23,
                                   25, 26, 28, 29, 31, 34, 37, 40, 43, 55, 127, 253, 254, 255}));
}

TEST(AtomTest, MultilingualValuesByLanguage) {
  TestEnvironment env;
  MLangValue name(env.get(), "Name", false);
  bbe_frame frame{nullptr, 0, "Name", false};
  // on_value takes the language by its name and drops a text in a language outside the list
  // without a result to tell so; set_value takes the id and returns false.
  name.on_value(&frame, "nl", "Dutch");  // id 7: not among the 29
  EXPECT_FALSE(name.is_set());
  EXPECT_FALSE(name.set_value("x", 7));
  name.on_value(&frame, "de", "Deutsch");
  EXPECT_TRUE(name.is_set());
  EXPECT_STREQ(name.find_text(15, nullptr), "Deutsch");
  EXPECT_EQ(name.find_text(7, nullptr), nullptr);
  EXPECT_TRUE(name.set_value("Deutsch 2", 15));  // replaces
  EXPECT_STREQ(name.find_text(15, nullptr), "Deutsch 2");
  EXPECT_TRUE(name.set_value(nullptr, 18));  // no text: no position
  EXPECT_EQ(name.find_text(18, nullptr), nullptr);
  EXPECT_TRUE(name.set_value("", 2));  // an empty text is a text
  // Starts at 0 so that the -1 given for a text set without an extra number can be told from an
  // untouched variable.
  int32_t extra = 0;
  EXPECT_STREQ(name.find_text(2, &extra), "");
  EXPECT_EQ(extra, -1);
}

TEST(AtomTest, LookupFallsBackInItsOrder) {
  struct Case {
    std::vector<std::pair<uint8_t, const char*>> stored;
    uint8_t asked;
    uint8_t fallback;
    const char* text;  // null: none
    uint8_t used;
  };
  // The asked language comes first, then the fallback, then what is stored. With 2 and 55 stored,
  // asked 15 and fallback 18 both miss and 2 answers; with 55 and 17 stored in that order, 17
  // answers. An empty text counts as found.
  const Case cases[] = {
      {{{2, "English"}}, 18, 2, "English", 2},
      {{{55, "Moldovan"}}, 18, 2, "Moldovan", 55},
      {{{2, "en"}, {18, "ru"}}, 18, 2, "ru", 18},
      {{{2, "en"}, {18, "ru"}}, 15, 18, "ru", 18},
      {{{2, "en"}, {55, "md"}}, 15, 18, "en", 2},
      {{{55, "md"}, {17, "pl"}}, 15, 18, "pl", 17},  // first in ascending id order
      {{{18, ""}}, 18, 2, "", 18},
      {{}, 18, 2, nullptr, 18},
  };
  for (const Case& c : cases) {
    TestEnvironment env;
    MLangAtom* atom = new MLangValue(env.get(), "Name", false);
    for (const auto& [language, text] : c.stored) ASSERT_TRUE(atom->set_value(text, language));
    uint8_t language = c.asked;
    const char* text = atom->lookup(&language, c.fallback, nullptr);
    if (c.text == nullptr) {
      EXPECT_EQ(text, nullptr);
    } else {
      ASSERT_NE(text, nullptr);
      EXPECT_STREQ(text, c.text);
      EXPECT_EQ(language, c.used);
    }
    // get_value takes no fallback argument, so it is compared only for the cases with fallback 2,
    // and only on whether there is a text at all.
    if (c.fallback == 2) {
      uint8_t again = c.asked;
      const char* value = atom->get_value(&again);
      EXPECT_EQ(value == nullptr, text == nullptr);
    }
    delete atom;
  }
}

TEST(AtomTest, WalkAndWriteInAscendingLanguageOrder) {
  TestEnvironment env;
  MLangValue name(env.get(), "Name", false);
  // Set in the order 18, 0, 2, so that a walk in order of storing would fail.
  name.set_value("ru", 18);
  name.set_value("none", 0);
  name.set_value("en", 2);
  std::string walk;
  uint8_t language = 0;
  for (const char* t = name.first_value(&language); t != nullptr; t = name.next_value(&language)) {
    walk += std::to_string(language) + "=" + t + ";";
  }
  EXPECT_EQ(walk, "0=none;2=en;18=ru;");
  bbe_out root("Cmp", nullptr);
  name.write(&root);
  // Language 0 is written as the bare tag; the others carry their language name in brackets.
  EXPECT_EQ(TextForm(&root),
            "\r\n(Cmp: \r\n  (Name: none)\r\n  (Name[en]: en)\r\n  (Name[ru]: ru)\r\n)");
}

TEST(AtomTest, ResetThenClearEmptiesEveryLeaf) {
  TestEnvironment env;
  MLangValue ml(env.get(), "Name", false);
  SimpleValue own(env.get(), "INN", 32);
  SimpleValue stored(env.get(), "Email");
  ml.set_value("x", 18);
  own.set_value("1234", 0);
  stored.set_value("a@b", 0);
  // Positions start over after a reset, so an atom that kept its old one could read bytes stored
  // later by another. That is why each atom is cleared before it is used again.
  env.get()->reset();
  ml.clear();
  own.clear();
  stored.clear();
  uint8_t language = 18;
  EXPECT_EQ(ml.get_value(&language), nullptr);
  EXPECT_EQ(ml.first_value(&language), nullptr);
  EXPECT_STREQ(own.get_value(nullptr), "");
  EXPECT_EQ(stored.get_value(nullptr), nullptr);
  EXPECT_FALSE(ml.is_set() || own.is_set() || stored.is_set());
  EXPECT_TRUE(ml.set_value("again", 18));  // the fresh table works
  EXPECT_STREQ(ml.find_text(18, nullptr), "again");
}

TEST(AtomTest, ClearIfUsedEmptiesWhatWasStoredSinceTheLastClear) {
  TestEnvironment source;
  MLangValue copied(source.get(), "Name", false);
  copied.set_value("Moskva", 18);
  TestEnvironment env;
  // The copied table lies in env's store, so env must not be reset in the loops below, or the
  // attach_table case would lose its header.
  const int32_t header = copied.copy_out(env.get());
  ASSERT_GE(header, 0);
  // Each way of storing into a leaf, after the leaf was cleared (and left alone by a second
  // clear_if_used).
  struct Case {
    const char* name;
    std::function<bool(SimpleValue* own, SimpleValue* stored, MLangValue* ml)> store;
  };
  const Case cases[] = {
      {"own set_value", [](SimpleValue* own, SimpleValue*, MLangValue*) { return own->set_value("12", 0); }},
      {"own set_text", [](SimpleValue* own, SimpleValue*, MLangValue*) { return own->set_text("12", 2); }},
      {"stored set_value", [](SimpleValue*, SimpleValue* stored, MLangValue*) { return stored->set_value("a@b", 0); }},
      {"stored on_value",
       [](SimpleValue*, SimpleValue* stored, MLangValue*) {
         bbe_frame frame{nullptr, 0, "Email", false};
         stored->on_value(&frame, "", "a@b");
         return stored->is_set();
       }},
      {"ml set_value", [](SimpleValue*, SimpleValue*, MLangValue* ml) { return ml->set_value("x", 18); }},
      {"ml set_text", [](SimpleValue*, SimpleValue*, MLangValue* ml) { return ml->set_text("x", 1, 2); }},
      {"ml second language",
       [](SimpleValue*, SimpleValue*, MLangValue* ml) { return ml->set_value("x", 18) && ml->set_value("y", 2); }},
      {"ml attach_table", [&](SimpleValue*, SimpleValue*, MLangValue* ml) { return ml->attach_table(header); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimpleValue own(env.get(), "INN", 32);
    SimpleValue stored(env.get(), "Email");
    MLangValue ml(env.get(), "Name", false);
    // The second round starts from atoms that clear_if_used itself emptied, so each way of storing
    // has to count as use once more.
    for (int round = 0; round < 2; ++round) {
      own.clear_if_used();
      stored.clear_if_used();
      ml.clear_if_used();
      own.clear_if_used();
      ASSERT_TRUE(c.store(&own, &stored, &ml));
      // A case stores into one of the three atoms; asking all of them keeps the check the same for
      // every case.
      EXPECT_TRUE(own.is_set() || stored.is_set() || ml.is_set());
      own.clear_if_used();
      stored.clear_if_used();
      ml.clear_if_used();
      uint8_t language = 18;
      EXPECT_STREQ(own.get_value(nullptr), "");
      EXPECT_EQ(stored.get_value(nullptr), nullptr);
      EXPECT_EQ(ml.get_value(&language), nullptr);
      EXPECT_FALSE(own.is_set() || stored.is_set() || ml.is_set());
    }
  }
  // A leaf made without a table is not as clear leaves it: the first clear_if_used clears it.
  MLangValue bare(env.get(), "Name", true);
  // Made with true, the atom has no table and refuses texts until it is cleared or a copied table
  // is attached.
  EXPECT_FALSE(bare.set_value("x", 18));
  bare.clear_if_used();
  EXPECT_TRUE(bare.set_value("x", 18));
  EXPECT_STREQ(bare.find_text(18, nullptr), "x");
}

TEST(AtomTest, ClearReservesNoTableUntilATextIsStored) {
  zeq_memory_atoms_environment env(1024);
  std::vector<std::unique_ptr<MLangValue>> atoms;
  for (int i = 0; i < 100; ++i) atoms.push_back(std::make_unique<MLangValue>(&env, "Name", false));
  env.reset();
  for (auto& atom : atoms) atom->clear();  // a hundred full tables would not fit one page
  int32_t position = -1;
  ASSERT_NE(env.alloc(1, &position), nullptr);
  // Position 0 means that a hundred clears took no byte. The refused language 7 must take none
  // either, so the next one-byte item lands at 1.
  EXPECT_EQ(position, 0);
  EXPECT_FALSE(atoms[0]->set_value("x", 7));  // not one of the 29 languages: nothing reserved
  ASSERT_NE(env.alloc(1, &position), nullptr);
  EXPECT_EQ(position, 1);
  uint8_t language = 18;
  // With no table reserved yet, reading has to answer as for an empty atom.
  EXPECT_EQ(atoms[0]->get_value(&language), nullptr);
  EXPECT_EQ(atoms[0]->first_value(&language), nullptr);
  EXPECT_FALSE(atoms[0]->is_set());
  ASSERT_TRUE(atoms[0]->set_value("x", 18));
  EXPECT_STREQ(atoms[0]->find_text(18, nullptr), "x");
  EXPECT_EQ(atoms[0]->find_text(2, nullptr), nullptr);
}

TEST(AtomTest, FirstTextKeptWhenASecondLanguageComes) {
  // The first text of a cleared atom, then more languages: each order of arrival, with the
  // store's page filled so that the larger table lands on the next page.
  const std::vector<std::vector<uint8_t>> orders = {{18, 2}, {2, 18}, {55, 0, 18}, {0, 255, 2}};
  for (const std::vector<uint8_t>& order : orders) {
    zeq_memory_atoms_environment env(1024);
    MLangValue name(&env, "Name", false);
    env.reset();
    name.clear();
    ASSERT_TRUE(name.set_value("first", order[0]));
    EXPECT_FALSE(name.set_value("x", 7));  // not one of the 29: the table stays as it is
    int32_t position = -1;
    // Takes 64-byte items until one starts at 896 or later in its 1024-byte page; at most 64 bytes
    // are then free behind it.
    while (env.alloc(64, &position) != nullptr && position % 1024 < 1024 - 128) {
    }
    for (size_t i = 1; i < order.size(); ++i) {
      // Each further text is the number of its own language, so a text filed under the wrong
      // language shows in the walk.
      ASSERT_TRUE(name.set_value(std::to_string(order[i]).c_str(), order[i]));
    }
    EXPECT_STREQ(name.find_text(order[0], nullptr), "first");
    EXPECT_TRUE(name.set_value("again", order[0]));  // replaces the first text in the grown table
    std::vector<uint8_t> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    std::string walk, want;
    for (uint8_t language : sorted) {
      // The first language carries the replaced text. For the order 55, 0, 18 the expected walk is
      // 0=0;18=18;55=again;
      want += std::to_string(language) + "=" + (language == order[0] ? "again" : std::to_string(language)) + ";";
    }
    uint8_t language = 0;
    for (const char* t = name.first_value(&language); t != nullptr; t = name.next_value(&language)) {
      walk += std::to_string(language) + "=" + t + ";";
    }
    EXPECT_EQ(walk, want);
  }
}

TEST(AtomTest, TablesStayReachableAcrossStorePages) {
  TestEnvironment env(1024);  // small pages: the values spread over many of them
  std::vector<MLangValue*> atoms;
  for (int i = 0; i < 40; ++i) atoms.push_back(new MLangValue(env.get(), "Name", false));
  // Each round gives all 40 atoms one more language: 2 with the letter a, 18 with b, 55 with c.
  // The 120 texts of over 100 bytes need at least twelve pages, and the texts of one atom lie some
  // 4000 bytes apart, so they cannot share a page.
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 40; ++i) {
      std::string text = std::string(100, 'a' + round) + std::to_string(i);
      ASSERT_TRUE(atoms[i]->set_value(text.c_str(), round == 0 ? 2 : (round == 1 ? 18 : 55)));
    }
  }
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(atoms[i]->find_text(2, nullptr), std::string(100, 'a') + std::to_string(i));
    EXPECT_EQ(atoms[i]->find_text(18, nullptr), std::string(100, 'b') + std::to_string(i));
    EXPECT_EQ(atoms[i]->find_text(55, nullptr), std::string(100, 'c') + std::to_string(i));
    delete atoms[i];
  }
}

TEST(AtomTest, CompactTableCopiedOutAndAttached) {
  TestEnvironment source;
  TestEnvironment target;
  MLangValue name(source.get(), "Name", false);
  name.set_value("Moscow", 2);
  name.set_value("Moskva", 18);
  int32_t header = name.copy_out(target.get());
  ASSERT_GE(header, 0);
  MLangValue empty(source.get(), "Name", false);
  // An atom without texts still gives a valid header, one that can be attached and reads as empty.
  int32_t empty_header = empty.copy_out(target.get());
  ASSERT_GE(empty_header, 0);

  // The atom belongs to target, the environment the copy went to, because a header is a position
  // in that store and means nothing in source.
  MLangValue attached(target.get(), "Name", true);
  ASSERT_TRUE(attached.attach_table(header));
  EXPECT_STREQ(attached.find_text(18, nullptr), "Moskva");
  uint8_t language = 15;
  EXPECT_STREQ(attached.lookup(&language, 2, nullptr), "Moscow");
  EXPECT_EQ(language, 2);
  EXPECT_EQ(attached.find_text(0, nullptr), nullptr);  // only the stored languages

  ASSERT_TRUE(attached.attach_table(empty_header));
  language = 18;
  EXPECT_EQ(attached.get_value(&language), nullptr);

  // A header whose last index is out of range, and one outside the store.
  int32_t bad = -1;
  char* bytes = target.get()->alloc(5, &bad);
  // The first byte of a header is its last index. With 29 languages it can be 28 at most, so 40 is
  // refused.
  bytes[0] = 40;
  EXPECT_FALSE(attached.attach_table(bad));
  EXPECT_FALSE(attached.attach_table(1 << 20));
  // After both refusals the atom reads as empty; it does not follow the bad header.
  EXPECT_EQ(attached.get_value(&language), nullptr);
}

// Counts the items given back by remove_all.
class CountingArray : public atoms_array {
 public:
  using atoms_array::atoms_array;
  // remove_all hands each item to this method. It has to delete the item, because the test makes
  // the items with new and frees them nowhere else.
  void release_atom(bbe_atom_abs* atom) override {
    ++released;
    delete atom;
  }
  int released = 0;
};

TEST(AtomTest, ArrayHoldsItsCapacityFindsAndWrites) {
  TestEnvironment env;
  CountingArray array(env.get(), "Place", 7);
  for (int i = 0; i < 7; ++i) {
    // Seven items fill the capacity: six share the name Item and the last is A, which lets the
    // searches below tell the first match from a later one.
    EXPECT_TRUE(array.add_atom(new SimpleValue(env.get(), i == 6 ? "A" : "Item", 8)));
  }
  // Lives on the stack, so the array must refuse it; if it were taken, release_atom would delete
  // an object that did not come from new.
  SimpleValue extra(env.get(), "Extra", 8);
  EXPECT_FALSE(array.add_atom(&extra));
  EXPECT_EQ(array.last_index(), 6);
  EXPECT_EQ(array.find_atom("Item"), array.item(0));  // the first of that name
  EXPECT_EQ(array.find_atom("None"), nullptr);
  bbe_frame own{nullptr, 0, "Place", false};
  bbe_frame part{nullptr, 0, "A", false};
  // A frame with the array's own name gives the array itself; any other name is looked up among
  // the items.
  EXPECT_EQ(array.on_child(&own), &array);
  EXPECT_EQ(array.on_child(&part), array.item(6));
  int walked = 0;
  for (bbe_atom_abs* a = array.first_atom(); a != nullptr; a = array.next_atom()) ++walked;
  EXPECT_EQ(walked, 7);

  bbe_out root("Cmp", nullptr);
  array.write(&root);  // no item has a value: left out
  EXPECT_EQ(TextForm(&root), "");
  // One value is enough for the array to be written, and then only the item that has it appears;
  // the six others are left out.
  array.item(6)->set_value("v", 0);
  array.write(&root);
  EXPECT_EQ(TextForm(&root), "\r\n(Cmp: \r\n  (Place: \r\n    (A: v)\r\n  )\r\n)");
  array.clear();
  EXPECT_FALSE(array.item(6)->is_set());
  // clear empties the items but keeps them, and for an array is_set means that it holds items, not
  // that they have values. Only remove_all makes it false.
  EXPECT_TRUE(array.is_set());
  array.remove_all();
  EXPECT_EQ(array.released, 7);
  EXPECT_FALSE(array.is_set());
  EXPECT_EQ(array.first_atom(), nullptr);
}

}  // namespace
