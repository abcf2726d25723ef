// Reading the command line, in process: what each spelling asks for.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The image path expected when the line names no IMAGE. The cases compare it character for
// character, so it has to match the parser's own default.
const std::string kDefaultImage = "Donkey Kong Country (U) (V1.0) [!].smc";

// One command line, without the program name, and what it must parse to. For an action other than
// Run just action and problem are compared, so the fields between them are fillers in those rows.
struct ParseCase {
    const char* name;
    std::vector<std::string> args;
    Action action;
    std::string image_path;
    std::string output_dir;
    bool yes;
    // 0 stands for no -j on the line. It cannot be mixed up with a count the user gave, as "-j 0"
    // is a usage error.
    int jobs;
    // The whole message, not a part of it; empty where the line is accepted, and for Help and
    // Version.
    std::string problem;
};

// GoogleTest finds this by argument type and prints the case's name when a test fails, in place of
// a dump of the struct's bytes.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

// Builds the argc and argv that main would get. The list is taken by value because argv needs
// writable characters and the program name goes in front. For {"-j", "3"} argc is 3 and argv has
// four entries, the last one null. The pointers lead into args, so they are good only until this
// function returns.
Options parse(std::vector<std::string> args) {
    // Has to come before the pointers are collected: inserting at the front moves the strings, and
    // a pointer taken earlier could then lead to the wrong text or to freed memory.
    args.insert(args.begin(), "gfxrip");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    // argv[argc] is null in a real program, and an option parser may rely on it. It is not counted
    // in argc, which is taken from args.
    argv.push_back(nullptr);
    return parse_command_line(static_cast<int>(args.size()), argv.data());
}

// Needs no set-up of its own. The cases run under the suite name Spellings/ParseCommandLine, so
// the plain tests further down can use the name ParseCommandLine without a clash.
class ParseCommandLine : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseCommandLine, GivesTheOptionsAsked) {
    const ParseCase& c = GetParam();
    const Options o = parse(c.args);
    EXPECT_EQ(o.action, c.action);
    // Compared ahead of the early return, so that a Help or Version line is also checked for a
    // stray message and a refused line for its exact wording.
    EXPECT_EQ(o.problem, c.problem);
    if (c.action != Action::Run) return;
    EXPECT_EQ(o.image_path, c.image_path);
    EXPECT_EQ(o.output_dir, c.output_dir);
    EXPECT_EQ(o.yes, c.yes);
    EXPECT_EQ(o.jobs, c.jobs);
}

// The message names the option in the form that was typed, so the long and the short spelling each
// need a beginning. A case adds the refused value in single quotes: "-j 1.5" ends in '1.5', and
// "--jobs=" ends in an empty pair.
const std::string kJobs = "option '--jobs' needs a whole number of 1 or more, not ";
const std::string kJ = "option '-j' needs a whole number of 1 or more, not ";

