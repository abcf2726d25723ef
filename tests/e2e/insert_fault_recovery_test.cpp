// The way back under faults, as a user meets them: a hangup under nohup
// while the compressed sets are searched, a search's worker killed, a pair
// left torn by a run that died between its two renames, a read-only target
// folder, and a stop signal on either side of the pair being put in place.
// Each ends with a matching pair (the new one, the earlier one or none)
// and a line that says which.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/scenarios.h"
#include "standin/compress.h"
#include "support/bps_apply.h"
#include "support/console_text.h"
#include "support/file_bytes.h"
#include "support/process_group.h"
#include "support/run_program.h"
#include "support/small_disk.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr char kJungles[] = "GFX Files/Levels/Jungles.GFX";
constexpr char kTemples[] = "GFX Files/Levels/Temples.GFX";
constexpr char kShipDeck[] = "TIS Files/Ship Deck.TIS";

// A run's folder as --insert reads it: everything but the tile images.
void copy_forms_of_clean_run(const std::string& to) {
    fs::create_directories(to + "/Resources");
    for (const char* part : {"manifest.json", "PAL Files", "GFX Files", "TIS Files"}) {
        fs::copy(clean_run_root() + "/" + part, to + "/" + part, fs::copy_options::recursive);
    }
    for (const char* part : {"Palettes", "Tiles", "Sheets", "Maps"}) {
        fs::copy(clean_run_root() + "/Resources/" + part, to + "/Resources/" + part,
                 fs::copy_options::recursive);
    }
}

// The program under strace, with a signal injected at a system call.
std::string run_under_strace(const std::string& folder, RunRequest& r, const std::string& options) {
    if (std::system("strace -qq -o /dev/null true") != 0) return "strace cannot run here";
    const std::string script = folder + "/gfxrip-under-strace";
    write_file(script,
               "#!/bin/sh\nASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
               "exec strace -qq -f -o /dev/null " +
                   options + " '" + GFXRIP_BINARY + "' \"$@\"\n");
    chmod(script.c_str(), 0755);
    r.program = script;
    return "";
}

// The lines as joined_rows gives them, from a file or a terminal (whose
// rows end with a carriage return too).
std::string lines_of(const std::string& output) {
    std::string text;
    for (size_t i = 0; i < output.size(); ++i) {
        if (output[i] == '\r' && i + 1 < output.size() && output[i + 1] == '\n') continue;
        text += output[i];
    }
    return joined_rows(text, "  ");
}

class InsertFaults : public ::testing::Test {
   public:
    void SetUp() override {
        copy_forms_of_clean_run(temp.path + "/run");
        original = read_bytes(standin_image_path());
        write_bytes(temp.path + "/" + kImageName, original);
    }

    std::string at(const std::string& relative) const { return temp.path + "/" + relative; }

    void flip(const std::string& form, size_t offset) {
        std::vector<uint8_t> bytes = read_bytes(at("run/" + form));
        bytes[offset] ^= 0x01;
        write_bytes(at("run/" + form), bytes);
    }

    // Bytes across two compressed sets: two searches, each long enough on
    // a worker of its own for the progress row to show.
    void edit_two_sets() {
        for (const char* set : {kJungles, kTemples}) {
            const size_t size = read_bytes(at(std::string("run/") + set)).size();
            for (size_t offset = 64; offset < size; offset += size / 6) flip(set, offset);
        }
    }

    RunRequest request(const std::string& folder, const std::string& output) const {
        RunRequest r;
        r.dir = temp.path;
        r.args = {"--insert", folder, "-o", output};
        return r;
    }

    // The patch at patch makes the image at image from the stand-in.
    void expect_matching_pair(const std::string& image, const std::string& patch) {
        const BpsApplied applied = apply_bps(original, read_bytes(at(patch)));
        EXPECT_EQ(applied.problem, "") << patch;
        EXPECT_TRUE(applied.target == read_bytes(at(image))) << image << " and " << patch;
    }

    TempFolder temp;
    std::vector<uint8_t> original;
};

