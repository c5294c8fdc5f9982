#include "WFMContentProvider/WFMDefaultListDataProvider.h"

#include "MUPFoundationProfiler/MUPLog.h"
#include "WFMContentProvider/WFMCommonUtils.h"

std::shared_ptr<WFMDefaultListDataProvider> WFMDefaultListDataProvider::initWithName(
    const std::string& name, std::vector<std::string> filters, std::shared_ptr<WFMCursorProtocol> data) {
    if (name.empty() || !data) {
        MUPLogError("名字或数据源不能为空");
        return nullptr;
    }
    return std::make_shared<WFMDefaultListDataProvider>(Token{}, name, std::move(filters), std::move(data));
}

WFMDefaultListDataProvider::WFMDefaultListDataProvider(Token, std::string name, std::vector<std::string> filters,
                                                       std::shared_ptr<WFMCursorProtocol> data)
    : name_(std::move(name)), filters_(std::move(filters)), data_(std::move(data)) {}

std::shared_ptr<WFMCursorProtocol> WFMDefaultListDataProvider::query() {
    WFMCommonUtils::assertQueryOffMainThread(__func__, __FILE__, __LINE__);
    return data_;
}

std::shared_ptr<WFMCursorProtocol> WFMDefaultListDataProvider::query(const std::optional<plat::Dictionary>&,
                                                                     std::int64_t, std::int64_t) {
    WFMCommonUtils::assertQueryOffMainThread(__func__, __FILE__, __LINE__);
    return query();
}
