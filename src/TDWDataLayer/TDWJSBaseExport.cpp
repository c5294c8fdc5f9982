#include "TDWDataLayer/TDWJSBaseExport.h"

std::vector<std::string> TDWJSBaseExport::exportedOperationNames() const {
    std::vector<std::string> names;
    names.reserve(exports_.size());
    for (const auto& [name, entry] : exports_) names.push_back(name);
    return names;
}

std::optional<TDWJSBaseExport::CallKind> TDWJSBaseExport::callKindOfOperation(const std::string& name) const {
    auto it = exports_.find(name);
    if (it == exports_.end()) return std::nullopt;
    return it->second.kind;
}

std::optional<plat::Value> TDWJSBaseExport::invokeExportedOperation(
    const std::string& name, const std::shared_ptr<TDWNativeContextProtocol>& context, const plat::Value& param) const {
    auto it = exports_.find(name);
    if (it == exports_.end()) return std::nullopt;
    return it->second.operation(context, param);
}

bool TDWJSBaseExport::isTrustedCall(const std::shared_ptr<TDWNativeContextProtocol>& context) {
    return context && context->isTrustedPage();
}

void TDWJSBaseExport::exportOperation(std::string name, CallKind kind, ExportedOperation operation) {
    exports_[std::move(name)] = Entry{kind, std::move(operation)};
}
