#include "platform/system/path_names.h"

#include <vector>

namespace {

// Where a file name's extension begins: its last dot, unless that dot starts
// the name (".profile" has no extension). npos when there is none.
size_t ExtensionStart(std::string_view fileName) {
  size_t dot = fileName.rfind('.');
  return dot == 0 ? std::string_view::npos : dot;
}

// Matches one part of a name (the name proper or the extension) against the
// same part of a wildcard: "*" any run of characters, "?" any one character.
bool MatchesPart(std::string_view text, std::string_view pattern) {
  size_t t = 0, p = 0;
  size_t starPattern = std::string_view::npos, starText = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
      ++t;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starPattern = p++;
      starText = t;
    } else if (starPattern != std::string_view::npos) {
      p = starPattern + 1;
      t = ++starText;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

std::string ExpandPath(std::string_view name, std::string_view currentDirectory) {
  if (name.find('\0') != std::string_view::npos) return {};
  std::string joined;
  if (!name.empty() && name.front() == '/') {
    joined = name;
  } else {
    joined = currentDirectory;
    joined += '/';
    joined += name;
  }
  std::vector<std::string_view> components;
  std::string_view rest = joined;
  while (!rest.empty()) {
    size_t slash = rest.find('/');
    std::string_view component = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    if (component.empty() || component == ".") continue;
    if (component == "..") {
      if (!components.empty()) components.pop_back();
      continue;
    }
    components.push_back(component);
  }
  std::string path;
  for (std::string_view component : components) {
    path += '/';
    path += component;
    if (path.size() > kMaxPathLength) return {};
  }
  return path.empty() ? std::string("/") : path;
}

TPathParts SplitPath(std::string_view path) {
  TPathParts parts;
  size_t slash = path.rfind('/');
  std::string_view fileName = path;
  if (slash != std::string_view::npos) {
    parts.directory = path.substr(0, slash + 1);
    fileName = path.substr(slash + 1);
  }
  size_t dot = ExtensionStart(fileName);
  if (dot == std::string_view::npos) {
    parts.name = fileName;
  } else {
    parts.name = fileName.substr(0, dot);
    parts.extension = fileName.substr(dot);
  }
  return parts;
}

std::string BackupPathOf(std::string_view path) {
  TPathParts parts = SplitPath(path);
  std::string backup = parts.directory + parts.name + ".BAK";
  if (backup.size() > kMaxPathLength) return {};
  return backup;
}

bool MatchesWildcard(std::string_view name, std::string_view wildcard) {
  if (wildcard == kAllFilesWildcard) return true;
  size_t nameDot = ExtensionStart(name);
  std::string_view nameProper = name.substr(0, nameDot);
  std::string_view nameExtension =
      nameDot == std::string_view::npos ? std::string_view{} : name.substr(nameDot + 1);
  // The wildcard is split as names are: ".*" is a dot-file name, not an extension.
  size_t wildDot = ExtensionStart(wildcard);
  std::string_view wildProper = wildcard.substr(0, wildDot);
  std::string_view wildExtension =
      wildDot == std::string_view::npos ? std::string_view{} : wildcard.substr(wildDot + 1);
  return MatchesPart(nameProper, wildProper) && MatchesPart(nameExtension, wildExtension);
}
