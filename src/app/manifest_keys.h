// The manifest's names, stated once for whoever writes or reads it: the
// run's record (manifest.cpp), the page made from it, the closing steps
// that flush what it names, --insert, which reads the image's CRC-32, and a
// later run, which reads the files' CRC-32s.
#pragma once

inline constexpr char kManifestName[] = "manifest.json";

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
inline constexpr char kTileMapsKey[] = "tile_maps";
inline constexpr char kSummaryKey[] = "summary";
inline constexpr char kImageKey[] = "image";

// Fields of every entry.
inline constexpr char kStatusKey[] = "status";
inline constexpr char kMessageKey[] = "message";

// The summary: the run's tally.
inline constexpr char kJobsOkKey[] = "jobs_ok";
inline constexpr char kJobsFailedKey[] = "jobs_failed";
inline constexpr char kJobsSkippedKey[] = "jobs_skipped";
inline constexpr char kFilesWrittenKey[] = "files_written";
inline constexpr char kEverythingExtractedKey[] = "everything_extracted";

// The image's checksums, which --insert compares with the image it is given.
inline constexpr char kCrc32Key[] = "crc32";
inline constexpr char kRomCrc32Key[] = "crc32_without_copier_header";
inline constexpr char kCopierHeaderKey[] = "copier_header";

// The CRC-32 of each file the record names, by path: what a later run
// compares with the folder to find the files a user changed since.
inline constexpr char kFileCrc32sKey[] = "file_crc32s";
