#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "TDWDataLayer/TDWJSAsyncExport.h"
#include "TDWDataLayer/TDWJSSyncExport.h"
#include "plat/Data.h"
#include "plat/Error.h"
#include "plat/Object.h"
#include "plat/Value.h"

// The content-service bridge for web pages ("cs", "kxp.cs"; the main
// component registers it through the bridge registration event): upload of
// an image a page picked earlier, avatar and download addresses.
//
// The user centre and the content service install their parts
// (setServices); without them addresses are the empty string and an upload
// fails with kNoContentService.
//
// Stateless apart from the installed services (guarded by a mutex). The
// upload blocks its calling thread (the bridge's task queue) until it ends.
class WFMCSJSBridge : public plat::Object, public TDWJSSyncExport, public TDWJSAsyncExport {
public:
    static constexpr const char* kJsName = "cs,kxp.cs";
    static constexpr const char* kNoContentService = "content service is not available";
    static constexpr const char* kNoImage = "no picked image for the uuid";
    static constexpr double kJpegQuality = 0.51;

    struct UploadRequest {
        plat::Data bytes;
        plat::Dictionary dentry;  // the content-service entry fields
        std::string infoJson;
        std::string metaJson;
        std::string session;
    };
    using Progress = std::function<void(std::int64_t sent, std::int64_t total)>;

    struct Services {
        // The user centre's direct avatar address of a user at a size.
        std::function<std::optional<std::string>(std::int64_t uid, const std::string& realm, std::int64_t size)>
            avatarURL;
        // The content service's download address of an entry by id or by path.
        std::function<std::optional<std::string>(const std::string& session, const std::optional<std::string>& dentryId,
                                                 const std::optional<std::string>& path, std::int64_t size)>
            downloadURL;
        // Uploads the bytes as the entry; the uploaded entry's JSON fields, or
        // the error (an entry that cannot be made from the fields included).
        std::function<plat::Result<plat::Dictionary>(const UploadRequest& request, const Progress& progress)> upload;
    };

    static void setServices(Services services);

    WFMCSJSBridge();
    std::string className() const override { return "WFMCSJSBridge"; }

    using Context = std::shared_ptr<TDWNativeContextProtocol>;
    void upLoadFileByUUID(const Context& context, const plat::Value& param);
    plat::Value getAvatarWithUid(const Context& context, const plat::Value& param);
    plat::Value getDownLoadUrlByDentryId(const Context& context, const plat::Value& param);
    plat::Value getDownLoadUrlByPath(const Context& context, const plat::Value& param);

    // "%.2f" of sent / total; 0 for a total of 0.
    static std::string progressText(std::int64_t sent, std::int64_t total);
};
