// The one-pass decoder of a company tree in the binary form, and the readers of one company
// through it.
#include "model/zeq_company_decoder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <typeinfo>

#include "model/atom.h"
#include "model/atom_environment.h"
#include "model/contact_rows.h"
#include "model/zeq_company.h"
#include "model/zeq_company_parts.h"

namespace {

constexpr char kOpen = 0x01;
constexpr char kClose = 0x02;
constexpr char kCode = 0x03;
constexpr int32_t kCmpIndex = 11;  // "Cmp" in the tag table
// The tag of a list item, the one plain tag of a stored record; its text is this one wherever the
// decoder names it, so that it is known by its address.
constexpr char kNext[] = "next";
// Deeper trees go to the tree reader, which knows its depth limit.
constexpr int kMostDepth = kBbeMaxDepth - 4;

// What a receiver is, as the decoder handles it.
enum class kind : uint8_t {
  drop,       // the element is read and dropped
  bail,       // the tree reader must read the tree
  block,      // the record: its parts by tag
  simple,     // SimpleValue
  mlang,      // MLangValue
  sign,       // zeq_company_Sign
  calls,      // zeq_company_Calls
  composite,  // an atom array of fixed members
  list,       // a zeq_company_list: a new item for "next"
  contact,    // zeq_ONE_CONTACT
};

bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A byte of a value that needs no look: neither a blank nor a delimiter (below 0x21) nor '<'.
bool IsPlain(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u > 0x20 && u != '<';
}

// Copies the plain bytes at the start of the n bytes at `from` into `to` (which has room for n,
// and may get bytes past the plain ones); answers how many. Eight
// bytes are looked at together: a byte below 0x21 or equal to '<' sets the high bit of its lane,
// exactly for the lowest such lane (a borrow only reaches the lanes above it).
size_t CopyPlain(const char* from, size_t n, char* to) {
  size_t done = 0;
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t kOnes = 0x0101010101010101u;
    constexpr uint64_t kHigh = 0x8080808080808080u;
    while (n - done >= 8) {
      uint64_t w;
      std::memcpy(&w, from + done, 8);
      const uint64_t lt = w ^ (kOnes * '<');
      const uint64_t stop = (((w - kOnes * 0x21) & ~w) | ((lt - kOnes) & ~lt)) & kHigh;
      // All eight are copied (the room is there): the bytes past a stop count for nothing.
      std::memcpy(to + done, &w, 8);
      if (stop != 0) return done + static_cast<size_t>(std::countr_zero(stop)) / 8;
      done += 8;
    }
  }
  while (done < n && IsPlain(from[done])) {
    to[done] = from[done];
    ++done;
  }
  return done;
}

// The exact class of an atom as a kind (a subclass that may answer otherwise is bail).
kind KindOf(bbe_atom_abs* atom) {
  const std::type_info& type = typeid(*atom);
  if (type == typeid(SimpleValue)) return kind::simple;
  if (type == typeid(MLangValue)) return kind::mlang;
  if (type == typeid(zeq_company_Sign)) return kind::sign;
  if (type == typeid(zeq_company_Calls)) return kind::calls;
  if (type == typeid(zeq_ONE_CONTACT)) return kind::contact;
  if (type == typeid(zeq_company_Contacts) || type == typeid(zeq_company_Banks) ||
      type == typeid(zeq_company_Prod)) {
    return kind::list;
  }
  if (type == typeid(zeq_company_LegForm) || type == typeid(zeq_company_Place) ||
      type == typeid(zeq_company_JobTitul) || type == typeid(zeq_company_Empl) ||
      type == typeid(zeq_company_Capital) || type == typeid(zeq_company_Turn) ||
      type == typeid(zeq_company_Bank_next) || type == typeid(zeq_company_Prod_next)) {
    return kind::composite;
  }
  return kind::bail;
}

