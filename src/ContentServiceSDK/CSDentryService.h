#pragma once
// The content service's directory-entry API: every entry operation that is
// one REST request, spoken synchronously through a fresh access object.
// A failed request returns null (or nothing) with the data layer's error and
// leaves one redacted failure record with status "failed" in the exception
// log. Stateless: calls on different threads do not interfere. The virtual
// operations are the protocol another implementation can put in.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ContentServiceSDK/CSDentry.h"
#include "plat/Error.h"
#include "plat/Object.h"
#include "plat/Value.h"

class CSRestDao;

class CSDentryService : public plat::Object {
public:
    std::string className() const override { return "CSDentryService"; }

    virtual plat::Value getUploadStatus(const std::string& session, const std::string& path,
                                        const std::string& parentId, const std::string& name, std::int64_t chunks,
                                        plat::Error* error);
    virtual std::shared_ptr<CSDentry> quickUpload(const std::string& session, const std::string& parentId,
                                                  const std::string& path, const std::string& name,
                                                  const std::string& otherName, const plat::Value& info,
                                                  std::uint16_t scope, const std::string& md5, std::uint32_t expireDays,
                                                  plat::Error* error);
    virtual std::shared_ptr<CSDentry> pack(const std::string& session, bool rename, const std::string& dentryId,
                                           const std::string& filePath, const std::string& parentId,
                                           const std::string& path, const plat::Value& dentryIdsDic,
                                           const plat::Value& pathsDic, const std::string& name,
                                           const std::string& otherName, std::uint16_t scope, const plat::Value& info,
                                           std::uint32_t expireDays, plat::Error* error);
    virtual plat::Value asynPack(const std::string& session, bool rename, const std::string& dentryId,
                                 const std::string& filePath, const std::string& parentId, const std::string& path,
                                 const plat::Value& dentryIdsDic, const plat::Value& pathsDic, const std::string& name,
                                 const std::string& otherName, std::uint16_t scope, const plat::Value& info,
                                 std::uint32_t expireDays, plat::Error* error);
    virtual std::shared_ptr<CSDentry> create(const std::string& session, const std::string& parentId,
                                             const std::string& path, const std::string& name,
                                             const std::string& otherName, const plat::Value& info, std::uint16_t scope,
                                             std::uint64_t capacity, std::uint32_t expireDays, plat::Error* error);
    virtual std::shared_ptr<CSDentry> edit(const std::string& session, const std::string& dentryId,
                                           const std::string& otherName, const plat::Value& info, plat::Error* error);
    virtual plat::Value getCapacity(const std::string& session, const std::string& dentryId, plat::Error* error);
    virtual std::shared_ptr<CSDentry> get(const std::string& session, const std::string& dentryId, plat::Error* error);
    virtual CSDentry::List multiGet(const std::string& session, const std::string& orderby,
                                    const plat::Value& dentryIds, const plat::Value& paths, plat::Error* error);
    virtual void move(const std::string& session, const std::string& dentryId, const std::string& dstDentryId,
                      plat::Error* error);
    virtual void multiMove(const std::string& session, const std::string& parentId, const std::string& dstDentryId,
                           const plat::Value& dentryIds, plat::Error* error);
    virtual void addHits(const std::string& dentryId, std::uint64_t hits, plat::Error* error);
    virtual void addMultiHits(const plat::Value& dentryIds, const plat::Value& hits, plat::Error* error);
    virtual void deleteWithSession(const std::string& session, const std::string& dentryId, plat::Error* error);
    virtual void multiDelete(const std::string& session, const std::string& parentId, const plat::Value& dentryIds,
                             plat::Error* error);
    virtual void share(const std::string& session, const std::string& dentryId, const std::string& password,
                       plat::Error* error);
    virtual void unShare(const std::string& session, const std::string& dentryId, plat::Error* error);
    virtual std::shared_ptr<CSDentry> getShare(const std::string& dentryId, plat::Error* error);
    virtual plat::Value checkPassword(const std::string& password, const std::string& dentryId, plat::Error* error);
    virtual CSDentry::List list(const std::string& session, const std::string& dentryId, const std::string& path,
                                const std::string& filter, const std::string& orderby, std::uint32_t limit,
                                plat::Error* error);
    virtual CSDentry::List searchPath(const std::string& path, const std::string& parentId, const std::string& name,
                                      const std::string& filter, const std::string& orderby, std::uint64_t limit,
                                      const std::string& session, const std::string& serviceName,
                                      plat::Error* outError);
    virtual CSDentry::List multiGet(const std::string& session, const std::string& orderby,
                                    const plat::Value& dentryIds, const plat::Value& paths, bool exception,
                                    plat::Error* error);

    /// The search page size sent for `limit`: 0 → 20, 1-4 → 5, above 1000 → 1000.
    static std::uint64_t clampedSearchLimit(std::uint64_t limit);

    /// One exchange of the common sequence (also used by the recycle bin):
    /// runs `verb` on `dao` and, when `record` is set, logs a failure record.
    struct Call {
        std::string verb;  ///< "GET", "LIST", "POST", "PUT", "PATCH", "DELETE"
        plat::Value body;
        plat::Value query;
        bool record = true;
        bool markModel = true;
        std::optional<std::string> session;
        std::optional<std::string> serviceName;
        plat::Value requestModel;
        plat::Value parameters;
    };
    static plat::Value perform(CSRestDao& dao, const Call& call, plat::Error* error);
};
