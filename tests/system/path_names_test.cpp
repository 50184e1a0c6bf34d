/*
 * Checks the path functions against tables of literal inputs and results, so a rule is changed or
 * added by editing a row. The functions get nothing but strings, and the names in the tables need
 * not exist on the disk. Two limits run through the tests: a path may take up to 255 bytes, and a
 * result that would be longer comes back empty instead of shortened. Letter case counts
 * throughout.
 */
#include "platform/system/path_names.h"

#include <gtest/gtest.h>

namespace {

TEST(PathNamesTest, ExpandPathResolvesOnTheTextOfThePath) {
  struct Case {
    std::string_view name, current, expanded;
  };
  // A relative name is joined to the current directory and then resolved piece by piece.
  // "../bob/./x" in "/home/ann" drops "ann", adds "bob", skips "." and ends as "/home/bob/x".
  // Going up from the root stays at the root, and a trailing "/" is dropped unless the root is all
  // that is left.
  const Case cases[] = {
      {"notes.txt", "/home/ann", "/home/ann/notes.txt"},
      {"Notes.TXT", "/home/ann", "/home/ann/Notes.TXT"},
      {"/etc/motd", "/home/ann", "/etc/motd"},
      {"../bob/./x", "/home/ann", "/home/bob/x"},
      {"a//b///c", "/home", "/home/a/b/c"},
      {"sub/", "/home", "/home/sub"},
      {"../../../..", "/home/ann", "/"},
      {"/..", "/x", "/"},
      {".", "/home/ann/", "/home/ann"},
      {"", "/home/ann", "/home/ann"},
      {"x", "/", "/x"},
      {"...", "/d", "/d/..."},
      {".hidden", "/d", "/d/.hidden"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExpandPath(c.name, c.current), c.expanded) << c.name << " in " << c.current;
  }
}

TEST(PathNamesTest, ExpandPathRefusesWhatItWouldHaveToCut) {
  // The directory is 250 bytes long, so "/abcd" brings the path to exactly 255 and "/abcde" to
  // 256, which is refused.
  const std::string dir = "/" + std::string(249, 'd');
  EXPECT_EQ(ExpandPath("abcd", dir), dir + "/abcd");  // 255 bytes: the longest
  EXPECT_EQ(ExpandPath("abcde", dir), "");
  EXPECT_EQ(ExpandPath("/" + std::string(300, 'x'), "/"), "");
  // A long name that resolves to a short path is fine.
  EXPECT_EQ(ExpandPath(std::string(300, 'y') + "/../z", "/d"), "/d/z");
  // A NUL byte would make the system see another, shorter name.
  EXPECT_EQ(ExpandPath(std::string("a\0b", 3), "/d"), "");
}

TEST(PathNamesTest, SplitPathGivesDirectoryNameAndExtension) {
  struct Case {
    std::string_view path, directory, name, extension;
  };
  // The extension starts at the last dot of the name, unless that dot is the name's first
  // character: ".config.old" splits into ".config" and ".old", but ".profile" stays whole. Dots in
  // the directory do not count. The three parts put together give the path again, since the
  // directory keeps its "/" and the extension its dot.
  const Case cases[] = {
      {"/home/ann/notes.txt", "/home/ann/", "notes", ".txt"},
      {"/home/ann/Makefile", "/home/ann/", "Makefile", ""},
      {"archive.tar.gz", "", "archive.tar", ".gz"},
      {"/d/.profile", "/d/", ".profile", ""},
      {"/d/.config.old", "/d/", ".config", ".old"},
      {"/d.x/name", "/d.x/", "name", ""},
      {"/d/trailing.", "/d/", "trailing", "."},
      {"/", "/", "", ""},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    TPathParts parts = SplitPath(c.path);
    EXPECT_EQ(parts.directory, c.directory);
    EXPECT_EQ(parts.name, c.name);
    EXPECT_EQ(parts.extension, c.extension);
  }
}

TEST(PathNamesTest, BackupPathReplacesTheExtensionByBak) {
  struct Case {
    std::string_view path, backup;
  };
  const Case cases[] = {
      {"/home/ann/notes.txt", "/home/ann/notes.BAK"},
      {"/home/ann/Makefile", "/home/ann/Makefile.BAK"},
      {"/d/a.b.c", "/d/a.b.BAK"},
      {"/d/.profile", "/d/.profile.BAK"},
      {"/d.x/readme", "/d.x/readme.BAK"},
      {"notes.txt", "notes.BAK"},
  };
  for (const Case& c : cases) EXPECT_EQ(BackupPathOf(c.path), c.backup) << c.path;
  // Swapping one four-byte extension for another keeps the length at 255. The name below has no
  // extension to give up: its 252 bytes and ".BAK" would make 256.
  const std::string longest = "/" + std::string(250, 'n') + ".txt";  // 255 bytes
  EXPECT_EQ(BackupPathOf(longest), "/" + std::string(250, 'n') + ".BAK");
  EXPECT_EQ(BackupPathOf("/" + std::string(251, 'n')), "") << "never cut short";
}

TEST(PathNamesTest, WildcardsFollowTheDosRules) {
  struct Case {
    std::string_view name, wildcard;
    bool matches;
  };
  // The name and its extension are matched apart, so a "*" before the dot does not run into the
  // extension: "*" alone refuses "notes.txt", while "*.*" also takes "Makefile", which has no dot.
  // In "x.tar.gz" the extension is ".gz", which is why "*.gz" matches.
  const Case cases[] = {
      {"notes.txt", "*.*", true},
      {"Makefile", "*.*", true},
      {".profile", "*.*", true},
      {"notes.txt", "*.txt", true},
      {"notes.txt.bak", "*.txt", false},
      {"notes.TXT", "*.txt", false},
      {"Makefile", "*.txt", false},
      {"notes.txt", "n?tes.t?t", true},
      {"nootes.txt", "n?tes.*", false},
      {"notes.txt", "no*.*", true},
      {"notes.txt", "*s.tx*", true},
      {"notes.txt", "*", false},
      {"Makefile", "*", true},
      {"Makefile", "Make*", true},
      {"Makefile", "make*", false},
      {"a.b", "?.?", true},
      {"ab.b", "?.?", false},
      {"abc.d", "a*c*.d", true},
      {"abcd", "a*c", false},
      {"a", "a*", true},
      {"x.tar.gz", "*.gz", true},
      {"x.tar.gz", "x.tar.*", true},
      {".profile", ".*", true},
      {".profile", ".p*", true},
      {"notes.txt", ".*", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesWildcard(c.name, c.wildcard), c.matches) << c.name << " ~ " << c.wildcard;
  }
}

}  // namespace
