#pragma once
// A data source as a JSON definition describes it:
//
//   {"type": "cacheProxy",                      a server resource whose answers are cached
//    "apiId": {"ns": "...", "name": "..."},     the source's identity, kept with the cached rows
//    "mode": "list" | "detail",                 default "list"
//    "increment": 0,                            above 0: the list is read in increments
//    "expire": 600,                             seconds a stored answer counts as fresh
//    "pagesize": 20,                            rows per page
//    "response_field": {"key_field": "id", "sort_field": "update_time"},
//    "api": "${BaseUrl}/items?$offset=${__start}&$limit=${__count}"
//         | {"url": "...", "param": {...}}}      a "param" object is sent as a POST body
//
// Paging arguments bound into list requests: "__count" (the page size),
// "__page" (the page number, from 0) and "__start" (page × page size);
// values the caller binds win, the definition's page size is the default;
// incremental reads also bind "__timestamp" (the last tick, "0" at first).
//
// A value object, immutable once made; safe to share between threads.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "plat/Error.h"
#include "plat/Object.h"
#include "plat/Value.h"

namespace plat {
class Bundle;
}

/// The JSON document "<name>.json" of a resource bundle (the definitions a
/// module ships), parsed with top-level fragments allowed; Nil when it does
/// not parse. A missing or unreadable document raises plat::Exception
/// "NSObjectNotAvailableException" with the reason "数据文件不存在:<name>".
plat::Value tdw_fillToJsonDic(const plat::Bundle& bundle, std::string_view name);
/// The same document without raising: nullopt when the bundle has none.
std::optional<plat::Value> tdw_readJsonResource(const plat::Bundle& bundle, std::string_view name);

/// Domain of errors about data-source definitions and cached reads.
inline constexpr const char* TDWDataLayerErrorDomain = "com.qj.kxp.tdw.datalayer";
enum TDWDataLayerErrorCode : long {
    TDWDataLayerErrorInvalidDefinition = 1,  // a definition the layer cannot read
    TDWDataLayerErrorNoDataSource = 2,       // the object defines no such read
    TDWDataLayerErrorUnboundURL = 3,         // the source's URL binds to nothing
};

class TDWDataSourceDefine : public plat::Object {
public:
    static constexpr const char* kTypeCacheProxy = "cacheProxy";
    static constexpr const char* kModeList = "list";
    static constexpr const char* kModeDetail = "detail";
    static constexpr std::int64_t kDefaultPageSize = 20;

    /// The definition of a JSON dictionary; an error of TDWDataLayerErrorDomain
    /// for one that is not a dictionary, names another type than "cacheProxy",
    /// another mode, or no URL.
    static plat::Result<std::shared_ptr<TDWDataSourceDefine>> defineWithDictionary(const plat::Value& json);

    std::string className() const override { return "TDWDataSourceDefine"; }

    const std::string& type() const { return type_; }
    const std::string& ns() const { return ns_; }
    const std::string& name() const { return name_; }
    const std::string& mode() const { return mode_; }
    bool isDetail() const { return mode_ == kModeDetail; }
    std::int64_t increment() const { return increment_; }
    bool isIncrement() const { return increment_ > 0; }
    double expire() const { return expire_; }
    std::int64_t pageSize() const { return pageSize_; }
    const std::string& keyField() const { return keyField_; }
    const std::string& sortField() const { return sortField_; }
    const std::string& url() const { return url_; }
    /// The POST body of the request; Nil for a GET.
    const plat::Value& param() const { return param_; }

private:
    std::string type_;
    std::string ns_;
    std::string name_;
    std::string mode_ = kModeList;
    std::int64_t increment_ = 0;
    double expire_ = 0;
    std::int64_t pageSize_ = kDefaultPageSize;
    std::string keyField_;
    std::string sortField_;
    std::string url_;
    plat::Value param_;
};
