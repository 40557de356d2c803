#!/usr/bin/env python3
"""Writes the built-in letter tables and language-name tables of the text library as C++ sources.

Run from the repository root:  python3 text/alphabets_gen.py
It rewrites text/alphabet_*.cc and text/lang_name_tables.cc. Windows, DOS and UTF-16 codes come from
Python's standard codecs (cp1250, cp1251, cp1252, cp1257, cp852, cp866, cp775) and unicodedata, except
where a letter list below types a code in (Azerbaijani, Serbian, Bulgarian DOS, Ukrainian, Baltic and
Romanian DOS codes). Only the standard library is used.
"""

import os
import unicodedata

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


class Form:
    def __init__(self, win, dos, latin, utf16):
        self.win, self.dos, self.latin, self.utf16 = win, dos, latin, utf16


class Entry:
    def __init__(self, lower, upper, text_lower, text_upper, part=False):
        self.lower, self.upper = lower, upper
        self.text_lower, self.text_upper = text_lower, text_upper
        self.part = part  # the digraph this entry is one letter of, or ''


def plain_latin(ch):
    special = {'ł': 'l', 'Ł': 'L', 'đ': 'd', 'Đ': 'D', 'ß': 's'}
    if ch in special:
        return special[ch]
    base = unicodedata.normalize('NFD', ch)[0]
    assert base.isascii() and base.isalpha(), ch
    return base


def code(ch, page):
    if page == 'ascii' or ord(ch) < 0x80:
        assert ord(ch) < 0x80, ch
        return ord(ch)
    b = ch.encode(page)
    assert len(b) == 1, ch
    return b[0]


def letters_of(text):
    """Splits a letter list; a digraph is written joined ("cs") and becomes one entry per letter."""
    out = []
    for word in text.split():
        for ch in word:
            out.append((ch, word if len(word) > 1 else ''))
    return out


def build(text, win_page, dos=None, latin=None, upper=None):
    """An alphabet from a letter list.

    dos: None (equal to win), a code page name, or a function (index, lower char) -> (lower, upper) or None.
    latin: a function lower char -> (lower, upper) or None for the plain Latin letter.
    upper: a function (index, lower char, is part) -> upper char or None for the standard capital.
    """
    entries = []
    for i, (lo, part) in enumerate(letters_of(text)):
        up = upper(i, lo, part) if upper else None
        if up is None:
            up = 'ß' if lo == 'ß' else lo.upper()
        assert len(up) == 1, lo
        wl, wu = code(lo, win_page), code(up, win_page)
        d = None
        if callable(dos):
            d = dos(i, lo)
        elif dos is not None:
            d = (code(lo, dos), code(up, dos))
        if d is None:
            d = (wl, wu)
        lt = latin(lo) if latin else None
        if lt is None:
            lt = (plain_latin(lo), plain_latin(up))
        entries.append(Entry(Form(wl, d[0], lt[0], ord(lo)), Form(wu, d[1], lt[1], ord(up)), lo, up, part))
    return entries


def check_unique_win(name, entries):
    seen = {}
    for i, e in enumerate(entries):
        for f in (e.lower, e.upper):
            seen.setdefault(f.win, set()).add(i)
    shared = {hex(k): sorted(v) for k, v in seen.items() if len(v) > 1}
    return shared


# ---- the alphabets ----------------------------------------------------------------------------------

def cyrillic_latin(ch):
    return ('A', 'A')


RU = 'а б в г д е ж з и й к л м н о п р с т у ф х ц ч ш щ ъ ы ь э ю я'
UK = 'а б в г ґ д е ж є з и й і ї к л м н о п р с т у ф х ц ч ш щ ъ ы ь э ю я'


def bulgarian_dos(i, ch):
    return (0xA0 + i, 0x80 + i)


def ukrainian_dos(i, ch):
    explicit = {'ґ': (0xA3, 0x83), 'є': (0xED, 0x9D), 'і': (0x69, 0x49), 'ї': (0x69, 0x49)}
    if ch in explicit:
        return explicit[ch]
    return (code(ch, 'cp866'), code(ch.upper(), 'cp866'))


