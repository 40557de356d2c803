// The directory of the built-in alphabets by language id.
#include "text/alphabets.h"

// Maps a language id to one of the constant alphabet tables, which are only declared here. The
// lookup hands out references to static data, so callers own nothing and copy nothing. The extern
// is needed on each declaration, because a const object at namespace scope otherwise has internal
// linkage and could not name a table defined in another source file.
extern const Alphabet kAlphabetAzerbaijanian;
extern const Alphabet kAlphabetEnglish;
extern const Alphabet kAlphabetBulgarian;
extern const Alphabet kAlphabetHungarian;
extern const Alphabet kAlphabetSpanish;
extern const Alphabet kAlphabetItalian;
extern const Alphabet kAlphabetGerman;
extern const Alphabet kAlphabetPolish;
extern const Alphabet kAlphabetRussian;
extern const Alphabet kAlphabetSerbian;
extern const Alphabet kAlphabetUkrainian;
extern const Alphabet kAlphabetFrench;
extern const Alphabet kAlphabetCroatian;
extern const Alphabet kAlphabetCzech;
extern const Alphabet kAlphabetEstonian;
extern const Alphabet kAlphabetLithuanian;
extern const Alphabet kAlphabetLatvian;
extern const Alphabet kAlphabetUzbek;
extern const Alphabet kAlphabetRomanian;

const Alphabet& BuiltInAlphabet(uint8_t language) {
  // Static because a reference to it is returned; a plain local would be gone by then.
  static const Alphabet kNone = {nullptr, 0, 0};
  switch (language) {
    case 1: return kAlphabetAzerbaijanian;
    case 2: return kAlphabetEnglish;
    case 5: return kAlphabetBulgarian;
    case 6: return kAlphabetHungarian;
    case 11: return kAlphabetSpanish;
    case 12: return kAlphabetItalian;
    case 15: return kAlphabetGerman;
    case 17: return kAlphabetPolish;
    case 18: return kAlphabetRussian;
    case 19: return kAlphabetSerbian;
    case 23: return kAlphabetUkrainian;
    case 26: return kAlphabetFrench;
    case 28: return kAlphabetCroatian;
    case 29: return kAlphabetCzech;
    case 31: return kAlphabetEstonian;
    case 34: return kAlphabetLithuanian;
    case 40: return kAlphabetLatvian;
    case 43: return kAlphabetUzbek;
    case 51: return kAlphabetRomanian;
    case 55: return kAlphabetRomanian;
    // Ids are sparse, so gaps such as 3 or 4 end here too.
    default: return kNone;
  }
}
