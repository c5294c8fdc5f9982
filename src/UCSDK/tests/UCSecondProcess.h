#pragma once
// The second process of the keychain tests: the test executable started
// again with kSecondProcessFlag, a home folder and the user centre's base.
// It signs in from the keychain found in that home, makes one signed request
// and prints what it saw as one JSON line.

namespace uc::test {

inline constexpr const char* kSecondProcessFlag = "--uc-second-process";

/// Arguments: home folder, user-centre base URL, path of a signed GET.
int runSecondProcess(int argc, char** argv);

}  // namespace uc::test
