// The files a run writes about its results: a sheet per tile set, the
// palettes in GIMP and PNG form, manifest.json and index.html. Checked on the
// runs the e2e_runs fixture recorded, against what the stand-in image was
// built from and against the files on disk.
#include <gtest/gtest.h>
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

#include "e2e/run_manifest.h"
#include "e2e/scenarios.h"
#include "standin/catalogue.h"
#include "standin/internal_header.h"
#include "support/png_file.h"
#include "support/shell_text.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The CRC-32 as eight lower-case hex digits, the form in which the manifest stores it, so that the
// tests can compare the two as text. The inner crc32 call with Z_NULL yields zlib's starting
// value.
std::string crc32_of(const std::string& bytes) {
    char text[9];
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()),
                            static_cast<uInt>(bytes.size()));
    // Padded with zeros, since a checksum with a small top digit would otherwise come out shorter
    // than the manifest's. Eight digits and the closing zero fill the nine bytes of text.
    std::snprintf(text, sizeof text, "%08lx", crc);
    return text;
}

// The 72 extraction jobs in run order, as the stand-in image was laid out.
std::vector<standin::ExtractJob> extraction_jobs() {
    // The order matters: the manifest test pairs these with m["jobs"] by index, and tells what a
    // job holds from where its index falls among graphics, palettes and maps.
    std::vector<standin::ExtractJob> jobs;
    for (const auto& job : standin::kGraphicsJobs) jobs.push_back(job);
    for (const auto& job : standin::kPaletteJobs) jobs.push_back(job);
    for (const auto& job : standin::kMapJobs) jobs.push_back(job);
    return jobs;
}

// Tile sets whose inputs no extraction job writes: skipped, with this line.
std::string skip_line(const std::string& folder) {
    // rfind with position 0 matches only at the start, so one test covers the four Water Corals
    // folders (Normal, Blue, Red and Foggy). With Mine Carts that makes the five skipped sets.
    const char* missing = folder == "Mine Carts"                 ? "PAL Files/Levels/Mine Carts.PAL"
                          : folder.rfind("Water Corals", 0) == 0 ? "TIS Files/Water Corals.TIS"
                                                                 : nullptr;
    // An empty result means that the set is drawn. The manifest test relies on this twice: it
    // expects the text as the record's message, and takes "ok" or "skipped" from whether it is
    // empty.
    return missing == nullptr
               ? ""
               : std::string("Skipped: \"") + missing + "\" is missing, no images written.";
}

// Each swatch square and .gpl line holds the colour word's channels times 8,
// bit 15 ignored; the swatch is opaque throughout.
TEST(PaletteExports, ShowTheColoursOfTheExtractedPalettes) {
    size_t exported = 0;
    for (const standin::ExtractJob& job : standin::kPaletteJobs) {
        const std::string pal_path = job.path;
        SCOPED_TRACE(pal_path);
        const std::string stem = resource_stem(pal_path);
        const std::string pal = read_file(standin_expected_folder() + "/" + pal_path);
        // 128 colour words of two bytes each. The loop below reads up to pal[255], so a shorter
        // file must stop the test here.
        ASSERT_EQ(pal.size(), 256u);
        const std::vector<uint8_t> swatch =
            read_png_rgba(clean_run_root() + "/Resources/Palettes/" + stem + ".png");
        // The swatch is 256 by 128 pixels of four bytes: 16 squares across and 8 down, each 16
        // pixels wide and high, one row of squares to a sub-palette.
        ASSERT_EQ(swatch.size(), 256u * 128 * 4);
        const std::string gpl =
            read_file(clean_run_root() + "/Resources/Palettes/" + stem + ".gpl");
        // When the stem holds no slash, rfind gives npos, and adding 1 wraps it to 0, so the whole
        // stem is the name.
        const std::string name = stem.substr(stem.rfind('/') + 1);
        EXPECT_EQ(gpl.rfind("GIMP Palette\nName: " + name + "\nColumns: 16\n#\n", 0), 0u);
        for (int k = 0; k < 128; ++k) {
            // The low byte comes first. The casts keep bytes from 0x80 up from turning negative
            // where char is signed, which would set the upper bits of the word. Bytes 0xE0 0x03
            // give 0x03E0.
            const int word = static_cast<uint8_t>(pal[2 * k]) | static_cast<uint8_t>(pal[2 * k + 1])
                                                                    << 8;
            // Red is in bits 0 to 4, green in 5 to 9, blue in 10 to 14; masking with 31 also drops
            // bit 15 from blue. The word 0x03E0 gives 0, 248, 0.
            const int r = (word & 31) * 8, g = (word >> 5 & 31) * 8, b = (word >> 10 & 31) * 8;
            // A step of 15 visits just the first and last row, and below the first and last
            // column, so the four corners of the square are read. Colour 17 is looked up at 16 and
            // 31 both ways; a square that is shifted or too small shows at a corner.
            for (int y = 16 * (k / 16); y < 16 * (k / 16) + 16; y += 15) {
                for (int x = 16 * (k % 16); x < 16 * (k % 16) + 16; x += 15) {
                    const size_t at = (size_t{256} * y + x) * 4;
                    ASSERT_EQ((std::vector<int>{swatch[at], swatch[at + 1], swatch[at + 2],
                                                swatch[at + 3]}),
                              (std::vector<int>{r, g, b, 255}))
                        << "colour " << k << " at (" << x << "," << y << ")";
                }
            }
            // The newlines at both ends make the search match a whole line of the .gpl file, not a
            // part of one. Colour 17 is written as sub-palette 1 colour 1.
            char line[64];
            std::snprintf(line, sizeof line, "\n%3d %3d %3d\tsub-palette %d colour %d\n", r, g, b,
                          k / 16, k % 16);
            EXPECT_NE(gpl.find(line), std::string::npos) << line;
        }
        exported++;
    }
    // Guards against a catalogue that lost entries, with which the loop above would pass having
    // checked less.
    EXPECT_EQ(exported, 41u);
}