// The members of a contact in the order its on_child asks them.
bbe_atom_abs* ContactMember(zeq_ONE_CONTACT* contact, int32_t n) {
  switch (n) {
    case 0: return &contact->Name;
    case 1: return &contact->Langs;
    case 2: return &contact->Sex;
    case 3: return &contact->Titul;
    case 4: return &contact->CallsRow;
    default: return nullptr;
  }
}
constexpr int32_t kContactMembers = 5;

}  // namespace

// How the elements nested in one kind of receiver are handled: for each tag of the tag table the
// member that takes it (its index in the receiver) and that member's kind and plan. The plan of a
// class serves every atom of the class: members are made in the same order by its constructor.
struct zeq_company_decoder::plan {
  kind self = kind::drop;
  int32_t self_index = -1;   // the receiver's own tag (an element of it goes to the reader)
  char self_name[kAtomNameSize] = {};
  bool plain_members = false;  // a member whose tag is outside the table
  bool self_next = false;      // the receiver's own tag is "next"
  int16_t member[kAtomTagCount];
  kind of[kAtomTagCount];
  plan* sub[kAtomTagCount];
  // Lists: the plan of their items, made from the first item.
  plan* item = nullptr;
  int32_t capacity = 0;

  plan() {
    for (int32_t t = 0; t < kAtomTagCount; ++t) {
      member[t] = -1;
      of[t] = kind::drop;
      sub[t] = nullptr;
    }
  }
};

// A receiver in the tree being read: its kind, the atom and the plan of its class.
struct zeq_company_decoder::target {
  kind k = kind::drop;
  bbe_atom_abs* atom = nullptr;
  plan* p = nullptr;
};

// The bytes in memory as the tree reader sees them: a byte below 0x21 other than the three
// delimiter bytes reads as a blank, and a blank after a blank is skipped. 0 at the end.
class zeq_company_decoder::cursor {
 public:
  cursor(const char* begin, const char* end) : at(begin), end(end) {}

  char next() {
    for (;;) {
      if (at == end) return 0;
      char c = *at++;
      const unsigned char u = static_cast<unsigned char>(c);
      if (u < 0x21 && u != 0x01 && u != 0x02 && u != 0x03) {
        if (c == '\n') ++lines;
        c = ' ';
        if (last == ' ') continue;
      }
      last = c;
      return c;
    }
  }

  const char* at;
  const char* end;
  char last = 0;
  int32_t lines = 0;
};

zeq_company_decoder::zeq_company_decoder(zeq_company* record)
    : record_(record),
      environment_(record->environment()),
      value_(new char[kBbeValueSize]) {}

zeq_company_decoder::~zeq_company_decoder() = default;

zeq_company_decoder::plan* zeq_company_decoder::plan_of(bbe_atom_abs* atom) {
  const kind k = KindOf(atom);
  if (k != kind::composite && k != kind::list && k != kind::contact) return nullptr;
  plans_.push_back(std::make_unique<plan>());
  plan* p = plans_.back().get();
  p->self = k;
  p->self_index = atom->tag_index();
  std::memcpy(p->self_name, atom->atom_name(), sizeof p->self_name);
  p->self_next = std::strcmp(p->self_name, kNext) == 0;
  auto take = [&](int32_t n, bbe_atom_abs* member) {
    const int32_t t = member->tag_index();
    if (t < 0) {
      p->plain_members = true;
      return;
    }
    if (p->member[t] >= 0) return;  // the first member of a tag takes it
    p->member[t] = static_cast<int16_t>(n);
    p->of[t] = KindOf(member);
    if (p->of[t] == kind::composite || p->of[t] == kind::contact) {
      p->sub[t] = plan_of(member);
      if (p->sub[t] == nullptr) p->of[t] = kind::bail;
    }
  };
  if (k == kind::contact) {
    zeq_ONE_CONTACT* contact = static_cast<zeq_ONE_CONTACT*>(atom);
    for (int32_t n = 0; n < kContactMembers; ++n) take(n, ContactMember(contact, n));
  } else if (k == kind::composite) {
    atoms_array* array = static_cast<atoms_array*>(atom);
    for (int32_t n = 0; n <= array->last_index(); ++n) take(n, array->item(n));
  } else {
    p->capacity = static_cast<atoms_array*>(atom)->capacity();
  }
  return p;
}

