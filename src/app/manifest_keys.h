// The manifest's names, stated once for whoever writes or reads it: the
// run's record (manifest.cpp), the page made from it, the closing steps
// that flush what it names, --insert, which reads the image's CRC-32, and a
// later run, which reads the files' CRC-32s.
#pragma once

#include <cstddef>

inline constexpr char kManifestName[] = "manifest.json";
// More than any record a run writes (a few hundred KiB): a reader reads no
// further, and a larger file is no gfxrip record.
inline constexpr size_t kMaxManifestBytes = size_t{4} << 20;

// Who wrote the record: a record without this program's name is no run's.
inline constexpr char kProgramKey[] = "program";
inline constexpr char kProgramName[] = "gfxrip";
inline constexpr char kVersionKey[] = "version";

// The status of a job or an export.
inline constexpr char kStatusOk[] = "ok";
inline constexpr char kStatusFailed[] = "failed";
inline constexpr char kStatusSkipped[] = "skipped";

// The lists; "tile_sheets" holds the 8x8 tile sheets, "tile_sets" the level
// tile sets with their level sheets.
inline constexpr char kJobsKey[] = "jobs";
inline constexpr char kTileSetsKey[] = "tile_sets";
inline constexpr char kTileSheetsKey[] = "tile_sheets";
inline constexpr char kPalettesKey[] = "palettes";
// The Tiled maps, one entry each. Their key says "tile_maps", which records
// and the scripts that read them have held since the maps came; everywhere
// else a tile map is a TIS map (kHoldsTisMap, kTisMapsExtractedKey).
inline constexpr char kTiledMapEntriesKey[] = "tile_maps";
inline constexpr char kSummaryKey[] = "summary";
inline constexpr char kImageKey[] = "image";
// Only when the page could not be written: its file, status and line.
inline constexpr char kOverviewPageKey[] = "overview_page";

// Fields of every entry.
inline constexpr char kStatusKey[] = "status";
inline constexpr char kMessageKey[] = "message";

// The image: where it is from the output root and as the command line
// named it, its size, what its header says, and its checksums.
inline constexpr char kPathKey[] = "path";
inline constexpr char kGivenKey[] = "given";
inline constexpr char kBytesKey[] = "bytes";
inline constexpr char kTitleKey[] = "title";
inline constexpr char kChecksumOkKey[] = "checksum_ok";

// An extraction job (besides its bytes and CRC-32).
inline constexpr char kLabelKey[] = "label";
inline constexpr char kKindKey[] = "kind";
inline constexpr char kOffsetKey[] = "offset";
inline constexpr char kFileKey[] = "file";
inline constexpr char kInstructionsKey[] = "instructions";
// What the job's file holds, as the catalogue states it.
inline constexpr char kHoldsKey[] = "holds";
inline constexpr char kHoldsGraphics[] = "graphics";
inline constexpr char kHoldsPalette[] = "palette";
inline constexpr char kHoldsTisMap[] = "tile_map";

// A tile set: its folder of level tile images, how many, its level sheet
// and the Tiled tileset of that sheet.
inline constexpr char kFolderKey[] = "folder";
inline constexpr char kImagesKey[] = "images";
inline constexpr char kSheetKey[] = "sheet";

// The files of the exports, by form: a graphics set's tile sheet and its
// tiles, a palette's forms, a map's Tiled map; "tsx" is a Tiled tileset
// wherever it stands, "png" a tile sheet, a palette's swatch or a map's
// tile sheet in colour.
inline constexpr char kSetKey[] = "set";
inline constexpr char kNameKey[] = "name";
inline constexpr char kGfxKey[] = "gfx";
inline constexpr char kPalKey[] = "pal";
inline constexpr char kTisKey[] = "tis";
inline constexpr char kTilesKey[] = "tiles";
inline constexpr char kPngKey[] = "png";
inline constexpr char kTsxKey[] = "tsx";
inline constexpr char kTmxKey[] = "tmx";
inline constexpr char kGplKey[] = "gpl";
inline constexpr char kJascKey[] = "jasc";
inline constexpr char kActKey[] = "act";
// The tiles a sub-palette's band holds in a tile sheet in colour.
inline constexpr char kBandTilesKey[] = "band_tiles";
// In a tile sheet's entry: the palettes its set is drawn in, each with the
// sheet in them.
inline constexpr char kDrawnInKey[] = "palettes";

// The summary: the run's tally.
inline constexpr char kJobsOkKey[] = "jobs_ok";
inline constexpr char kJobsFailedKey[] = "jobs_failed";
inline constexpr char kJobsSkippedKey[] = "jobs_skipped";
inline constexpr char kFilesWrittenKey[] = "files_written";
inline constexpr char kEverythingExtractedKey[] = "everything_extracted";
// What the files written are, which the page says: the extracted files by
// kind, the level tile images, and the files of the exports by kind. With
// the page and the manifest they add up to files_written.
inline constexpr char kGraphicsSetsExtractedKey[] = "graphics_sets_extracted";
inline constexpr char kPalettesExtractedKey[] = "palettes_extracted";
inline constexpr char kTisMapsExtractedKey[] = "tile_maps_extracted";
inline constexpr char kLevelTileImagesKey[] = "level_tile_images";
inline constexpr char kLevelSheetsKey[] = "level_sheets";
inline constexpr char kGreyTileSheetsKey[] = "grey_tile_sheets";
inline constexpr char kColouredTileSheetsKey[] = "coloured_tile_sheets";
inline constexpr char kTiledMapsKey[] = "tiled_maps";
inline constexpr char kTiledTilesetsKey[] = "tiled_tilesets";
inline constexpr char kPaletteFilesKey[] = "palette_files";

// The image's checksums, which --insert compares with the image it is given.
inline constexpr char kCrc32Key[] = "crc32";
inline constexpr char kRomCrc32Key[] = "crc32_without_copier_header";
inline constexpr char kCopierHeaderKey[] = "copier_header";

// The CRC-32 of each file the record names, by path: what a later run
// compares with the folder to find the files a user changed since.
inline constexpr char kFileCrc32sKey[] = "file_crc32s";
