#pragma once
// The content-service client's resource bundle and the JSON documents it
// ships (data-source definitions of the cached access objects).
//
// Stateless and thread safe.

#include <memory>
#include <string>

#include "plat/Bundle.h"
#include "plat/Value.h"

class CSDaoHelper {
public:
    CSDaoHelper() = delete;
    static constexpr const char* kBundleName = "ContentServiceSDKBundle";
    /// The kind of exception raised for a missing document.
    static constexpr const char* kObjectNotAvailableException = "NSObjectNotAvailableException";

    /// "ContentServiceSDKBundle.bundle" inside the main bundle when it exists,
    /// otherwise the main bundle itself (looked up at each call, so a changed
    /// main bundle is followed).
    static std::shared_ptr<plat::Bundle> bundle();
    /// The parsed JSON document `name`.json of that bundle (fragments allowed).
    /// Throws plat::Exception (kObjectNotAvailableException, reason
    /// "数据文件不存在:<name>") when there is no such document, `name` is not a
    /// plain file name, or the document is not JSON.
    static plat::Value fillToJsonDic(const std::string& name);
};