uint8_t zeq_company_decoder::language_id(const char* language) {
  // The name's letters (at most kBbeMaxLanguage) packed into one word.
  uint32_t key = 0;
  for (int i = 0; i < kBbeMaxLanguage && language[i] != '\0'; ++i)
    key |= static_cast<uint32_t>(static_cast<unsigned char>(language[i])) << (8 * i);
  for (int i = 0; i < language_count_; ++i) {
    if (language_keys_[i] == key) return language_ids_[i];
  }
  const uint8_t id = environment_->lang_id(language);
  if (language_count_ < 4) {
    language_keys_[language_count_] = key;
    language_ids_[language_count_++] = id;
  }
  return id;
}

bool zeq_company_decoder::takes_record() {
  // The tags and languages are those of the records' own environments.
  if (typeid(*record_) != typeid(zeq_company) || environment_ == nullptr ||
      (typeid(*environment_) != typeid(zeq_atoms_environment) &&
       typeid(*environment_) != typeid(zeq_memory_atoms_environment))) {
    return false;
  }
  if (root_ != nullptr) return true;
  plans_.push_back(std::make_unique<plan>());
  root_ = plans_.back().get();
  root_->self = kind::block;
  atoms_array* parts = record_->parts();
  root_->self_index = parts->tag_index();
  for (int32_t n = 0; n <= parts->last_index(); ++n) {
    bbe_atom_abs* part = parts->item(n);
    const int32_t t = part->tag_index();
    if (t < 0) {
      root_->plain_members = true;
      continue;
    }
    if (root_->member[t] >= 0) continue;
    root_->member[t] = static_cast<int16_t>(n);
    root_->of[t] = KindOf(part);
    if (root_->of[t] == kind::composite || root_->of[t] == kind::list) {
      root_->sub[t] = plan_of(part);
      if (root_->sub[t] == nullptr) root_->of[t] = kind::bail;
    } else if (root_->of[t] == kind::contact) {
      root_->of[t] = kind::bail;
    }
  }
  return true;
}

company_decode_result zeq_company_decoder::decode(const char* begin, const char* end,
                                                  size_t* used, const company_parts* wanted) {
  *used = 0;
  wanted_ = nullptr;
  passed_over_ = false;
  if (!takes_record()) return company_decode_result::not_handled;
  wanted_ = wanted;
  cursor in(begin, end);
  // The first byte must open the tree in the binary form (no header).
  const char first = in.next();
  if (first == 0) return company_decode_result::more_bytes;
  if (first != kOpen) return company_decode_result::not_handled;
  language_count_ = 0;
  stop_ = company_decode_result::decoded;
  target top;
  top.k = kind::block;
  top.p = nullptr;  // the reader itself: it takes only the root "Cmp"
  const bool read = element(&in, in.next(), top, 0);
  wanted_ = nullptr;
  if (!read) return stop_;
  *used = static_cast<size_t>(in.at - begin);
  record_->count_bytes(static_cast<int32_t>(*used), in.lines);
  return company_decode_result::decoded;
}

bool zeq_company_decoder::opens(cursor* in, int32_t tag_index) {
  char tag[kBbeTagSize];
  char language[kBbeMaxLanguage + 1];
  language[0] = '\0';
  const char* name = nullptr;
  int32_t index = -1;
  char c = in->next();
  if (c == kOpen || !read_tag(in, &c, tag, language, &name, &index)) return false;
  if (index != tag_index || language[0] != '\0') return false;
  do {
    c = in->next();
  } while (c == ' ');
  if (c == 0) stop_ = company_decode_result::more_bytes;
  return c == kOpen;
}

