#pragma once
// The cached access object of a service's storage description (where and
// how uploads of a named service are stored). Its detail read follows the
// data-source definition "uploadServiceDao" of the client's resource bundle,
// whose address starts at "${BaseUrl}": the first public upload host (index
// 0, no session) at the moment of the read. It has no REST resource of its
// own.
//
// Thread safety: as TDWCacheDao.

#include <string>

#include "TDWDataLayer/TDWCacheDao.h"

class CSUploadServiceDao : public TDWCacheDao {
public:
    static constexpr const char* kDefinitionName = "uploadServiceDao";

    std::string className() const override { return "CSUploadServiceDao"; }
    /// None: reads go through the definition.
    std::string resourceURI() const override { return std::string(); }
    /// Throws plat::Exception when the bundle lacks the definition.
    plat::Value detailDataSourceDefine() const override;
    /// Binds "BaseUrl" (nothing when no upload host is known, so the read
    /// fails with the data layer's unbound-address error).
    void bindParam(TDWDataLayerBase& dataLayer) override;
};
