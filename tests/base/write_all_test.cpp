// All of a buffer reaches a pipe or a socket, and a reader gone away is an
// error to return, not a signal that ends the process.
#include "base/write_all.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <thread>

namespace {

// More than a pipe holds at once, so the writes come back short and the
// rest must follow.
TEST(WriteAll, EveryByteThroughShortWrites) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    std::string sent(1 << 20, '\0');
    for (size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<char>(i * 31 % 251);
    std::string got;
    std::thread reader([&] {
        char buffer[1000];
        ssize_t n;
        while ((n = read(ends[0], buffer, sizeof buffer)) > 0) got.append(buffer, n);
    });
    EXPECT_EQ(write_all(ends[1], sent.data(), sent.size()), 0);
    close(ends[1]);
    reader.join();
    close(ends[0]);
    EXPECT_TRUE(got == sent) << got.size() << " bytes of " << sent.size();
}

// SIGPIPE is left at its default, which would end this process.
TEST(SendAll, AReaderGoneAwayIsEpipe) {
    ASSERT_EQ(signal(SIGPIPE, SIG_DFL), SIG_DFL) << "SIGPIPE was not at its default";
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    close(ends[1]);
    const char text[] = "job 3";
    EXPECT_EQ(send_all(ends[0], text, sizeof text), EPIPE);
    close(ends[0]);
}

TEST(SendAll, EveryByteToAReader) {
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    const std::string sent = "a frame of a few bytes";
    EXPECT_EQ(send_all(ends[0], sent.data(), sent.size()), 0);
    close(ends[0]);
    std::string got(64, '\0');
    const ssize_t n = read(ends[1], got.data(), got.size());
    close(ends[1]);
    ASSERT_GE(n, 0);
    got.resize(static_cast<size_t>(n));
    EXPECT_EQ(got, sent);
}

}  // namespace
