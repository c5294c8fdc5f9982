#include "ContentServiceSDK/CSRecycleService.h"

#include "ContentServiceSDK/CSAccessObjects.h"
#include "ContentServiceSDK/CSContentServiceManager.h"
#include "ContentServiceSDK/CSDentryService.h"
#include "ContentServiceSDK/CSErrorCode.h"

using plat::Dictionary;
using plat::Value;

CSDentry::List CSRecycleService::list(const std::string& session, const std::string& path, const std::string& dentryId,
                                      const std::string& filter, const std::string& orderby, std::uint32_t limit,
                                      plat::Error* error) {
    Dictionary first;
    first.set("session", Value(session));
    first.set("filter", Value(filter));
    first.set("orderby", Value(orderby));
    Dictionary query = first;
    if (!dentryId.empty()) {
        query.set("dentryId", Value(dentryId));
    } else {
        query.set("path", Value(path));
    }
    if (limit != 0) query.set("limit", Value(static_cast<std::int64_t>(limit)));
    CSRecycleListDao dao;
    Value q(query);
    return CSDentry::entriesFromAnswer(CSDentryService::perform(
        dao, {"LIST", Value(), q, true, false, session, std::nullopt, Value(first), q}, error));
}

void CSRecycleService::restore(const std::string& session, const Value& dentryIds, plat::Error* error) {
    Dictionary body;
    body.set("dentry_ids", dentryIds);
    Dictionary query;
    query.set("action", Value("restore"));
    query.set("session", Value(session));
    CSRecycleActionDao dao;
    Value b(body), q(query);
    CSDentryService::perform(dao, {"PATCH", b, q, true, false, session, std::nullopt, b, q}, error);
}

void CSRecycleService::deleteWithSession(const std::string& session, const Value& dentryIds, plat::Error* error) {
    Dictionary body;
    body.set("dentry_ids", dentryIds);
    Dictionary query;
    query.set("action", Value("delete"));
    query.set("session", Value(session));
    CSRecycleActionDao dao;
    CSDentryService::perform(
        dao, {"PATCH", Value(body), Value(query), false, false, session, std::nullopt, Value(), Value()}, error);
}

void CSRecycleService::flush(const std::string& session, plat::Error* error) {
    Dictionary query;
    query.set("action", Value("flush"));
    query.set("session", Value(session));
    CSRecycleActionDao dao;
    Value q(query);
    CSDentryService::perform(dao, {"POST", Value(), q, true, false, session, std::nullopt, Value(), q}, error);
}

CSDentry::List CSRecycle::list(const std::string& session, const std::string& path, const std::string& dentryId,
                               const std::string& filter, const std::string& orderby, std::uint32_t limit,
                               plat::Error* error) {
    if (session.empty() || (path.empty() && dentryId.empty()) || filter.empty() || orderby.empty()) {
        CSParameterError(error);
        return {};
    }
    return CSContentServiceManager::currentManager()->recycleService()->list(session, path, dentryId, filter, orderby,
                                                                             limit, error);
}

void CSRecycle::restore(const std::string& session, const Value& dentryIds, plat::Error* error) {
    if (session.empty() || !dentryIds.isArray()) {
        CSParameterError(error);
        return;
    }
    CSContentServiceManager::currentManager()->recycleService()->restore(session, dentryIds, error);
}

void CSRecycle::deleteWithSession(const std::string& session, const Value& dentryIds, plat::Error* error) {
    if (session.empty() || !dentryIds.isArray()) {
        CSParameterError(error);
        return;
    }
    CSContentServiceManager::currentManager()->recycleService()->deleteWithSession(session, dentryIds, error);
}

void CSRecycle::flush(const std::string& session, plat::Error* error) {
    if (session.empty()) {
        CSParameterError(error);
        return;
    }
    CSContentServiceManager::currentManager()->recycleService()->flush(session, error);
}
