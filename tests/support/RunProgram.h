#pragma once

#include <string>
#include <vector>

namespace plat::test {

/// What a one-shot program left behind.
struct ProgramResult {
    /// The exit status; -1 when the program could not be started or a
    /// signal ended it (127: not found or not executable).
    int exitStatus = -1;
    /// Everything it wrote to standard output (and standard error, when
    /// merged), byte for byte.
    std::string output{};

    bool succeeded() const { return exitStatus == 0; }
    /// The output without its trailing line breaks ("\n", "\r").
    std::string trimmedOutput() const;
};

struct ProgramOptions {
    /// Written to the program's standard input, which is then closed (an
    /// empty input when not set).
    std::string input{};
    /// Standard error goes into the output too; otherwise it stays the test's.
    bool mergeErrors = false;
};

/// Runs `argv` (argv[0] looked up on PATH) to its end: no shell is
/// involved, so arguments taken from test data reach the program as they
/// are. Input and output are pumped together, so neither side can fill a
/// pipe and stall the other. Safe to call from any thread; the program
/// inherits no descriptor but its standard streams.
ProgramResult runProgram(const std::vector<std::string>& argv, const ProgramOptions& options = {});

}  // namespace plat::test