company_decode_result zeq_company_decoder::decode_sign(const char* begin, const char* end) {
  wanted_ = nullptr;
  if (!takes_record()) return company_decode_result::not_handled;
  const int32_t sign_index = record_->Sign->tag_index();
  // The sign must be the record's first part, as the record writes it.
  if (sign_index < 0 || root_->member[sign_index] != 0 || root_->of[sign_index] != kind::sign) {
    return company_decode_result::not_handled;
  }
  cursor in(begin, end);
  const char first = in.next();
  if (first == 0) return company_decode_result::more_bytes;
  if (first != kOpen) return company_decode_result::not_handled;
  language_count_ = 0;
  stop_ = company_decode_result::not_handled;
  if (!opens(&in, kCmpIndex)) return stop_;
  // The first part must be the sign: its tag is looked at ahead, then the element is read as the
  // whole record reads it.
  cursor ahead = in;
  if (!opens(&ahead, sign_index)) return stop_;
  target parts;
  parts.k = kind::block;
  parts.p = root_;
  stop_ = company_decode_result::decoded;
  return element(&in, in.next(), parts, 1) ? company_decode_result::decoded : stop_;
}

bool zeq_company_decoder::read_tag(cursor* in, char* c, char* tag, char* language,
                                   const char** name, int32_t* tag_index) {
  char b = *c;
  if (b == kCode) {
    // The usual tag: a code of the table (one to three digits) and ":" straight after it.
    const char* p = in->at;
    int32_t index = 0;
    int digits = 0;
    while (p != in->end && *p >= '0' && *p <= '9' && digits < 3) {
      index = index * 10 + (*p++ - '0');
      ++digits;
    }
    if (digits > 0 && index < kAtomTagCount && p != in->end && *p == '[') {
      // The same with a language straight after the code: "[ru]:".
      const char* q = p + 1;
      int letters = 0;
      while (q != in->end && letters < kBbeMaxLanguage && IsLetter(*q)) language[letters++] = *q++;
      if (letters > 0 && in->end - q >= 2 && q[0] == ']' && q[1] == ':') {
        language[letters] = '\0';
        p = q + 1;
      } else {
        language[0] = '\0';  // the loop below reads it again
      }
    }
    if (digits > 0 && index < kAtomTagCount && p != in->end && *p == ':') {
      in->at = p + 1;
      in->last = ':';
      *c = ':';
      *name = nullptr;  // looked up where it is needed
      *tag_index = index;
      return true;
    }
  }
  if (b == 'n' && in->end - in->at >= 4 && std::memcmp(in->at, "ext:", 4) == 0) {
    // "next:", as the loop below reads it.
    static const int32_t next_index = atom_tag_index(kNext);
    in->at += 4;
    in->last = ':';
    *c = ':';
    *name = kNext;
    *tag_index = next_index;
    return true;
  }
  int32_t length = 0;
  for (;;) {
    if (b == 0) {
      stop_ = company_decode_result::more_bytes;
      return false;
    }
    if (b == ':') break;
    if (b == '[') {
      int32_t letters = 0;
      for (;;) {
        b = in->next();
        if (b == 0) {
          stop_ = company_decode_result::more_bytes;
          return false;
        }
        if (b == ']') break;
        if (!IsLetter(b) || letters == kBbeMaxLanguage) {
          stop_ = company_decode_result::not_handled;
          return false;
        }
        language[letters++] = b;
        language[letters] = '\0';
      }
      do {
        b = in->next();
        if (b == 0) {
          stop_ = company_decode_result::more_bytes;
          return false;
        }
      } while (b != ':');
      break;
    }
    if (b == kOpen || b == kClose || b == '>' || b == '<' || b == ' ' ||
        static_cast<unsigned char>(b) > 'z' || length == kBbeMaxTag) {
      stop_ = company_decode_result::not_handled;
      return false;
    }
    tag[length++] = b;
    b = in->next();
  }
  tag[length] = '\0';
  *c = b;
  *name = tag;
  if (tag[0] == kCode) {
    // A code of the table stands for its tag; another text after the code byte matches no atom.
    *tag_index = atom_tag_code_index(tag);
    if (*tag_index >= 0) *name = atom_tag_name(*tag_index);
  } else {
    // A plain tag of the table is taken as its code (atoms compare names when the reader has
    // no code, and the table's names are unique).
    *tag_index = atom_tag_index(tag);
  }
  return true;
}

