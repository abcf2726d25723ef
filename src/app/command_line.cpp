/*
 * Turns argv into one Options value, which either says what to do or carries a one-line complaint.
 * The getopt loop judges each option by itself and returns at the first bad one. Help and version
 * are settled next, and only then the rules about which options go together, so the order they
 * were typed in does not matter there. The single IMAGE operand is read last. Help and version
 * texts are returned as strings for the caller to print.
 */
#include "app/command_line.h"

#include <getopt.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "app/image_file.h"

namespace {

// --overwrite-edits has no letter: replacing a user's edits is spelt out.
constexpr int kOverwriteEdits = 256;
// Nor has --use-free-space: taking bytes beyond a set's own is asked for by name.
constexpr int kUseFreeSpace = 257;

// clang-format off
const option kLongOptions[] = {
    {"output",  required_argument, nullptr, 'o'},
    {"yes",     no_argument,       nullptr, 'y'},
    {"jobs",    required_argument, nullptr, 'j'},
    {"insert",  required_argument, nullptr, 'i'},
    {"dry-run", no_argument,       nullptr, 'n'},
    {"overwrite-edits", no_argument, nullptr, kOverwriteEdits},
    {"use-free-space", no_argument, nullptr, kUseFreeSpace},
    {"help",    no_argument,       nullptr, 'h'},
    {"version", no_argument,       nullptr, 'V'},
    {nullptr,   0,                 nullptr, 0},
};
// clang-format on

// The leading ':' makes a missing value come back as ':' rather than '?'.
constexpr char kShortOptions[] = ":o:yj:i:nhV";

// How the user spelt an option: its long name when getopt matched one, else
// its letter.
std::string spelling(int short_name, int long_index) {
    // getopt_long sets the index only when a long name matched, so -1 means a letter. An
    // abbreviation is reported by its full name: "--out=" is named as "--output".
    if (long_index >= 0) return std::string("--") + kLongOptions[long_index].name;
    return std::string("-") + static_cast<char>(short_name);
}

// The element getopt has just stepped past; "--name" or "--name=value" when
// it was a long option.
std::string long_spelling_of(const char* element) {
    // "--jobs=4" gives "--jobs", and a name without '=' comes back whole because substr accepts
    // npos. "-yj" gives "", which tells the caller to name the option by its letter.
    std::string text = element != nullptr ? element : "";
    if (text.rfind("--", 0) != 0) return "";
    return text.substr(0, text.find('='));
}

// Why -j's value cannot be a count of workers, or "" when it is one.
std::string parse_worker_count(const char* text, int& jobs) {
    const std::string not_a_count = "needs a whole number of 1 or more";
    // strtoll would skip leading blanks and accept a sign, so the first character must be a digit:
    // " 4", "+4" and "-1" all stop here.
    if (text == nullptr || *text < '0' || *text > '9') return not_a_count;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success; an old ERANGE would make a
    // good count look too large.
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    // Checked before the range, so "99999999999x" is reported as no number rather than as too many
    // workers.
    if (*end != '\0') return not_a_count;
    // A whole number all the same, only one too large to be a count.
    if (errno == ERANGE || value > INT_MAX) {
        return "allows at most " + std::to_string(INT_MAX) + " workers";
    }
    // Only zero, such as "0" or "00", is left to fail here. jobs is written on success alone and
    // keeps its old value otherwise.
    if (value < 1) return not_a_count;
    jobs = static_cast<int>(value);
    return "";
}

// Starts from fresh Options, so whatever was parsed before the mistake is dropped: beside action
// and problem, the result holds only defaults.
Options usage_error(std::string problem) {
    Options options;
    options.action = Action::UsageError;
    options.problem = std::move(problem);
    return options;
}

}  // namespace

