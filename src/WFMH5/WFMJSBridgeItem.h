#pragma once

#include <memory>
#include <optional>
#include <string>

#include "TDWDataLayer/TDWJSBaseExport.h"
#include "plat/Object.h"

// A registered JavaScript bridge: the registering component's optional
// identifier, the name or comma-separated names under which pages see it,
// and the bridge object (held strongly).
//
// Immutable after construction; safe to share between threads.
class WFMJSBridgeItem : public plat::Object {
public:
    WFMJSBridgeItem(std::optional<std::string> identity, std::string name, std::shared_ptr<TDWJSBaseExport> object)
        : identity_(std::move(identity)), name_(std::move(name)), object_(std::move(object)) {}

    std::string className() const override { return "WFMJSBridgeItem"; }

    const std::optional<std::string>& identity() const { return identity_; }
    const std::string& name() const { return name_; }
    const std::shared_ptr<TDWJSBaseExport>& object() const { return object_; }

private:
    const std::optional<std::string> identity_;
    const std::string name_;
    const std::shared_ptr<TDWJSBaseExport> object_;
};
