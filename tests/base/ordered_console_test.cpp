// Text of jobs that run at once comes out as one process running them in
// turn would print it.
#include "base/ordered_console.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

namespace {

std::string printed_by_console(const std::function<void()>& fn) {
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    fn();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

TEST(OrderedConsole, PrintsALaterJobOnlyOnceEveryJobBeforeItIsWhole) {
    OrderedConsole console(3);
    std::string printed;
    const auto print = [&] { printed += printed_by_console([&] { console.print_ready(); }); };

    console.add(2, "Job 2 . . . done\n");
    console.end(2);
    console.add(1, "Job 1 . . .");
    print();
    EXPECT_EQ(printed, "");

    // The first unfinished job's text shows as it comes.
    console.add(0, "Job 0 . . .");
    print();
    EXPECT_EQ(printed, "Job 0 . . .");
    EXPECT_FALSE(console.at_line_start(0));

    console.add(0, " done\n");
    console.end(0);
    print();
    EXPECT_EQ(printed, "Job 0 . . . done\nJob 1 . . .");
    EXPECT_FALSE(console.all_printed());

    console.add(1, " done\n");
    EXPECT_TRUE(console.at_line_start(1));
    console.end(1);
    print();
    EXPECT_EQ(printed, "Job 0 . . . done\nJob 1 . . . done\nJob 2 . . . done\n");
    EXPECT_TRUE(console.all_printed());
}

}  // namespace