TEST(Manifest, AgreesWithTheImageAndTheFilesOnDisk) {
    const json m = manifest_of(clean_run_root());
    // Stops here if there is no object, because looking up a key in any other kind of JSON value
    // throws.
    ASSERT_TRUE(m.is_object()) << "manifest.json does not parse";
    EXPECT_EQ(m["program"], "gfxrip");
    EXPECT_EQ(m["version"], GFXRIP_PROJECT_VERSION);

    const json& image = m["image"];
    const std::string image_path = standin_image_path();
    const std::string image_bytes = standin_image();
    ASSERT_TRUE(image["path"].is_string());
    // The recorded path is relative to the run's folder. It is compared as a file and not as text,
    // so the spelling of the path does not matter.
    EXPECT_TRUE(
        fs::equivalent(clean_run_root() + "/" + image["path"].get<std::string>(), image_path))
        << image["path"];
    EXPECT_EQ(image["given"], "../" + std::string(kImageName)) << "as on the command line";
    EXPECT_EQ(image["bytes"], 4194304);
    EXPECT_EQ(image["copier_header"], false);
    EXPECT_EQ(image["title"], kStandinTitle);
    EXPECT_EQ(image["version"], "1.0");
    EXPECT_EQ(image["checksum_ok"], true);
    EXPECT_EQ(image["crc32"], crc32_of(image_bytes));

    const std::vector<standin::ExtractJob> jobs = extraction_jobs();
    // The loop indexes both lists with the same i, so their lengths must agree before it starts.
    ASSERT_EQ(m["jobs"].size(), jobs.size());
    for (size_t i = 0; i < jobs.size(); ++i) {
        const json& job = m["jobs"][i];
        SCOPED_TRACE(jobs[i].path);
        const bool decompress = jobs[i].kind == standin::JobKind::Decompress;
        EXPECT_EQ(job["file"], jobs[i].path);
        EXPECT_EQ(job["kind"], decompress ? "decompress" : "copy");
        // The kind of content follows from the position alone: with 18 graphics sets and 41
        // palettes, indexes 0 to 17 are graphics, 18 to 58 palettes and 59 to 71 tile maps.
        const size_t graphics = std::size(standin::kGraphicsJobs);
        const size_t palettes = std::size(standin::kPaletteJobs);
        EXPECT_EQ(job["holds"], i < graphics              ? "graphics"
                                : i < graphics + palettes ? "palette"
                                                          : "tile_map");
        EXPECT_EQ(job["offset"], jobs[i].offset);
        EXPECT_EQ(job["status"], "ok");
        EXPECT_EQ(job["message"], "");
        const std::string on_disk = read_file(clean_run_root() + "/" + jobs[i].path);
        // The recorded size has to match both the length the catalogue foretells and the file on
        // disk, so a truncated file fails even if the manifest reports its size truthfully.
        EXPECT_EQ(job["bytes"], standin::output_length(jobs[i]));
        EXPECT_EQ(job["bytes"], on_disk.size());
        EXPECT_EQ(job["crc32"], crc32_of(on_disk));
        // Only decompression jobs carry an instruction count; a copy must not have the key at all.
        // The bound below is a floor and not an exact figure.
        EXPECT_EQ(job.contains("instructions"), decompress);
        if (decompress) {
            EXPECT_GT(job["instructions"].get<long>(), 1000);
        }
        EXPECT_FALSE(job["label"].get<std::string>().empty());
    }
    // Two labels spelled out, since the loop only asks that labels are not empty. Index 21 lies
    // past the 18 graphics sets and is the fourth palette.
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
        // The count is checked against the folder and against the catalogue. Tiles are numbered
        // from 0, so a set whose last tile is 435 has 436 images; a skipped set must have left
        // none.
        EXPECT_EQ(set["images"], file_names_below(images_folder).size());
        EXPECT_EQ(set["images"], skipped.empty() ? standin::kRenderJobs[i].last_tile + 1 : 0);
        if (skipped.empty()) {
            EXPECT_EQ(set["sheet"], "Resources/Sheets/" + folder + ".png");
            EXPECT_EQ(set["tsx"], "Resources/Sheets/" + folder + ".tsx");
        } else {
            // The keys are absent from a skipped set, not empty. The count of listed files below
            // and the page's link test both use contains() to pass over such sets.
            EXPECT_FALSE(set.contains("sheet") || set.contains("tsx"));
        }
    }
    // The manifest's label has a comma where the folder has a dash. The overview page must show
    // the folder's form, which a test further down checks.
    EXPECT_EQ(m["tile_sets"][1]["label"], "Caves, Brown");

    // Every graphics set has its tile sheet, in the order it was extracted;
    // whole tiles only (Temple BG ends in part of one).
    ASSERT_EQ(m["tile_sheets"].size(), std::size(standin::kGraphicsJobs));
    for (size_t i = 0; i < std::size(standin::kGraphicsJobs); ++i) {
        const json& sheet = m["tile_sheets"][i];
        const std::string gfx = standin::kGraphicsJobs[i].path;
        SCOPED_TRACE(gfx);
        const std::string stem = resource_stem(gfx);
        EXPECT_EQ(sheet["gfx"], gfx);
        // Drops the first folder of the stem: "Levels/Jungles" becomes "Jungles". A stem without a
        // slash stays whole, since npos + 1 is 0.
        EXPECT_EQ(sheet["set"], stem.substr(stem.find('/') + 1));
        // A tile takes 32 bytes, and the integer division drops a part of one at the end. Temple
        // BG's 165 tiles therefore mean a length from 5,281 to 5,311 bytes.
        EXPECT_EQ(sheet["tiles"], standin::output_length(standin::kGraphicsJobs[i]) / 32);
        EXPECT_EQ(sheet["png"], "Resources/Tiles/" + stem + ".png");
        EXPECT_EQ(sheet["tsx"], "Resources/Tiles/" + stem + ".tsx");
        EXPECT_EQ(sheet["status"], "ok");
        EXPECT_EQ(sheet["message"], "");
    }
    EXPECT_EQ(m["tile_sheets"][15]["set"], "Temple BG");
    EXPECT_EQ(m["tile_sheets"][15]["tiles"], 165);

    ASSERT_EQ(m["palettes"].size(), std::size(standin::kPaletteJobs));
    for (size_t i = 0; i < std::size(standin::kPaletteJobs); ++i) {
        const json& palette = m["palettes"][i];
        const std::string pal = standin::kPaletteJobs[i].path;
        EXPECT_EQ(palette["pal"], pal);
        // The four exports share one stem and differ in the extension only. Note that the
        // lower-case .pal is the JASC form, while the extracted file is named under "pal".
        const std::string stem = "Resources/Palettes/" + resource_stem(pal);
        EXPECT_EQ(palette["gpl"], stem + ".gpl");
        EXPECT_EQ(palette["png"], stem + ".png");
        EXPECT_EQ(palette["jasc"], stem + ".pal");
        EXPECT_EQ(palette["act"], stem + ".act");
        EXPECT_EQ(palette["status"], "ok");
        EXPECT_EQ(palette["message"], "");
    }

    // Every file listed is there, and every file there is counted.
    const json& summary = m["summary"];
    // The extraction jobs, the tile sets drawn, the palettes exported, the
    // tile sheets and the maps of the tile sets drawn.
    EXPECT_EQ(summary["jobs_ok"], 72 + 16 + 41 + 18 + 16);
    EXPECT_EQ(summary["jobs_failed"], 0);
    // These are the five tile sets that skip_line names. The maps they would have had are counted
    // neither as done nor as skipped.
    EXPECT_EQ(summary["jobs_skipped"], 5);
    // Skipped jobs do not turn this false; in the run with failed jobs, tested below, it is false.
    EXPECT_EQ(summary["everything_extracted"], true);
    EXPECT_EQ(summary["files_written"], file_names_below(clean_run_root()).size());
    // What the files are, as the page says them (the page's test holds the
    // same figures): with the page and the manifest, all the files written.
    const struct {
        const char* key;
        long count;
    } kinds[] = {{"graphics_sets_extracted", 18},
                 {"palettes_extracted", 41},
                 {"tile_maps_extracted", 13},
                 {"level_tile_images", 5026},
                 {"level_sheets", 16},
                 {"grey_tile_sheets", 18},
                 {"coloured_tile_sheets", 16},
                 {"tiled_maps", 16},
                 {"tiled_tilesets", 16 + 18 + 16},
                 {"palette_files", 4 * 41}};
    // Starts at 2 for the page and the manifest, which belong to none of the kinds. The kinds add
    // up to 5,378, so the total is 5,380.
    long parts = 2;
    for (const auto& kind : kinds) {
        EXPECT_EQ(summary[kind.key], kind.count) << kind.key;
        parts += kind.count;
    }
    EXPECT_EQ(summary["files_written"], parts);
    // A second count, made from the records instead of the summary's figures, which would miss a
    // kind of file that is summed but never recorded.
    size_t listed = 2;  // the page and the manifest
    for (const char* part : {"jobs", "tile_sets", "tile_sheets", "palettes", "tile_maps"}) {
        for (const json& record : m[part]) {
            // The keys under which the different records name a file they wrote. "gfx" and "pal"
            // are left out on purpose: they name files that the extraction jobs already list under
            // "file", and would be counted twice.
            for (const char* key : {"file", "sheet", "tsx", "png", "gpl", "jasc", "act", "tmx"}) {
                // A record has only some of these keys. A job names its file even when it failed,
                // so "file" counts only where the status is "ok".
                if (!record.contains(key) ||
                    (std::string(part) == "jobs" && record["status"] != "ok")) {
                    continue;
                }
                EXPECT_TRUE(
                    fs::is_regular_file(clean_run_root() + "/" + record[key].get<std::string>()))
                    << record[key];
                listed++;
            }
            // Tile images are recorded as a number and not by name, so they are added in bulk.
            if (record.contains("images")) listed += record["images"].get<size_t>();
        }
    }
    EXPECT_EQ(summary["files_written"], listed);
}

