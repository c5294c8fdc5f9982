#include "support/RunProgram.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace plat::test {
namespace {

// Writes its arguments back, each on a line of its own.
const std::vector<std::string> kPrintArguments{"python3", "-c", "import sys\nfor a in sys.argv[1:]: print(a)"};

TEST(RunProgramTest, ArgumentsReachTheProgramAsTheyAre) {
    const std::vector<std::string> cases{"plain",   "two words", "it's", "\"double\"",  "$HOME",      "`id`",
                                         "a;b|c>d", "*",         "",     "Zürich 张伟", "back\\slash"};
    for (const auto& argument : cases) {
        SCOPED_TRACE(argument);
        auto argv = kPrintArguments;
        argv.push_back(argument);
        const auto result = runProgram(argv);
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_EQ(result.output, argument + "\n");
    }
}

TEST(RunProgramTest, ReportsTheExitStatus) {
    struct Case {
        const char* code;
        int status;
    };
    for (const auto& c : {Case{"pass", 0}, Case{"raise SystemExit(3)", 3},
                          Case{"import os, signal; os.kill(os.getpid(), signal.SIGKILL)", -1}}) {
        SCOPED_TRACE(c.code);
        const auto result = runProgram({"python3", "-c", c.code});
        EXPECT_EQ(result.exitStatus, c.status);
        EXPECT_EQ(result.succeeded(), c.status == 0);
    }
    EXPECT_EQ(runProgram({"no-such-program-anywhere"}).exitStatus, 127);
}

TEST(RunProgramTest, StandardErrorIsMergedOnlyWhenAsked) {
    const std::vector<std::string> argv{"python3", "-c",
                                        "import sys; print('out', flush=True); print('err', file=sys.stderr)"};
    EXPECT_EQ(runProgram(argv).output, "out\n");
    EXPECT_EQ(runProgram(argv, {.mergeErrors = true}).output, "out\nerr\n");
}

// More than any pipe holds in both directions at once: input and output are
// pumped together, every byte arrives, in order.
TEST(RunProgramTest, LargeInputAndOutputDoNotStall) {
    std::string input(3 * 1024 * 1024, '\0');
    for (std::size_t i = 0; i < input.size(); ++i) input[i] = static_cast<char>((i * 131 + i / 4099) & 0xff);
    const auto result = runProgram({"cat"}, {.input = input});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_TRUE(result.output == input) << "got " << result.output.size() << " bytes";
}

TEST(RunProgramTest, AProgramThatIgnoresItsInputEndsNormally) {
    const auto result = runProgram({"python3", "-c", "print('done')"}, {.input = std::string(2 * 1024 * 1024, 'x')});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.output, "done\n");
    EXPECT_EQ(runProgram({"wc", "-c"}).output, "0\n");  // no input given: an empty one
}

TEST(RunProgramTest, TrimmedOutputDropsOnlyTrailingLineBreaks) {
    EXPECT_EQ((ProgramResult{0, "a\n\nb\r\n\n"}).trimmedOutput(), "a\n\nb");
    EXPECT_EQ((ProgramResult{0, " x "}).trimmedOutput(), " x ");
    EXPECT_EQ((ProgramResult{0, "\n"}).trimmedOutput(), "");
}

}  // namespace
}  // namespace plat::test