def ukrainian_latin(ch):
    explicit = {'ґ': ('g', 'G'), 'є': ('e', 'E'), 'і': ('i', 'I'), 'ї': ('i', 'I')}
    return explicit.get(ch, ('A', 'A'))


def explicit_dos(table):
    def dos(i, ch):
        return table.get(ch)
    return dos


LT_DOS = {'ą': (0xE0, 0xC0), 'č': (0xD2, 0xD3), 'ę': (0xE6, 0xC6), 'ė': (0xEB, 0xCB), 'į': (0xE1, 0xC1),
          'š': (0xFD, 0xD0), 'ų': (0xF8, 0xD8), 'ū': (0xDD, 0xDE), 'ž': (0xF7, 0xF8)}
LV_DOS = {'ā': (0xC6, 0xB5), 'č': (0xD2, 0xD3), 'ē': (0xF1, 0xF0), 'ģ': (0xD6, 0xF2), 'ī': (0xD8, 0xD7),
          'ķ': (0xF3, 0xF4), 'ļ': (0xF5, 0xF6), 'ņ': (0xB7, 0xFC), 'š': (0xFD, 0xD0), 'ū': (0xDD, 0xDE),
          'ž': (0xF7, 0xF8)}
RO_DOS = {'ă': (0xF2, 0xF1), 'â': (0xF4, 0xF3), 'î': (0xF6, 0xF5), 'ş': (0xF8, 0xF7), 'ţ': (0xFD, 0xFC)}

RO = 'a ă â b c d e f g h i î j k l m n o p q r s ş t ţ u v w x y z'


def german_latin(ch):
    return ('s', 's') if ch == 'ß' else None


def polish_latin(ch):
    return ('s', 'S') if ch == 'ß' else None


def serbian():
    """Serbian in 7-bit YUSCII: č ć š ž sit at ASCII punctuation positions; digraph capitals keep the
    second letter lower-case (Dž, Dj, Lj, Nj)."""
    yuscii = {'č': (0x7E, 0x5E), 'ć': (0x7D, 0x5D), 'š': (0x7B, 0x5B), 'ž': (0x60, 0x40)}
    text = 'a b c č ć d dž dj e f g h i j k l lj m n nj o p r s š t u v w x y z ž'
    entries = []
    for lo, part in letters_of(text):
        second = part != '' and part[0] != lo
        up = lo if second else lo.upper()
        if lo in yuscii:
            wl, wu = yuscii[lo]
            if second:
                wu = wl
        else:
            wl, wu = ord(lo), ord(up)
        entries.append(Entry(Form(wl, wl, plain_latin(lo), ord(lo)), Form(wu, wu, plain_latin(up), ord(up)),
                             lo, up, part))
    return entries


def croatian_upper(i, ch, part):
    # dž is written Dž: its second letter keeps the lower form; lj and nj take capitals (LJ, NJ).
    return 'ž' if part == 'dž' and ch == 'ž' else None


def azerbaijani():
    """Latin letters held at the positions of Cyrillic letters of Windows-1251; DOS codes equal Windows."""
    rows = [(0xE0, 0xC0, 'a', 'A', 'a'), (0xE1, 0xC1, 'b', 'B', 'b'), (0xE6, 0xC6, 'c', 'C', 'c'),
            (0xF7, 0xD7, 'ç', 'Ç', 'c'), (0xE4, 0xC4, 'd', 'D', 'd'), (0xE5, 0xC5, 'e', 'E', 'e'),
            (0xFF, 0xDF, 'э', 'Э', 'e'), (0xF4, 0xD4, 'f', 'F', 'f'), (0xFD, 0xDD, 'g', 'G', 'g'),
            (0xFC, 0xDC, 'ğ', 'Ğ', 'g'), (0xF9, 0xD9, 'h', 'H', 'h'), (0xF5, 0xD5, 'x', 'X', 'x'),
            (0xFB, 0xDB, 'i', 'I', 'i'), (0xE8, 0xC8, 'i', 'I', 'i'), (0xFA, 0xDA, 'j', 'J', 'j'),
            (0xEA, 0xCA, 'k', 'K', 'k'), (0xE3, 0xC3, 'q', 'Q', 'q'), (0xEB, 0xCB, 'l', 'L', 'l'),
            (0xEC, 0xCC, 'm', 'M', 'm'), (0xED, 0xCD, 'n', 'N', 'n'), (0xEE, 0xCE, 'o', 'O', 'o'),
            (0xFE, 0xDE, 'ö', 'Ö', 'o'), (0xEF, 0xCF, 'p', 'P', 'p'), (0xF0, 0xD0, 'r', 'R', 'r'),
            (0xF1, 0xD1, 's', 'S', 's'), (0xF8, 0xD8, 'ş', 'Ş', 's'), (0xF2, 0xD2, 't', 'T', 't'),
            (0xF3, 0xD3, 'u', 'U', 'u'), (0xF6, 0xD6, 'ü', 'Ü', 'u'), (0xE2, 0xC2, 'v', 'V', 'v'),
            (0xE9, 0xC9, 'y', 'Y', 'y'), (0xE7, 0xC7, 'z', 'Z', 'z')]
    return [Entry(Form(wl, wl, b, ord(lo)), Form(wu, wu, b.upper(), ord(up)), lo, up)
            for wl, wu, lo, up, b in rows]


