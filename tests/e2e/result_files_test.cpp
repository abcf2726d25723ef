// The files a run writes about its results: a sheet per tile set, the
// palettes in GIMP and PNG form, manifest.json and index.html. Checked on the
// runs the e2e_runs fixture recorded, against what the stand-in image was
// built from and against the files on disk.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "e2e/scenarios.h"
#include "standin/catalogue.h"
#include "standin/internal_header.h"
#include "support/png_file.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr size_t kTileBytes = 32 * 32 * 4;

std::string crc32_of(const std::string& bytes) {
    char text[9];
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()),
                            static_cast<uInt>(bytes.size()));
    std::snprintf(text, sizeof text, "%08lx", crc);
    return text;
}

json manifest_of(const std::string& root) {
    const std::string text = read_file(root + "/manifest.json");
    return json::parse(text, nullptr, /*allow_exceptions=*/false);
}

size_t regular_files_below(const std::string& root) {
    size_t n = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) n += entry.is_regular_file();
    return n;
}

// The 72 extraction jobs in run order, as the stand-in image was laid out.
std::vector<standin::ExtractJob> extraction_jobs() {
    std::vector<standin::ExtractJob> jobs;
    for (const auto& job : standin::kGraphicsJobs) jobs.push_back(job);
    for (const auto& job : standin::kPaletteJobs) jobs.push_back(job);
    for (const auto& job : standin::kMapJobs) jobs.push_back(job);
    return jobs;
}

// Tile sets whose inputs no extraction job writes: skipped, with this line.
std::string skip_line(const std::string& folder) {
    const char* missing = folder == "Mine Carts"                 ? "PAL Files/Levels/Mine Carts.PAL"
                          : folder.rfind("Water Corals", 0) == 0 ? "TIS Files/Water Corals.TIS"
                                                                 : nullptr;
    return missing == nullptr
               ? ""
               : std::string("Skipped: \"") + missing + "\" is missing, no images written.";
}