bool zeq_company_decoder::read_value(cursor* in, char c) {
  char* const value = value_.get();
  int32_t length = 0;
  const int32_t most = kBbeValueSize - 1;
  const char* p = in->at;
  const char* const end = in->end;
  char last = in->last;
  value_nul_ = false;
  char b = c;  // the first byte, read already
  for (;;) {
    const unsigned char u = static_cast<unsigned char>(b);
    if (u > 0x20 && b != '<') {
      if (length == most) break;
      value[length++] = b;
      // The plain bytes that follow, without a look at anything else; the last byte is plain
      // either way, and a plain byte is all that the blanks after it ask of it.
      last = b;
      const size_t room = std::min(static_cast<size_t>(end - p), static_cast<size_t>(most - length));
      const size_t run = CopyPlain(p, room, value + length);
      p += run;
      length += static_cast<int32_t>(run);
    } else if (b == kClose) {
      in->at = p;
      in->last = b;
      value[length] = '\0';
      value_length_ = length;
      return true;
    } else if (b == kOpen) {  // a nested delimiter inside a text
      break;
    } else if (b == '<') {
      last = b;
      int32_t code = 0;
      int digits = 0;
      for (;;) {
        if (p == end) {
          stop_ = company_decode_result::more_bytes;
          return false;
        }
        const char d = *p++;
        if (d == '>') break;
        if (d < '0' || d > '9' || digits == 4) {  // not an escape: the reader replays it
          stop_ = company_decode_result::not_handled;
          return false;
        }
        code = code * 10 + (d - '0');
        ++digits;
      }
      last = '>';
      if (length == most) break;
      value[length++] = static_cast<char>(code % 256);
      value_nul_ = value_nul_ || code % 256 == 0;
    } else {
      // A blank (any byte below 0x21 but the delimiters; 0x03 is kept), one of a run.
      if (b != kCode) {
        if (b == '\n') ++in->lines;
        b = ' ';
      }
      if (b != ' ' || last != ' ') {
        if (length == most) break;
        value[length++] = b;
      }
      last = b;
    }
    if (p == end) {
      stop_ = company_decode_result::more_bytes;
      return false;
    }
    b = *p++;
  }
  stop_ = company_decode_result::not_handled;
  return false;
}

