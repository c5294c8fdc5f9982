#pragma once

#include <memory>
#include <optional>
#include <string>

#include "WFMKit/WFMConfigPropertyAccess.h"
#include "WFMKit/WFMHandlerEventInfo.h"
#include "plat/Object.h"

// One component of the build, as the factory registers it: namespace and
// name from "build.json", the entry class announced for it in
// "announce.json" (none when it is not announced as native), its
// properties and its declared event handlers.
class WFMComponentEntry : public plat::Object {
public:
    static std::shared_ptr<WFMComponentEntry> initWithNameSpace(
        std::optional<std::string> nameSpace, std::optional<std::string> name, std::optional<std::string> href,
        std::optional<std::string> entryClass, std::optional<WFMConfigPropertyDictionary> property,
        std::optional<WFMConfigPropertyDictionary> originProperties, WFMHandlerEventInfos handlerEventInfos);

    const std::optional<std::string>& nameSpace() const { return nameSpace_; }
    const std::optional<std::string>& name() const { return name_; }
    const std::optional<std::string>& href() const { return href_; }
    const std::optional<std::string>& entryClass() const { return entryClass_; }
    const std::optional<WFMConfigPropertyDictionary>& properti() const { return properties_; }
    const std::optional<WFMConfigPropertyDictionary>& originProperties() const { return originProperties_; }
    const WFMHandlerEventInfos& handlerEventInfos() const { return handlers_; }

private:
    WFMComponentEntry() = default;

    std::optional<std::string> nameSpace_;
    std::optional<std::string> name_;
    std::optional<std::string> href_;
    std::optional<std::string> entryClass_;
    std::optional<WFMConfigPropertyDictionary> properties_;
    std::optional<WFMConfigPropertyDictionary> originProperties_;
    WFMHandlerEventInfos handlers_;
};
