// The requests a page of the engine can send, read from the page as a browser would: the fields of
// each form (hidden fields, text boxes, checked boxes, chosen options, text areas) and every
// command a click posts (call_submit, the plain form submit, the partial-page channel's call_swap
// and links to the engine's own script with a query). A request is a list of fields in form order;
// a command (usr_data) splits into its name and arguments.
#ifndef BRZ_WALK_TESTS_HOSTILE_WALK_VALID_HARVEST_H_
#define BRZ_WALK_TESTS_HOSTILE_WALK_VALID_HARVEST_H_

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace brz_walk {

using request_fields = std::vector<std::pair<std::string, std::string>>;

// One form of a page: its id (else its name) and the fields it posts.
struct page_form {
  std::string id;
  request_fields fields;
};

// One request a click of the page sends: the fields that replace or join the form's.
struct page_click {
  std::string form;       // the form it posts ("": none, a link or the partial-page channel)
  request_fields fields;  // procX17, fun_id, usr_data, SSr, or a link's query fields
  std::string handler;    // the event handler that sends it alone ("": none, or it sends more)
};

struct page_harvest {
  std::vector<page_form> forms;
  std::vector<page_click> clicks;
  std::string token;  // the session token call_submit puts into the form ("": none)
};

// Appends the UTF-8 form of a code point.
inline void AppendUtf8(uint32_t code, std::string* out) {
  if (code < 0x80) {
    *out += static_cast<char>(code);
  } else if (code < 0x800) {
    *out += static_cast<char>(0xC0 | (code >> 6));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    *out += static_cast<char>(0xE0 | (code >> 12));
    *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    *out += static_cast<char>(0xF0 | (code >> 18));
    *out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// An attribute value with its character references resolved (the ones the engine writes).
inline std::string DecodeEntities(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out += text[i];
      continue;
    }
    const size_t end = text.find(';', i);
    if (end == std::string::npos || end - i > 10) {
      out += '&';
      continue;
    }
    const std::string name = text.substr(i + 1, end - i - 1);
    uint32_t code = 0;
    if (name == "amp") code = '&';
    else if (name == "lt") code = '<';
    else if (name == "gt") code = '>';
    else if (name == "quot") code = '"';
    else if (name == "apos") code = '\'';
    else if (name == "nbsp") code = 0xA0;
    else if (name.size() > 1 && name[0] == '#') {
      const bool hex = name[1] == 'x' || name[1] == 'X';
      code = static_cast<uint32_t>(std::strtoul(name.c_str() + (hex ? 2 : 1), nullptr, hex ? 16 : 10));
    }
    if (code == 0) {
      out += '&';
      continue;
    }
    AppendUtf8(code, &out);
    i = end;
  }
  return out;
}

// The JavaScript string literal starting at the quote at `at`; its text in *text, the index after
// its closing quote returned (npos when it is not one).
inline size_t ReadScriptString(const std::string& source, size_t at, std::string* text) {
  text->clear();
  if (at >= source.size() || (source[at] != '\'' && source[at] != '"')) return std::string::npos;
  const char quote = source[at];
  for (size_t i = at + 1; i < source.size(); ++i) {
    const char c = source[i];
    if (c == quote) return i + 1;
    if (c != '\\') {
      *text += c;
      continue;
    }
    if (++i >= source.size()) break;
    const char e = source[i];
    const size_t digits = e == 'x' ? 2 : e == 'u' ? 4 : 0;
    if (digits > 0 && i + digits < source.size()) {
      AppendUtf8(static_cast<uint32_t>(std::stoul(source.substr(i + 1, digits), nullptr, 16)), text);
      i += digits;
    } else {
      *text += e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e;
    }
  }
  return std::string::npos;
}

// The string literal arguments of a call "name(...)" at `at` (the index of the name), as many as
// stand there one after another; stops at the first argument that is not a literal.
inline std::vector<std::string> LiteralArguments(const std::string& source, size_t at, const std::string& name) {
  std::vector<std::string> out;
  size_t i = at + name.size();
  while (i < source.size() && source[i] == ' ') ++i;
  if (i >= source.size() || source[i] != '(') return out;
  ++i;
  for (;;) {
    while (i < source.size() && source[i] == ' ') ++i;
    std::string text;
    const size_t next = ReadScriptString(source, i, &text);
    if (next == std::string::npos) return out;
    out.push_back(text);
    i = next;
    while (i < source.size() && source[i] == ' ') ++i;
    if (i >= source.size() || source[i] != ',') return out;
    ++i;
  }
}

// The fields of a query text ("a=1&b=2", %-encoded, '+' a space).
inline request_fields QueryFields(const std::string& query) {
  auto decode = [](const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '+') out += ' ';
      else if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
               std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
        out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else {
        out += text[i];
      }
    }
    return out;
  };
  request_fields out;
  size_t start = 0;
  while (start <= query.size()) {
    size_t end = query.find('&', start);
    if (end == std::string::npos) end = query.size();
    const std::string pair = query.substr(start, end - start);
    if (!pair.empty()) {
      const size_t equal = pair.find('=');
      out.emplace_back(decode(pair.substr(0, equal)), equal == std::string::npos ? "" : decode(pair.substr(equal + 1)));
    }
    start = end + 1;
  }
  return out;
}

