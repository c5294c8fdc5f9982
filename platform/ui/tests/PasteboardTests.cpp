#include "plat/Pasteboard.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using plat::Pasteboard;

namespace {

class PasteboardTest : public ::testing::Test {
protected:
    void SetUp() override { Pasteboard::general().clear(); }
    void TearDown() override { Pasteboard::general().clear(); }
};

}  // namespace

TEST_F(PasteboardTest, HoldsTheLastTextSetAndCountsEveryChange) {
    Pasteboard& board = Pasteboard::general();
    EXPECT_FALSE(board.string().has_value());
    EXPECT_FALSE(board.hasStrings());
    const auto start = board.changeCount();

    board.setString("第一");
    board.setStrings({"a", "b"});
    EXPECT_EQ(board.string(), "a");
    EXPECT_EQ(board.strings(), (std::vector<std::string>{"a", "b"}));

    board.setString("");  // an empty text is still a text item
    EXPECT_TRUE(board.hasStrings());
    EXPECT_EQ(board.string(), "");

    board.clear();
    EXPECT_FALSE(board.hasStrings());
    EXPECT_TRUE(board.strings().empty());
    EXPECT_EQ(board.changeCount(), start + 4);
}

TEST_F(PasteboardTest, WritersOnManyThreadsAreAllCounted) {
    Pasteboard& board = Pasteboard::general();
    const auto start = board.changeCount();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&board, t] {
            for (int i = 0; i < 250; ++i) {
                board.setString("t" + std::to_string(t));
                (void)board.string();
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(board.changeCount(), start + 1000);
    const auto last = board.string();
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->size(), 2u);
    EXPECT_EQ(last->front(), 't');
}
