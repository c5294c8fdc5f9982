#include "TDWDataLayer/TDWDataSourceDefine.h"

#include <fstream>
#include <sstream>

#include "plat/Bundle.h"
#include "plat/Exception.h"
#include "plat/Format.h"
#include "plat/Json.h"

namespace {

plat::Error invalid(const std::string& why) {
    return plat::Error::make(TDWDataLayerErrorDomain, TDWDataLayerErrorInvalidDefinition,
                             "invalid data source definition: " + why);
}

}  // namespace

plat::Result<std::shared_ptr<TDWDataSourceDefine>> TDWDataSourceDefine::defineWithDictionary(const plat::Value& json) {
    if (!json.isDictionary()) return invalid("not a dictionary");
    auto define = std::make_shared<TDWDataSourceDefine>();
    define->type_ = json["type"].asString();
    if (define->type_ != kTypeCacheProxy) return invalid("type \"" + define->type_ + "\"");
    define->ns_ = json["apiId"]["ns"].asString();
    define->name_ = json["apiId"]["name"].asString();
    if (json["mode"].isString()) define->mode_ = json["mode"].asString();
    if (define->mode_ != kModeList && define->mode_ != kModeDetail) return invalid("mode \"" + define->mode_ + "\"");
    define->increment_ = json["increment"].asInt(0);
    define->expire_ = std::max(0.0, json["expire"].asDouble(0));
    std::int64_t pageSize = json["pagesize"].asInt(kDefaultPageSize);
    define->pageSize_ = pageSize > 0 ? pageSize : kDefaultPageSize;
    define->keyField_ = json["response_field"]["key_field"].asString();
    define->sortField_ = json["response_field"]["sort_field"].asString();
    const plat::Value& api = json["api"];
    if (api.isString()) {
        define->url_ = api.asString();
    } else {
        define->url_ = api["url"].asString();
        define->param_ = api["param"];
    }
    if (define->url_.empty()) return invalid("no \"api\" URL");
    return define;
}

std::optional<plat::Value> tdw_readJsonResource(const plat::Bundle& bundle, std::string_view name) {
    auto path = bundle.pathForResource(name, "json");
    if (!path) return std::nullopt;
    std::ifstream in(*path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) return std::nullopt;
    auto parsed = plat::Json::parse(text.str(), plat::JsonReadOptions{.fragmentsAllowed = true});
    return parsed ? std::move(*parsed) : plat::Value();
}

plat::Value tdw_fillToJsonDic(const plat::Bundle& bundle, std::string_view name) {
    if (auto document = tdw_readJsonResource(bundle, name)) return std::move(*document);
    throw plat::Exception("NSObjectNotAvailableException", plat::format("数据文件不存在:%@", std::string(name)));
}