// A run in which jobs failed records each failure line, and no file for it.
TEST(Manifest, RecordsTheLinesOfFailedAndSkippedJobs) {
    const std::string root = scenario_folder("unemulated_opcode");
    const json m = manifest_of(root);
    ASSERT_TRUE(m.is_object()) << "manifest.json does not parse";
    int failed = 0;
    for (const json& job : m["jobs"]) {
        // In this scenario the failures are exactly the decompression jobs; the plain copies still
        // succeed. That is why 13 of the 18 graphics sets fail and five tile sheets remain.
        if (job["kind"] != "decompress") {
            EXPECT_EQ(job["status"], "ok") << job["file"];
            continue;
        }
        failed++;
        EXPECT_EQ(job["status"], "failed");
        EXPECT_EQ(job["message"],
                  "Opcode 0x18 found at $38970E is unemulated. The operation failed!");
        // A failed job has neither size nor checksum, as there is no file to describe, but keeps
        // the number of instructions run before it stopped.
        EXPECT_FALSE(job.contains("bytes") || job.contains("crc32")) << job["file"];
        EXPECT_GT(job["instructions"].get<long>(), 0);
    }
    EXPECT_EQ(failed, 13);
    EXPECT_EQ(m["tile_sets"][0]["message"],
              "Skipped: \"GFX Files/Levels/Jungles.GFX\" was not extracted in this run, no "
              "images written.");
    EXPECT_EQ(m["summary"]["jobs_failed"], 13);
    // The five skips of every run and 15 more, whose graphics sets were not extracted. Of the 21
    // tile sets one is still drawn.
    EXPECT_EQ(m["summary"]["jobs_skipped"], 20);
    EXPECT_EQ(m["summary"]["everything_extracted"], false);
    EXPECT_EQ(m["tile_sheets"].size(), 5u) << "the graphics sets that were copied";
    // The image lies in this scenario's folder, so one is taken off the files found there.
    EXPECT_EQ(m["summary"]["files_written"], file_names_below(root).size() - 1)
        << "every file but the image";

    // With a copier header the size counts the 512 extra bytes. The image is in the run's own
    // folder here, so its path is the bare name.
    const json headered = manifest_of(scenario_folder("headered"));
    EXPECT_EQ(headered["image"]["copier_header"], true);
    EXPECT_EQ(headered["image"]["bytes"], 4194304 + 512);
    EXPECT_EQ(headered["image"]["path"], kImageName);
}

