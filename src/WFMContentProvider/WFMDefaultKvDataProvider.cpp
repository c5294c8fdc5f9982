#include "WFMContentProvider/WFMDefaultKvDataProvider.h"

#include "MUPFoundationProfiler/MUPLog.h"
#include "WFMContentProvider/WFMValueReading.h"

std::shared_ptr<WFMDefaultKvDataProvider> WFMDefaultKvDataProvider::initWithName(const std::string& name,
                                                                                 std::vector<std::string> filters,
                                                                                 std::optional<plat::Dictionary> data) {
    if (name.empty() || !data) {
        MUPLogError("名字或数据源不能为空");
        return nullptr;
    }
    return std::make_shared<WFMDefaultKvDataProvider>(Token{}, name, std::move(filters), std::move(*data));
}

WFMDefaultKvDataProvider::WFMDefaultKvDataProvider(Token, std::string name, std::vector<std::string> filters,
                                                   plat::Dictionary data)
    : name_(std::move(name)), filters_(std::move(filters)), data_(std::move(data)) {}

plat::Value WFMDefaultKvDataProvider::getString(const std::string& key) { return data_.get(key); }

double WFMDefaultKvDataProvider::getFloat(const std::string& key) { return wfmFloatValue(getString(key)); }

std::int64_t WFMDefaultKvDataProvider::getInt(const std::string& key) { return wfmIntegerValue(getString(key)); }

std::int64_t WFMDefaultKvDataProvider::getLong(const std::string& key) { return wfmIntegerValue(getString(key)); }
