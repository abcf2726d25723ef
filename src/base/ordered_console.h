// The console text of jobs run at once, printed as one process running them
// in turn would print it: the first unfinished job's text as it comes, a
// later job's once every job before it is printed whole.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class OrderedConsole {
   public:
    explicit OrderedConsole(int jobs) : jobs_(static_cast<size_t>(jobs)) {}

    // More of a job's text, held until its turn.
    void add(int job, const std::string& text);
    // False while the job's last row is not ended.
    bool at_line_start(int job) const { return jobs_[static_cast<size_t>(job)].at_line_start; }
    // The job will print nothing more.
    void end(int job) { jobs_[static_cast<size_t>(job)].ended = true; }

    // Prints to standard output whatever may be printed now, and flushes it.
    void print_ready();
    // Every job's text is printed, and no job before the next one is unended.
    bool all_printed() const { return printed_ == jobs_.size(); }

   private:
    struct Job {
        std::string unprinted;
        bool at_line_start = true;
        bool ended = false;
    };
    std::vector<Job> jobs_;
    size_t printed_ = 0;  // jobs before this one are printed whole
};
