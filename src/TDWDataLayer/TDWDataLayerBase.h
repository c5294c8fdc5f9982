#pragma once
// A data layer: named data sources and the arguments bound into their URLs.
// A cached data-access object has a list layer and a detail layer, each made
// from its definition with one source named "base". A read resets the layer
// (arguments and page position), binds the common arguments, the object's
// own (bindParam) and the call's, and then reads with a snapshot of them.
//
// Thread safety: every member may be called from any thread (the layer's
// lock guards arguments and page positions).

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "TDWDataLayer/TDWDataSourceDefine.h"
#include "TDWDataLayer/TDWDataSourceRequest.h"
#include "plat/Object.h"
#include "plat/Value.h"

class TDWDataLayerBase : public plat::Object {
public:
    static constexpr const char* kBaseSourceName = "base";

    /// A layer with one source named "base".
    static std::shared_ptr<TDWDataLayerBase> layerWithDefine(std::shared_ptr<const TDWDataSourceDefine> define);
    TDWDataLayerBase() = default;

    std::string className() const override { return "TDWDataLayerBase"; }

    void addDataSource(const std::string& name, std::shared_ptr<const TDWDataSourceDefine> define);
    std::shared_ptr<const TDWDataSourceDefine> dataSourceDefine(const std::string& name = kBaseSourceName) const;

    /// Binds every entry of the dictionary as an argument of every source (a
    /// later value of a name replaces the earlier one); a Nil or non-dictionary
    /// value binds nothing.
    void bindArguments(const plat::Value& arguments);
    plat::Dictionary boundArguments(const std::string& name = kBaseSourceName) const;
    /// Forgets the bound arguments and the page positions.
    void reset();

    /// The source with its arguments as bound now, for `memberId`; nullopt for
    /// an unknown source.
    std::optional<TDWDataSourceRequest> request(const std::string& memberId,
                                                const std::string& name = kBaseSourceName) const;

    /// The page read last (-1 before any), and its change after a read.
    std::int64_t currentPage(const std::string& name = kBaseSourceName) const;
    void setCurrentPage(std::int64_t page, const std::string& name = kBaseSourceName);

private:
    struct Source {
        std::shared_ptr<const TDWDataSourceDefine> define;
        plat::Dictionary arguments;
        std::int64_t currentPage = -1;
    };
    mutable std::mutex mutex_;
    std::map<std::string, Source> sources_;  // guarded by mutex_
};
