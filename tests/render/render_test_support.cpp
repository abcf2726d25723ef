#include "render/render_test_support.h"

#include <allegro.h>
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace fs = std::filesystem;

namespace {

int install(int system_id) {
    return _install_allegro_version_check(
        system_id, &errno, reinterpret_cast<int (*)(void (*)())>(std::atexit),
        MAKE_VERSION(ALLEGRO_VERSION, ALLEGRO_SUB_VERSION, ALLEGRO_WIP_VERSION));
}

uint32_t big_endian32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

}  // namespace

void start_allegro() {
    if (system_driver != nullptr) return;
    install(SYSTEM_AUTODETECT);
    if (system_driver == nullptr) install(SYSTEM_NONE);
    ASSERT_NE(system_driver, nullptr) << "Allegro did not start";
    set_color_depth(32);
    set_color_conversion(COLORCONV_NONE);
}

std::string make_temp_folder(const std::string& name) {
    const fs::path folder = fs::path(GFXRIP_TEST_DATA_DIR) / "tmp" / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder.string() + "/";
}

void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

std::vector<std::string> list_folder(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> png_chunk_types(const std::string& path, PngHeader& header) {
    const std::vector<uint8_t> bytes = read_bytes(path);
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < 8 || !std::equal(kSignature, kSignature + 8, bytes.begin())) return {};
    std::vector<std::string> types;
    size_t pos = 8;
    while (pos + 12 <= bytes.size()) {
        const uint32_t length = big_endian32(&bytes[pos]);
        if (pos + 12 + length > bytes.size()) return {};
        const std::string type(reinterpret_cast<const char*>(&bytes[pos + 4]), 4);
        const uint8_t* data = &bytes[pos + 8];
        if (type == "IHDR" && length == 13) {
            header.width = big_endian32(data);
            header.height = big_endian32(data + 4);
            header.bit_depth = data[8];
            header.colour_type = data[9];
            header.compression = data[10];
            header.filter = data[11];
            header.interlace = data[12];
        }
        types.push_back(type);
        pos += 12 + length;
    }
    if (pos != bytes.size()) return {};
    return types;
}

std::vector<uint8_t> read_png_rgba(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return {};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Allocated before setjmp so that a longjmp back here skips no destructor.
    std::vector<uint8_t> pixels;
    std::vector<png_bytep> rows;
    bool ok = false;
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_read_info(png, info);
        const png_uint_32 width = png_get_image_width(png, info);
        const png_uint_32 height = png_get_image_height(png, info);
        if (png_get_bit_depth(png, info) == 8 &&
            png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB_ALPHA &&
            png_get_interlace_type(png, info) == PNG_INTERLACE_NONE) {
            pixels.resize(size_t{width} * height * 4);
            rows.resize(height);
            for (png_uint_32 y = 0; y < height; ++y) rows[y] = &pixels[size_t{y} * width * 4];
            png_read_image(png, rows.data());
            png_read_end(png, nullptr);
            ok = true;
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    if (!ok) pixels.clear();
    return pixels;
}

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string capture_stdout(const std::function<void()>& fn) {
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    fn();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}