// The accepted spellings come first, then the refused ones. "--out" works as a short form of
// --output because --overwrite-edits already differs at its second letter. In "-yq" the y is a
// known flag, so the message names just '-q'. With "--" in front, "-dkc.smc" is an image and not a
// group of flags. The row names become test names, so each must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Spellings, ParseCommandLine,
    ::testing::Values(
        ParseCase{"Nothing", {}, Action::Run, kDefaultImage, "", false, 0, ""},
        ParseCase{"ImageOnly", {"dkc.smc"}, Action::Run, "dkc.smc", "", false, 0, ""},
        ParseCase{"Everything",
                  {"-o", "out", "-y", "-j", "3", "dkc.smc"},
                  Action::Run,
                  "dkc.smc",
                  "out",
                  true,
                  3,
                  ""},
        ParseCase{"LongForms",
                  {"--output", "out", "--yes", "--jobs", "12", "dkc.smc"},
                  Action::Run,
                  "dkc.smc",
                  "out",
                  true,
                  12,
                  ""},
        ParseCase{"AttachedValues",
                  {"--output=a b", "-j2", "dkc.smc"},
                  Action::Run,
                  "dkc.smc",
                  "a b",
                  false,
                  2,
                  ""},
        ParseCase{"OptionsAfterTheImage",
                  {"dkc.smc", "-y", "-oout"},
                  Action::Run,
                  "dkc.smc",
                  "out",
                  true,
                  0,
                  ""},
        ParseCase{"ImageThatLooksLikeAnOption",
                  {"--", "-dkc.smc"},
                  Action::Run,
                  "-dkc.smc",
                  "",
                  false,
                  0,
                  ""},
        ParseCase{"AbbreviatedLongOption",
                  {"--out", "o", "--ye"},
                  Action::Run,
                  kDefaultImage,
                  "o",
                  true,
                  0,
                  ""},
        ParseCase{"HelpWinsOverVersion", {"-V", "-h"}, Action::Help, "", "", false, 0, ""},
        ParseCase{
            "VersionWithOthers", {"-y", "--version", "x"}, Action::Version, "", "", false, 0, ""},
        ParseCase{"JobsZero", {"-j", "0"}, Action::UsageError, "", "", false, 0, kJ + "'0'"},
        ParseCase{
            "JobsNegative", {"--jobs=-2"}, Action::UsageError, "", "", false, 0, kJobs + "'-2'"},
        ParseCase{
            "JobsFraction", {"-j", "1.5"}, Action::UsageError, "", "", false, 0, kJ + "'1.5'"},
        ParseCase{"JobsSigned", {"-j", "+3"}, Action::UsageError, "", "", false, 0, kJ + "'+3'"},
        ParseCase{"JobsBlank", {"-j", " 3"}, Action::UsageError, "", "", false, 0, kJ + "' 3'"},
        ParseCase{"JobsEmpty", {"--jobs="}, Action::UsageError, "", "", false, 0, kJobs + "''"},
        // A whole number, only past what a count can hold: one past it, and
        // one past what strtoll can.
        ParseCase{"JobsTooMany",
                  {"-j", "2147483648"},
                  Action::UsageError,
                  "",
                  "",
                  false,
                  0,
                  "option '-j' allows at most 2147483647 workers, not '2147483648'"},
        ParseCase{"JobsFarTooMany",
                  {"--jobs=99999999999999999999"},
                  Action::UsageError,
                  "",
                  "",
                  false,
                  0,
                  "option '--jobs' allows at most 2147483647 workers, not "
                  "'99999999999999999999'"},
        ParseCase{"JobsMost",
                  {"-j", "2147483647"},
                  Action::Run,
                  kDefaultImage,
                  "",
                  false,
                  2147483647,
                  ""},
        ParseCase{"JobsMissing",
                  {"--jobs"},
                  Action::UsageError,
                  "",
                  "",
                  false,
                  0,
                  "option '--jobs' needs a value"},
        ParseCase{"OutputEmpty",
                  {"-o", ""},
                  Action::UsageError,
                  "",
                  "",
                  false,
                  0,
                  "option '-o' needs a folder name"},
        ParseCase{"FlagGivenAValue",
                  {"--yes=no"},
                  Action::UsageError,
                  "",
                  "",
                  false,
                  0,
                  "option '--yes' takes no value"},
        ParseCase{"UnknownLong",
                  {"--colour"},
                  Action::UsageError,
                  "",
                  "",
                  false,
                  0,
                  "unknown option '--colour'"},
        ParseCase{"UnknownLongWithValue",
                  {"--colour=red"},
                  Action::UsageError,
                  "",
                  "",
                  false,
                  0,
                  "unknown option '--colour'"},
        ParseCase{"UnknownInAGroup",
                  {"-yq"},
                  Action::UsageError,
                  "",
                  "",
                  false,
                  0,
                  "unknown option '-q'"},
        ParseCase{"TwoImages",
                  {"a.smc", "-y", "b.smc"},
                  Action::UsageError,
                  "",
                  "",
                  false,
                  0,
                  "one IMAGE at most, but two were given: 'a.smc' and 'b.smc'"},
        ParseCase{
            "EmptyImage", {""}, Action::UsageError, "", "", false, 0, "the IMAGE name is empty"},
        ParseCase{"OverwriteEditsWithAValue",
                  {"--overwrite-edits=yes"},
                  Action::UsageError,
                  "",
                  "",
                  false,
                  0,
                  "option '--overwrite-edits' takes no value"},
        ParseCase{"OverwriteEditsWithInsert",
                  {"--insert", "run", "--overwrite-edits"},
                  Action::UsageError,
                  "",
                  "",
                  false,
                  0,
                  "option '--overwrite-edits' is for an extraction run, not '--insert'"}),
    [](const auto& row) { return std::string(row.param.name); });

// Replacing the user's edits is asked for by name only.
TEST(ParseCommandLine, OverwritesEditsOnlyWhenTold) {
    // Both lines name an output folder, so the flag alone accounts for the difference. The second
    // also has -y, which answers the waits but must not count as leave to replace edits.
    EXPECT_TRUE(parse({"--overwrite-edits", "-o", "out"}).overwrite_edits);
    EXPECT_FALSE(parse({"-y", "-o", "out"}).overwrite_edits);
    // getopt_long would take "--overwrite" as a short form, since no other option begins that way.
    // This option is the exception to the abbreviations accepted above, and the message quotes
    // what was typed.
    EXPECT_EQ(parse({"--overwrite", "a.smc"}).problem,
              "option '--overwrite-edits' is spelt out whole, not '--overwrite'");
}

// getopt keeps its place between calls; a second parse must not start where
// the first left off.
// -o names a folder for a run and the new image under --insert, whichever
// comes first on the line; each lands where its reader looks.
TEST(ParseCommandLine, OutputIsAFolderOrTheNewImage) {
    // Without --insert the value of -o is the folder, and the field for the new image must stay
    // empty.
    const Options run = parse({"-o", "out", "dkc.smc"});
    EXPECT_EQ(run.output_dir, "out");
    EXPECT_EQ(run.new_image_path, "");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-o", "new.sfc", "--insert", "run"},
          std::vector<std::string>{"--insert", "run", "-o", "new.sfc"}}) {
        // In the first order -o is read before --insert is known, so its meaning can be settled
        // only once the whole line has been read. Both orders must give the same four fields.
        const Options insert = parse(args);
        EXPECT_EQ(insert.action, Action::Insert);
        EXPECT_EQ(insert.new_image_path, "new.sfc");
        // Empty, so that the name of the new image is not taken for a folder as well.
        EXPECT_EQ(insert.output_dir, "");
        EXPECT_EQ(insert.insert_dir, "run");
    }
}

// The lines differ in length and order so that a leftover place shows. The first parse ends at
// index 2; a second one starting there would miss "-j" and see "4" and "b.smc" as two images. The
// second ends at index 3, which is the whole argc of the third, so its "-j 4" would go unread and
// jobs would stay 0.
TEST(ParseCommandLineTwice, StartsOverEachTime) {
    EXPECT_EQ(parse({"-y", "a.smc"}).image_path, "a.smc");
    EXPECT_EQ(parse({"-j", "4", "b.smc"}).image_path, "b.smc");
    EXPECT_EQ(parse({"-j", "4"}).jobs, 4);
}

}  // namespace
