#include "TDWDataLayer/TDWDataSourceRequest.h"

#include "TDWDataLayer/TDWRestDao.h"
#include "TDWDataLayer/TDWRestManager.h"

namespace {

/// A POST body with every text that is exactly "${name}" of a bound argument
/// replaced by the argument's value.
plat::Value bindBody(const plat::Value& body, const plat::Dictionary& arguments) {
    if (const std::string* text = body.getString()) {
        if (text->size() > 3 && text->starts_with("${") && text->back() == '}') {
            if (const plat::Value* bound = arguments.find(text->substr(2, text->size() - 3))) return *bound;
        }
        return body;
    }
    if (const plat::Dictionary* entries = body.getDictionary()) {
        plat::Dictionary out;
        for (const auto& [key, value] : *entries) out.set(key, bindBody(value, arguments));
        return plat::Value(std::move(out));
    }
    if (const plat::Array* items = body.getArray()) {
        plat::Array out;
        for (const auto& item : *items) out.push_back(bindBody(item, arguments));
        return plat::Value(std::move(out));
    }
    return body;
}

/// A bound whole number (a number, or decimal text), nullopt when none.
std::optional<std::int64_t> boundInteger(const plat::Dictionary& arguments, const char* name) {
    const plat::Value* value = arguments.find(name);
    if (!value) return std::nullopt;
    if (value->isNumber()) return value->asInt();
    if (const std::string* text = value->getString()) {
        try {
            std::size_t used = 0;
            long long number = std::stoll(*text, &used);
            if (used == text->size()) return number;
        } catch (...) {}
    }
    return std::nullopt;
}

}  // namespace

TDWListAnswer TDWListAnswer::fromAnswer(const plat::Value& answer) {
    TDWListAnswer list;
    if (const plat::Array* rows = answer.getArray()) {
        list.rows = *rows;
    } else if (const plat::Dictionary* object = answer.getDictionary()) {
        for (const auto& [key, value] : *object) {
            if (key == "items" && value.isArray()) {
                list.rows = value.asArray();
            } else {
                list.values.set(key, value);
            }
        }
    }
    return list;
}

TDWDataSourceRequest::TDWDataSourceRequest(std::shared_ptr<const TDWDataSourceDefine> define,
                                           plat::Dictionary arguments, std::string memberId)
    : define_(std::move(define)), arguments_(std::move(arguments)), memberId_(std::move(memberId)) {}

TDWCacheKey TDWDataSourceRequest::cacheKey() const {
    plat::Dictionary withoutPaging = arguments_;
    for (const char* name : {kCountArgument, kPageArgument, kStartArgument, kTimestampArgument}) {
        withoutPaging.erase(name);
    }
    std::string url = TDWRestManager::bind(define_->url(), plat::Value(std::move(withoutPaging))).value_or("");
    return TDWCacheKey{memberId_, define_->mode(), std::move(url), define_->ns(), define_->name()};
}

TDWPageWindow TDWDataSourceRequest::pageWindow(std::int64_t page) const {
    TDWPageWindow window;
    window.count = boundInteger(arguments_, kCountArgument).value_or(define_->pageSize());
    window.page = boundInteger(arguments_, kPageArgument).value_or(0) + page;
    if (window.count < 0) {
        window.start = boundInteger(arguments_, kStartArgument).value_or(0);
    } else if (auto start = boundInteger(arguments_, kStartArgument)) {
        window.start = *start + page * window.count;
    } else {
        window.start = window.page * window.count;
    }
    return window;
}

plat::Result<plat::Value> TDWDataSourceRequest::fetch(std::int64_t page, const plat::Dictionary& extraArguments) const {
    plat::Dictionary arguments = arguments_;
    if (!define_->isDetail()) {
        const TDWPageWindow window = pageWindow(page);
        arguments.set(kCountArgument, window.count);
        arguments.set(kPageArgument, window.page);
        arguments.set(kStartArgument, window.start);
        if (define_->isIncrement() && !arguments.contains(kTimestampArgument)) arguments.set(kTimestampArgument, "0");
    }
    arguments.merge(extraArguments);
    auto url = TDWRestManager::bind(define_->url(), plat::Value(arguments));
    if (!url || url->empty()) {
        return plat::Error::make(TDWDataLayerErrorDomain, TDWDataLayerErrorUnboundURL,
                                 "the data source's URL binds to nothing");
    }
    plat::Error error;
    const bool isPost = !define_->param().isNilOrNull();
    plat::Value answer = TDWRestDao::synchronousRequest(isPost ? "POST" : "GET", *url,
                                                        isPost ? bindBody(define_->param(), arguments) : plat::Value(),
                                                        "", nullptr, &error);
    if (!error.domain().empty()) return error;
    return answer;
}
