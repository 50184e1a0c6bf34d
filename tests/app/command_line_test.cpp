/*
 * Checks how a command line is parsed and what the program replies to it. A table drives one
 * parameterised test, which compares the action, the file names and the unknown option of each
 * row; a second test looks at the reply's text, its target stream and its exit code. Both build
 * their input through ParseArgs, which supplies the program's own name.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using Action = TCommandLine::Action;

struct ParseCase {
  const char* name;
  std::vector<const char*> args;  // after the program's own name
  Action action;
  std::vector<std::string> fileNames;
  std::string unknownOption;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

TCommandLine ParseArgs(const std::vector<const char*>& args) {
  std::vector<const char*> argv = {"quillmar"};
  // The list has no closing null pointer, as main's argv would have, so the count alone bounds it.
  argv.insert(argv.end(), args.begin(), args.end());
  return TCommandLine::Parse(static_cast<int>(argv.size()), argv.data());
}

class CommandLineParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CommandLineParse, ReadsTheActionAndTheNames) {
  const ParseCase& c = GetParam();
  const TCommandLine line = ParseArgs(c.args);
  EXPECT_EQ(line.action, c.action);
  EXPECT_EQ(line.fileNames, c.fileNames);
  EXPECT_EQ(line.unknownOption, c.unknownOption);
}

const ParseCase kParseCases[] = {
    {"Nothing", {}, Action::run, {}, ""},
    {"NamesInOrder",
     {"notes.txt", "src/other.c", "/tmp/x"},
     Action::run,
     {"notes.txt", "src/other.c", "/tmp/x"},
     ""},
    {"SameNameTwice", {"a.txt", "a.txt"}, Action::run, {"a.txt", "a.txt"}, ""},
    {"LoneDashIsAName", {"-"}, Action::run, {"-"}, ""},
    {"EmptyArgumentNamesNothing", {"", "a.txt", ""}, Action::run, {"a.txt"}, ""},
    {"DoubleDashEndsOptions", {"--", "--help", "-x", "a"}, Action::run, {"--help", "-x", "a"}, ""},
    {"SecondDoubleDashIsAName", {"--", "--"}, Action::run, {"--"}, ""},
    {"LongHelp", {"--help"}, Action::showHelp, {}, ""},
    {"ShortHelp", {"-h"}, Action::showHelp, {}, ""},
    {"Version", {"--version"}, Action::showVersion, {}, ""},
    {"OptionAfterNames", {"a.txt", "--version", "b.txt"}, Action::showVersion, {"a.txt"}, ""},
    {"FirstOptionDecides", {"--help", "--version", "--bogus"}, Action::showHelp, {}, ""},
    {"UnknownBeforeHelp", {"--bogus", "--help"}, Action::unknownOption, {}, "--bogus"},
    {"UnknownShort", {"a", "-x"}, Action::unknownOption, {"a"}, "-x"},
    {"ShortOptionsAreNotGrouped", {"-hv"}, Action::unknownOption, {}, "-hv"},
    {"NoValueForHelp", {"--help=all"}, Action::unknownOption, {}, "--help=all"},
    {"NoAbbreviations", {"--vers"}, Action::unknownOption, {}, "--vers"},
    {"SingleDashLongName", {"-help"}, Action::unknownOption, {}, "-help"},
};

INSTANTIATE_TEST_SUITE_P(Cases, CommandLineParse, ::testing::ValuesIn(kParseCases),
                         [](const ::testing::TestParamInfo<ParseCase>& p) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, and they must be unique within the suite.
                           return std::string(p.param.name);
                         });

// What each action prints, where, and the exit code it ends with.
TEST(CommandLineReply, HelpAndVersionGoToStandardOutputAndAnUnknownOptionToStandardError) {
  const TCommandLineReply help = ParseArgs({"--help"}).Reply();
  EXPECT_FALSE(help.toStandardError);
  EXPECT_EQ(help.exitCode, 0);
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(help.text.rfind("Usage: quillmar [FILE]...\n", 0), 0u);
  for (const char* part : {"--version", "Enter", "Alt+X", "QLM.DSK", "Exit codes"}) {
    EXPECT_NE(help.text.find(part), std::string::npos) << part;
  }

  const TCommandLineReply version = ParseArgs({"--version"}).Reply();
  EXPECT_FALSE(version.toStandardError);
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.text.rfind("quillmar ", 0), 0u);
  // The first line feed is also the last character, so the version is exactly one line.
  EXPECT_EQ(version.text.find('\n'), version.text.size() - 1);

  const TCommandLineReply unknown = ParseArgs({"--colour"}).Reply();
  EXPECT_TRUE(unknown.toStandardError);
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_EQ(
      unknown.text.rfind("quillmar: unknown option '--colour'\nUsage: quillmar [FILE]...\n", 0),
      0u);
  // The usage, not the whole help.
  EXPECT_EQ(unknown.text.find("Exit codes"), std::string::npos);
}

}  // namespace