// The value a script gives a name: the text of "var name = 'a' + other + 'b'", where a name set by
// "var other = prompt('caption', 'default')" gives the default (what the user accepts); "" when
// the script does not set it so.
inline std::string ScriptValue(const std::string& source, const std::string& name, int depth = 0) {
  const size_t at = source.find("var " + name + "=") != std::string::npos ? source.find("var " + name + "=")
                                                                          : source.find("var " + name + " =");
  if (at == std::string::npos || depth > 3) return "";
  size_t i = source.find('=', at) + 1;
  std::string out;
  for (;;) {
    while (i < source.size() && source[i] == ' ') ++i;
    if (source.compare(i, 7, "prompt(") == 0) {
      const std::vector<std::string> arguments = LiteralArguments(source, i, "prompt");
      return arguments.size() == 2 ? arguments[1] : "";
    }
    std::string piece;
    const size_t next = ReadScriptString(source, i, &piece);
    if (next != std::string::npos) {
      out += piece;
      i = next;
    } else {
      std::string other;
      while (i < source.size() && (std::isalnum(static_cast<unsigned char>(source[i])) || source[i] == '_')) other += source[i++];
      if (other.empty()) return out;
      out += ScriptValue(source, other, depth + 1);
    }
    while (i < source.size() && source[i] == ' ') ++i;
    if (i >= source.size() || source[i] != '+') return out;
    ++i;
  }
}

// The page reader, for the markup a script keeps in its strings.
inline page_harvest HarvestPage(const std::string& page, const std::string& script_name = "brz9");

// The clicks a script text holds (an on* attribute, a javascript: address or a script element):
// its calls, and those of the handler texts and markup kept in its strings.
inline void ScriptClicks(const std::string& source, const std::string& default_form, std::vector<page_click>* out,
                         int depth = 0) {
  for (size_t at = source.find("call_submit"); at != std::string::npos; at = source.find("call_submit", at + 1)) {
    const std::vector<std::string> arguments = LiteralArguments(source, at, "call_submit");
    std::string usr_data = arguments.size() == 4 ? arguments[3] : "";
    if (arguments.size() == 3) {
      // The command in a variable the script built (a text the user is asked for).
      size_t i = source.find(',', source.find('(', at));
      for (int comma = 1; comma < 3 && i != std::string::npos; ++comma) i = source.find(',', i + 1);
      const size_t end = i == std::string::npos ? i : source.find(')', i);
      if (end == std::string::npos) continue;
      std::string name;
      for (size_t k = i + 1; k < end; ++k) {
        if (source[k] != ' ') name += source[k];
      }
      usr_data = ScriptValue(source, name);
      if (usr_data.empty()) continue;
    } else if (arguments.size() != 4) {
      continue;
    }
    out->push_back({arguments[0], {{"procX17", arguments[1]}, {"fun_id", arguments[2]}, {"usr_data", usr_data}}, ""});
  }
  // The plain submit: frm.fun_id.value='...';frm.usr_data.value='...';frm.submit()
  for (size_t at = source.find("frm.usr_data.value="); at != std::string::npos;
       at = source.find("frm.usr_data.value=", at + 1)) {
    std::string usr_data;
    if (ReadScriptString(source, at + 19, &usr_data) == std::string::npos) continue;
    page_click click{default_form, {}, ""};
    const size_t fun = source.rfind("frm.fun_id.value=", at);
    std::string fun_id;
    if (fun != std::string::npos && ReadScriptString(source, fun + 17, &fun_id) != std::string::npos) {
      click.fields.emplace_back("fun_id", fun_id);
    }
    click.fields.emplace_back("usr_data", usr_data);
    const size_t id = source.rfind("getElementById(", at);
    std::string form;
    if (id != std::string::npos && ReadScriptString(source, id + 15, &form) != std::string::npos) click.form = form;
    out->push_back(click);
  }
  for (size_t at = source.find("call_swap"); at != std::string::npos; at = source.find("call_swap", at + 1)) {
    const std::vector<std::string> arguments = LiteralArguments(source, at, "call_swap");
    if (arguments.size() == 1) out->push_back({"", QueryFields(arguments[0]), ""});
  }
  if (depth > 2) return;
  for (size_t i = 0; i < source.size(); ++i) {
    if (source[i] != '\'' && source[i] != '"') continue;
    std::string text;
    const size_t next = ReadScriptString(source, i, &text);
    if (next == std::string::npos) break;
    if (text.find("call_submit") != std::string::npos || text.find("call_swap") != std::string::npos) {
      if (text.find('<') != std::string::npos) {
        const page_harvest inner = HarvestPage(text);
        out->insert(out->end(), inner.clicks.begin(), inner.clicks.end());
      } else {
        ScriptClicks(text, default_form, out, depth + 1);
      }
    }
    i = next - 1;
  }
}

