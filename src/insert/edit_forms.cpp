#include "insert/edit_forms.h"

#include <cerrno>
#include <cstring>

#include "base/failure_lines.h"
#include "base/regular_file.h"
#include "insert/coloured_tile_sheet_form.h"
#include "insert/map_forms.h"
#include "insert/palette_forms.h"
#include "insert/sheet_forms.h"
#include "render/graphics_sheets.h"
#include "render/level_sheet.h"
#include "render/map_exports.h"
#include "render/palette_exports.h"
#include "render/tile_set_catalogue.h"

namespace {

// No form of a resource is near this size; a larger file is cut here and
// then refused for its size or content.
constexpr size_t kMaxFormBytes = size_t{32} << 20;

// Why a form drawn from r cannot be read, when the image does not give r
// (a set that did not decompress, a copy past the image's end).
std::string not_given_problem(const Resource& r) {
    return "cannot be compared: the image gives no " + in_quotes(resource_name(r)) + " (" +
           r.problem + ")";
}

enum class FileState { Absent, Read, Unreadable };

struct FormFile {
    FileState state = FileState::Absent;
    std::vector<uint8_t> bytes;
    std::string problem;
};

class FormReader {
   public:
    FormReader(const std::string& folder, const std::vector<Resource>& resources)
        : folder_(folder), resources_(resources) {
        result_.proposals.resize(resources.size());
    }

    FormsRead read_all() {
        for (size_t i = 0; i < resources_.size(); ++i) read_resource(i);
        // A tile set's coloured forms carry more than one resource each:
        // read after every resource's own forms, once a tile set.
        for (const RenderJob& job : kTileSetCatalogue) {
            read_level_sheet(job);
            read_coloured_tile_sheet(job);
        }
        return std::move(result_);
    }

   private:
    FormFile load(const std::string& form, size_t limit) {
        FormFile file;
        const std::string path = folder_ + "/" + form;
        FileBytes read = read_file_prefix(path.c_str(), limit);
        if (read.error == ENOENT) return file;
        result_.forms++;
        if (read.error != 0) {
            file.state = FileState::Unreadable;
            file.problem = not_read_reason(read.error);
            return file;
        }
        file.bytes = std::move(read.bytes);
        file.state = FileState::Read;
        return file;
    }

    void take(size_t resource, const std::string& form, FormRead read) {
        if (!read.problem.empty()) {
            result_.refusals.push_back({form, std::move(read.problem)});
            for (std::string& more : read.more_problems) {
                result_.refusals.push_back({form, std::move(more)});
            }
        } else if (read.edited) {
            result_.proposals[resource].push_back(std::move(read.proposal));
        }
    }

    // Loads form; false when it is absent or was refused for it.
    bool loaded(size_t resource, const std::string& form, size_t limit, FormFile& file) {
        file = load(form, limit);
        if (file.state == FileState::Absent) return false;
        const Resource& r = resources_[resource];
        if (file.state == FileState::Unreadable) {
            result_.refusals.push_back({form, file.problem});
            return false;
        }
        if (!r.problem.empty()) {
            result_.refusals.push_back({form, not_given_problem(r)});
            return false;
        }
        return true;
    }

    void read_colour_form(size_t resource, const std::string& form, ColourList list) {
        if (!list.problem.empty()) {
            result_.refusals.push_back({form, std::move(list.problem)});
            return;
        }
        std::vector<Colour>& colours = list.colours;
        // Photoshop's older table (kActColourBytes) pads the colours with
        // black.
        while (colours.size() > static_cast<size_t>(kPaletteColours) &&
               colours.back() == Colour{0, 0, 0}) {
            colours.pop_back();
        }
        if (colours.size() != static_cast<size_t>(kPaletteColours)) {
            result_.refusals.push_back({form, std::to_string(colours.size()) + " colours, not " +
                                                  std::to_string(kPaletteColours)});
            return;
        }
        take(resource, form,
             colours_form(resources_[resource], form, colours,
                          std::vector<bool>(kPaletteColours, true)));
    }

    void read_raw(size_t resource) {
        const Resource& r = resources_[resource];
        FormFile file;
        if (!loaded(resource, r.job->path, r.original.size() + 1, file)) return;
        take(resource, r.job->path, read_raw_form(r, r.job->path, file.bytes));
    }

    void read_palette(size_t resource) {
        const Resource& r = resources_[resource];
        PaletteExport paths;
        if (palette_export_paths(r.job->path, paths)) {
            FormFile file;
            if (loaded(resource, paths.gpl, kMaxPaletteTextBytes + 1, file)) {
                read_colour_form(
                    resource, paths.gpl,
                    read_gimp_palette(std::string(file.bytes.begin(), file.bytes.end())));
            }
            if (loaded(resource, paths.jasc, kMaxPaletteTextBytes + 1, file)) {
                read_colour_form(
                    resource, paths.jasc,
                    read_jasc_palette(std::string(file.bytes.begin(), file.bytes.end())));
            }
            if (loaded(resource, paths.act, kActBytes + 1, file)) {
                read_colour_form(resource, paths.act, read_adobe_colour_table(file.bytes));
            }
        }
    }