ALPHABETS = [
    # (file, constant, language id, comment, entries)
    ('western', 'English', 2, 'English: a..z in ASCII', build('abcdefghijklmnopqrstuvwxyz', 'ascii')),
    ('western', 'Spanish', 11, 'Spanish, Windows-1252',
     build('a á â b c d e è é ê f g h i í j k l m n ñ o p q r s t u ú ü v w x y z', 'cp1252')),
    ('western', 'Italian', 12, 'Italian, Windows-1252',
     build('a à á â b c d e è é ê ì f g h i j k l m n ò o p q r s t ù u ü v w x y z', 'cp1252')),
    ('western', 'German', 15, 'German, Windows-1252; ß is its own capital and stands for s',
     build('a ä à â b c d e è é ê f g h i j k l m n o ö p q r s ß t u ü v w x y z', 'cp1252',
           latin=german_latin)),
    ('western', 'French', 26, 'French, Windows-1252',
     build('a à á â ä b c ç d e è é ê ë f g h i í î ï j k l m n o ô ö p q r s t u û ü v w x y z', 'cp1252')),
    ('western', 'Uzbek', 43, 'Uzbek: a..z in ASCII', build('abcdefghijklmnopqrstuvwxyz', 'ascii')),
    ('central', 'Hungarian', 6, 'Hungarian, Windows-1250; digraphs are one entry per letter after their first letter',
     build('a á b c cs d dz dzs e é f g gy h i í j k l ly m n ny o ó ö ő p q r s sz t ty u ú ü ű v w x y z zs',
           'cp1250')),
    ('central', 'Polish', 17, 'Polish, Windows-1250 and DOS code page 852; ß is its own capital (s / S)',
     build('a ą á ä b c ć č d e ë ę é f g h i j k l ł m n ń o ó ô ö ő p q r s š ś t u ü ů v w x y ý z ź ż ß',
           'cp1250', dos='cp852', latin=polish_latin)),
    ('central', 'Serbian', 19, 'Serbian, 7-bit YUSCII; digraph capitals keep their second letter lower-case',
     serbian()),
    ('central', 'Croatian', 28, 'Croatian, Windows-1250; Dž keeps ž lower-case, LJ and NJ take capitals',
     build('a b c č ć d dž đ e f g h i j k l lj m n nj o p r s š t u v w x y z ž', 'cp1250',
           upper=croatian_upper)),
    ('central', 'Czech', 29, 'Czech, Windows-1250',
     build('a á b c č d ď e é ě f g h i í j k l m n ň o ó p q r ř s š t ť u ú ů v w x y ý z ž ä ë ö ü',
           'cp1250')),
    ('central', 'Romanian', 51, 'Romanian and Moldovian, Windows-1250',
     build(RO, 'cp1250', dos=explicit_dos(RO_DOS))),
    ('cyrillic', 'Bulgarian', 5, 'Bulgarian, Windows-1251; DOS а..я at A0..BF, А..Я at 80..9F',
     build(RU, 'cp1251', dos=bulgarian_dos, latin=cyrillic_latin)),
    ('cyrillic', 'Russian', 18, 'Russian, Windows-1251 and DOS code page 866 (ё is not a letter of the table)',
     build(RU, 'cp1251', dos='cp866', latin=cyrillic_latin)),
    ('cyrillic', 'Ukrainian', 23, 'Ukrainian, Windows-1251 and DOS code page 866 with ґ, є, і, ї typed in',
     build(UK, 'cp1251', dos=ukrainian_dos, latin=ukrainian_latin)),
    ('baltic', 'Estonian', 31, 'Estonian, Windows-1257 and DOS code page 775',
     build('a b c d e f g h i j k l m n o p q r s š z ž t u v w õ ä ö ü x y', 'cp1257', dos='cp775')),
    ('baltic', 'Lithuanian', 34, 'Lithuanian, Windows-1257; DOS codes typed in',
     build('a ą b c č d e ę ė f g h i į j y k l m n o p r s š t u ų ū v z ž', 'cp1257',
           dos=explicit_dos(LT_DOS))),
    ('baltic', 'Latvian', 40, 'Latvian, Windows-1257; DOS codes typed in',
     build('a ā b c č d e ē f g ģ h i ī j k ķ l ļ m n ņ o p r s š t u ū v z ž', 'cp1257',
           dos=explicit_dos(LV_DOS))),
    ('azerbaijani', 'Azerbaijanian', 1, 'Azerbaijanian: Latin letters at Windows-1251 positions', azerbaijani()),
]