// Reads the page; links count that hold the script name and a query.
inline page_harvest HarvestPage(const std::string& page, const std::string& script_name) {
  page_harvest out;
  std::string form;  // the form the fields go to
  // The select being read: a single choice posts its last option marked selected (as a browser
  // reads it), else its first option; a multiple one posts each option marked.
  std::string select_name;
  std::string select_value;
  bool select_multiple = false;
  bool select_valued = false;  // an option was read, or one marked selected
  auto form_at = [&](const std::string& id) -> page_form* {
    for (page_form& f : out.forms) {
      if (f.id == id) return &f;
    }
    return nullptr;
  };
  auto add_field = [&](const std::string& name, const std::string& value) {
    if (name.empty()) return;
    if (form_at(form) == nullptr) out.forms.push_back({form, {}});
    form_at(form)->fields.emplace_back(name, value);
  };
  size_t i = 0;
  while ((i = page.find('<', i)) != std::string::npos) {
    if (page.compare(i, 4, "<!--") == 0) {
      const size_t end = page.find("-->", i + 4);
      i = end == std::string::npos ? page.size() : end + 3;
      continue;
    }
    size_t j = i + 1;
    const bool closing = j < page.size() && page[j] == '/';
    if (closing) ++j;
    std::string tag;
    while (j < page.size() && std::isalnum(static_cast<unsigned char>(page[j]))) {
      tag += static_cast<char>(std::tolower(static_cast<unsigned char>(page[j])));
      ++j;
    }
    if (tag.empty()) {
      i = j;
      continue;
    }
    // The attributes, up to the end of the tag.
    request_fields attributes;
    while (j < page.size() && page[j] != '>') {
      while (j < page.size() && (std::isspace(static_cast<unsigned char>(page[j])) || page[j] == '/')) ++j;
      std::string name;
      while (j < page.size() && !std::isspace(static_cast<unsigned char>(page[j])) && page[j] != '=' &&
             page[j] != '>' && page[j] != '/') {
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(page[j])));
        ++j;
      }
      std::string value;
      if (j < page.size() && page[j] == '=') {
        ++j;
        if (j < page.size() && (page[j] == '"' || page[j] == '\'')) {
          const char quote = page[j];
          const size_t end = page.find(quote, j + 1);
          value = page.substr(j + 1, (end == std::string::npos ? page.size() : end) - j - 1);
          j = end == std::string::npos ? page.size() : end + 1;
        } else {
          while (j < page.size() && !std::isspace(static_cast<unsigned char>(page[j])) && page[j] != '>') value += page[j++];
        }
      }
      if (!name.empty()) attributes.emplace_back(name, DecodeEntities(value));
    }
    i = j;
    auto attribute = [&](const char* name) -> const std::string* {
      for (const auto& [n, v] : attributes) {
        if (n == name) return &v;
      }
      return nullptr;
    };
    auto text_of = [&](const char* name) {
      const std::string* value = attribute(name);
      return value != nullptr ? *value : std::string();
    };
    for (const auto& [name, value] : attributes) {
      if (name.rfind("on", 0) != 0) continue;
      const size_t before = out.clicks.size();
      ScriptClicks(value, "frm_brz", &out.clicks);
      if (out.clicks.size() == before + 1) out.clicks.back().handler = value;
    }
    if (closing) {
      if (tag == "form") form.clear();
      if (tag == "select" && !select_multiple && select_valued) add_field(select_name, select_value);
      if (tag == "select") select_name.clear();
      continue;
    }
    if (tag == "script") {
      const size_t end = page.find("</script", i);
      const std::string script = page.substr(i, (end == std::string::npos ? page.size() : end) - i);
      ScriptClicks(script, "frm_brz", &out.clicks);
      const size_t token = script.find("frm.SSr.value=");
      if (token != std::string::npos) ReadScriptString(script, token + 14, &out.token);
      i = end == std::string::npos ? page.size() : end;
      continue;
    }
    if (tag == "a") {
      const std::string href = text_of("href");
      const size_t query = href.find('?');
      if (href.rfind("javascript:", 0) == 0) {
        ScriptClicks(href, "frm_brz", &out.clicks);
      } else if (query != std::string::npos && href.find(script_name) != std::string::npos) {
        out.clicks.push_back({"", QueryFields(href.substr(query + 1)), ""});
      }
    } else if (tag == "form") {
      form = attribute("id") != nullptr ? text_of("id") : text_of("name");
      if (form_at(form) == nullptr) out.forms.push_back({form, {}});
    } else if (tag == "input") {
      const std::string type = text_of("type");
      std::string lower;
      for (const char c : type) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (lower == "submit" || lower == "button" || lower == "image" || lower == "reset" || lower == "file") continue;
      if ((lower == "checkbox" || lower == "radio") && attribute("checked") == nullptr) continue;
      add_field(text_of("name"), attribute("value") != nullptr ? text_of("value") : (lower == "checkbox" ? "on" : ""));
    } else if (tag == "textarea") {
      // Its end tag in any case ("</TEXTAREA>" as the cards write it).
      static const std::string kEnd = "</textarea";
      const auto found = std::search(page.begin() + static_cast<std::ptrdiff_t>(i + 1), page.end(), kEnd.begin(),
                                     kEnd.end(), [](char a, char b) {
                                       return std::tolower(static_cast<unsigned char>(a)) == b;
                                     });
      const size_t end = found == page.end() ? std::string::npos : static_cast<size_t>(found - page.begin());
      add_field(text_of("name"), DecodeEntities(page.substr(i + 1, (end == std::string::npos ? page.size() : end) - i - 1)));
    } else if (tag == "select") {
      select_name = text_of("name");
      select_value.clear();
      select_multiple = attribute("multiple") != nullptr;  // nothing chosen posts nothing
      select_valued = false;
    } else if (tag == "option" && !select_name.empty()) {
      const size_t end = page.find('<', i + 1);
      const std::string value =
          attribute("value") != nullptr ? text_of("value") : DecodeEntities(page.substr(i + 1, end - i - 1));
      if (attribute("selected") != nullptr && select_multiple) {
        add_field(select_name, value);
      } else if (attribute("selected") != nullptr || !select_valued) {
        select_value = value;
        select_valued = true;
      }
    }
  }
  return out;
}