    // The tile set's three resources, when the image holds them all; a
    // form drawn from a file it does not hold has nothing to be compared with.
    bool tile_set_resources(const RenderJob& job, size_t& gfx, size_t& pal, size_t& tis) const {
        const Resource* g = find(job.sz_graphics_filename);
        const Resource* p = find(job.sz_pallete_filename);
        const Resource* t = find(job.sz_tileset_filename);
        if (g == nullptr || p == nullptr || t == nullptr) return false;
        gfx = static_cast<size_t>(g - resources_.data());
        pal = static_cast<size_t>(p - resources_.data());
        tis = static_cast<size_t>(t - resources_.data());
        return true;
    }

    // Loads a form drawn from all three of a tile set's resources, under
    // the first; false when absent or refused.
    bool loaded_from(size_t first, const std::string& form, const std::vector<size_t>& others,
                     FormFile& file) {
        if (!loaded(first, form, kMaxFormBytes, file)) return false;
        for (size_t other : others) {
            if (resources_[other].problem.empty()) continue;
            result_.refusals.push_back({form, not_given_problem(resources_[other])});
            return false;
        }
        return true;
    }

    // A level sheet: its palette's colours, and its painted pixels for the
    // graphics set.
    void read_level_sheet(const RenderJob& job) {
        size_t gfx = 0, pal = 0, tis = 0;
        if (!tile_set_resources(job, gfx, pal, tis)) return;
        const std::string form = sheet_path(job.sz_imagefolder);
        FormFile file;
        if (!loaded_from(pal, form, {gfx, tis}, file)) return;
        LevelSheetRead read = level_sheet_form(job, resources_[gfx], resources_[pal],
                                               resources_[tis], form, file.bytes);
        if (!read.problem.empty()) {
            result_.refusals.push_back({form, std::move(read.problem)});
            for (std::string& more : read.more_problems) {
                result_.refusals.push_back({form, std::move(more)});
            }
            return;
        }
        take(pal, form, std::move(read.palette));
        take(gfx, form, std::move(read.graphics));
    }

    // A map's tileset image, the graphics set in the tile set's colours.
    void read_coloured_tile_sheet(const RenderJob& job) {
        size_t gfx = 0, pal = 0, tis = 0;
        TiledMapExport paths;
        if (!tile_set_resources(job, gfx, pal, tis) ||
            !tiled_map_paths(job.sz_imagefolder, paths)) {
            return;
        }
        FormFile file;
        if (!loaded_from(gfx, paths.png, {pal, tis}, file)) return;
        take(gfx, paths.png,
             coloured_tile_sheet_form(job, resources_[gfx], resources_[pal], resources_[tis],
                                      paths.png, file.bytes));
    }

    void read_graphics(size_t resource) {
        const Resource& r = resources_[resource];
        GraphicsSheet paths;
        if (!graphics_sheet_paths(r.job->path, paths)) return;
        FormFile file;
        if (loaded(resource, paths.png, kMaxFormBytes, file)) {
            take(resource, paths.png, tile_sheet_form(r, paths.png, file.bytes));
        }
    }

    // The Tiled map of every tile set drawn with this TIS file: the three
    // Caves palettes share one, and so may disagree.
    void read_maps(size_t resource) {
        const Resource& r = resources_[resource];
        for (const RenderJob& job : kTileSetCatalogue) {
            if (std::strcmp(job.sz_tileset_filename, r.job->path) != 0) continue;
            const Resource* gfx = find(job.sz_graphics_filename);
            TiledMapExport paths;
            if (gfx == nullptr || !tiled_map_paths(job.sz_imagefolder, paths)) continue;
            FormFile file;
            if (!loaded(resource, paths.tmx, kMaxFormBytes, file)) continue;
            if (!gfx->problem.empty()) {
                result_.refusals.push_back({paths.tmx, not_given_problem(*gfx)});
                continue;
            }
            take(resource, paths.tmx, tiled_map_form(job, r, *gfx, paths.tmx, file.bytes));
        }
    }

    void read_resource(size_t i) {
        read_raw(i);
        switch (resources_[i].kind) {
            case ResourceKind::Palette:
                read_palette(i);
                break;
            case ResourceKind::Graphics:
            case ResourceKind::CompressedGraphics:
                read_graphics(i);
                break;
            case ResourceKind::TisMap:
                read_maps(i);
                break;
        }
    }

    const Resource* find(const char* path) const {
        for (const Resource& r : resources_) {
            if (std::strcmp(r.job->path, path) == 0) return &r;
        }
        return nullptr;
    }

    const std::string& folder_;
    const std::vector<Resource>& resources_;
    FormsRead result_;
};

}  // namespace

FormsRead read_edited_forms(const std::string& folder, const std::vector<Resource>& resources) {
    return FormReader(folder, resources).read_all();
}
