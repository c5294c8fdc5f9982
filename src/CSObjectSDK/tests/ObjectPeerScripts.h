#pragma once
// The python3 peers of the object store tests (src/CSObjectSDK/tests/data),
// run with plat::test::PeerProcess from this module and the content service's.

#include <string>

/// The path of `name` in the object store tests' data folder.
inline std::string objectPeerScript(const std::string& name) {
    return std::string(APP_SOURCE_DIR) + "/src/CSObjectSDK/tests/data/" + name;
}