bool zeq_company_decoder::child_of(const target& receiver, const char* tag, int32_t tag_index,
                                   target* own) {
  own->k = kind::drop;
  own->atom = nullptr;
  own->p = nullptr;
  if (receiver.k == kind::drop) return true;
  if (receiver.k == kind::sign) {  // the sign takes every element itself
    *own = receiver;
    return true;
  }
  if (receiver.k == kind::block && receiver.p == nullptr) {  // the root element
    if (tag_index != kCmpIndex) {
      stop_ = company_decode_result::not_handled;
      return false;
    }
    own->k = kind::block;
    own->atom = nullptr;
    own->p = root_;
    return true;
  }
  plan* p = receiver.p;
  if (p == nullptr) {  // a leaf with nested elements
    stop_ = company_decode_result::not_handled;
    return false;
  }
  const bool next = tag_index < 0 && (tag == kNext || std::strcmp(tag, kNext) == 0);
  // An element of the receiver's own tag, or of a tag a member may have outside the table.
  if ((tag_index >= 0 && tag_index == p->self_index) ||
      (tag_index < 0 &&
       (p->plain_members || (next ? p->self_next : std::strcmp(tag, p->self_name) == 0)))) {
    stop_ = company_decode_result::not_handled;
    return false;
  }
  if (p->self == kind::list) {
    if (!next) return true;
    zeq_company_list* list = static_cast<zeq_company_list*>(receiver.atom);
    if (list->last_index() + 1 >= p->capacity) {  // full: the reader logs it
      stop_ = company_decode_result::not_handled;
      return false;
    }
    bbe_atom_abs* item = list->add_item();
    if (p->item == nullptr) {
      p->item = plan_of(item);
      if (p->item == nullptr) {
        stop_ = company_decode_result::not_handled;
        return false;
      }
    }
    own->k = p->item->self;
    own->atom = item;
    own->p = p->item;
    return true;
  }
  if (tag_index < 0 || p->member[tag_index] < 0) return true;
  const int32_t n = p->member[tag_index];
  own->k = p->of[tag_index];
  own->p = p->sub[tag_index];
  if (own->k == kind::bail) {
    stop_ = company_decode_result::not_handled;
    return false;
  }
  if (p->self == kind::block) {
    own->atom = record_->parts()->item(n);
  } else if (p->self == kind::contact) {
    own->atom = ContactMember(static_cast<zeq_ONE_CONTACT*>(receiver.atom), n);
  } else {
    own->atom = static_cast<atoms_array*>(receiver.atom)->item(n);
  }
  return true;
}

bool zeq_company_decoder::passes_over(int32_t tag_index) const {
  return wanted_ != nullptr && tag_index >= 0 && root_->member[tag_index] >= 0 &&
         root_->of[tag_index] != kind::bail && !wanted_->test(static_cast<size_t>(tag_index));
}

namespace {

// The tag of a nested element at p (its open delimiter just before) as the decoder reads it at
// once: a code of the table with an optional language and ":", "next:", or no tag (another open).
// more_bytes when the bytes end inside it.
company_decode_result TableTag(const char* p, const char* end) {
  if (p == end) return company_decode_result::more_bytes;
  if (*p == kOpen) return company_decode_result::decoded;
  if (*p == 'n') {
    if (end - p < 5) return company_decode_result::more_bytes;
    return std::memcmp(p, "next:", 5) == 0 ? company_decode_result::decoded
                                            : company_decode_result::not_handled;
  }
  if (*p++ != kCode) return company_decode_result::not_handled;
  int32_t index = 0;
  int digits = 0;
  while (p != end && *p >= '0' && *p <= '9' && digits < 3) {
    index = index * 10 + (*p++ - '0');
    ++digits;
  }
  if (p == end) return company_decode_result::more_bytes;
  if (digits == 0 || index >= kAtomTagCount) return company_decode_result::not_handled;
  if (*p == '[') {
    int letters = 0;
    ++p;
    while (p != end && letters < kBbeMaxLanguage && IsLetter(*p)) {
      ++p;
      ++letters;
    }
    if (p == end) return company_decode_result::more_bytes;
    if (letters == 0 || *p != ']') return company_decode_result::not_handled;
    if (++p == end) return company_decode_result::more_bytes;
  }
  return *p == ':' ? company_decode_result::decoded : company_decode_result::not_handled;
}

// The first byte at or after p below 0x0B (the delimiters and the line end are among them), or
// end. Eight bytes are looked at together, as in CopyPlain.
const char* NextLow(const char* p, const char* end) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t kOnes = 0x0101010101010101u;
    constexpr uint64_t kHigh = 0x8080808080808080u;
    while (end - p >= 8) {
      uint64_t w;
      std::memcpy(&w, p, 8);
      const uint64_t low = (w - kOnes * 0x0B) & ~w & kHigh;
      if (low != 0) return p + std::countr_zero(low) / 8;
      p += 8;
    }
  }
  while (p != end && static_cast<unsigned char>(*p) >= 0x0B) ++p;
  return p;
}

}  // namespace

