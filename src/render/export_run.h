// Exports made one after another from the files this run extracted (a
// palette's four files, a graphics set's tile sheet and tileset), each
// reporting its end as a value, and the record of them all.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

enum class ExportOutcome {
    Written,     // every file of it written whole
    Unreadable,  // its source could not be read: left out, the others go on
    Skipped,     // nothing to export: left out without a line
    NotWritten,  // a file or folder could not be made: failed, the others go on
    NoRoom,      // the same on a full disk or quota: the run ends there
};

// How one export ended.
struct ExportEnd {
    ExportOutcome outcome = ExportOutcome::Written;
    std::string message;                     // why not, when not Written
    std::vector<std::string> files_written;  // its files written all the same
};

// An export that did not write every file, for the run's record: why, and
// the files of it written before that (each whole, and counted).
template <typename Paths>
struct ExportFailure {
    Paths paths;
    bool skipped = false;  // the run ended before it, or it had nothing to export
    std::string message;   // the failure or skip line, without the count of the run
    std::vector<std::string> files_written;
};

template <typename Paths>
struct Exports {
    std::vector<Paths> written;                // the exports written whole, in the order given
    std::vector<std::string> problems;         // one line per export that failed
    std::vector<ExportFailure<Paths>> failed;  // the others, in the order given
    long files_written = 0;                    // files of every export, whole or not
};

// One file of an export and its bytes, held by the caller.
struct ExportFile {
    std::string path;
    const void* data;
    size_t size;
};

// Makes the folder of the first file, with its parents, then writes each
// file whole, in order, stopping at the first that cannot be made: the end
// names the folder or file and why (NoRoom when the disk or the quota is
// full) and lists the files written before it. files_done, when given,
// counts the files as each lands whole, for a worker that may die midway.
ExportEnd write_export_files(const std::vector<ExportFile>& files,
                             std::atomic<int>* files_done = nullptr);

// The end of an export that stopped at a file it could not encode.
ExportEnd not_encoded(const std::string& path, const std::string& reason);

// Adds an export's end to the record. NoRoom is taken as NotWritten: the
// caller says what it means for the exports after it.
template <typename Paths>
void record_export(Exports<Paths>& exports, Paths paths, ExportEnd end) {
    exports.files_written += static_cast<long>(end.files_written.size());
    switch (end.outcome) {
        case ExportOutcome::Written:
            exports.written.push_back(std::move(paths));
            return;
        case ExportOutcome::Unreadable:
            exports.problems.push_back(end.message);
            break;
        case ExportOutcome::Skipped:
            exports.failed.push_back(
                {std::move(paths), true, std::move(end.message), std::move(end.files_written)});
            return;
        case ExportOutcome::NotWritten:
        case ExportOutcome::NoRoom:
            end.message += ".";
            exports.problems.push_back(end.message);
            break;
    }
    exports.failed.push_back(
        {std::move(paths), false, std::move(end.message), std::move(end.files_written)});
}

// What an export gives back: its paths, with what it found on the way (a
// sheet's tile count), and how it ended.
template <typename Paths>
struct Exported {
    Paths paths;
    ExportEnd end;
};

// Runs export_one (Exported<Paths>(const Paths&)) on the Paths of each source that
// paths_of (bool(const std::string&, Paths&)) finds some for, in turn. An
// export that cannot be written fails alone, unless the disk or the quota
// is full: then the rest would fail the same way, so the run ends there,
// with its line counting the exports written before it ("; 3 of 41
// palettes exported."), and those not reached are in failed, skipped.
template <typename Paths, typename PathsOf, typename ExportOne>
Exports<Paths> run_exports(const std::vector<std::string>& sources, PathsOf paths_of,
                           const std::string& counted, ExportOne export_one) {
    std::vector<Paths> todo;
    for (const std::string& source : sources) {
        Paths paths;
        if (paths_of(source, paths)) todo.push_back(std::move(paths));
    }
    Exports<Paths> exports;
    for (size_t i = 0; i < todo.size(); ++i) {
        Exported<Paths> done = export_one(static_cast<const Paths&>(todo[i]));
        if (done.end.outcome != ExportOutcome::NoRoom) {
            record_export(exports, std::move(done.paths), std::move(done.end));
            continue;
        }
        // Its line counts what was exported before the disk filled.
        std::string line = done.end.message + "; " + std::to_string(exports.written.size()) +
                           " of " + std::to_string(todo.size()) + " " + counted + ".";
        record_export(exports, std::move(done.paths), std::move(done.end));
        exports.problems.back() = std::move(line);
        for (size_t rest = i + 1; rest < todo.size(); ++rest) {
            exports.failed.push_back(
                {todo[rest],
                 true,
                 "Skipped: the export ended at an earlier file that could not be written.",
                 {}});
        }
        return exports;
    }
    return exports;
}
