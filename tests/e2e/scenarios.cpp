#include "e2e/scenarios.h"

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>

std::string scenario_folder(const std::string& name) {
    return scenario_folder(GFXRIP_E2E_RUNS_DIR, name);
}

std::string clean_run_root() {
    return scenario_folder("clean_c") + "/out";
}

std::string standin_expected_folder() {
    return std::string(GFXRIP_STANDIN_DIR) + "/expected";
}

std::string image_that_fails_every_decompression() {
    std::string image = standin_image();
    image[0x38970E] = '\x18';
    return image;
}

std::string note_path(const std::string& folder, const std::string& name) {
    // The folder must come without a trailing slash: "runs/x" has the parent "runs", but "runs/x/"
    // has "runs/x".
    return std::filesystem::path(folder).parent_path().string() + "/" + name;
}

std::string inode_of(const std::string& path) {
    struct stat info {};
    return std::to_string(stat(path.c_str(), &info) == 0 ? info.st_ino : 0);
}

std::string with_commas(size_t number) {
    std::string digits = std::to_string(number);
    // Working from the right leaves the positions still to come unshifted: 1234567 becomes
    // 1234,567, then 1,234,567.
    for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return digits;
}

std::string resource_stem(const std::string& catalogue_path) {
    // Without a slash, npos + 1 wraps to 0 and the stem starts at the first character.
    const size_t start = catalogue_path.find('/') + 1;
    return catalogue_path.substr(start, catalogue_path.rfind('.') - start);
}

ScenarioRun load_scenario(const std::string& name) {
    return load_recorded_run(GFXRIP_E2E_RUNS_DIR, name);
}

void copy_run_forms(const std::string& to) {
    namespace fs = std::filesystem;
    // The copies below create only their own last folder, so its parent must exist first.
    fs::create_directories(to + "/Resources");
    for (const char* part : {"manifest.json", "PAL Files", "GFX Files", "TIS Files"}) {
        fs::copy(clean_run_root() + "/" + part, to + "/" + part, fs::copy_options::recursive);
    }
    for (const char* part : {"Palettes", "Tiles", "Sheets", "Maps"}) {
        fs::copy(clean_run_root() + "/Resources/" + part, to + "/Resources/" + part,
                 fs::copy_options::recursive);
    }
}

std::string standin_image_path() {
    return std::string(GFXRIP_STANDIN_DIR) + "/" + kImageName;
}

std::string standin_image() {
    return read_file(standin_image_path());
}

void reseal_checksum(std::string& image) {
    // The pair's four bytes add up to 0x1FE whenever it holds, so the sum can
    // be taken with any pair that holds in place.
    image[0xFFDC] = '\xFF';
    image[0xFFDD] = '\xFF';
    image[0xFFDE] = '\0';
    image[0xFFDF] = '\0';
    uint32_t sum = 0;
    // Where char is signed, bytes from 0x80 up would otherwise be subtracted.
    for (char c : image) sum += static_cast<uint8_t>(c);
    // Only the low 16 bits count: a sum of 0x12345 gives 0x2345 and complement 0xDCBA, stored as
    // BA DC 45 23.
    const uint16_t checksum = static_cast<uint16_t>(sum);
    const uint16_t complement = static_cast<uint16_t>(~checksum);
    image[0xFFDC] = static_cast<char>(complement & 0xFF);
    image[0xFFDD] = static_cast<char>(complement >> 8);
    image[0xFFDE] = static_cast<char>(checksum & 0xFF);
    image[0xFFDF] = static_cast<char>(checksum >> 8);
}
