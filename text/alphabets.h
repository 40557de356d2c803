// The built-in alphabets: for 20 languages the letters in alphabetical order, each with a lower-case and an
// upper-case form that gives its Windows (ANSI) code, DOS (OEM) code, plain Latin substitute and UTF-16 unit.
// The tables are constant data (text/alphabet_*.cc, made by text/alphabets_gen.py); BRZAlphabets
// (text/lang_table.h) reaches them by language id.
#ifndef BRZ_TEXT_ALPHABETS_H_
#define BRZ_TEXT_ALPHABETS_H_

#include <cstdint>

// One form of a letter.
struct LetterForm {
  uint8_t win;     // code in the language's Windows code page (ASCII letters: their ASCII code)
  uint8_t dos;     // code in the language's DOS code page
  uint8_t latin;   // the plain ASCII letter that stands for it
  uint16_t utf16;  // its UTF-16 code unit
};

// A letter: its lower-case form, then its upper-case form. Its position in the alphabet is its sort order.
struct LetterEntry {
  LetterForm lower;
  LetterForm upper;
};

// A language's letters in alphabetical order.
struct Alphabet {
  const LetterEntry* letters;  // null when the language has no alphabet
  int16_t count;               // number of letters; 0 when none
  // Bit i set: entry i is one letter of a digraph written as one entry per letter (Hungarian cs, Serbian dž,
  // Croatian lj, ...). Where a code occurs in several entries, the letter standing alone is preferred.
  uint64_t digraph_parts;
};

// The built-in alphabet of a language id (Romanian 51 and Moldovian 55 share one table); an Alphabet with
// null letters and count 0 for every id without one.
const Alphabet& BuiltInAlphabet(uint8_t language);

#endif  // BRZ_TEXT_ALPHABETS_H_