bool zeq_company_decoder::pass_over(cursor* in, int32_t tag_index, int depth) {
  const kind k = root_->of[tag_index];
  const bool one_text = k == kind::simple || k == kind::mlang || k == kind::calls;
  const char* p = in->at;
  const char* const end = in->end;
  const char* run = p;  // the bytes since the last delimiter
  int nested = 0;
  int32_t lines = 0;
  for (;;) {
    p = NextLow(p, end);
    if (p - run >= kBbeValueSize) {
      stop_ = company_decode_result::not_handled;
      return false;
    }
    if (p == end) {
      stop_ = company_decode_result::more_bytes;
      return false;
    }
    const char b = *p++;
    if (b == kClose) {
      if (nested == 0) {
        in->at = p;
        in->last = kClose;
        in->lines += lines;
        passed_over_ = true;
        return true;
      }
      --nested;
      run = p;
    } else if (b == kOpen) {
      if (one_text || depth + 1 + nested >= kMostDepth) {
        stop_ = company_decode_result::not_handled;
        return false;
      }
      const company_decode_result tag = TableTag(p, end);
      if (tag != company_decode_result::decoded) {
        stop_ = tag;
        return false;
      }
      ++nested;
      run = p;
    } else if (b == '\n') {
      ++lines;
    }
  }
}

bool zeq_company_decoder::element(cursor* in, char c, const target& receiver, int depth) {
  char tag[kBbeTagSize];
  char language[kBbeMaxLanguage + 1];
  language[0] = '\0';
  const char* name = kNext;  // an element without a tag
  int32_t tag_index = -1;
  bool nested = c == kOpen;  // without a tag the body is the nested elements that start here
  if (!nested) {
    if (!read_tag(in, &c, tag, language, &name, &tag_index)) return false;
    if (receiver.p == root_ && receiver.k == kind::block && passes_over(tag_index)) {
      return pass_over(in, tag_index, depth);
    }
    do {
      c = in->next();
    } while (c == ' ');
    if (c == kOpen) {
      nested = true;
    } else if (!read_value(in, c)) {
      return false;
    }
  }
  target own;
  if (!child_of(receiver, name, tag_index, &own)) return false;
  if (!nested) {
    switch (own.k) {
      case kind::simple:
        static_cast<SimpleValue*>(own.atom)->SimpleAtom::set_text(value_.get(), text_length());
        break;
      case kind::mlang:
        static_cast<MLangValue*>(own.atom)->MLangAtom::set_text(value_.get(), text_length(),
                                                                language_id(language));
        break;
      case kind::calls:
        static_cast<zeq_company_Calls*>(own.atom)->parse_contact_text(value_.get(),
                                                                      language_id(language));
        break;
      case kind::sign: {
        const char* tag_name = name != nullptr ? name : atom_tag_name(tag_index);
        bbe_frame frame{nullptr, static_cast<uint16_t>(depth), tag_name, false, tag_index};
        static_cast<zeq_company_Sign*>(own.atom)->zeq_company_Sign::on_value(&frame, language,
                                                                            value_.get());
        break;
      }
      default:  // arrays, lists and dropped elements take no text
        break;
    }
    return true;
  }
  if (depth >= kMostDepth || (own.k == kind::sign && receiver.k == kind::sign) ||
      own.k == kind::simple || own.k == kind::mlang || own.k == kind::calls) {
    stop_ = company_decode_result::not_handled;
    return false;
  }
  if (own.k == kind::sign) static_cast<zeq_company_Sign*>(own.atom)->zeq_company_Sign::on_open(nullptr);
  for (;;) {
    // The open delimiter of the next nested element was just read.
    if (!element(in, in->next(), own, depth + 1)) return false;
    char b;
    do {
      b = in->next();
    } while (b == ' ');
    if (b == kOpen) continue;
    if (b == kClose) return true;
    stop_ = b == 0 ? company_decode_result::more_bytes : company_decode_result::not_handled;
    return false;
  }
}

