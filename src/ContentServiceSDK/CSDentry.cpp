#include "ContentServiceSDK/CSDentry.h"

#include "ContentServiceSDK/CSContentServiceManager.h"
#include "ContentServiceSDK/CSEnvironment.h"
#include "ContentServiceSDK/CSErrorCode.h"
#include "ContentServiceSDK/CSException.h"
#include "ContentServiceSDK/CSHTTPExchange.h"
#include "ContentServiceSDK/CSModelJSON.h"
#include "ContentServiceSDK/CSTextHelpers.h"
#include <cstdlib>
#include <type_traits>

#include "plat/Json.h"

namespace {
using plat::Value;

std::shared_ptr<CSDentryService> service() { return CSContentServiceManager::currentManager()->dentryService(); }

template <class T>
T refuse(plat::Error* error) {
    CSParameterError(error);
    if constexpr (!std::is_void_v<T>) return T{};
}
bool given(const Value& v) { return !v.isNil() && !v.isNull(); }
}  // namespace

std::shared_ptr<CSDentry> CSDentry::initWithDictionary(const Value& json, plat::Error* error) {
    if (!json.isDictionary()) return refuse<std::shared_ptr<CSDentry>>(error);
    auto entry = std::make_shared<CSDentry>();
    entry->dentryId = cs_json::text(json, "dentry_id");
    entry->serviceId = cs_json::text(json, "service_id");
    entry->parentId = cs_json::text(json, "parent_id");
    entry->path = cs_json::text(json, "path");
    entry->type = cs_json::text(json, "type");
    entry->typeIsNumber = json["type"].isNumber();
    entry->inodeId = cs_json::text(json, "inode_id");
    entry->name = cs_json::text(json, "name");
    entry->otherName = cs_json::text(json, "other_name");
    if (json["info"].isDictionary()) entry->info = json["info"];
    entry->scope = static_cast<std::uint32_t>(cs_json::unsignedNumber(json, "scope"));
    entry->uid = cs_json::unsignedNumber(json, "uid");
    entry->hits = static_cast<std::uint32_t>(cs_json::unsignedNumber(json, "hits"));
    entry->createAt = cs_json::unsignedNumber(json, "create_at");
    entry->updateAt = cs_json::unsignedNumber(json, "update_at");
    entry->expireAt = cs_json::unsignedNumber(json, "expire_at");
    entry->flag = static_cast<std::uint32_t>(cs_json::unsignedNumber(json, "flag"));
    entry->inode = CSInode::modelFromJSON(json["inode"]);
    entry->uploadParams = CSUploadParams::modelFromJSON(json["upload_params"]);
    return entry;
}

CSDentry::List CSDentry::entriesFromAnswer(const Value& answer) {
    List out;
    const Value* items = &answer;
    if (answer.isDictionary()) {
        if (!answer["items"].isArray()) {
            if (auto one = initWithDictionary(answer, nullptr)) out.push_back(one);
            return out;
        }
        items = &answer["items"];
    }
    if (!items->isArray()) return out;
    for (const auto& item : items->asArray()) {
        if (auto entry = initWithDictionary(item, nullptr)) out.push_back(entry);
    }
    return out;
}

plat::Dictionary CSDentry::JSONDictionary() const {
    plat::Dictionary out;
    cs_json::setText(out, "dentry_id", dentryId);
    cs_json::setText(out, "service_id", serviceId);
    cs_json::setText(out, "parent_id", parentId);
    cs_json::setText(out, "path", path);
    if (!type.empty()) {
        char* end = nullptr;
        const long long number = std::strtoll(type.c_str(), &end, 10);
        out.set("type", end != nullptr && *end == '\0' ? Value(static_cast<std::int64_t>(number)) : Value(type));
    }
    cs_json::setText(out, "inode_id", inodeId);
    cs_json::setText(out, "name", name);
    cs_json::setText(out, "other_name", otherName);
    if (info.isDictionary()) out.set("info", info);
    out.set("scope", Value(static_cast<std::int64_t>(scope)));
    out.set("uid", Value(static_cast<std::int64_t>(uid)));
    out.set("hits", Value(static_cast<std::int64_t>(hits)));
    out.set("create_at", Value(static_cast<std::int64_t>(createAt)));
    out.set("update_at", Value(static_cast<std::int64_t>(updateAt)));
    out.set("expire_at", Value(static_cast<std::int64_t>(expireAt)));
    out.set("flag", Value(static_cast<std::int64_t>(flag)));
    if (inode) out.set("inode", Value(inode->JSONDictionary()));
    if (uploadParams) out.set("upload_params", Value(uploadParams->JSONDictionary()));
    return out;
}

