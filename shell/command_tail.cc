// The command-line tail and the file dialog's filter rule.
#include "shell/command_tail.h"

namespace {

// Reduces command lines to the part after the program and prepares the file dialog's filters. Both
// tail functions end in this one, so a raw line and an argument list get the same spacing. The
// filter functions work as a pair: make_file_filter picks the default extension that
// with_default_extension later applies to the chosen name.
std::string CollapseBlanks(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == ' ' || c == '\t') {
      // Blanks before the first character are dropped, and a tab counts as a blank: "a", tab,
      // blank, "b" gives "a b".
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace

std::string command_tail(const std::string& command_line) {
  size_t start = 0;
  while (start < command_line.size() && command_line[start] == ' ') ++start;
  size_t rest;
  if (start < command_line.size() && command_line[start] == '"') {
    const size_t quote = command_line.find('"', start + 1);
    // A quote that is never closed leaves no tail.
    if (quote == std::string::npos) return std::string();
    rest = quote + 1;
  } else {
    rest = command_line.find(' ', start);
    if (rest == std::string::npos) return std::string();
  }
  return CollapseBlanks(command_line.substr(rest));
}

std::string command_tail_of(const std::vector<std::string>& arguments) {
  std::string joined;
  // Arguments are joined without quotes, so blanks inside one argument are collapsed as well.
  for (const std::string& argument : arguments) joined += " " + argument;
  return CollapseBlanks(joined);
}

file_filter make_file_filter(const std::string& filter) {
  file_filter out;
  const size_t bar = filter.find('|');
  if (bar == std::string::npos) {
    out.text = filter + "|" + filter;
    out.default_extension = filter;
  } else {
    out.text = filter;
    const size_t next = filter.find('|', bar + 1);
    // "Text|*.txt|All|*.*" gives "*.txt", the part between the first two bars.
    out.default_extension = filter.substr(bar + 1, next == std::string::npos ? std::string::npos : next - bar - 1);
  }
  size_t start = 0;
  while (start < out.text.size()) {
    const size_t middle = out.text.find('|', start);
    // A last description without a pattern makes no pair.
    if (middle == std::string::npos) break;
    size_t end = out.text.find('|', middle + 1);
    if (end == std::string::npos) end = out.text.size();
    out.pairs.emplace_back(out.text.substr(start, middle - start), out.text.substr(middle + 1, end - middle - 1));
    start = end + 1;
  }
  return out;
}

std::string with_default_extension(const std::string& name, const std::string& default_extension) {
  const size_t dot = default_extension.rfind('.');
  // A pattern such as "*.*" names no definite extension, so the name stays as chosen.
  if (dot == std::string::npos || default_extension.find_first_of("*?", dot) != std::string::npos) return name;
  const size_t slash = name.rfind('/');
  const size_t name_dot = name.rfind('.');
  // Only a dot after the last "/" counts: "/a.b/report" with "*.txt" still becomes
  // "/a.b/report.txt".
  if (name_dot != std::string::npos && (slash == std::string::npos || name_dot > slash)) return name;
  return name + default_extension.substr(dot);
}