// src and href values of the page, entities and %XX undone; anchors dropped.
std::set<std::string> linked_files(const std::string& page) {
    std::set<std::string> files;
    // The first character may be neither a quote nor "#", which leaves out empty values and links
    // within the page. Only values in double quotes are found.
    static const std::regex link("(?:src|href)=\"([^\"#][^\"]*)\"");
    for (auto it = std::sregex_iterator(page.begin(), page.end(), link);
         it != std::sregex_iterator(); ++it) {
        std::string value = (*it)[1].str();
        // "&amp;" has to come last. Undone first, it would turn "&amp;lt;" into "&lt;", which the
        // later step would then wrongly make "<".
        for (const auto& [entity, c] : std::vector<std::pair<std::string, std::string>>{
                 {"&quot;", "\""}, {"&#39;", "'"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}}) {
            for (size_t at; (at = value.find(entity)) != std::string::npos;) {
                value.replace(at, entity.size(), c);
            }
        }
        // The percent signs are undone after the entities, in the reverse of how the page was
        // made: the path is encoded as a URL first, then escaped for HTML.
        std::string path;
        for (size_t i = 0; i < value.size(); ++i) {
            // Two characters must follow the percent sign; one nearer to the end is copied as it
            // is. In "Water%20Corals" the digits 20 give a space, and i moves past them.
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

// Compares the links as sets, so a missing link and a link too many both fail. The expected names
// come from the manifest, which the test above checks against the disk.
TEST(OverviewPage, LinksEveryFileAnEditorOpensAndTheManifestAndNothingElse) {
    const std::string page = read_file(clean_run_root() + "/index.html");
    ASSERT_FALSE(page.empty());
    const json m = manifest_of(clean_run_root());
    std::set<std::string> want = {"manifest.json"};
    for (const json& set : m["tile_sets"]) {
        for (const char* key : {"sheet", "tsx"}) {
            if (set.contains(key)) want.insert(set[key].get<std::string>());
        }
    }
    for (const json& sheet : m["tile_sheets"]) {
        want.insert(sheet["png"].get<std::string>());
        want.insert(sheet["tsx"].get<std::string>());
    }
    for (const json& palette : m["palettes"]) {
        for (const char* key : {"png", "gpl", "jasc", "act"}) {
            want.insert(palette[key].get<std::string>());
        }
    }
    // Each map, and its tileset's image shown under its graphics set.
    for (const json& map : m["tile_maps"]) {
        want.insert(map["tmx"].get<std::string>());
        want.insert(map["png"].get<std::string>());
    }
    // 265 names in all. The set merges equal names, so this count fails if two records name the
    // same file.
    ASSERT_EQ(want.size(), 1u + 2 * 16 + 2 * 18 + 4 * 41 + 2 * 16);
    const std::set<std::string> linked = linked_files(page);
    EXPECT_EQ(linked, want);
    for (const std::string& file : linked) {
        EXPECT_TRUE(fs::is_regular_file(clean_run_root() + "/" + file)) << file;
    }
    // How the run went, the identity, the skipped jobs with their lines,
    // escaped, and every graphics set under its name.
    for (const std::string& text :
         {std::string("<p class=\"verdict ok\">Everything was extracted.</p>"),
          "Jobs: 163 done, 0 failed, 5 skipped. Files written: " +
              with_commas(file_names_below(clean_run_root()).size()) + ",",
          std::string(kStandinTitle), m["image"]["crc32"].get<std::string>(),
          // What the files are, adding up to the count.
          std::string(": 18 graphics sets, 41 palettes and 13 tile maps out of the image; 5,026 "
                      "level tile images; 16 sheets, 18 tile sheets, 16 tile sheets in colour, 16 "
                      "Tiled maps, 50 Tiled tilesets and 164 palette files; this page and the "
                      "manifest.</p>"),
          // The skips every run has, said once as expected.
          std::string("<p class=\"expected\">As in every run, 5 tile sets were skipped: Mine "
                      "Carts, Water Corals - Normal, Water Corals - Blue, Water Corals - Red and "
                      "Water Corals - Foggy. They draw from PAL Files/Levels/Mine Carts.PAL and "
                      "TIS Files/Water Corals.TIS, which no extraction job writes;"),
          std::string("<tr><th>File</th><td>../") + kImageName + "</td></tr>",
          std::string("<nav class=\"sections\">\n<a href=\"#image\">Image</a>\n<a "
                      "href=\"#tile-sets\">Tile sets</a>\n<a href=\"#graphics-sets\">Graphics "
                      "sets</a>\n<a href=\"#palettes\">Palettes</a>\n</nav>"),
          std::string("GIMP refuses these 772-byte .act files"), std::string("Kong&#39;s Cabin"),
          std::string("<h2 id=\"graphics-sets\">"), std::string("<figcaption>Map Icons, 224 tiles"),
          std::string("<figcaption>Temple BG, 165 tiles")}) {
        EXPECT_NE(page.find(text), std::string::npos) << text;
    }
    EXPECT_EQ(page.find("class=\"failed\""), std::string::npos) << "nothing failed";
    EXPECT_EQ(page.find("id=\"skipped\""), std::string::npos) << "no skip but the expected";
    EXPECT_EQ(page.find("is missing, no images written"), std::string::npos);
    // The same total that the manifest's kinds add up to, here as a plain number, so that page and
    // manifest cannot drift together unnoticed.
    EXPECT_EQ(file_names_below(clean_run_root()).size(), 5380u);
    // Every swatch has its transparent colours marked.
    size_t marked = 0;
    for (size_t at = page.find("<span class=\"clear\""); at != std::string::npos;
         at = page.find("<span class=\"clear\"", at + 1)) {
        marked++;
    }
    EXPECT_EQ(marked, 41u);
    EXPECT_NE(page.find("image-rendering: pixelated"), std::string::npos);
    EXPECT_EQ(page.find("<script"), std::string::npos);
}

// One name for each tile set wherever the page shows it: its folder's, as
// its sheet and palette are named ("Caves - Brown", never "Caves, Brown").
TEST(OverviewPage, NamesEachTileSetAsItsFolderIsNamed) {
    const std::string page = read_file(clean_run_root() + "/index.html");
    for (const standin::RenderJob& job : standin::kRenderJobs) {
        const std::string folder = job.folder;
        // The name must stand as shown text: alone in an element, or in a sentence before a comma,
        // a full stop or "and". A bare search could be met by a longer name or by a file's path.
        const bool shown = page.find(">" + folder + "<") != std::string::npos ||
                           page.find(" " + folder + ",") != std::string::npos ||
                           page.find(" " + folder + ".") != std::string::npos ||
                           page.find(" " + folder + " and") != std::string::npos;
        EXPECT_TRUE(shown) << folder;
    }
    for (const char* text : {"<h3>Caves - Brown, 436 images</h3>", "alt=\"Caves - Brown\"",
                             " Water Corals - Red and"}) {
        EXPECT_NE(page.find(text), std::string::npos) << text;
    }
    EXPECT_EQ(page.find("Caves, Brown"), std::string::npos);
    EXPECT_EQ(page.find("Water Corals, Red"), std::string::npos);
}

// A run with failures says so at the top, and lists them apart from the
// skips, before them, in the error colour.
TEST(OverviewPage, SetsTheFailuresApartBeforeTheSkips) {
    const std::string page = read_file(scenario_folder("unemulated_opcode") + "/index.html");
    ASSERT_FALSE(page.empty());
    // The 107 are 59 extraction jobs (72 less 13), 41 palette exports, 5 tile sheets, and the one
    // tile set still drawn with its map.
    const size_t verdict = page.find(
        "<p class=\"verdict failed\">Not everything could be extracted.</p>\n<p>Jobs: 107 done, "
        "13 failed, 20 skipped.");
    const size_t failed = page.find(
        "<h2 id=\"failed\" class=\"failed\">Failed</h2>\n<ul class=\"problems failed\">\n"
        "<li><b>Graphics set Jungles</b> (GFX Files/Levels/Jungles.GFX): <span "
        "class=\"message\">Opcode 0x18");
    const size_t skipped = page.find(
        "<h2 id=\"skipped\">Skipped</h2>\n<ul class=\"problems\">\n<li><b>Tile set "
        "Jungles</b> (Resources/Tilesets/Jungles): <span class=\"message\">Skipped: ");
    // These checks are needed beside the order below: npos is the largest size_t, so a missing
    // "Skipped" heading would still compare as coming after the failures.
    EXPECT_NE(verdict, std::string::npos);
    EXPECT_NE(failed, std::string::npos);
    EXPECT_NE(skipped, std::string::npos);
    EXPECT_LT(verdict, failed);
    EXPECT_LT(failed, skipped);
    // The text between the two headings, so that the items counted are those of the failures
    // alone.
    const std::string failures = page.substr(failed, skipped - failed);
    size_t items = 0;
    for (size_t at = failures.find("<li>"); at != std::string::npos;
         at = failures.find("<li>", at + 1)) {
        items++;
    }
    EXPECT_EQ(items, 13u);
    EXPECT_EQ(failures.find("Skipped"), std::string::npos);
    // The skips every run has are said once, apart from the 15 of this run.
    const size_t end = page.find("</ul>", skipped);
    size_t skips = 0;
    // Stops at the end of the first list after the heading. When no further item is found, at
    // becomes npos, which is never below end.
    for (size_t at = page.find("<li>", skipped); at < end; at = page.find("<li>", at + 1)) {
        skips++;
    }
    // The summary's 20 skips less the five that the sentence checked next tells of.
    EXPECT_EQ(skips, 15u);
    EXPECT_NE(page.find("<p class=\"expected\">As in every run, 5 tile sets were skipped: "),
              std::string::npos);
    EXPECT_NE(page.find("<a class=\"failed\" href=\"#failed\">Failed</a>\n<a "
                        "href=\"#skipped\">Skipped</a>"),
              std::string::npos);
}

// An empty result means that no browser is installed. The browser tests check this first and skip,
// since run_chromium uses the path without looking.
std::string chromium() {
    for (const char* candidate : {"/usr/bin/chromium", "/usr/bin/chromium-browser"}) {
        if (fs::exists(candidate)) return candidate;
    }
    return "";
}

// Runs headless Chromium on the file at url with the arguments given; its
// messages go to scratch/log.
int run_chromium(const std::string& scratch, const std::string& arguments, const std::string& url) {
    // The paths are quoted here, but arguments go in as they are, so the caller quotes any path in
    // them. The url must be an absolute path. The profile lies in the scratch folder, which keeps
    // runs apart from a user's own, and timeout ends a browser that hangs.
    const std::string command = "timeout 120 " + shell_quoted(chromium()) +
                                " --headless --no-sandbox --disable-gpu --hide-scrollbars " +
                                "--user-data-dir=" + shell_quoted(scratch + "/profile") + " " +
                                arguments + " " + shell_quoted("file://" + url) + " >" +
                                shell_quoted(scratch + "/out") + " 2>" +
                                shell_quoted(scratch + "/log");
    // Zero only when the browser itself ended with 0; running out of time also gives a non-zero
    // value, so callers simply compare with 0.
    return std::system(command.c_str());
}

// The colours of the opaque pixels of the first sheet, as 0xBBGGRR.
std::set<uint32_t> first_sheet_colours() {
    const json m = manifest_of(clean_run_root());
    // A skipped set has no sheet; the empty result makes the callers' assertions fail before any
    // pixels are compared.
    if (!m["tile_sets"][0].contains("sheet")) return {};
    const std::vector<uint8_t> sheet =
        decode_png_to_rgba(clean_run_root() + "/" + m["tile_sets"][0]["sheet"].get<std::string>());
    std::set<uint32_t> colours;
    for (size_t i = 0; i < sheet.size(); i += 4) {
        // Red goes in the lowest byte: 8, 16, 24 becomes 0x181008. pixels_of packs its pixels the
        // same way, and the two must stay alike. Pixels that are not opaque are left out, as their
        // colour is not what the browser shows.
        if (sheet[i + 3] == 255) colours.insert(sheet[i] | sheet[i + 1] << 8 | sheet[i + 2] << 16);
    }
    return colours;
}

size_t pixels_of(const std::vector<uint8_t>& rgba, const std::set<uint32_t>& colours) {
    size_t n = 0;
    for (size_t i = 0; i < rgba.size(); i += 4) {
        n += colours.count(rgba[i] | rgba[i + 1] << 8 | rgba[i + 2] << 16);
    }
    return n;
}

// A real browser opens the page from the file system and draws the first
// sheet near the top: a good share of the screenshot's pixels take that
// sheet's own colours (none do when the images fail to load).
TEST(OverviewPage, OpensInHeadlessChromium) {
    if (chromium().empty()) {
        GTEST_SKIP() << "chromium is not installed (scripts/setup.sh installs it)";
    }
    const std::string page = fs::absolute(clean_run_root() + "/index.html").string();
    ASSERT_TRUE(fs::exists(page));
    const std::set<uint32_t> sheet_colours = first_sheet_colours();
    ASSERT_FALSE(sheet_colours.empty());

    TempFolder scratch;
    const std::string shot = scratch.path + "/page.png";
    ASSERT_EQ(run_chromium(scratch.path,
                           "--screenshot=" + shell_quoted(shot) + " --window-size=1200,2000", page),
              0)
        << read_file(scratch.path + "/log");
    uint32_t width = 0;
    const std::vector<uint8_t> rgba = decode_png_to_rgba(shot, &width);
    ASSERT_EQ(width, 1200u);
    ASSERT_EQ(rgba.size(), size_t{1200} * 2000 * 4);
    // A fifth of the pixels: 480,000 of the 2,400,000 in a shot of 1200 by 2000.
    EXPECT_GE(pixels_of(rgba, sheet_colours), rgba.size() / 4 / 5)
        << "the first sheet does not show";
}

// At a phone's width (390 pixels) nothing needs sideways scrolling, and the
// sheets still show, scaled down. Headless Chromium's window is at least 500
// pixels wide, so the page is shown in a 390-pixel frame of a page of the
// test's own, whose script measures the frame's document (the run's page
// has no script).
TEST(OverviewPage, FitsAPhonesWidthInHeadlessChromium) {
    if (chromium().empty()) {
        GTEST_SKIP() << "chromium is not installed (scripts/setup.sh installs it)";
    }
    const std::string page = fs::absolute(clean_run_root() + "/index.html").string();
    ASSERT_TRUE(fs::exists(page));
    TempFolder scratch;
    const std::string frame = scratch.path + "/frame.html";
    // Without margin and border the frame covers exactly the leftmost 390 columns of the shot,
    // which the split further down relies on. On load the script stores both widths in the body's
    // data-widths attribute, where the dumped DOM shows them.
    write_file(frame,
               "<!DOCTYPE html><html><head><style>body { margin: 0; } iframe { border: 0; "
               "width: 390px; height: 2400px; display: block; }</style></head><body>"
               "<iframe id=\"page\" src=\"file://" +
                   page +
                   "\"></iframe><script>"
                   "document.getElementById('page').addEventListener('load', () => {"
                   " const d = document.getElementById('page').contentDocument.documentElement;"
                   " document.body.dataset.widths = d.scrollWidth + ' ' + d.clientWidth; });"
                   "</script></body></html>");
    // One run measures and draws: the frame's document may be read by the
    // test's page only with file access between files.
    const std::string shot = scratch.path + "/phone.png";
    // The DOM goes to standard output, which run_chromium sends to scratch/out. The virtual time
    // budget lets the frame load and the script run before the page is dumped and drawn.
    ASSERT_EQ(run_chromium(scratch.path,
                           "--allow-file-access-from-files --virtual-time-budget=5000 "
                           "--window-size=500,2400 --dump-dom --screenshot=" +
                               shell_quoted(shot),
                           frame),
              0)
        << read_file(scratch.path + "/log");
    const std::string dom = read_file(scratch.path + "/out");
    // Used for the failure message only: the body's opening tag with the widths measured, or the
    // whole DOM if there is no body.
    const size_t body = dom.find("<body");
    // Equal widths mean that nothing reaches past the frame; content 412 pixels wide would give
    // "412 390". The client width is the full 390 only because scroll bars are hidden.
    EXPECT_NE(dom.find("data-widths=\"390 390\""), std::string::npos)
        << "scroll and client width of the page: "
        << (body == std::string::npos ? dom : dom.substr(body, dom.find('>', body) - body + 1));

    uint32_t width = 0;
    const std::vector<uint8_t> rgba = decode_png_to_rgba(shot, &width);
    ASSERT_EQ(width, 500u);
    const std::set<uint32_t> sheet_colours = first_sheet_colours();
    // Matters for the last check below too: with no colours to look for, it would find none and
    // pass whatever was drawn.
    ASSERT_FALSE(sheet_colours.empty());
    // The first sheet, 342 pixels wide between the margins, fills a good
    // part of the frame; nothing is drawn right of it.
    std::vector<uint8_t> frame_part, right_part;
    // Splits each row of 2,000 bytes after 390 pixels: 1,560 bytes belong to the frame and 440, or
    // 110 pixels, to the strip right of it.
    for (size_t y = 0; y < 2400; ++y) {
        const auto row = rgba.begin() + static_cast<std::ptrdiff_t>(y * 500 * 4);
        frame_part.insert(frame_part.end(), row, row + 390 * 4);
        right_part.insert(right_part.end(), row + 390 * 4, row + 500 * 4);
    }
    // 187,200 of the frame's 936,000 pixels.
    EXPECT_GE(pixels_of(frame_part, sheet_colours), frame_part.size() / 4 / 5)
        << "the first sheet does not show";
    // The strip shows the test page's blank background, so this also counts on that colour not
    // being among the sheet's.
    EXPECT_EQ(pixels_of(right_part, sheet_colours), 0u);
}

}  // namespace