// Under nohup a hangup changes nothing: the hangup of the whole group (the
// terminal gone) while the sets are searched reaches the workers too, and
// they keep it ignored as the run does.
TEST_F(InsertFaults, AHangupUnderNohupWhileTheSetsAreSearchedChangesNothing) {
    edit_two_sets();
    RunRequest r = request("run", "out/x.smc");
    r.console = Console::Terminal;
    r.ignored = {SIGHUP};
    r.trigger = {"Re-encoding the compressed sets:", SIGHUP, /*to_group=*/true};
    const ProgramRun result = run_gfxrip(r);
    EXPECT_EQ(result.exit_status, 0) << result.output;
    const std::string text = lines_of(result.output);
    EXPECT_NE(text.find("Re-encoding the compressed sets:"), std::string::npos)
        << "the hangup came after the searches: " << result.output;
    for (const char* set : {kJungles, kTemples}) {
        EXPECT_NE(text.find("\"" + std::string(set) + "\" re-encoded: "), std::string::npos)
            << result.output;
    }
    expect_matching_pair("out/x.smc", "out/x.bps");
}

// A worker killed (as the out-of-memory killer kills) is told as what it
// is, with its set and its signal; never as a set whose stream does not fit.
TEST_F(InsertFaults, AKilledWorkerIsToldWithItsSetAndSignal) {
    edit_two_sets();
    RunRequest r = request("run", "out/x.smc");
    r.console = Console::Terminal;
    r.trigger.after = "Re-encoding the compressed sets:";
    r.trigger.act = [](const std::string&, pid_t group) {
        for (const pid_t pid : processes_in_group(group)) {
            if (pid != group) {
                kill(pid, SIGKILL);
                return;
            }
        }
    };
    const ProgramRun result = run_gfxrip(r);
    EXPECT_EQ(result.exit_status, 1) << result.output;
    const std::string text = lines_of(result.output);
    const bool told = text.find("\"" + std::string(kJungles) +
                                "\": its search ended without a result (killed by signal 9).") !=
                          std::string::npos ||
                      text.find("\"" + std::string(kTemples) +
                                "\": its search ended without a result (killed by signal 9).") !=
                          std::string::npos;
    EXPECT_TRUE(told) << result.output;
    EXPECT_EQ(text.find("no stream"), std::string::npos) << result.output;
    EXPECT_EQ(text.find(" needs "), std::string::npos) << result.output;
    EXPECT_FALSE(fs::exists(at("out/x.smc")));
    EXPECT_FALSE(fs::exists(at("out/x.bps")));
}

// What a run killed while it wrote its pair (SIGKILL, the power lost) left,
// each state the pair's writer passes through: the next run puts it right
// before anything else, the newer pair where it is whole, and says which
// pair is there. Here that run has no edits, so the folder shows what the
// repair alone made.
struct TornCase {
    const char* name;
    // The files of out/ as the dead run left them: each name and what it
    // holds ("A.smc", "B.bps" ...: the earlier pair's and the newer pair's
    // files; "B.smc/2" half of it; "=x.smc" a second link of out/x.smc).
    std::vector<std::pair<const char*, const char*>> files;
    const char* pair_after;  // "A", "B" or "" (none)
    const char* line;
};

const TornCase kTornCases[] = {
    // Between the two renames: the new patch beside the old image.
    {"BetweenTheRenames",
     {{"x.smc", "A.smc"},
      {".gfxrip-pair-2.old", "=x.smc"},
      {".gfxrip-pair-1.old", "A.bps"},
      {"x.bps", "B.bps"},
      {".gfxrip-pair-2.part", "B.smc"}},
     "B",
     "the new pair it wrote is finished, and they match."},
    {"AfterBothRenames",
     {{"x.smc", "B.smc"},
      {"x.bps", "B.bps"},
      {".gfxrip-pair-1.old", "A.bps"},
      {".gfxrip-pair-2.old", "A.smc"}},
     "B",
     "the new pair it wrote is finished, and they match."},
    // Before the renames, the image's part cut short.
    {"WhileTheImageWasWritten",
     {{"x.smc", "A.smc"},
      {"x.bps", "A.bps"},
      {".gfxrip-pair-1.old", "=x.bps"},
      {".gfxrip-pair-2.old", "=x.smc"},
      {".gfxrip-pair-1.part", "B.bps"},
      {".gfxrip-pair-2.part", "B.smc/2"}},
     "A",
     "the pair it replaced is back, and they match."},
    // On a file system without links the earlier files were moved aside.
    {"EarlierFilesMovedAside",
     {{".gfxrip-pair-1.old", "A.bps"},
      {".gfxrip-pair-2.old", "A.smc"},
      {".gfxrip-pair-1.part", "B.bps"},
      {".gfxrip-pair-2.part", "B.smc/2"}},
     "A",
     "the pair it replaced is back, and they match."},
    {"FirstPairBetweenTheRenames",
     {{"x.bps", "B.bps"}, {".gfxrip-pair-2.part", "B.smc"}},
     "B",
     "the new pair it wrote is finished, and they match."},
    {"FirstPairWhileItWasWritten",
     {{".gfxrip-pair-1.part", "B.bps"}, {".gfxrip-pair-2.part", "B.smc/2"}},
     "",
     "its parts are removed; there is no new image or patch."},
};