// A usage error found in the loop wins over --help: "-h -j 0" complains about the count, while "-h
// -n" shows the help, because the check on --dry-run comes after help is settled.
Options parse_command_line(int argc, char* const argv[]) {
    Options options;
    options.image_path = ROM_FILE_NAME;
    bool help = false, version = false, jobs_given = false;
    std::string output;  // a folder for a run, the new image under --insert
    // getopt keeps its place in globals: start over on every call.
    optind = 0;
    // Silences getopt's own messages on standard error; the wording is left to usage_error.
    opterr = 0;
    for (;;) {
        // Reset on every turn because getopt_long leaves it alone for a letter. Otherwise "-j 0"
        // after "--yes" would be reported as "--yes".
        int long_index = -1;
        const int option = getopt_long(argc, argv, kShortOptions, kLongOptions, &long_index);
        if (option == -1) break;
        // For an option without a separate value this is the option's own element. After "--jobs
        // 4" it is "4", so only cases where no separate value was consumed may use it.
        const char* stepped_past = optind >= 1 && optind <= argc ? argv[optind - 1] : nullptr;
        switch (option) {
            case 'o':
                // "--output=" and -o '' both arrive as an empty string. An empty path already
                // stands for the default place, so it is refused instead of being taken for that.
                if (optarg[0] == '\0') {
                    return usage_error("option '" + spelling('o', long_index) +
                                       "' needs a folder name");
                }
                // Kept aside because --insert may still follow and change what the path means.
                // When -o is repeated, the last one counts.
                output = optarg;
                break;
            case 'y':
                options.yes = true;
                break;
            case 'j':
                // The reason is worded to fit between the option and its value: "-j 0" gives
                // "option '-j' needs a whole number of 1 or more, not '0'".
                if (const std::string why = parse_worker_count(optarg, options.jobs);
                    !why.empty()) {
                    return usage_error("option '" + spelling('j', long_index) + "' " + why +
                                       ", not '" + optarg + "'");
                }
                jobs_given = true;
                break;
            case 'i':
                if (optarg[0] == '\0') {
                    return usage_error("option '" + spelling('i', long_index) +
                                       "' needs a folder name");
                }
                options.insert_dir = optarg;
                options.action = Action::Insert;
                break;
            case 'n':
                options.dry_run = true;
                break;
            // The option takes no value, so stepped_past is the element as typed. "--over" is
            // matched by getopt but compares unequal here and ends in a usage error.
            case kOverwriteEdits:
                // getopt takes any unique start of a long name; not this one.
                if (const std::string given = long_spelling_of(stepped_past);
                    given != "--overwrite-edits") {
                    return usage_error("option '--overwrite-edits' is spelt out whole, not '" +
                                       given + "'");
                }
                options.overwrite_edits = true;
                break;
            case kUseFreeSpace:
                options.use_free_space = true;
                break;
            case 'h':
                help = true;
                break;
            case 'V':
                version = true;
                break;
            case ':': {
                // A long option is named from its element as typed. For "-yo" with nothing after
                // it that text is empty, and optopt supplies the letter, giving "-o".
                std::string name = long_spelling_of(stepped_past);
                if (name.empty()) name = spelling(optopt, -1);
                return usage_error("option '" + name + "' needs a value");
            }
            default:
                // A known letter here means its long form was given "=value".
                if (optopt == 'y' || optopt == 'h' || optopt == 'V' || optopt == 'n' ||
                    optopt == kOverwriteEdits) {
                    // The name is cut at '=', so "--yes=1" is reported as "option '--yes' takes no
                    // value".
                    return usage_error("option '" + long_spelling_of(stepped_past) +
                                       "' takes no value");
                }
                if (optopt != 0)
                    return usage_error("unknown option '" + spelling(optopt, -1) + "'");
                // getopt leaves optopt at 0 for a long name it cannot match or finds ambiguous, so
                // the name has to come from the element: "--colour=red" is reported as "--colour".
                return usage_error("unknown option '" + long_spelling_of(stepped_past) + "'");
        }
    }
    // Help replaces an Insert action set in the loop and wins over --version when both are given.
    // Returning here also skips the combination checks and the operand count.
    if (help) {
        options.action = Action::Help;
        return options;
    }
    if (version) {
        options.action = Action::Version;
        return options;
    }
    // These checks need the final action, so they cannot move into the loop: "-j 2 -i DIR" must
    // fail just like "-i DIR -j 2".
    if (options.action == Action::Insert && jobs_given) {
        return usage_error("option '-j' renders tiles, which '--insert' does not");
    }
    if (options.action != Action::Insert && options.dry_run) {
        return usage_error("option '--dry-run' goes with '--insert'");
    }
    if (options.action != Action::Insert && options.use_free_space) {
        return usage_error("option '--use-free-space' goes with '--insert'");
    }
    if (options.action == Action::Insert && options.overwrite_edits) {
        return usage_error("option '--overwrite-edits' is for an extraction run, not '--insert'");
    }
    (options.action == Action::Insert ? options.new_image_path : options.output_dir) = output;
    // By default getopt_long moves operands behind the options, so after the loop they start at
    // argv[optind]: "game.smc -y" leaves one operand, game.smc.
    if (argc - optind > 1) {
        return usage_error("one IMAGE at most, but two were given: '" + std::string(argv[optind]) +
                           "' and '" + argv[optind + 1] + "'");
    }
    // image_given records that a name was typed, even one equal to the default, so callers can
    // tell the two cases apart. Without an operand, image_path keeps ROM_FILE_NAME.
    if (argc - optind == 1) {
        if (argv[optind][0] == '\0') return usage_error("the IMAGE name is empty");
        options.image_path = argv[optind];
        options.image_given = true;
    }
    return options;
}

