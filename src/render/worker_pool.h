// Tile-set jobs drawn and encoded by base's process pool, each worker taking
// one whole job at a time, while the console shows each job's lines in job
// order, exactly as one process running them in turn would.
#pragma once

#include <functional>
#include <vector>

#include "base/process_pool.h"
#include "render/tile_renderer.h"

// Runs one job inside a worker: prints its lines to standard output, keeps
// progress up to date as its files are written, and returns its result.
using WorkerJob = std::function<TileSetResult(int job, TileSetProgress& progress)>;

// Called in this process for a job whose worker ended without its result,
// after the worker is gone, with the job's last progress and the failed
// result made for it (the line saying how the worker ended, and the images
// it counted); the caller adds what it knows of the job and tidies up.
using LostJob =
    std::function<void(int job, const TileSetProgress& progress, TileSetResult& failed)>;

// Runs jobs 0 to job_count - 1 on at most `workers` processes forked from
// this one (Allegro must be up), handing the jobs out in order as workers
// free up. Each job's text reaches standard output in job order: the first
// unfinished job's as it comes, a later job's once every job before it is
// printed. A job whose worker ends without a result fails with a line saying
// so and how many images it wrote (the count is kept in memory shared with
// the workers, not read from the disk), lost is called, and the other jobs go
// on, on a new worker. Jobs that no worker can take (fork refused), and all
// of them when no memory can be shared with workers, run in this process,
// in the same order on the console. Returns the results in job order.
std::vector<TileSetResult> run_on_workers(int job_count, int workers, const WorkerJob& run_job,
                                          const LostJob& lost = {},
                                          const ForkWorker& fork_worker = {});
