/*
 * Checks the bracketed-tree writer and reader against fixed bytes and against each other. A
 * bbe_out tree is built in memory and written to a StringOut, in the text form with round brackets
 * or the binary form with control bytes, and a RecordingReader turns what it reads back into a log
 * that can be compared as one string. Other cases feed hand-written input to pin down escapes,
 * limits and error codes, or read the same bytes through two kinds of stream. A reader keeps its
 * log, errors and counters from one parse to the next, so a case that needs them empty makes a new
 * reader.
 */
#include "model/bracketed_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/atom_environment.h"
#include "model/tests/atom_test_env.h"
#include "storage/file_functions.h"

namespace {

// The tree: Cmp { Sign { Country = RU }, Name[en] = A (B) }.
void BuildExample(bbe_out* root) {
  root->add_node("Sign")->add_value("Country", "RU");
  root->add_lang_value("Name", "en", "A (B)");
}

// Brackets inside a value are written as decimal codes, ( as <40> and ) as <41>, so that the plain
// brackets are left to delimit elements.
const char kExampleText[] =
    "\r\n(Cmp: \r\n  (Sign: \r\n    (Country: RU)\r\n  )\r\n  (Name[en]: A <40>B<41>)\r\n)";
// Byte 1 opens an element, byte 2 closes it, and byte 3 stands before a tag given as a number:
// here 11 is Cmp, 106 Sign, 15 Country and 70 Name. The literal is split after each \x03 because a
// hex escape takes in all hex digits that follow it.
const char kExampleBinary[] =
    "\x01\x03"
    "11:\x01\x03"
    "106:\x01\x03"
    "15:RU\x02\x02\x01\x03"
    "70[en]:A <40>B<41>\x02\x02";

std::string Write(bbe_out* root, bool text_form, const char* header = nullptr) {
  StringOut out;
  int32_t n = bbe_out::write_tree(root, &out, header, text_form);
  // A failed write returns -1, which cannot match the collected size, so this check catches
  // failure too. A tree with nothing to write must return 0.
  EXPECT_EQ(n, static_cast<int32_t>(out.bytes.size()));
  return out.bytes;
}

// The value that the reader hands over for "(Note: <value>)".
std::string ReadValue(const std::string& value) {
  RecordingReader reader;
  EXPECT_TRUE(reader.read("(Note: " + value + ")")) << reader.log;
  return reader.last_value;
}

TEST(BracketedTreeTest, ExampleTreeInBothFormsAndBack) {
  TestEnvironment env;
  bbe_out root("Cmp", env.get());
  BuildExample(&root);
  std::string text = Write(&root, true);
  EXPECT_EQ(text, kExampleText);
  std::string binary = Write(&root, false);
  EXPECT_EQ(binary, std::string(kExampleBinary, sizeof kExampleBinary - 1));
  // The two numbered openings take 11 bytes: 2 + 3 for Cmp and 2 + 4 for Sign.
  EXPECT_EQ(binary.substr(0, 11), std::string("\x01\x03"
                                              "11:\x01\x03"
                                              "106:",
                                              11));
  // The same tree once more in text form: the delimiters follow the form asked for.
  EXPECT_EQ(Write(&root, true), kExampleText);

  // An element with children gives an open and a close line, one with text a single value line.
  // The path before the bar names the enclosing elements only, so Country stands under Cmp.Sign.
  const char kEvents[] = "+Cmp\n+Sign\nCmp.Sign|Country=RU\n-Sign\nCmp|Name[en]=A (B)\n-Cmp\n";
  RecordingReader from_text(env.get());
  EXPECT_TRUE(from_text.read(text));
  EXPECT_EQ(from_text.log, kEvents);
  RecordingReader from_binary(env.get());
  EXPECT_TRUE(from_binary.read(binary));
  EXPECT_EQ(from_binary.log, kEvents);
}

TEST(BracketedTreeTest, HeaderLineIsWrittenWithSlashesAndSkipped) {
  bbe_out root("Cmp", nullptr);
  root.add_value("Name", "x");
  // The reader skips everything before the first opening bracket, so a bracket left in the header
  // would be taken for the start of a tree; the writer turns both kinds into slashes.
  std::string text = Write(&root, true, "Form (A)");
  EXPECT_EQ(text, "Form /A/\r\n\r\n(Cmp: \r\n  (Name: x)\r\n)");
  RecordingReader reader;
  EXPECT_TRUE(reader.read(text));
  EXPECT_EQ(reader.log, "+Cmp\nCmp|Name=x\n-Cmp\n");
  // Nothing but a header: no tree.
  RecordingReader none;
  // Input that ends before any tree has begun makes the read return false without an error, unlike
  // input that ends inside a tree.
  EXPECT_FALSE(none.read("Form /A/\r\n"));
  EXPECT_TRUE(none.errors.empty());
}

TEST(BracketedTreeTest, ValuesAsRead) {
  struct Case {
    std::string raw;
    std::string value;
  };
  // Runs of blanks shrink to one and leading blanks go, but a trailing blank stays. In the
  // escapes, <321> gives 321 - 256 = 65, the letter A. Once text has begun, a plain ( belongs to
  // it together with its matching ), which is why x(y)z is one value.
  const Case cases[] = {
      {"a   b", "a b"},       {"a\r\n\t b", "a b"},
      {"   lead", "lead"},    {"", ""},
      {"<13><10>", "\r\n"},   {"<abc>", "<abc>"},
      {"x(y)z", "x(y)z"},     {"<0065><321>", "AA"},  // at most 4 digits, taken modulo 256
      {"<12345>", "<12345>"},                         // a fifth digit ends the test
      {"<1<65>", "<1A"},       // the "<" read while testing starts a new test
      {"<12)", "<12"},         // the close read while testing still closes
      {"a<>b", "a"},           // byte 0 ends the text
      {"<40>(<41>)", "(())"},  // a decoded byte is no delimiter
      {"tail ", "tail "},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadValue(c.raw), c.value) << c.raw;
}

TEST(BracketedTreeTest, WriterEscapesEveryReservedByteAndValuesComeBack) {
  std::string all;
  // Tab is left out because the writer turns it into a blank, so it could not come back as itself.
  // Byte 0 would end the C string.
  for (int b = 1; b < 256; ++b) {
    if (b != '\t') all.push_back(static_cast<char>(b));
  }
  StringOut escaped;
  // The count is of bytes written, not of bytes taken in: 1 for the tab, 6 * 4 for the two-digit
  // codes up to <62>, 3 * 3 for <1> to <3>, 4 for <31> and 1 for the exclamation mark make 39.
  EXPECT_EQ(bbe_out::write_escaped("\t\n\r()<>\x01\x02\x03\x1f!", &escaped), 39);
  EXPECT_EQ(escaped.bytes, " <10><13><40><41><60><62><1><2><3><31>!");
  TestEnvironment env;
  for (bool text_form : {true, false}) {
    bbe_out root("Cmp", env.get());
    root.add_value("Note", all.c_str());
    root.add_value("A(B", "tag escaped");
    RecordingReader reader(env.get());
    ASSERT_TRUE(reader.read(Write(&root, text_form))) << reader.log;
    EXPECT_EQ(reader.log, "+Cmp\nCmp|Note=" + all + "\nCmp|A(B=tag escaped\n-Cmp\n");
  }
}

TEST(BracketedTreeTest, ElementWithoutTagIsNextAndEmptyNodesAreLeftOut) {
  RecordingReader reader;
  EXPECT_TRUE(reader.read("(Cmp: ((Name: a)) ((Name: b)))"));
  EXPECT_EQ(reader.log,
            "+Cmp\n+next\nCmp.next|Name=a\n-next\n+next\nCmp.next|Name=b\n-next\n-Cmp\n");

  bbe_out root("Cmp", nullptr);
  // A node without children is dropped, while a value that is empty is still written. A root with
  // nothing in it therefore gives no bytes at all.
  root.add_node("Empty");
  root.add_value("Blank", "");
  EXPECT_EQ(Write(&root, true), "\r\n(Cmp: \r\n  (Blank: )\r\n)");
  bbe_out lonely("Cmp", nullptr);
  EXPECT_EQ(Write(&lonely, true), "");
}

TEST(BracketedTreeTest, ValueAndDepthLimits) {
  RecordingReader fits;
  // 32,767 bytes is the longest value accepted; one byte more fails the whole read with a single
  // error.
  EXPECT_TRUE(fits.read("(V: " + std::string(32767, 'x') + ")"));
  EXPECT_EQ(fits.last_value.size(), 32767u);
  RecordingReader over;
  EXPECT_FALSE(over.read("(V: " + std::string(32768, 'x') + ")"));
  EXPECT_EQ(over.errors, std::vector<int>{kBbeErrValue});

  // Puts the given number of L elements inside one R, hence levels + 1 closing brackets. R itself
  // has depth 0, so 64 levels reach depth 64, the deepest allowed.
  auto nest = [](int levels) {
    std::string s = "(R:";
    for (int i = 0; i < levels; ++i) s += "(L:";
    s += " x";
    s += std::string(levels + 1, ')');
    return s;
  };
  RecordingReader deep;
  EXPECT_TRUE(deep.read(nest(64)));
  EXPECT_EQ(deep.depth, 64);
  RecordingReader deeper;
  EXPECT_FALSE(deeper.read(nest(65)));
  EXPECT_EQ(deeper.errors, std::vector<int>{kBbeErrDepth});
  EXPECT_NE(deeper.log.find("('L': stack depth exceed maximum"), std::string::npos);
}

TEST(BracketedTreeTest, MalformedInputGivesItsError) {
  struct Case {
    std::string input;
    int code;
    std::string message;
  };
  // Each input must give exactly one error, and the message quotes the tag as far as it was read:
  // of 34 letters only the first 33 appear. A blank right after the bracket leaves the tag empty.
  // After a child element only another child or the closing bracket may follow, so the y after (B:
  // x) is refused.
  const Case cases[] = {
      {"( Name: x)", kBbeErrTag, "('': the tag is invalid or too big"},
      {"(Na{me: x)", kBbeErrTag, "('Na': the tag is invalid or too big"},
      {"(" + std::string(34, 'T') + ": x)", kBbeErrTag,
       "('" + std::string(33, 'T') + "': the tag is invalid or too big"},
      {"(Na)me: x)", kBbeErrTag, "('Na': at the end of tag expected ':' or '['"},
      {"(Na<me: x)", kBbeErrTag, "('Na': at the end of tag expected ':' or '['"},
      {"(Name[e1]: x)", kBbeErrLanguage,
       "('Name': betwen '[' and ']' must be language like 'en', 'ru', etc..."},
      {"(Name[engli]: x)", kBbeErrLanguage,
       "('Name': betwen '[' and ']' must be language like 'en', 'ru', etc..."},
      {"(Name[en]", kBbeErrEnd, "('Name': unexpected end of file"},
      {"(A: (B: x) y)", kBbeErrBracket, "('A': expected '(' or ')'"},
      {"(A: (B: x)", kBbeErrEnd, "('A': unexpected end of file"},
  };
  for (const Case& c : cases) {
    RecordingReader reader;
    EXPECT_FALSE(reader.read(c.input)) << c.input;
    EXPECT_EQ(reader.errors, std::vector<int>{c.code}) << c.input;
    EXPECT_EQ(reader.last_error(), c.message) << c.input;
  }
  RecordingReader fatal;
  // The recorder sets fatal_error on the frame when B is announced, and the parse then stops with
  // its own error code before C is reached.
  fatal.fatal_tag = "B";
  EXPECT_FALSE(fatal.read("(A: (B: x) (C: y))"));
  EXPECT_EQ(fatal.errors, std::vector<int>{kBbeErrFatal});
  EXPECT_EQ(fatal.log.find("C="), std::string::npos);  // nothing after the switch
  RecordingReader longest;
  // The accepted extremes: a tag of 33 bytes, a language of four letters, and text between ] and
  // the colon, which is passed over.
  EXPECT_TRUE(longest.read("(" + std::string(33, 'T') + "[abcd]junk: x)"));
  EXPECT_EQ(longest.log, std::string("|") + std::string(33, 'T') + "[abcd]=x\n");
}

TEST(BracketedTreeTest, EveryTruncatedTreeEndsWithEndOfFile) {
  TestEnvironment env;
  bbe_out root("Cmp", env.get());
  BuildExample(&root);
  for (bool text_form : {true, false}) {
    std::string tree = Write(&root, text_form);
    // Prefixes start just behind the first opening byte, since a shorter one holds no tree and
    // gives no error. The last prefix lacks only the final closing byte.
    size_t first = tree.find(text_form ? '(' : '\x01');
    for (size_t n = first + 1; n < tree.size(); ++n) {
      RecordingReader reader(env.get());
      EXPECT_FALSE(reader.read(tree.substr(0, n))) << n;
      EXPECT_EQ(reader.errors, std::vector<int>{kBbeErrEnd}) << n;
    }
  }
}

TEST(BracketedTreeTest, ReaderCountsBytesAndLinesAcrossTrees) {
  RecordingReader reader;
  EXPECT_TRUE(reader.read("(A:\n x)"));
  // Both counters run on over parses: each input is 7 bytes long, and lines count from 1, with one
  // more for each newline.
  EXPECT_EQ(reader.byte_count(), 7);
  EXPECT_EQ(reader.line_count(), 2);
  EXPECT_TRUE(reader.read("\n(B: y)"));
  EXPECT_EQ(reader.byte_count(), 14);
  EXPECT_EQ(reader.line_count(), 3);
}

TEST(BracketedTreeTest, PathStackKeepsDepthWhenItsTextIsFull) {
  bbe_in_stack stack;
  std::string tag(33, 'x');
  // Every push up to the depth limit succeeds although the joined tags no longer fit the text
  // buffer; only the depth makes a push fail. Popping must bring back the exact text of the levels
  // that did fit.
  for (int i = 0; i < kBbeMaxDepth; ++i) ASSERT_TRUE(stack.push(tag.c_str()));
  EXPECT_FALSE(stack.push("y"));
  EXPECT_EQ(stack.depth(), kBbeMaxDepth);
  EXPECT_EQ(stack.length(), kBbePathSize - 1);
  for (int i = 0; i < kBbeMaxDepth - 2; ++i) stack.pop();
  EXPECT_EQ(std::string(stack.text()), tag + "." + tag);
  stack.pop();
  stack.pop();
  // One pop more than there are levels left: on an empty stack it must change nothing.
  stack.pop();
  EXPECT_EQ(stack.depth(), 0);
  EXPECT_STREQ(stack.text(), "");
}

TEST(BracketedTreeTest, RefusedBytesMakeTheWriteFail) {
  bbe_out root("Cmp", nullptr);
  BuildExample(&root);
  StringOut full(20);
  EXPECT_EQ(bbe_out::write_tree(&root, &full, nullptr, true), -1);
  StringOut header_only(3);
  EXPECT_EQ(bbe_out::write_tree(&root, &header_only, "Header", true), -1);

  TestFolder folder;
  // The folder "missing" does not exist, so the file cannot be opened, and both the write and the
  // flush must report that.
  bbe_OutStream_file nowhere(folder.file("missing/tree.txt").c_str());
  EXPECT_FALSE(nowhere.is_open());
  EXPECT_EQ(bbe_out::write_tree(&root, &nowhere, nullptr, true), -1);
  EXPECT_FALSE(nowhere.flush());
}

TEST(BracketedTreeTest, FileStreamWritesTreesBackToBack) {
  TestFolder folder;
  std::string path = folder.file("trees.bin");
  bbe_out root("Cmp", nullptr);
  root.add_value("Note", std::string(700, 'n').c_str());  // more than one buffer
  int32_t first = 0, second = 0;
  {
    bbe_OutStream_file out(path.c_str());
    ASSERT_TRUE(out.is_open());
    first = bbe_out::write_tree(&root, &out, nullptr, true);
    second = bbe_out::write_tree(&root, &out, nullptr, false);
    EXPECT_TRUE(out.flush());
  }
  // 19 bytes up to the value, 700 for the value and 4 for the two closings with their line break.
  EXPECT_EQ(first, 723);
  bbe_InStream_file in(path.c_str());
  RecordingReader reader;
  EXPECT_TRUE(reader.parse(&in));
  EXPECT_EQ(reader.last_value, std::string(700, 'n'));
  // The second tree begins where the first ended, at byte 723. The value is cleared so that the
  // one left by the first parse cannot satisfy the check.
  in.set_position({0, first});
  reader.last_value.clear();
  EXPECT_TRUE(reader.parse(&in));
  EXPECT_EQ(reader.last_value, std::string(700, 'n'));
  FileHandle f = FileOpenExisting(path.c_str(), 1, 1);
  EXPECT_EQ(FileGetSize(f), static_cast<uint32_t>(first + second));
  FileClose(f);
}

// A recording reader that says it takes no byte as a blank of its own: it reads a run stream
// without a call per byte.
class PlainReader : public RecordingReader {
 public:
  explicit PlainReader(atoms_environment_abs* environment = nullptr)
      : RecordingReader(environment) {
    skip_no_char();
  }
};

TEST(BracketedTreeTest, RunStreamsGiveTheEventsOfTheByteStream) {
  TestEnvironment env;
  bbe_out root("Cmp", env.get());
  BuildExample(&root);
  root.add_value("Note", "a   b\r\n\tc (d) <e> \x01");
  root.add_value(std::string(33, 'T').c_str(), "longest tag");
  // Covers good trees, the value limit, unfinished escapes and malformed input. The string with
  // zero bytes gets its length of 9 explicitly, as it would otherwise stop at the first zero.
  const std::string inputs[] = {
      Write(&root, true),
      Write(&root, false),
      "(V: " + std::string(32767, 'x') + ")",
      "(V: " + std::string(32768, 'x') + ")",
      "(A: x  \n\n  y <65><1<66> <12)",
      std::string("(A: a\0\0b)", 9),
      "(Name[en]: (B: x)  (C: y) )",
      "(A: (B: x) y)",
      "(A: (B: x)",
      "(Na<me: x)",
      "(" + std::string(34, 'T') + ": x)",
      "(Name[e1]: x)",
  };
  for (const std::string& input : inputs) {
    PlainReader bytes(env.get());
    const bool ok = bytes.read(input);
    // With runs of one byte a boundary falls inside every tag, escape and row of blanks; the last
    // size lends the whole input at once. Events, errors and both counters must not depend on the
    // split.
    for (size_t run : {size_t{1}, size_t{2}, size_t{3}, size_t{7}, input.size()}) {
      PlainReader runs(env.get());
      RunsIn in(input, run);
      EXPECT_EQ(runs.parse(&in), ok) << run << " " << input.substr(0, 40);
      EXPECT_EQ(runs.log, bytes.log) << run << " " << input.substr(0, 40);
      EXPECT_EQ(runs.errors, bytes.errors) << run;
      EXPECT_EQ(runs.byte_count(), bytes.byte_count()) << run;
      EXPECT_EQ(runs.line_count(), bytes.line_count()) << run;
    }
  }
}

TEST(BracketedTreeTest, RunStreamStandsBehindEachTreeRead) {
  const std::string two = "head (A: x)  (B: (C: y))tail";
  for (size_t run : {size_t{1}, size_t{4}, two.size()}) {
    PlainReader reader;
    RunsIn in(two, run);
    EXPECT_TRUE(reader.parse(&in));
    // The reader may consume only up to the closing bracket, 11 bytes here, even when the run it
    // was lent goes further; otherwise the next parse would miss the start of the second tree.
    EXPECT_EQ(in.at(), two.find(')') + 1) << run;
    EXPECT_TRUE(reader.parse(&in));
    EXPECT_EQ(in.at(), two.find("tail")) << run;
    EXPECT_EQ(reader.log, "|A=x\n+B\nB|C=y\n-B\n") << run;
    EXPECT_FALSE(reader.parse(&in));
  }
}

}  // namespace
