/*
 * Checks that UniqueFd closes its descriptor only once, when the last owner after a move
 * construction and a move assignment goes away, and that release() hands the descriptor back still
 * open.
 */
#include "os/unique_fd.h"

#include <fcntl.h>
#include <gtest/gtest.h>

namespace quaymark {

namespace {

// F_GETFD fails with -1 on a closed descriptor, so this tells open from closed without reading the
// file.
bool isOpen(int fd) {
    return ::fcntl(fd, F_GETFD) != -1;
}

} // namespace

TEST(UniqueFd, ClosesOnceWhateverOwnsItLast) {
    int raw = -1;
    {
        UniqueFd first(::open("/dev/null", O_RDONLY | O_CLOEXEC));
        ASSERT_TRUE(first);
        raw = first.get();
        UniqueFd second(std::move(first));
        EXPECT_FALSE(first);
        UniqueFd third;
        third = std::move(second);
        EXPECT_EQ(third.get(), raw);
        EXPECT_TRUE(isOpen(raw));
    }
    EXPECT_FALSE(isOpen(raw));

    UniqueFd kept(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    raw = kept.release();
    EXPECT_FALSE(kept);
    EXPECT_TRUE(isOpen(raw));
    UniqueFd closing(raw);
    EXPECT_EQ(closing.close(), 0);
    EXPECT_FALSE(isOpen(raw));
    EXPECT_EQ(closing.close(), 0); // nothing left to close
}

} // namespace quaymark