// The request a click sends: the fields of its form in order, a click's field taking the place of
// the form's field of the same name, and the click's other fields after them; call_submit puts the
// session token in.
inline request_fields ClickRequest(const page_harvest& page, const page_click& click) {
  request_fields out;
  for (const page_form& form : page.forms) {
    if (click.form.empty() || form.id != click.form) continue;
    out = form.fields;
  }
  request_fields fields = click.fields;
  if (!page.token.empty() && !fields.empty() && fields[0].first == "procX17") fields.emplace_back("SSr", page.token);
  for (const auto& [name, value] : fields) {
    bool placed = false;
    for (auto& field : out) {
      if (field.first == name) {
        field.second = value;
        placed = true;
      }
    }
    if (!placed) out.emplace_back(name, value);
  }
  return out;
}

// The value of a field ("" when the request has none).
inline std::string FieldValue(const request_fields& request, const std::string& name) {
  for (const auto& [n, v] : request) {
    if (n == name) return v;
  }
  return "";
}

// A command text split: "NAME(a,b)" gives NAME and {a, b}; "NAME" gives no arguments.
struct command_text {
  std::string name;
  std::vector<std::string> arguments;
  bool parenthesised = false;
  std::string tail;  // the closing parenthesis and what follows it ("": none)
};

inline command_text SplitCommand(const std::string& text) {
  command_text out;
  const size_t open = text.find('(');
  out.name = text.substr(0, open);
  if (open == std::string::npos) return out;
  out.parenthesised = true;
  const size_t close = text.find(')', open);
  const std::string list = text.substr(open + 1, (close == std::string::npos ? text.size() : close) - open - 1);
  if (close != std::string::npos) out.tail = text.substr(close);
  size_t start = 0;
  while (start <= list.size() && !list.empty()) {
    size_t comma = list.find(',', start);
    if (comma == std::string::npos) comma = list.size();
    out.arguments.push_back(list.substr(start, comma - start));
    start = comma + 1;
  }
  return out;
}

inline std::string JoinCommand(const command_text& command) {
  if (!command.parenthesised) return command.name;
  std::string out = command.name + "(";
  for (size_t i = 0; i < command.arguments.size(); ++i) out += (i > 0 ? "," : "") + command.arguments[i];
  return out + command.tail;
}

}  // namespace brz_walk

#endif  // BRZ_WALK_TESTS_HOSTILE_WALK_VALID_HARVEST_H_