// ---- the readers

namespace {

// The first read of a tree from a file; doubled while the tree goes on.
constexpr uint32_t kFirstRead = 4096;
// Trees longer than this (a damaged container whose tree never closes, say) go to the tree
// reader, which reads them in one pass: the decoder would read them again for each run.
constexpr size_t kMostBytes = size_t{1} << 20;

// Gives back the memory of a buffer that grew for a long tree.
void Trim(std::string* bytes) {
  if (bytes->capacity() > 4 * kFirstRead) std::string().swap(*bytes);
}

}  // namespace

bool read_company_runs(zeq_company* record, bbe_InStream_runs* in,
                       const bbe_InStream_position& start, const company_parts* wanted,
                       bool* partial) {
  zeq_company_decoder* decoder = record->decoder();
  if (partial != nullptr) *partial = false;
  const char* begin = nullptr;
  const char* end = nullptr;
  if (!in->run(&begin, &end)) return record->parse(in);
  size_t used = 0;
  company_decode_result result = decoder->decode(begin, end, &used, wanted);
  if (result == company_decode_result::decoded) {
    if (partial != nullptr) *partial = decoder->passed_over();
    in->consume(used);
    return true;
  }
  // The tree goes on past the run: the runs joined, at least doubling the bytes before each new
  // try, so that a tree costs its length a few times over however short the runs are.
  std::string& joined = decoder->bytes();
  joined.assign(begin, end);
  in->consume(static_cast<size_t>(end - begin));
  bool ended = false;
  while (result == company_decode_result::more_bytes && !ended && joined.size() < kMostBytes) {
    const size_t tried = joined.size();
    while (joined.size() < 2 * tried) {
      if (!in->run(&begin, &end)) {
        ended = true;
        break;
      }
      joined.append(begin, end);
      in->consume(static_cast<size_t>(end - begin));
    }
    if (joined.size() == tried) break;
    record->reset();
    result = decoder->decode(joined.data(), joined.data() + joined.size(), &used, wanted);
  }
  Trim(&joined);
  if (result == company_decode_result::decoded) {
    if (partial != nullptr) *partial = decoder->passed_over();
    // The stream stands right behind the tree, as after the tree reader.
    in->set_position({start.container, start.offset + static_cast<int32_t>(used)});
    return true;
  }
  record->reset();
  in->set_position(start);
  return record->parse(in);
}

bool read_company_file(zeq_company* record, bbe_InStream_abs* stream, FileHandle file,
                       const bbe_InStream_position& start) {
  zeq_company_decoder* decoder = record->decoder();
  std::string& bytes = decoder->bytes();
  uint32_t want = kFirstRead;
  while (file != kNoFile && start.offset >= 0) {
    bytes.resize(want);
    if (FileSeek(file, start.offset) != start.offset) break;
    const int32_t got = FileRead(file, bytes.data(), want);
    if (got <= 0) break;
    size_t used = 0;
    const company_decode_result result = decoder->decode(bytes.data(), bytes.data() + got, &used);
    if (result == company_decode_result::decoded) {
      Trim(&bytes);
      return true;
    }
    record->reset();
    // The end of the file inside the tree, or a tree the decoder does not take: the reader's.
    if (result != company_decode_result::more_bytes || static_cast<uint32_t>(got) < want ||
        want >= kMostBytes) {
      break;
    }
    want *= 2;
  }
  Trim(&bytes);
  stream->set_position(start);
  return record->parse(stream);
}

bool read_company_bytes(zeq_company* record, const char* begin, const char* end) {
  if (static_cast<size_t>(end - begin) > kMostBytes) end = begin + kMostBytes;
  size_t used = 0;
  if (record->decoder()->decode(begin, end, &used) == company_decode_result::decoded) return true;
  record->reset();
  return false;
}