plat::Dictionary& CSDentry::downloadOperations() {
    if (!downloadOperations_) downloadOperations_ = std::make_unique<plat::Dictionary>();
    return *downloadOperations_;
}

std::shared_ptr<CSDentry> CSDentry::create(const std::string& session, std::uint64_t capacity, std::uint32_t expireDays,
                                           plat::Error* error) const {
    if (session.empty() || (parentId.empty() && path.empty()) || name.empty() || scope >= 2) {
        return refuse<std::shared_ptr<CSDentry>>(error);
    }
    return service()->create(session, parentId, path, name, otherName, info, static_cast<std::uint16_t>(scope),
                             capacity, expireDays, error);
}

std::shared_ptr<CSDentry> CSDentry::edit(const std::string& session, plat::Error* error) const {
    if (session.empty() || dentryId.empty()) return refuse<std::shared_ptr<CSDentry>>(error);
    return service()->edit(session, dentryId, otherName, info, error);
}

Value CSDentry::asynPack(const std::string& session, bool rename, const Value& dentryIds, const Value& paths,
                         const std::string& filePath, std::uint32_t expireDays, plat::Error* error) const {
    const bool placed =
        !dentryId.empty() || !filePath.empty() || ((!parentId.empty() || !path.empty()) && !name.empty());
    if (session.empty() || (!given(dentryIds) && !given(paths)) || !placed || scope >= 2) return refuse<Value>(error);
    return service()->asynPack(session, rename, dentryId, filePath, parentId, path, dentryIds, paths, name, otherName,
                               static_cast<std::uint16_t>(scope), info, expireDays, error);
}

std::shared_ptr<CSDentry> CSDentry::pack(const std::string& session, bool rename, const Value& dentryIds,
                                         const Value& paths, const std::string& filePath, std::uint32_t expireDays,
                                         plat::Error* error) const {
    const bool placed =
        !dentryId.empty() || !filePath.empty() || ((!parentId.empty() || !path.empty()) && !name.empty());
    if (session.empty() || (!given(dentryIds) && !given(paths)) || !placed || scope >= 2) {
        return refuse<std::shared_ptr<CSDentry>>(error);
    }
    return service()->pack(session, rename, dentryId, filePath, parentId, path, dentryIds, paths, name, otherName,
                           static_cast<std::uint16_t>(scope), info, expireDays, error);
}

std::shared_ptr<CSPackProcessModel> CSDentry::packProcess(const std::string& session, const std::string& dentryId,
                                                          const std::string& path, plat::Error* error) const {
    if (session.empty() || (dentryId.empty() && path.empty()))
        return refuse<std::shared_ptr<CSPackProcessModel>>(error);
    auto api = CSEnvironment::currentAPIURL();
    std::string url = api.value_or("") + "/dentries/actions/pack/process";
    if (!dentryId.empty()) url = CSAppendQueryItem(url, "dentryId", dentryId);
    if (!path.empty()) url = CSAppendQueryItem(url, "path", path);
    url = CSAppendQueryItem(url, "session", session);
    auto model = CSExceptionModel::modelStartingNow();
    auto result = CSHTTPExchange::get(url);
    auto out = std::make_shared<CSPackProcessModel>();
    auto parsed = plat::Json::parse(result.body.value_or(plat::Data{}));
    if (result.isSuccess() && parsed.ok() && parsed.value().isDictionary()) {
        out->process = parsed.value()["process"].asDouble();
        if (const auto* message = parsed.value()["message"].getString()) out->message = *message;
    } else if (error != nullptr) {
        model->exceptionModelWithIndex(0, "failed", session, false, std::nullopt);
        CSWriteExceptionRecord(
            CSRecordException(&result.request, result.response, Value(), Value(), Value(), result.error, model));
    }
    return out;
}

Value CSDentry::getCapacity(const std::string& session, const std::string& dentryId, plat::Error* error) {
    if (session.empty() || dentryId.empty()) return refuse<Value>(error);
    return service()->getCapacity(session, dentryId, error);
}

