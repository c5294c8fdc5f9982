#pragma once

#include <string>
#include <vector>

namespace plat::storage_test {

/// Another run of this test program, doing one named job instead of the
/// tests: proof that what one process stored, a new process reads.
struct ChildResult {
    int exitCode = -1;
    std::string output;  // standard output
};

/// Starts the program again as `<program> --child=<role> <args...>`, waits for
/// it and answers its exit code and output.
ChildResult runChild(const std::string& role, const std::vector<std::string>& args);

/// Runs the job named on the command line, when there is one, and answers
/// the exit code for main; answers -1 when this is not a child run.
int runChildJobIfRequested(int argc, char** argv);

}  // namespace plat::storage_test