// Written by hand, not built from kLongOptions or the size constants: a new option or a changed
// limit has to be entered here too. GFXRIP_VERSION must be a string literal, since it is joined to
// its neighbours at compile time.
std::string help_text() {
    return "Usage: gfxrip [OPTIONS] [IMAGE]\n"
           "       gfxrip --insert FOLDER [-o NEW_IMAGE] [-n] [IMAGE]\n"
           "Pulls the level graphics, palettes and tile maps out of a SNES cartridge image\n"
           "of Donkey Kong Country (U) (V1.0), and renders every 32x32 level tile to PNG.\n"
           "With --insert, writes the edits made in FOLDER's files into a new image.\n"
           "\n"
           "  IMAGE              cartridge image to read (default: \"Donkey Kong Country\n"
           "                     (U) (V1.0) [!].smc\" in the current folder)\n"
           "  -o, --output DIR   write the folder tree and all files under DIR (created if\n"
           "                     missing; default: the current folder)\n"
           "  -y, --yes          do not wait for ENTER (the waits are also skipped unless\n"
           "                     standard input and output are both terminals)\n"
           "  -j, --jobs N       render the tile images with N worker processes (default:\n"
           "                     one per online core; 1 renders them in this process)\n"
           "      --overwrite-edits\n"
           "                     replace the files in DIR changed since the run that wrote\n"
           "                     them (without it, the run stops and names them)\n"
           "  -i, --insert FOLDER\n"
           "                     read back the edits made in FOLDER, which a run wrote\n"
           "                     from IMAGE (default: the image FOLDER's record names),\n"
           "                     and write them into a new image with a BPS patch beside\n"
           "                     it; -o then names the new image (default:\n"
           "                     FOLDER/<IMAGE's name> (edited).smc)\n"
           "  -n, --dry-run      with --insert: say what would go back and write nothing\n"
           "      --use-free-space\n"
           "                     with --insert: let a compressed set's new stream run on\n"
           "                     into the free bytes after it (a run of 0x00 or 0xFF that\n"
           "                     no resource uses); without it, a set keeps to its own\n"
           "  -h, --help         print this help and exit\n"
           "  -V, --version      print \"gfxrip " GFXRIP_VERSION
           "\" and exit\n"
           "\n"
           "The image must be 4,194,304 bytes, or 512 more with a copier header (skipped).\n"
           "Exit status: 0 when every job did all it should (with --insert: the new image\n"
           "was written, or nothing was edited); 1 when the image or the output folder\n"
           "cannot be used, an edit cannot go back or anything else failed (a line says\n"
           "what); 2 for a command-line error; 128 + n when stopped by signal n (130 for\n"
           "Ctrl-C, 143 for SIGTERM, 129 for SIGHUP).\n";
}

std::string version_text() {
    return "gfxrip " GFXRIP_VERSION;
}
