#include "TDWDataLayer/TDWDataLayerBase.h"

std::shared_ptr<TDWDataLayerBase> TDWDataLayerBase::layerWithDefine(std::shared_ptr<const TDWDataSourceDefine> define) {
    auto layer = std::make_shared<TDWDataLayerBase>();
    layer->addDataSource(kBaseSourceName, std::move(define));
    return layer;
}

void TDWDataLayerBase::addDataSource(const std::string& name, std::shared_ptr<const TDWDataSourceDefine> define) {
    if (!define) return;
    std::lock_guard lock(mutex_);
    sources_[name] = Source{std::move(define), {}, -1};
}

std::shared_ptr<const TDWDataSourceDefine> TDWDataLayerBase::dataSourceDefine(const std::string& name) const {
    std::lock_guard lock(mutex_);
    auto it = sources_.find(name);
    return it == sources_.end() ? nullptr : it->second.define;
}

void TDWDataLayerBase::bindArguments(const plat::Value& arguments) {
    const plat::Dictionary* entries = arguments.getDictionary();
    if (!entries) return;
    std::lock_guard lock(mutex_);
    for (auto& [name, source] : sources_) source.arguments.merge(*entries);
}

plat::Dictionary TDWDataLayerBase::boundArguments(const std::string& name) const {
    std::lock_guard lock(mutex_);
    auto it = sources_.find(name);
    return it == sources_.end() ? plat::Dictionary{} : it->second.arguments;
}

void TDWDataLayerBase::reset() {
    std::lock_guard lock(mutex_);
    for (auto& [name, source] : sources_) {
        source.arguments.clear();
        source.currentPage = -1;
    }
}

std::optional<TDWDataSourceRequest> TDWDataLayerBase::request(const std::string& memberId,
                                                              const std::string& name) const {
    std::lock_guard lock(mutex_);
    auto it = sources_.find(name);
    if (it == sources_.end()) return std::nullopt;
    return TDWDataSourceRequest(it->second.define, it->second.arguments, memberId);
}

std::int64_t TDWDataLayerBase::currentPage(const std::string& name) const {
    std::lock_guard lock(mutex_);
    auto it = sources_.find(name);
    return it == sources_.end() ? -1 : it->second.currentPage;
}

void TDWDataLayerBase::setCurrentPage(std::int64_t page, const std::string& name) {
    std::lock_guard lock(mutex_);
    if (auto it = sources_.find(name); it != sources_.end()) it->second.currentPage = page;
}
