#pragma once
#include <string>
#include <string_view>

// The longest path the platform accepts: the length byte of a stored string.
constexpr size_t kMaxPathLength = 255;

// A file name made into a full path: a relative name is put after
// `currentDirectory`, "." and ".." are resolved on the text, repeated "/"
// collapse. Letters keep their case. Empty when the result would be longer than
// kMaxPathLength: a path is never cut short, since a cut path names another file.
std::string ExpandPath(std::string_view name, std::string_view currentDirectory);

// The parts of a path: directory with its trailing "/", name without extension,
// extension with its dot ("" when there is none). The extension starts at the
// last dot of the file name, except a dot that begins it: ".profile" is a name.
struct TPathParts {
  std::string directory;
  std::string name;
  std::string extension;
};
TPathParts SplitPath(std::string_view path);

// The backup name of a file: its directory, its name without the extension and
// ".BAK" ("notes.txt" -> "notes.BAK", "Makefile" -> "Makefile.BAK"). Empty
// when that name would be longer than kMaxPathLength.
std::string BackupPathOf(std::string_view path);

// DOS wildcard matching: "*" and "?" within the name and within the extension;
// "*.*" matches every name, names without a dot included. A wildcard without a
// dot matches names without an extension. Letters must match in case, as the
// file system tells them apart.
bool MatchesWildcard(std::string_view name, std::string_view wildcard);
// The wildcard that matches every name.
constexpr std::string_view kAllFilesWildcard = "*.*";