TEST_F(InsertFaults, ATornPairIsPutRightBeforeAnythingElse) {
    // The earlier pair A and the newer pair B, from two edits of Ship Deck.
    flip(kShipDeck, 6);
    ASSERT_EQ(run_gfxrip(request("run", "A/x.smc")).exit_status, 0);
    flip(kShipDeck, 7);
    ASSERT_EQ(run_gfxrip(request("run", "B/x.smc")).exit_status, 0);
    copy_forms_of_clean_run(at("unedited"));
    const auto bytes_of = [this](const std::string& what) {
        const bool half = what.size() > 2 && what.substr(what.size() - 2) == "/2";
        std::vector<uint8_t> bytes = read_bytes(at(what.substr(0, 1) + "/x" + what.substr(1, 4)));
        if (half) bytes.resize(bytes.size() / 2);
        return bytes;
    };
    for (const TornCase& c : kTornCases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(at("out"));
        fs::create_directories(at("out"));
        for (const auto& [name, what] : c.files) {
            const std::string path = at(std::string("out/") + name);
            if (what[0] == '=') {
                ASSERT_EQ(link(at(std::string("out/") + (what + 1)).c_str(), path.c_str()), 0);
            } else {
                write_bytes(path, bytes_of(what));
            }
        }
        const ProgramRun result = run_gfxrip(request("unedited", "out/x.smc"));
        EXPECT_EQ(result.exit_status, 0) << result.output;
        const std::string text = lines_of(result.output);
        EXPECT_EQ(text.rfind("A run that stopped while it wrote \"out/x.smc\" and \"out/x.bps\" "
                             "left them unfinished: " +
                                 std::string(c.line) + "\n",
                             0),
                  0u)
            << result.output;
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(at("out"))) {
            left.push_back(entry.path().filename().string());
        }
        std::sort(left.begin(), left.end());
        if (c.pair_after[0] == '\0') {
            EXPECT_EQ(left, std::vector<std::string>{});
            continue;
        }
        EXPECT_EQ(left, (std::vector<std::string>{"x.bps", "x.smc"}));
        const std::string from = c.pair_after;
        EXPECT_TRUE(read_bytes(at("out/x.smc")) == read_bytes(at(from + "/x.smc")));
        EXPECT_TRUE(read_bytes(at("out/x.bps")) == read_bytes(at(from + "/x.bps")));
        expect_matching_pair("out/x.smc", "out/x.bps");
    }
}

// Nothing can be written to a read-only folder, and nothing there was
// touched: the line says so, not that what was there may not match.
TEST_F(InsertFaults, AReadOnlyFolderIsToldAsUntouched) {
    fs::create_directories(at("out"));
    if (const std::string skip = mount_small_disk(at("out"), "size=1m,ro"); !skip.empty()) {
        GTEST_SKIP() << skip;
    }
    struct Unmount {
        std::string path;
        ~Unmount() { unmount_small_disk(path); }
    } unmount{at("out")};
    flip(kShipDeck, 6);
    const ProgramRun result = run_gfxrip(request("run", "out/x.smc"));
    EXPECT_EQ(result.exit_status, 1) << result.output;
    const std::string text = lines_of(result.output);
    EXPECT_NE(text.find("Failed: \"out/x.bps\" could not be written (Read-only file system): "
                        "nothing was replaced; \"out/x.smc\" and \"out/x.bps\" are as they were "
                        "before."),
              std::string::npos)
        << result.output;
    EXPECT_EQ(text.find("may not match"), std::string::npos) << result.output;
}

