// The record FOLDER holds is read as its forms are, only inside FOLDER: a
// manifest.json that is a link out of it cannot vouch for the folder, one
// that leads to another file inside it can.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/scenarios.h"
#include "support/console_text.h"
#include "support/file_bytes.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

struct RecordLink {
    const char* name;
    const char* target;  // of run/manifest.json; the clean run's record is copied there
    int exit_status;
    const char* line;
};

const RecordLink kRecordLinks[] = {
    {"OutOfTheFolder", "../elsewhere/manifest.json", 1,
     "\"run/manifest.json\" could not be read (it is a link that leads out of the folder): "
     "nothing written."},
    {"InsideTheFolder", "kept/manifest.json", 0,
     "No edits in \"run\" (0 files compared with the image): nothing written."},
};

class EachRecordLink : public ::testing::TestWithParam<RecordLink> {};

TEST_P(EachRecordLink, IsReadOnlyInsideTheFolder) {
    const RecordLink& c = GetParam();
    TempFolder temp;
    write_bytes(temp.path + "/" + kImageName, read_bytes(standin_image_path()));
    const fs::path record = fs::path(temp.path) / "run" / c.target;
    fs::create_directories(record.parent_path());
    fs::copy_file(clean_run_root() + "/manifest.json", record);
    fs::create_symlink(c.target, temp.path + "/run/manifest.json");

    const ProgramRun result = run_gfxrip(temp.path, {"--insert", "run"});
    EXPECT_EQ(result.exit_status, c.exit_status) << result.output;
    EXPECT_NE(joined_rows(result.output, "  ").find(c.line), std::string::npos) << result.output;
    for (const char* made : {"Donkey Kong Country (U) (V1.0) [!] (edited).smc",
                             "Donkey Kong Country (U) (V1.0) [!] (edited).bps"}) {
        EXPECT_FALSE(fs::exists(temp.path + "/run/" + made)) << made;
    }
}

INSTANTIATE_TEST_SUITE_P(Record, EachRecordLink, ::testing::ValuesIn(kRecordLinks),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
