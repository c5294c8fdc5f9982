#include "WFMKit/WFMComponentEntry.h"

std::shared_ptr<WFMComponentEntry> WFMComponentEntry::initWithNameSpace(
    std::optional<std::string> nameSpace, std::optional<std::string> name, std::optional<std::string> href,
    std::optional<std::string> entryClass, std::optional<WFMConfigPropertyDictionary> property,
    std::optional<WFMConfigPropertyDictionary> originProperties, WFMHandlerEventInfos handlerEventInfos) {
    std::shared_ptr<WFMComponentEntry> entry(new WFMComponentEntry());
    entry->nameSpace_ = std::move(nameSpace);
    entry->name_ = std::move(name);
    entry->href_ = std::move(href);
    entry->entryClass_ = std::move(entryClass);
    entry->properties_ = std::move(property);
    entry->originProperties_ = std::move(originProperties);
    entry->handlers_ = std::move(handlerEventInfos);
    return entry;
}