// A stop signal says which pair it leaves: one held while the names change
// lands once the new pair is in place; one while a part is written undoes
// it, back to the earlier pair or to none.
struct SignalCase {
    const char* name;
    const char* strace;
    bool earlier;
    const char* line;
    const char* pair_after;  // "new", "earlier" or "" (none)
};

const SignalCase kSignalCases[] = {
    {"AtTheImageRename", "-e inject=rename:signal=SIGTERM:when=2", true,
     "Interrupted by SIGTERM: the new image and its patch are in place, and match.", "new"},
    {"AtTheImageRenameWithNoEarlierPair", "-e inject=rename:signal=SIGINT:when=2", false,
     "Interrupted by SIGINT: the new image and its patch are in place, and match.", "new"},
    {"WhileTheImageIsWritten", "-e inject=fsync:signal=SIGTERM:when=2", true,
     "Interrupted by SIGTERM: nothing replaced; the earlier image and patch stay.", "earlier"},
    {"WhileTheImageIsWrittenWithNoEarlierPair", "-e inject=fsync:signal=SIGHUP:when=2", false,
     "Interrupted by SIGHUP: no new image or patch written, no partial file left.", ""},
};

TEST_F(InsertFaults, AStopSignalSaysWhichPairItLeaves) {
    flip(kShipDeck, 6);
    ASSERT_EQ(run_gfxrip(request("run", "earlier/x.smc")).exit_status, 0);
    flip(kShipDeck, 7);
    for (const SignalCase& c : kSignalCases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(at("out"));
        fs::create_directories(at("out"));
        if (c.earlier) {
            fs::copy_file(at("earlier/x.smc"), at("out/x.smc"));
            fs::copy_file(at("earlier/x.bps"), at("out/x.bps"));
        }
        RunRequest r = request("run", "out/x.smc");
        if (const std::string skip = run_under_strace(temp.path, r, c.strace); !skip.empty()) {
            GTEST_SKIP() << skip;
        }
        const ProgramRun result = run_gfxrip(r);
        EXPECT_NE(result.output.find(std::string("\n") + c.line + "\n"), std::string::npos)
            << result.output;
        const std::string after = c.pair_after;
        if (after.empty()) {
            EXPECT_TRUE(fs::is_empty(at("out")));
            continue;
        }
        expect_matching_pair("out/x.smc", "out/x.bps");
        const bool earlier = read_bytes(at("out/x.smc")) == read_bytes(at("earlier/x.smc"));
        EXPECT_EQ(earlier, after == "earlier");
    }
}

// A size refusal always gives sizes: the bytes the edited set needs and
// those its place holds, or, where no stream was found at all, that even
// the whole place did not do and how large it is (the stand-in's stream,
// as its compressor made it). Noise over two whole sets finds none.
TEST_F(InsertFaults, ASizeRefusalAlwaysGivesTheSizes) {
    const char* sets[] = {"GFX Files/Levels/Mine Carts.GFX", "GFX Files/Levels/Forests.GFX"};
    uint32_t noise = 7;
    for (const char* set : sets) {
        std::vector<uint8_t> bytes = read_bytes(at(std::string("run/") + set));
        for (uint8_t& byte : bytes) {
            noise = noise * 1103515245u + 12345u;
            byte = static_cast<uint8_t>(noise >> 16);
        }
        write_bytes(at(std::string("run/") + set), bytes);
    }
    const ProgramRun result = run_gfxrip(request("run", "out/x.smc"));
    EXPECT_EQ(result.exit_status, 1) << result.output;
    const std::string text = lines_of(result.output);
    for (const char* set : sets) {
        TokenCounts counts;
        const size_t stream =
            compress(read_bytes(standin_expected_folder() + "/" + set), counts).size();
        std::string place = std::to_string(stream);
        if (stream >= 1000) place.insert(place.size() - 3, ",");
        const std::string start = "\"" + std::string(set) + "\": ";
        const size_t at_line = text.find(start);
        ASSERT_NE(at_line, std::string::npos) << result.output;
        const std::string line = text.substr(at_line, text.find('\n', at_line) - at_line);
        const bool sized =
            line.find(start + "the edited set needs ") == 0 ||
            line.find(start +
                      "no stream for the edited set was found, even with the whole of "
                      "its place in the image, which holds " +
                      place + " bytes") == 0;
        EXPECT_TRUE(sized) << line;
        EXPECT_NE(line.find(place), std::string::npos) << line;
    }
}