TEST(Sheets, EachIsItsTilesOnTheGridWithTransparentCellsAfter) {
    size_t sheets = 0;
    for (const auto& entry :
         fs::directory_iterator(standin_expected_folder() + "/Resources/Tilesets")) {
        const std::string folder = entry.path().stem().string();
        SCOPED_TRACE(folder);
        const std::string tiles = read_file(entry.path().string());
        ASSERT_EQ(tiles.size() % kTileBytes, 0u);
        const size_t n = tiles.size() / kTileBytes;
        const std::string sheet = clean_run_root() + "/Resources/Sheets/" + folder + ".png";
        PngHeader header;
        std::vector<std::string> chunks = png_chunk_types(sheet, header);
        // A big image's data comes in several IDAT chunks.
        chunks.erase(std::unique(chunks.begin(), chunks.end()), chunks.end());
        EXPECT_EQ(chunks, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
        EXPECT_EQ(header.colour_type, 6);
        EXPECT_EQ(header.bit_depth, 8);
        ASSERT_EQ(header.width, 512u);
        ASSERT_EQ(header.height, 32 * ((n + 15) / 16));
        const std::vector<uint8_t> rgba = read_png_rgba(sheet);
        ASSERT_EQ(rgba.size(), size_t{512} * header.height * 4);

        // Tile k at (32 * (k mod 16), 32 * (k div 16)); every cell after the
        // last is (0, 0, 0, 0).
        const std::string zeros(kTileBytes, '\0');
        for (size_t k = 0; k < (n + 15) / 16 * 16; ++k) {
            std::string cell;
            for (size_t y = 0; y < 32; ++y) {
                const size_t at = ((32 * (k / 16) + y) * 512 + 32 * (k % 16)) * 4;
                cell.append(reinterpret_cast<const char*>(&rgba[at]), 32 * 4);
            }
            const std::string want = k < n ? tiles.substr(k * kTileBytes, kTileBytes) : zeros;
            ASSERT_TRUE(cell == want) << "cell " << k << " of " << n;
        }
        sheets++;
    }
    EXPECT_EQ(sheets, 16u);
    EXPECT_EQ(regular_files_below(clean_run_root() + "/Resources/Sheets"), 16u);
}

// Each swatch square and .gpl line holds the colour word's channels times 8,
// bit 15 ignored; the swatch is opaque throughout.
TEST(PaletteExports, ShowTheColoursOfTheExtractedPalettes) {
    size_t exported = 0;
    for (const standin::ExtractJob& job : standin::kPaletteJobs) {
        const std::string pal_path = job.path;
        SCOPED_TRACE(pal_path);
        const std::string stem =
            pal_path.substr(std::string("PAL Files/").size(), pal_path.size() - 14);
        const std::string pal = read_file(standin_expected_folder() + "/" + pal_path);
        ASSERT_EQ(pal.size(), 256u);
        const std::vector<uint8_t> swatch =
            read_png_rgba(clean_run_root() + "/Resources/Palettes/" + stem + ".png");
        ASSERT_EQ(swatch.size(), 256u * 128 * 4);
        const std::string gpl =
            read_file(clean_run_root() + "/Resources/Palettes/" + stem + ".gpl");
        const std::string name = stem.substr(stem.rfind('/') + 1);
        EXPECT_EQ(gpl.rfind("GIMP Palette\nName: " + name + "\nColumns: 16\n#\n", 0), 0u);
        for (int k = 0; k < 128; ++k) {
            const int word = static_cast<uint8_t>(pal[2 * k]) | static_cast<uint8_t>(pal[2 * k + 1])
                                                                    << 8;
            const int r = (word & 31) * 8, g = (word >> 5 & 31) * 8, b = (word >> 10 & 31) * 8;
            for (int y = 16 * (k / 16); y < 16 * (k / 16) + 16; y += 15) {
                for (int x = 16 * (k % 16); x < 16 * (k % 16) + 16; x += 15) {
                    const size_t at = (size_t{256} * y + x) * 4;
                    ASSERT_EQ((std::vector<int>{swatch[at], swatch[at + 1], swatch[at + 2],
                                                swatch[at + 3]}),
                              (std::vector<int>{r, g, b, 255}))
                        << "colour " << k << " at (" << x << "," << y << ")";
                }
            }
            char line[64];
            std::snprintf(line, sizeof line, "\n%3d %3d %3d\tsub-palette %d colour %d\n", r, g, b,
                          k / 16, k % 16);
            EXPECT_NE(gpl.find(line), std::string::npos) << line;
        }
        exported++;
    }
    EXPECT_EQ(exported, 41u);
    EXPECT_EQ(regular_files_below(clean_run_root() + "/Resources/Palettes"), 82u);
}

TEST(Manifest, AgreesWithTheImageAndTheFilesOnDisk) {
    const json m = manifest_of(clean_run_root());
    ASSERT_TRUE(m.is_object()) << "manifest.json does not parse";
    EXPECT_EQ(m["program"], "gfxrip");
    EXPECT_EQ(m["version"], GFXRIP_PROJECT_VERSION);

    const json& image = m["image"];
    const std::string image_path = std::string(GFXRIP_STANDIN_DIR) + "/" + kImageName;
    const std::string image_bytes = read_file(image_path);
    ASSERT_TRUE(image["path"].is_string());
    EXPECT_TRUE(
        fs::equivalent(clean_run_root() + "/" + image["path"].get<std::string>(), image_path))
        << image["path"];
    EXPECT_EQ(image["bytes"], 4194304);
    EXPECT_EQ(image["copier_header"], false);
    EXPECT_EQ(image["title"], kStandinTitle);
    EXPECT_EQ(image["version"], "1.0");
    EXPECT_EQ(image["checksum_ok"], true);
    EXPECT_EQ(image["crc32"], crc32_of(image_bytes));

    const std::vector<standin::ExtractJob> jobs = extraction_jobs();
    ASSERT_EQ(m["jobs"].size(), jobs.size());
    for (size_t i = 0; i < jobs.size(); ++i) {
        const json& job = m["jobs"][i];
        SCOPED_TRACE(jobs[i].path);
        const bool decompress = jobs[i].kind == standin::JobKind::Decompress;
        EXPECT_EQ(job["file"], jobs[i].path);
        EXPECT_EQ(job["kind"], decompress ? "decompress" : "copy");
        EXPECT_EQ(job["offset"], jobs[i].offset);
        EXPECT_EQ(job["status"], "ok");
        EXPECT_EQ(job["message"], "");
        const std::string on_disk = read_file(clean_run_root() + "/" + jobs[i].path);
        EXPECT_EQ(job["bytes"], standin::output_length(jobs[i]));
        EXPECT_EQ(job["bytes"], on_disk.size());
        EXPECT_EQ(job["crc32"], crc32_of(on_disk));
        EXPECT_EQ(job.contains("instructions"), decompress);
        if (decompress) {
            EXPECT_GT(job["instructions"].get<long>(), 1000);
        }
        EXPECT_FALSE(job["label"].get<std::string>().empty());
    }
    EXPECT_EQ(m["jobs"][0]["label"], "Jungles");
    EXPECT_EQ(m["jobs"][21]["label"], "Kong's Cabin");

    ASSERT_EQ(m["tile_sets"].size(), std::size(standin::kRenderJobs));
    for (size_t i = 0; i < std::size(standin::kRenderJobs); ++i) {
        const json& set = m["tile_sets"][i];
        const std::string folder = standin::kRenderJobs[i].folder;
        SCOPED_TRACE(folder);
        const std::string skipped = skip_line(folder);
        EXPECT_EQ(set["folder"], "Resources/Tilesets/" + folder);
        EXPECT_EQ(set["status"], skipped.empty() ? "ok" : "skipped");
        EXPECT_EQ(set["message"], skipped);
        const std::string images_folder = clean_run_root() + "/Resources/Tilesets/" + folder;
        EXPECT_EQ(set["images"], regular_files_below(images_folder));
        EXPECT_EQ(set["images"], skipped.empty() ? standin::kRenderJobs[i].last_tile + 1 : 0);
        if (skipped.empty()) {
            EXPECT_EQ(set["sheet"], "Resources/Sheets/" + folder + ".png");
        } else {
            EXPECT_FALSE(set.contains("sheet"));
        }
    }
    EXPECT_EQ(m["tile_sets"][1]["label"], "Caves, Brown");

    ASSERT_EQ(m["palettes"].size(), std::size(standin::kPaletteJobs));
    for (size_t i = 0; i < std::size(standin::kPaletteJobs); ++i) {
        const json& palette = m["palettes"][i];
        EXPECT_EQ(palette["pal"], standin::kPaletteJobs[i].path);
        EXPECT_EQ(palette["status"], "ok");
        EXPECT_EQ(palette["message"], "");
        for (const char* key : {"gpl", "png"}) {
            EXPECT_TRUE(
                fs::is_regular_file(clean_run_root() + "/" + palette[key].get<std::string>()))
                << palette[key];
        }
    }

    const json& summary = m["summary"];
    // The extraction jobs, the tile sets drawn and the palettes exported.
    EXPECT_EQ(summary["jobs_ok"], 72 + 16 + 41);
    EXPECT_EQ(summary["jobs_failed"], 0);
    EXPECT_EQ(summary["jobs_skipped"], 5);
    EXPECT_EQ(summary["files_written"], regular_files_below(clean_run_root()));
}

// A run in which jobs failed records each failure line, and no file for it.
TEST(Manifest, RecordsTheLinesOfFailedAndSkippedJobs) {
    const std::string root = scenario_folder("unemulated_opcode");
    const json m = manifest_of(root);
    ASSERT_TRUE(m.is_object()) << "manifest.json does not parse";
    int failed = 0;
    for (const json& job : m["jobs"]) {
        if (job["kind"] != "decompress") {
            EXPECT_EQ(job["status"], "ok") << job["file"];
            continue;
        }
        failed++;
        EXPECT_EQ(job["status"], "failed");
        EXPECT_EQ(job["message"],
                  "Opcode 0x18 found at $38970E is unemulated. The operation failed!");
        EXPECT_FALSE(job.contains("bytes") || job.contains("crc32")) << job["file"];
        EXPECT_GT(job["instructions"].get<long>(), 0);
    }
    EXPECT_EQ(failed, 13);
    EXPECT_EQ(m["tile_sets"][0]["message"],
              "Skipped: \"GFX Files/Levels/Jungles.GFX\" was not extracted in this run, no "
              "images written.");
    EXPECT_EQ(m["summary"]["jobs_failed"], 13);
    EXPECT_EQ(m["summary"]["jobs_skipped"], 20);
    EXPECT_EQ(m["summary"]["files_written"], regular_files_below(root) - 1)
        << "every file but the image";

    const json headered = manifest_of(scenario_folder("headered"));
    EXPECT_EQ(headered["image"]["copier_header"], true);
    EXPECT_EQ(headered["image"]["bytes"], 4194304 + 512);
    EXPECT_EQ(headered["image"]["path"], kImageName);
}

// src and href values of the page, entities and %XX undone; anchors dropped.
std::set<std::string> linked_files(const std::string& page) {
    std::set<std::string> files;
    static const std::regex link("(?:src|href)=\"([^\"#][^\"]*)\"");
    for (auto it = std::sregex_iterator(page.begin(), page.end(), link);
         it != std::sregex_iterator(); ++it) {
        std::string value = (*it)[1].str();
        for (const auto& [entity, c] : std::vector<std::pair<std::string, std::string>>{
                 {"&quot;", "\""}, {"&#39;", "'"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}}) {
            for (size_t at; (at = value.find(entity)) != std::string::npos;) {
                value.replace(at, entity.size(), c);
            }
        }
        std::string path;
        for (size_t i = 0; i < value.size(); ++i) {
            if (value[i] == '%' && i + 2 < value.size()) {
                path += static_cast<char>(std::stoi(value.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                path += value[i];
            }
        }
        files.insert(path);
    }
    return files;
}

TEST(OverviewPage, NamesEverySheetSwatchAndTheManifestAndNothingElse) {
    const std::string page = read_file(clean_run_root() + "/index.html");
    ASSERT_FALSE(page.empty());
    const json m = manifest_of(clean_run_root());
    std::set<std::string> want = {"manifest.json"};
    for (const json& set : m["tile_sets"]) {
        if (set.contains("sheet")) want.insert(set["sheet"].get<std::string>());
    }
    for (const json& palette : m["palettes"]) {
        want.insert(palette["png"].get<std::string>());
        want.insert(palette["gpl"].get<std::string>());
    }
    ASSERT_EQ(want.size(), 1u + 16 + 82);
    const std::set<std::string> linked = linked_files(page);
    EXPECT_EQ(linked, want);
    for (const std::string& file : linked) {
        EXPECT_TRUE(fs::is_regular_file(clean_run_root() + "/" + file)) << file;
    }
    // The identity and the skipped jobs with their lines, escaped.
    for (const std::string& text :
         {std::string(kStandinTitle), m["image"]["crc32"].get<std::string>(),
          std::string("Skipped: &quot;TIS Files/Water Corals.TIS&quot; is missing, no images "
                      "written."),
          std::string("Kong&#39;s Cabin")}) {
        EXPECT_NE(page.find(text), std::string::npos) << text;
    }
    EXPECT_NE(page.find("image-rendering: pixelated"), std::string::npos);
    EXPECT_EQ(page.find("<script"), std::string::npos);
}

// Decoded to 8-bit RGBA whatever the PNG's own format; empty when unreadable.
std::vector<uint8_t> screenshot_pixels(const std::string& path, png_uint_32& width) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
    width = image.width;
    return pixels;
}

// A real browser opens the page from the file system and draws the first
// sheet near the top: a good share of the screenshot's pixels take that
// sheet's own colours (none do when the images fail to load).
TEST(OverviewPage, OpensInHeadlessChromium) {
    std::string browser;
    for (const char* candidate : {"/usr/bin/chromium", "/usr/bin/chromium-browser"}) {
        if (fs::exists(candidate)) browser = candidate;
    }
    if (browser.empty()) GTEST_SKIP() << "chromium is not installed (scripts/setup.sh installs it)";
    const std::string page = clean_run_root() + "/index.html";
    ASSERT_TRUE(fs::exists(page));
    const json m = manifest_of(clean_run_root());
    ASSERT_TRUE(m["tile_sets"][0].contains("sheet"));
    const std::vector<uint8_t> sheet =
        read_png_rgba(clean_run_root() + "/" + m["tile_sets"][0]["sheet"].get<std::string>());
    ASSERT_FALSE(sheet.empty());
    std::set<uint32_t> sheet_colours;
    for (size_t i = 0; i < sheet.size(); i += 4) {
        if (sheet[i + 3] == 255)
            sheet_colours.insert(sheet[i] | sheet[i + 1] << 8 | sheet[i + 2] << 16);
    }

    TempFolder scratch;
    const std::string shot = scratch.path + "/page.png";
    const std::string command = "timeout 120 '" + browser +
                                "' --headless --no-sandbox --disable-gpu --hide-scrollbars " +
                                "--user-data-dir='" + scratch.path + "/profile' --screenshot='" +
                                shot + "' --window-size=1200,2000 'file://" +
                                fs::absolute(page).string() + "' >'" + scratch.path + "/log' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << read_file(scratch.path + "/log");
    png_uint_32 width = 0;
    const std::vector<uint8_t> rgba = screenshot_pixels(shot, width);
    ASSERT_EQ(width, 1200u);
    ASSERT_EQ(rgba.size(), size_t{1200} * 2000 * 4);
    size_t from_the_sheet = 0;
    for (size_t i = 0; i < rgba.size(); i += 4) {
        from_the_sheet += sheet_colours.count(rgba[i] | rgba[i + 1] << 8 | rgba[i + 2] << 16);
    }
    EXPECT_GE(from_the_sheet, rgba.size() / 4 / 5) << "the first sheet does not show";
}

}  // namespace