std::shared_ptr<CSDentry> CSDentry::get(const std::string& session, const std::string& dentryId, plat::Error* error) {
    if (dentryId.empty()) return refuse<std::shared_ptr<CSDentry>>(error);
    return service()->get(session, dentryId, error);
}

CSDentry::List CSDentry::multiGet(const std::string& session, const std::string& orderby, const Value& dentryIds,
                                  const Value& paths, plat::Error* error) {
    if (session.empty() || (!given(dentryIds) && !given(paths))) return refuse<List>(error);
    return service()->multiGet(session, orderby, dentryIds, paths, error);
}

CSDentry::List CSDentry::multiGet(const std::string& session, const std::string& orderby, const Value& dentryIds,
                                  const Value& paths, bool exception, plat::Error* error) {
    if (session.empty() || (!given(dentryIds) && !given(paths))) return refuse<List>(error);
    return service()->multiGet(session, orderby, dentryIds, paths, exception, error);
}

CSDentry::List CSDentry::list(const std::string& session, const std::string& dentryId, const std::string& path,
                              const std::string& filter, const std::string& orderby, std::uint32_t limit,
                              plat::Error* error) {
    if (session.empty() || (dentryId.empty() && path.empty())) return refuse<List>(error);
    return service()->list(session, dentryId, path, filter, orderby, limit, error);
}

CSDentry::List CSDentry::searchPath(const std::string& path, const std::string& parentId, const std::string& name,
                                    const std::string& filter, const std::string& orderby, std::uint64_t limit,
                                    const std::string& session, const std::string& serviceName, plat::Error* outError) {
    if (session.empty() || name.empty() || (path.empty() && parentId.empty())) return refuse<List>(outError);
    return service()->searchPath(path, parentId, name, filter, orderby, limit, session, serviceName, outError);
}

void CSDentry::move(const std::string& session, const std::string& dentryId, const std::string& dstDentryId,
                    plat::Error* error) {
    if (session.empty() || dentryId.empty() || dstDentryId.empty()) return refuse<void>(error);
    service()->move(session, dentryId, dstDentryId, error);
}

void CSDentry::multiMove(const std::string& session, const std::string& parentId, const std::string& dstDentryId,
                         const Value& dentryIds, plat::Error* error) {
    if (session.empty() || parentId.empty() || dstDentryId.empty() || !given(dentryIds)) return refuse<void>(error);
    service()->multiMove(session, parentId, dstDentryId, dentryIds, error);
}

void CSDentry::addHits(const std::string& dentryId, std::uint64_t hits, plat::Error* error) {
    if (hits == 0 || dentryId.empty()) return refuse<void>(error);
    service()->addHits(dentryId, hits, error);
}

void CSDentry::addMultiHits(const Value& dentryIds, const Value& hits, plat::Error* error) {
    if (!given(dentryIds) || !given(hits)) return refuse<void>(error);
    service()->addMultiHits(dentryIds, hits, error);
}

void CSDentry::deleteWithSession(const std::string& session, const std::string& dentryId, plat::Error* error) {
    if (session.empty() || dentryId.empty()) return refuse<void>(error);
    service()->deleteWithSession(session, dentryId, error);
}

void CSDentry::multiDelete(const std::string& session, const std::string& parentId, const Value& dentryIds,
                           plat::Error* error) {
    if (session.empty() || parentId.empty() || !given(dentryIds)) return refuse<void>(error);
    service()->multiDelete(session, parentId, dentryIds, error);
}

void CSDentry::share(const std::string& session, const std::string& dentryId, const std::string& password,
                     plat::Error* error) {
    if (session.empty() || dentryId.empty() || password.empty()) return refuse<void>(error);
    service()->share(session, dentryId, password, error);
}

void CSDentry::unShare(const std::string& session, const std::string& dentryId, plat::Error* error) {
    if (session.empty() || dentryId.empty()) return refuse<void>(error);
    service()->unShare(session, dentryId, error);
}

std::shared_ptr<CSDentry> CSDentry::getShare(const std::string& dentryId, plat::Error* error) {
    if (dentryId.empty()) return refuse<std::shared_ptr<CSDentry>>(error);
    return service()->getShare(dentryId, error);
}

Value CSDentry::checkPassword(const std::string& password, const std::string& dentryId, plat::Error* error) {
    if (password.empty() || dentryId.empty()) return refuse<Value>(error);
    return service()->checkPassword(password, dentryId, error);
}
