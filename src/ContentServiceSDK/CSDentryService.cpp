#include "ContentServiceSDK/CSDentryService.h"

#include "ContentServiceSDK/CSAccessObjects.h"
#include "ContentServiceSDK/CSEnvironment.h"
#include "ContentServiceSDK/CSErrorCode.h"
#include "ContentServiceSDK/CSException.h"
#include "ContentServiceSDK/CSHTTPExchange.h"
#include "ContentServiceSDK/CSTextHelpers.h"
#include "plat/Json.h"
#include "plat/QueryString.h"

namespace {

using plat::Dictionary;
using plat::Value;

void setIfText(Dictionary& d, const std::string& key, const std::string& value) {
    if (!value.empty()) d.set(key, Value(value));
}
void setIfGiven(Dictionary& d, const std::string& key, const Value& value) {
    if (!value.isNil() && !value.isNull()) d.set(key, value);
}
/// Sets `key` to `text` when it is given, else `otherKey` to `otherText`.
void setTextOr(Dictionary& d, const std::string& key, const std::string& text, const std::string& otherKey,
               const std::string& otherText) {
    if (!text.empty()) {
        d.set(key, Value(text));
    } else {
        d.set(otherKey, Value(otherText));
    }
}
/// Sets `key` to `value` when it is given, else `otherKey` to `otherValue`.
void setValueOr(Dictionary& d, const std::string& key, const Value& value, const std::string& otherKey,
                const Value& otherValue) {
    if (!value.isNil() && !value.isNull()) {
        d.set(key, value);
    } else {
        d.set(otherKey, otherValue);
    }
}
/// Where an entry goes (its parent by id, else its path), its other name and its extra info.
void setPlacedEntry(Dictionary& d, const std::string& parentId, const std::string& path, const std::string& otherName,
                    const Value& info) {
    setTextOr(d, "parent_id", parentId, "path", path);
    setIfText(d, "other_name", otherName);
    setIfGiven(d, "info", info);
}
/// An id that goes into a path segment: percent-encoded, so it stays one segment.
std::string segment(const std::string& id) { return plat::percentEscapedQueryValue(id); }
Value u64(std::uint64_t v) { return Value(static_cast<std::int64_t>(v)); }
std::optional<std::string> optionalText(const std::string& text) {
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

std::shared_ptr<CSDentry> oneEntry(const Value& answer) {
    auto entries = CSDentry::entriesFromAnswer(answer);
    return entries.size() == 1 && answer.isDictionary() && !answer.asDictionary().contains("items") ? entries.front()
                                                                                                    : nullptr;
}

Dictionary packBody(const std::string& dentryId, const std::string& filePath, const std::string& parentId,
                    const std::string& path, const Value& dentryIdsDic, const Value& pathsDic, const std::string& name,
                    const std::string& otherName, std::uint16_t scope, const Value& info, std::uint32_t expireDays) {
    Dictionary body;
    body.set("name", Value(name));
    body.set("scope", Value(static_cast<std::int64_t>(scope)));
    body.set("expire_days", Value(static_cast<std::int64_t>(expireDays)));
    setTextOr(body, "dentry_id", dentryId, "file_path", filePath);
    setTextOr(body, "parent_id", parentId, "path", path);
    setValueOr(body, "dentry_ids", dentryIdsDic, "paths", pathsDic);
    setIfText(body, "other_name", otherName);
    setIfGiven(body, "info", info);
    return body;
}

CSDentry::List multiGetEntries(const Value& answer) {
    CSDentry::List out;
    if (!answer.isDictionary()) return out;
    const Value& items = answer["items"];
    if (!items.isArray()) return out;
    for (const auto& item : items.asArray()) {
        if (auto entry = CSDentry::initWithDictionary(item, nullptr)) out.push_back(entry);
    }
    return out;
}

}  // namespace

Value CSDentryService::perform(CSRestDao& dao, const Call& call, plat::Error* error) {
    auto model = CSExceptionModel::modelStartingNow();
    if (call.record) {
        dao.setRestCompletion([model, call](const plat::URLRequest& request,
                                            const std::shared_ptr<plat::HTTPURLResponse>& response,
                                            const std::optional<plat::Error>& failure) {
            if (!failure) return;
            if (call.markModel) model->exceptionModelWithIndex(0, "failed", call.session, false, call.serviceName);
            CSWriteExceptionRecord(
                CSRecordException(&request, response, call.requestModel, Value(), call.parameters, failure, model));
        });
    }
    plat::Error local;
    Value result;
    if (call.verb == "GET") {
        result = dao.get(call.query, "", &local);
    } else if (call.verb == "LIST") {
        result = dao.list(call.query, "", &local);
    } else if (call.verb == "POST") {
        result = dao.post(call.body, call.query, "", &local);
    } else if (call.verb == "PUT") {
        result = dao.put(call.body, call.query, "", &local);
    } else if (call.verb == "PATCH") {
        result = dao.patch(call.body, call.query, "", &local);
    } else {
        result = dao.delete_(call.query, "", &local);
    }
    if (result.isNil() && !local.domain().empty() && error != nullptr) *error = local;
    return result;
}

std::uint64_t CSDentryService::clampedSearchLimit(std::uint64_t limit) {
    if (limit == 0) return 20;
    if (limit < 5) return 5;
    if (limit > 1000) return 1000;
    return limit;
}

Value CSDentryService::getUploadStatus(const std::string& session, const std::string& path, const std::string& parentId,
                                       const std::string& name, std::int64_t chunks, plat::Error* error) {
    if (!CSEnvironment::currentUploadURLWithIndex(0, false)) {
        CSEnvironment::shareInstance()->setUploadHosts(CSEnvironment::reqContentServiceUploadHost());
    }
    Dictionary query;
    query.set("session", Value(session));
    query.set("name", Value(name));
    query.set("chunks", Value(std::to_string(chunks)));
    setTextOr(query, "parentId", parentId, "path", path);
    CSUploadStatusDao dao;
    Value q(query);
    return perform(dao, {"GET", Value(), q, true, true, session, std::nullopt, Value(), q}, error);
}

std::shared_ptr<CSDentry> CSDentryService::quickUpload(const std::string& session, const std::string& parentId,
                                                       const std::string& path, const std::string& name,
                                                       const std::string& otherName, const Value& info,
                                                       std::uint16_t scope, const std::string& md5,
                                                       std::uint32_t expireDays, plat::Error* error) {
    Dictionary body;
    body.set("name", Value(name));
    body.set("md5", Value(md5));
    body.set("scope", Value(static_cast<std::int64_t>(scope)));
    body.set("expire_days", Value(static_cast<std::int64_t>(expireDays)));
    setPlacedEntry(body, parentId, path, otherName, info);
    Dictionary query;
    query.set("session", Value(session));
    CSQuickUploadDao dao;
    Value b(body);
    return oneEntry(perform(dao, {"POST", b, Value(query), true, true, session, std::nullopt, b, Value()}, error));
}

std::shared_ptr<CSDentry> CSDentryService::pack(const std::string& session, bool rename, const std::string& dentryId,
                                                const std::string& filePath, const std::string& parentId,
                                                const std::string& path, const Value& dentryIdsDic,
                                                const Value& pathsDic, const std::string& name,
                                                const std::string& otherName, std::uint16_t scope, const Value& info,
                                                std::uint32_t expireDays, plat::Error* error) {
    Value body(
        packBody(dentryId, filePath, parentId, path, dentryIdsDic, pathsDic, name, otherName, scope, info, expireDays));
    Dictionary query;
    query.set("session", Value(session));
    if (rename) query.set("uuid", Value("uuid"));
    CSPackDao dao;
    return oneEntry(
        perform(dao, {"POST", body, Value(query), true, true, session, std::nullopt, body, Value()}, error));
}

Value CSDentryService::asynPack(const std::string& session, bool rename, const std::string& dentryId,
                                const std::string& filePath, const std::string& parentId, const std::string& path,
                                const Value& dentryIdsDic, const Value& pathsDic, const std::string& name,
                                const std::string& otherName, std::uint16_t scope, const Value& info,
                                std::uint32_t expireDays, plat::Error* error) {
    Value body(
        packBody(dentryId, filePath, parentId, path, dentryIdsDic, pathsDic, name, otherName, scope, info, expireDays));
    auto model = CSExceptionModel::modelStartingNow();
    auto api = CSEnvironment::currentAPIURL();
    std::string url = CSAppendQueryItem(api.value_or("") + "/dentries/actions/asynpack", "session", session);
    if (rename) url = CSAppendQueryItem(url, "rename", "1");
    plat::URLRequest request(url);
    request.setHTTPMethod("POST");
    request.setValueForHTTPHeaderField("application/json", "Content-Type");
    auto encoded = plat::Json::write(body);
    request.setHTTPBody(plat::dataFromString(encoded.ok() ? encoded.value() : "{}"));
    auto result = CSHTTPExchange::send(request);
    if (result.statusCode() == 200 && !result.error) {
        auto parsed = plat::Json::parse(result.body.value_or(plat::Data{}));
        return parsed.ok() ? parsed.value() : Value();
    }
    if (error != nullptr) {
        model->exceptionModelWithIndex(0, "failed", optionalText(session), false, std::nullopt);
        CSWriteExceptionRecord(
            CSRecordException(&result.request, result.response, body, Value(), Value(), result.error, model));
    }
    CSParameterError(error);
    return Value();
}

std::shared_ptr<CSDentry> CSDentryService::create(const std::string& session, const std::string& parentId,
                                                  const std::string& path, const std::string& name,
                                                  const std::string& otherName, const Value& info, std::uint16_t scope,
                                                  std::uint64_t capacity, std::uint32_t expireDays,
                                                  plat::Error* error) {
    Dictionary body;
    body.set("name", Value(name));
    body.set("scope", Value(static_cast<std::int64_t>(scope)));
    body.set("capacity", u64(capacity));
    body.set("expire_days", Value(static_cast<std::int64_t>(expireDays)));
    setPlacedEntry(body, parentId, path, otherName, info);
    Dictionary query;
    query.set("session", Value(session));
    CSCreateDao dao;
    Value b(body), q(query);
    return oneEntry(perform(dao, {"POST", b, q, true, true, session, std::nullopt, b, q}, error));
}

std::shared_ptr<CSDentry> CSDentryService::edit(const std::string& session, const std::string& dentryId,
                                                const std::string& otherName, const Value& info, plat::Error* error) {
    Dictionary body;
    setIfText(body, "other_name", otherName);
    setIfGiven(body, "info", info);
    Dictionary query;
    query.set("session", Value(session));
    query.set("dentryId", Value(segment(dentryId)));
    CSEditDao dao;
    Value b(body), q(query);
    return oneEntry(perform(dao, {"PUT", b, q, true, true, session, std::nullopt, b, q}, error));
}

Value CSDentryService::getCapacity(const std::string& session, const std::string& dentryId, plat::Error* error) {
    Dictionary query;
    query.set("session", Value(session));
    query.set("dentryId", Value(segment(dentryId)));
    CSGetCapacityDao dao;
    Value q(query);
    return perform(dao, {"GET", Value(), q, true, true, session, std::nullopt, Value(), q}, error);
}

std::shared_ptr<CSDentry> CSDentryService::get(const std::string& session, const std::string& dentryId,
                                               plat::Error* error) {
    Dictionary query;
    setIfText(query, "session", session);
    if (!dentryId.empty()) query.set("dentryId", Value(segment(dentryId)));
    CSGetDao dao;
    Value q(query);
    return oneEntry(
        perform(dao, {"GET", Value(), q, true, true, optionalText(session), std::nullopt, Value(), q}, error));
}

CSDentry::List CSDentryService::multiGet(const std::string& session, const std::string& orderby, const Value& dentryIds,
                                         const Value& paths, plat::Error* error) {
    Dictionary body;
    setValueOr(body, "dentry_ids", dentryIds, "paths", paths);
    Dictionary query;
    query.set("session", Value(session));
    setIfText(query, "orderby", orderby);
    CSMultiGetDao dao;
    Value b(body), q(query);
    return multiGetEntries(perform(dao, {"PATCH", b, q, true, true, session, std::nullopt, b, q}, error));
}

CSDentry::List CSDentryService::multiGet(const std::string& session, const std::string& orderby, const Value& dentryIds,
                                         const Value& paths, bool exception, plat::Error* error) {
    Dictionary body;
    setValueOr(body, "dentry_ids", dentryIds, "paths", paths);
    Dictionary query;
    query.set("session", Value(session));
    setIfText(query, "orderby", orderby);
    query.set("exception", Value(exception ? "true" : "false"));
    CSMultiGetDao dao;
    Value b(body), q(query);
    return multiGetEntries(perform(dao, {"PATCH", b, q, true, true, session, std::nullopt, b, q}, error));
}

void CSDentryService::move(const std::string& session, const std::string& dentryId, const std::string& dstDentryId,
                           plat::Error* error) {
    Dictionary body;
    body.set("dst_dentry_id", Value(dstDentryId));
    Dictionary query;
    query.set("session", Value(session));
    query.set("dentryId", Value(segment(dentryId)));
    CSMoveDao dao;
    Value b(body), q(query);
    perform(dao, {"PUT", b, q, true, true, session, std::nullopt, b, q}, error);
}

void CSDentryService::multiMove(const std::string& session, const std::string& parentId, const std::string& dstDentryId,
                                const Value& dentryIds, plat::Error* error) {
    Dictionary body;
    body.set("parent_id", Value(parentId));
    body.set("dst_dentry_id", Value(dstDentryId));
    body.set("dentry_ids", dentryIds);
    Dictionary query;
    query.set("session", Value(session));
    CSMultiMoveDao dao;
    Value b(body), q(query);
    perform(dao, {"PATCH", b, q, true, true, session, std::nullopt, b, q}, error);
}

void CSDentryService::addHits(const std::string& dentryId, std::uint64_t hits, plat::Error* error) {
    Dictionary body;
    body.set("hits", u64(hits));
    Dictionary query;
    query.set("dentryId", Value(segment(dentryId)));
    CSAddHitsDao dao;
    Value b(body), q(query);
    perform(dao, {"PUT", b, q, true, true, std::nullopt, std::nullopt, b, q}, error);
}

void CSDentryService::addMultiHits(const Value& dentryIds, const Value& hits, plat::Error* error) {
    Dictionary body;
    body.set("dentry_ids", dentryIds);
    body.set("hits", hits);
    CSAddMultiHitsDao dao;
    Value b(body);
    perform(dao, {"PATCH", b, Value(Dictionary()), true, true, std::nullopt, std::nullopt, b, Value()}, error);
}

void CSDentryService::deleteWithSession(const std::string& session, const std::string& dentryId, plat::Error* error) {
    Dictionary query;
    query.set("session", Value(session));
    query.set("dentryId", Value(segment(dentryId)));
    CSDeleteDao dao;
    Value q(query);
    perform(dao, {"DELETE", Value(), q, true, true, session, std::nullopt, Value(), q}, error);
}

void CSDentryService::multiDelete(const std::string& session, const std::string& parentId, const Value& dentryIds,
                                  plat::Error* error) {
    Dictionary body;
    body.set("parent_id", Value(parentId));
    body.set("dentry_ids", dentryIds);
    Dictionary query;
    query.set("session", Value(session));
    CSMultiDeleteDao dao;
    Value b(body), q(query);
    perform(dao, {"PATCH", b, q, true, true, session, std::nullopt, b, q}, error);
}

void CSDentryService::share(const std::string& session, const std::string& dentryId, const std::string& password,
                            plat::Error* error) {
    Dictionary body;
    body.set("password", Value(password));
    Dictionary query;
    query.set("action", Value("share"));
    query.set("session", Value(session));
    query.set("dentryId", Value(segment(dentryId)));
    CSShareDao dao;
    Value b(body), q(query);
    perform(dao, {"POST", b, q, true, true, session, std::nullopt, b, q}, error);
}

void CSDentryService::unShare(const std::string& session, const std::string& dentryId, plat::Error* error) {
    Dictionary query;
    query.set("action", Value("unshare"));
    query.set("session", Value(session));
    query.set("dentryId", Value(segment(dentryId)));
    CSShareDao dao;
    Value q(query);
    perform(dao, {"POST", Value(), q, true, true, session, std::nullopt, Value(), q}, error);
}

std::shared_ptr<CSDentry> CSDentryService::getShare(const std::string& dentryId, plat::Error* error) {
    Dictionary query;
    query.set("dentryId", Value(dentryId));
    CSGetShareDao dao;
    Value q(query);
    return oneEntry(perform(dao, {"GET", Value(), q, true, true, std::nullopt, std::nullopt, Value(), q}, error));
}

Value CSDentryService::checkPassword(const std::string& password, const std::string& dentryId, plat::Error* error) {
    Dictionary body;
    body.set("password", Value(password));
    Dictionary query;
    query.set("dentryId", Value(dentryId));
    CSGetShareDao dao;
    Value b(body), q(query);
    return perform(dao, {"POST", b, q, true, true, std::nullopt, std::nullopt, b, q}, error);
}

CSDentry::List CSDentryService::list(const std::string& session, const std::string& dentryId, const std::string& path,
                                     const std::string& filter, const std::string& orderby, std::uint32_t limit,
                                     plat::Error* error) {
    Dictionary query;
    query.set("session", Value(session));
    setTextOr(query, "dentryId", dentryId, "path", path);
    setIfText(query, "filter", filter);
    setIfText(query, "orderby", orderby);
    if (limit != 0) query.set("limit", Value(static_cast<std::int64_t>(limit)));
    CSListDao dao;
    Value q(query);
    return CSDentry::entriesFromAnswer(
        perform(dao, {"LIST", Value(), q, true, true, session, std::nullopt, Value(), q}, error));
}

CSDentry::List CSDentryService::searchPath(const std::string& path, const std::string& parentId,
                                           const std::string& name, const std::string& filter,
                                           const std::string& orderby, std::uint64_t limit, const std::string& session,
                                           const std::string& serviceName, plat::Error* outError) {
    Dictionary query;
    query.set("name", Value(name));
    query.set("session", Value(session));
    if (!path.empty()) {
        query.set("path", Value(path));
    } else if (!parentId.empty()) {
        query.set("parentId", Value(parentId));
    }
    setIfText(query, "filter", filter);
    setIfText(query, "orderby", orderby);
    query.set("limit", u64(clampedSearchLimit(limit)));
    setIfText(query, "serviceName", serviceName);
    CSSearchDao dao;
    Value q(query);
    return CSDentry::entriesFromAnswer(
        perform(dao, {"GET", Value(), q, true, true, session, optionalText(serviceName), Value(), q}, outError));
}
