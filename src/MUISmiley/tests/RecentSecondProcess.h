#pragma once

namespace smiley_test {

constexpr const char* kReadRecentFlag = "--read-recent-smileys";

// Runs as a second process: the home and bundle given as arguments, loads the
// recent list of nobody signed in and prints its entries, one a line.
int readRecentInSecondProcess(int argc, char** argv);

}  // namespace smiley_test