GROUPS = {
    'western': 'the Western European alphabets (English, Spanish, Italian, German, French, Uzbek)',
    'central': 'the Central European alphabets (Hungarian, Polish, Serbian, Croatian, Czech, Romanian)',
    'cyrillic': 'the Cyrillic alphabets (Bulgarian, Russian, Ukrainian)',
    'baltic': 'the Baltic alphabets (Estonian, Lithuanian, Latvian)',
    'azerbaijani': 'the Azerbaijanian alphabet',
}

HEADER = """// Letter tables of {what}.
// Generated by text/alphabets_gen.py (Python standard codecs and unicodedata); do not edit by hand.
// Each line: {{win, dos, latin, utf16}} of the lower form, then of the upper form; the letters beside.
#include "text/alphabets.h\""""


def c_latin(ch):
    return "'%s'" % ch


def form(f):
    return '{0x%02X, 0x%02X, %s, 0x%04X}' % (f.win, f.dos, c_latin(f.latin), f.utf16)


def write_alphabets():
    for group, what in GROUPS.items():
        lines = [HEADER.format(what=what)]
        for g, name, lang, comment, entries in ALPHABETS:
            if g != group:
                continue
            assert len(entries) <= 64
            mask = 0
            for i, e in enumerate(entries):
                if e.part:
                    mask |= 1 << i
            lines.append('')
            lines.append('// %s.' % comment)
            lines.append('// Language %d, %d letters.' % (lang, len(entries)))
            lines.append('static const LetterEntry k%sLetters[] = {' % name)
            for i, e in enumerate(entries):
                of = ' (of %s)' % e.part if e.part else ''
                lines.append('    {%s, %s},  // %2d %s %s%s' % (form(e.lower), form(e.upper), i, e.text_lower,
                                                                e.text_upper, of))
            lines.append('};')
            lines.append('extern const Alphabet kAlphabet%s = {k%sLetters, %d, 0x%XULL};' % (name, name,
                                                                                          len(entries), mask))
        path = os.path.join(ROOT, 'text', 'alphabet_%s.cc' % group)
        with open(path, 'w', encoding='utf-8') as out:
            out.write('\n'.join(lines) + '\n')


# ---- language names ---------------------------------------------------------------------------------

