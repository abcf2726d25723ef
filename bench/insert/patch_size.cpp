// The BPS patch from one image to another, written two ways: gfxrip's writer
// (SourceCopy and TargetCopy found by suffix arrays) and the baseline, the
// writer it replaced (SourceRead and TargetRead alone). Both are applied by
// the tests' applier before their sizes count.
//   patch_size SOURCE TARGET [LABEL]
// prints: LABEL baseline-bytes writer-bytes writer/baseline
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "base/crc32.h"
#include "base/regular_file.h"
#include "insert/bps_patch.h"
#include "support/bps_apply.h"

namespace {

void put_number(std::vector<uint8_t>& patch, uint64_t n) {
    for (;;) {
        const uint8_t x = n & 0x7F;
        n >>= 7;
        if (n == 0) {
            patch.push_back(0x80 | x);
            return;
        }
        patch.push_back(x);
        n--;
    }
}

void put_crc(std::vector<uint8_t>& patch, uint32_t crc) {
    for (int i = 0; i < 4; ++i) patch.push_back(static_cast<uint8_t>(crc >> (8 * i)));
}

bool agree(const std::vector<uint8_t>& source, const std::vector<uint8_t>& target, size_t at) {
    return at < source.size() && source[at] == target[at];
}

// The earlier writer, kept as the baseline: agreement in place as
// SourceRead, the rest as TargetRead, a gap of under 4 agreeing bytes taken
// as target bytes.
std::vector<uint8_t> baseline_patch(const std::vector<uint8_t>& source,
                                    const std::vector<uint8_t>& target) {
    std::vector<uint8_t> patch = {'B', 'P', 'S', '1'};
    put_number(patch, source.size());
    put_number(patch, target.size());
    put_number(patch, 0);
    size_t at = 0;
    while (at < target.size()) {
        size_t end = at;
        while (end < target.size() && agree(source, target, end)) ++end;
        if (end > at) {
            put_number(patch, (end - at - 1) << 2);
            at = end;
            continue;
        }
        for (;;) {
            while (end < target.size() && !agree(source, target, end)) ++end;
            size_t run = end;
            while (run < target.size() && agree(source, target, run)) ++run;
            if (run == target.size() || run - end >= 4) break;
            end = run;
        }
        put_number(patch, ((end - at - 1) << 2) | 1);
        patch.insert(patch.end(), target.begin() + static_cast<long>(at),
                     target.begin() + static_cast<long>(end));
        at = end;
    }
    put_crc(patch, crc32_of(source.data(), source.size()));
    put_crc(patch, crc32_of(target.data(), target.size()));
    put_crc(patch, crc32_of(patch.data(), patch.size()));
    return patch;
}

std::vector<uint8_t> read_all(const char* path) {
    FileBytes file = read_file_prefix(path, 64u << 20);
    if (file.error != 0) {
        std::fprintf(stderr, "cannot read %s\n", path);
        std::exit(1);
    }
    return std::move(file.bytes);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: patch_size SOURCE TARGET [LABEL]\n");
        return 2;
    }
    const std::vector<uint8_t> source = read_all(argv[1]);
    const std::vector<uint8_t> target = read_all(argv[2]);
    const std::vector<uint8_t> baseline = baseline_patch(source, target);
    const std::vector<uint8_t> written = make_bps_patch(source, target);
    for (const auto* patch : {&baseline, &written}) {
        const BpsApplied applied = apply_bps(source, *patch);
        if (!applied.problem.empty() || applied.target != target) {
            std::fprintf(stderr, "a patch does not make the target: %s\n", applied.problem.c_str());
            return 1;
        }
    }
    std::printf("%-16s %8zu %8zu %8.3f\n", argc > 3 ? argv[3] : "pair", baseline.size(),
                written.size(),
                static_cast<double>(written.size()) / static_cast<double>(baseline.size()));
    return 0;
}