// A PNG's chunks, and a PNG made of chunks with their CRCs.
struct PngChunk {
    std::string type;
    std::vector<uint8_t> data;
};

std::vector<PngChunk> png_chunks(const std::vector<uint8_t>& png) {
    std::vector<PngChunk> chunks;
    for (size_t at = 8; at + 12 <= png.size();) {
        const size_t length = size_t{png[at]} << 24 | size_t{png[at + 1]} << 16 |
                              size_t{png[at + 2]} << 8 | png[at + 3];
        const auto data = png.begin() + static_cast<long>(at) + 8;
        chunks.push_back({std::string(data - 4, data),
                          std::vector<uint8_t>(data, data + static_cast<long>(length))});
        at += 12 + length;
    }
    return chunks;
}

void put_big_endian_word(std::vector<uint8_t>& out, uint32_t n) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(n >> shift));
}

std::vector<uint8_t> png_of_chunks(const std::vector<PngChunk>& chunks) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (const PngChunk& chunk : chunks) {
        put_big_endian_word(png, static_cast<uint32_t>(chunk.data.size()));
        const size_t start = png.size();
        png.insert(png.end(), chunk.type.begin(), chunk.type.end());
        png.insert(png.end(), chunk.data.begin(), chunk.data.end());
        put_big_endian_word(png, static_cast<uint32_t>(
                                     crc32(0, &png[start], static_cast<uInt>(png.size() - start))));
    }
    return png;
}

// A level sheet as the run wrote it, but for a deflate stream that runs on
// past its rows with 64 MiB of zeros (a small cousin of the 5.9 MB form
// that holds 5.9 GiB): refused as running on, not read to its end and then
// refused for the data too many, nor taken for an edit.
TEST_F(InsertFaults, AFormWhoseDataRunsOnPastItsRowsIsRefusedAsSuch) {
    const std::string sheet = "Resources/Sheets/Jungles.png";
    std::vector<PngChunk> chunks = png_chunks(read_bytes(at("run/" + sheet)));
    std::vector<uint8_t> packed;
    for (const PngChunk& chunk : chunks) {
        if (chunk.type == "IDAT") packed.insert(packed.end(), chunk.data.begin(), chunk.data.end());
    }
    z_stream in{};
    ASSERT_EQ(inflateInit(&in), Z_OK);
    std::vector<uint8_t> rows(size_t{8} << 20);
    in.next_in = packed.data();
    in.avail_in = static_cast<uInt>(packed.size());
    in.next_out = rows.data();
    in.avail_out = static_cast<uInt>(rows.size());
    ASSERT_EQ(inflate(&in, Z_FINISH), Z_STREAM_END);
    rows.resize(in.total_out);
    inflateEnd(&in);
    rows.resize(rows.size() + (size_t{64} << 20), 0);
    uLongf size = compressBound(static_cast<uLong>(rows.size()));
    std::vector<uint8_t> bomb(size);
    ASSERT_EQ(compress2(bomb.data(), &size, rows.data(), static_cast<uLong>(rows.size()), 1), Z_OK);
    bomb.resize(size);
    std::vector<PngChunk> out;
    for (const PngChunk& chunk : chunks) {
        if (chunk.type == "IDAT") continue;
        // In chunks of 8 KiB, as the run writes them.
        for (size_t at = 0; chunk.type == "IEND" && at < bomb.size(); at += 8192) {
            const auto start = bomb.begin() + static_cast<long>(at);
            out.push_back(
                {"IDAT", std::vector<uint8_t>(start, start + static_cast<long>(std::min<size_t>(
                                                                 8192, bomb.size() - at)))});
        }
        out.push_back(chunk);
    }
    write_bytes(at("run/" + sheet), png_of_chunks(out));
    const ProgramRun result = run_gfxrip(request("run", "out/x.smc"));
    EXPECT_EQ(result.exit_status, 1) << result.output;
    EXPECT_NE(lines_of(result.output)
                  .find("\"" + sheet +
                        "\": not a readable PNG image (image data runs on past the picture's "
                        "rows)."),
              std::string::npos)
        << result.output;
    EXPECT_FALSE(fs::exists(at("out/x.smc")));
}

}  // namespace