RUSSIAN_NAMES = {
    1: 'азербайджанский', 2: 'английский', 3: 'арабский', 4: 'армянский', 5: 'болгарский', 6: 'венгерский',
    7: 'голландский', 8: 'греческий', 9: 'грузинский', 10: 'индийский', 11: 'испанский', 12: 'итальянский',
    13: 'китайский', 14: 'корейский', 15: 'немецкий', 16: 'норвежский', 17: 'польский', 18: 'русский',
    19: 'сербский', 20: 'таджикский', 21: 'татарский', 22: 'турецкий', 23: 'украинский', 24: 'филиппинский',
    25: 'финский', 26: 'французский', 27: 'хинди', 28: 'хорватский', 29: 'чешский', 30: 'шведский',
    31: 'эстонский', 32: 'японский', 33: 'иврит', 34: 'литовск.', 35: 'осетинск.', 36: 'чувашск.',
    37: 'датский', 38: 'белорусский', 39: 'идиш', 40: 'латышский', 41: 'португальский', 42: 'словацкий',
    43: 'узбекский', 44: 'фарси', 45: 'фламандский', 46: 'африканс', 47: 'сингальский', 48: 'словенский',
    49: 'казахский', 50: 'киргизский', 51: 'румынский', 53: 'бенгальский', 54: 'персидский', 55: 'молдавский',
}

POLISH_NAMES = {
    1: 'azerbejdżański', 2: 'angielski', 3: 'arabski', 4: 'armeński', 5: 'bułgarski', 6: 'węgierski',
    7: 'niderlandzki', 8: 'grecki', 9: 'gruziński', 10: 'hinduski', 11: 'hiszpański', 12: 'włoski',
    13: 'chiński', 14: 'koreański', 15: 'niemiecki', 16: 'norweski', 17: 'polski', 18: 'rosyjski',
    19: 'serbski', 20: 'tadżycki', 21: 'tatarski', 22: 'turecki', 23: 'ukraiński', 24: 'indonezyjski',
    25: 'fiński', 26: 'francuski', 27: 'hindi', 28: 'chorwacki', 29: 'czeski', 30: 'szwedzki', 31: 'estoński',
    32: 'japoński', 33: 'hebrajski', 34: 'litewski', 35: 'osetyński', 36: 'czuwaski', 37: 'duński',
    38: 'białoruski', 39: 'jidisz', 40: 'łotewski', 41: 'portugalski', 42: 'słowacki', 43: 'uzbecki',
    44: 'perski', 45: 'flamandzki', 46: 'africans', 47: 'singaleski', 48: 'słoweński', 49: 'kazahski',
    50: 'kirgiski', 51: 'rumuński', 53: 'bengalski', 54: 'perski', 55: 'mołdawski',
}


def c_bytes(text, page):
    out = ''
    prev_escape = False
    for b in text.encode(page):
        if b < 0x80 and not (prev_escape and chr(b) in '0123456789abcdefABCDEF'):
            out += chr(b)
            prev_escape = False
        else:
            out += '\\x%02X' % b
            prev_escape = True
    return '"%s"' % out


def write_names():
    lines = ["""// The language names in Russian (Windows-1251 bytes) and in Polish (Windows-1250 bytes), by language id.
// Generated by text/alphabets_gen.py (Python standard codecs); do not edit by hand. The readable name
// stands beside its bytes.
#include "text/lang_names.h"
#include "text/lang_table.h"

namespace {
"""]
    for var, names, page in (('kRussianNames', RUSSIAN_NAMES, 'cp1251'), ('kPolishNames', POLISH_NAMES, 'cp1250')):
        lines.append('const char* const %s[56] = {' % var)
        for i in range(56):
            if i in names:
                lines.append('    %s,  // %d %s' % (c_bytes(names[i], page), i, names[i]))
            else:
                lines.append('    nullptr,  // %d' % i)
        lines.append('};')
        lines.append('')
    lines.append("""}  // namespace

const char* LangRussianName(uint8_t language) {
  return language < 56 ? kRussianNames[language] : nullptr;
}

const char* LangPolishName(uint8_t language) {
  return language < 56 ? kPolishNames[language] : nullptr;
}""")
    with open(os.path.join(ROOT, 'text', 'lang_name_tables.cc'), 'w', encoding='utf-8') as out:
        out.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    for g, name, lang, comment, entries in ALPHABETS:
        shared = check_unique_win(name, entries)
        if shared:
            print('%s: codes in several entries %s' % (name, shared))
    write_alphabets()
    write_names()
