#pragma once
// One data source with the arguments bound for one read, fixed when the read
// starts (later bindings of the layer do not change a read under way), and
// the user the read is for.
//
// Thread safety: immutable; fetch() blocks its caller (never the main thread).

#include <memory>
#include <string>

#include "TDWDataLayer/TDWCacheStore.h"
#include "TDWDataLayer/TDWDataSourceDefine.h"
#include "plat/Value.h"

/// The rows of a list answer and its data-source-wide values.
struct TDWListAnswer {
    plat::Array rows;
    plat::Dictionary values;
    /// A JSON array: its elements; an object: its "items" (when a list) and
    /// its other entries as the values; anything else: nothing.
    static TDWListAnswer fromAnswer(const plat::Value& answer);
};

/// The paging of one page of a list read: "__count" rows from "__start",
/// page "__page". A count below 0 asks for the whole list.
struct TDWPageWindow {
    std::int64_t count = 0;
    std::int64_t page = 0;
    std::int64_t start = 0;
};

class TDWDataSourceRequest {
public:
    /// Names bound for paging and increments; they are no part of the cache key.
    static constexpr const char* kCountArgument = "__count";
    static constexpr const char* kPageArgument = "__page";
    static constexpr const char* kStartArgument = "__start";
    static constexpr const char* kTimestampArgument = "__timestamp";

    TDWDataSourceRequest(std::shared_ptr<const TDWDataSourceDefine> define, plat::Dictionary arguments,
                         std::string memberId);

    const TDWDataSourceDefine& define() const { return *define_; }
    const plat::Dictionary& arguments() const { return arguments_; }
    const std::string& memberId() const { return memberId_; }

    /// What the stored answer of this read is kept under: the user, the mode
    /// and the URL bound without the paging arguments.
    TDWCacheKey cacheKey() const;

    /// The paging of the `page`-th page of the read (0: its first page). Values
    /// the caller bound win: "__count" (else the definition's page size), the
    /// first page "__page" (else 0) and the first row "__start" (else page ×
    /// count); later pages follow on from them.
    TDWPageWindow pageWindow(std::int64_t page = 0) const;

    /// One blocking exchange for a page (0: the read's first page, see
    /// pageWindow) with extra arguments: GET of
    /// the bound URL, or POST of the definition's "param" (its "${name}"
    /// values bound) when it has one. An incremental source's read binds
    /// "__timestamp" "0" (every row) unless it is bound. The parsed JSON
    /// answer, or the error.
    plat::Result<plat::Value> fetch(std::int64_t page, const plat::Dictionary& extraArguments = {}) const;

private:
    std::shared_ptr<const TDWDataSourceDefine> define_;
    plat::Dictionary arguments_;
    std::string memberId_;
};
