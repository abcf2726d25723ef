#include "render/worker_pool.h"

#include <string>

#include "base/shared_slots.h"
#include "render/tile_set_lines.h"
#include "render/tile_set_result_bytes.h"

namespace {

// How the worker ended, and what it left: its images are each whole, as
// every file is written whole.
std::string lost_line(const std::string& how, int images) {
    const std::string line = "Failed: the worker drawing this set ended unexpectedly (" + how + ")";
    if (images == 0) return line + ", no images written.";
    if (images == 1) return line + "; the one image it wrote is whole.";
    return line + "; the " + std::to_string(images) + " images it wrote are whole.";
}

}  // namespace

std::vector<TileSetResult> run_on_workers(int job_count, int workers, const WorkerJob& run_job,
                                          const LostJob& lost, const ForkWorker& fork_worker) {
    if (job_count <= 0) return {};
    std::vector<TileSetResult> results(static_cast<size_t>(job_count));
    // Mapped before the first fork. Without it a dead worker's images could
    // not be told: every job runs here.
    SharedSlots<TileSetProgress> progress(static_cast<size_t>(job_count));
    PoolJobs jobs;
    jobs.count = job_count;
    jobs.run = [&](int job) {
        return encode_tile_set_result(run_job(job, progress[static_cast<size_t>(job)]));
    };
    jobs.take = [&](int job, const std::string& bytes) {
        return decode_tile_set_result(bytes, results[static_cast<size_t>(job)]);
    };
    jobs.lost = [&](int job, const std::string& how) {
        TileSetResult& failed = results[static_cast<size_t>(job)];
        failed = TileSetResult{};
        failed.outcome = TileSetOutcome::Failed;
        failed.images_written =
            progress[static_cast<size_t>(job)].images.load(std::memory_order_relaxed);
        failed.message = lost_line(how, failed.images_written);
        if (lost) lost(job, progress[static_cast<size_t>(job)], failed);
        return job_message_rows(failed.message);
    };
    jobs.fork_worker = fork_worker;
    run_in_workers(jobs, progress.shared() ? workers : 0);
    return results;
}
