// The names the hostile walk posts, read from the engine's own sources so that a command, zone or
// field added there is walked too: the commands of the dispatcher's table of known commands and
// every command name the router, the pre-dispatch and the dispatcher's steps compare against, the
// CMD sub-commands, the zone names the site sets or tests, and the request fields the engine reads.
#ifndef BRZ_WALK_TESTS_DISPATCHER_NAMES_H_
#define BRZ_WALK_TESTS_DISPATCHER_NAMES_H_

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace brz_walk {

namespace wfs = std::filesystem;

struct dispatcher_names {
  std::set<std::string> commands;      // usr_data command names
  std::set<std::string> sub_commands;  // values of the CMD field (a prefix for strncmp tests)
  std::set<std::string> zones;         // values of the ZONE field
  std::set<std::string> fields;        // request field names
};

inline std::string SourceText(const wfs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every product source (.cc) of the folders below the root, tests excluded.
inline std::vector<wfs::path> ProductSources(const std::string& root, const std::vector<std::string>& folders) {
  std::vector<wfs::path> out;
  for (const std::string& folder : folders) {
    std::error_code error;
    for (const auto& entry : wfs::directory_iterator(wfs::path(root) / folder, error)) {
      if (entry.is_regular_file() && entry.path().extension() == ".cc") out.push_back(entry.path());
    }
  }
  return out;
}

inline void Collect(const std::string& text, const std::regex& pattern, std::set<std::string>* into, int group = 1) {
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it) {
    into->insert((*it)[group].str());
  }
}

// The names as the sources of site/ and engine/ (commands, zones) and of pages/, users/ and
// online/ (fields, too) give them.
inline dispatcher_names ReadDispatcherNames(const std::string& root) {
  dispatcher_names names;
  const std::regex table(R"(kKnown\[\]\s*=\s*\{([^}]*)\})");
  const std::regex quoted(R"re("([^"]*)")re");
  // Is(command, "X"), strcmp(command, "X"), strcmp(name, "X") where name is the command's name,
  // strcmp(command_name(), "X").
  const std::regex command_test(R"re((?:Is|strcmp)\((?:command|name|command_name\(\)), "(\w+)"\))re");
  const std::regex sub_command_test(R"re(str(?:n)?cmp\(cmd, "(\w+)")re");
  const std::regex zone_set(R"re(set_zone_name\("(\w+)"\))re");
  const std::regex zone_test(R"re(Is\((?:zone_name\(\)|kind), "(\w+)"\))re");
  const std::regex zone_row(R"re(\{"(\w+)", k\w+Kind,)re");
  const std::regex field_read(
      R"re((?:[Ff]ield\w*|Find|request_text|FieldOr)\(\s*(?:[^;"()]+,\s*)*"(\w+)")re");
  for (const wfs::path& path : ProductSources(root, {"site", "engine"})) {
    const std::string text = SourceText(path);
    std::smatch match;
    if (std::regex_search(text, match, table)) {
      const std::string body = match[1].str();
      Collect(body, quoted, &names.commands);
    }
    Collect(text, command_test, &names.commands);
    Collect(text, sub_command_test, &names.sub_commands);
    Collect(text, zone_set, &names.zones);
    Collect(text, zone_test, &names.zones);
    Collect(text, zone_row, &names.zones);
  }
  for (const wfs::path& path : ProductSources(root, {"site", "engine", "pages", "users", "online"})) {
    Collect(SourceText(path), field_read, &names.fields);
  }
  names.commands.erase("");
  names.zones.insert("");
  return names;
}

}  // namespace brz_walk

#endif  // BRZ_WALK_TESTS_DISPATCHER_NAMES_H_
