#include "WFMH5/WFMCSJSBridge.h"

#include <cstdio>
#include <mutex>

#include "WFMKit/WFMJSCache.h"
#include "plat/Image.h"

using plat::Value;

namespace {

struct ServiceState {
    std::mutex mutex;
    WFMCSJSBridge::Services services;
};
ServiceState& serviceState() {
    static ServiceState state;
    return state;
}
WFMCSJSBridge::Services services() {
    auto& state = serviceState();
    std::lock_guard lock(state.mutex);
    return state.services;
}

std::string textOf(const Value& value) { return value.isString() ? value.asString() : std::string(); }

// PNG for images with an alpha channel, else JPEG.
std::optional<plat::Data> encoded(const plat::Image& image) {
    using Alpha = plat::Image::AlphaInfo;
    switch (image.alphaInfo()) {
        case Alpha::PremultipliedLast:
        case Alpha::PremultipliedFirst:
        case Alpha::Last:
        case Alpha::First:
        case Alpha::Only: return image.pngData();
        default: return image.jpegData(WFMCSJSBridge::kJpegQuality);
    }
}

}  // namespace

void WFMCSJSBridge::setServices(Services installed) {
    auto& state = serviceState();
    std::lock_guard lock(state.mutex);
    state.services = std::move(installed);
}

std::string WFMCSJSBridge::progressText(std::int64_t sent, std::int64_t total) {
    const double fraction = total == 0 ? 0.0 : static_cast<double>(sent) / static_cast<double>(total);
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", fraction);
    return text;
}

WFMCSJSBridge::WFMCSJSBridge() {
    exportAsynchronous("upLoadFileByUUID", [this](const Context& context, const Value& param) {
        upLoadFileByUUID(context, param);
        return Value();
    });
    exportSynchronous("getAvatarWithUid",
                      [this](const Context& context, const Value& param) { return getAvatarWithUid(context, param); });
    exportSynchronous("getDownLoadUrlByDentryId", [this](const Context& context, const Value& param) {
        return getDownLoadUrlByDentryId(context, param);
    });
    exportSynchronous("getDownLoadUrlByPath", [this](const Context& context, const Value& param) {
        return getDownLoadUrlByPath(context, param);
    });
}

void WFMCSJSBridge::upLoadFileByUUID(const Context& context, const Value& param) {
    const auto installed = services();
    if (!installed.upload) {
        context->handleFailWithMessage(kNoContentService, std::string());
        return;
    }
    auto key = WFMJSCache::stringForKey(textOf(param["uuid"]));
    auto image = key ? WFMJSCache::imageForKey(*key) : nullptr;
    auto bytes = image ? encoded(*image) : std::nullopt;
    if (!bytes) {
        context->handleFailWithMessage(kNoImage, std::string());
        return;
    }
    const Value detail = param["detailParam"];
    UploadRequest request;
    request.bytes = std::move(*bytes);
    if (const auto* dentry = detail["dentry"].getDictionary()) request.dentry = *dentry;
    request.infoJson = textOf(detail["extend_upload_data"]["infoJson"]);
    request.metaJson = textOf(detail["extend_upload_data"]["metaJson"]);
    request.session = textOf(detail["session"]);
    auto uploaded = installed.upload(request, [context](std::int64_t sent, std::int64_t total) {
        context->notify(plat::Dictionary{{"returnMessage", progressText(sent, total)}});
    });
    if (!uploaded) {
        context->handleFailWithMessage(uploaded.error().localizedDescription(), std::string());
        return;
    }
    context->handleSuccessResult(Value(*uploaded));
}

Value WFMCSJSBridge::getAvatarWithUid(const Context&, const Value& param) {
    const std::int64_t uid = param["uid"].asInt();
    const auto installed = services();
    if (uid == 0 || !installed.avatarURL) return Value("");
    return Value(installed.avatarURL(uid, textOf(param["realm"]), param["size"].asInt()).value_or(""));
}

Value WFMCSJSBridge::getDownLoadUrlByDentryId(const Context&, const Value& param) {
    const std::string dentryId = textOf(param["dentryId"]);
    const auto installed = services();
    if (dentryId.empty() || !installed.downloadURL) return Value("");
    return Value(
        installed.downloadURL(textOf(param["session"]), dentryId, std::nullopt, param["size"].asInt()).value_or(""));
}

Value WFMCSJSBridge::getDownLoadUrlByPath(const Context&, const Value& param) {
    const std::string path = textOf(param["path"]);
    const auto installed = services();
    if (path.empty() || !installed.downloadURL) return Value("");
    return Value(
        installed.downloadURL(textOf(param["session"]), std::nullopt, path, param["size"].asInt()).value_or(""));
}
