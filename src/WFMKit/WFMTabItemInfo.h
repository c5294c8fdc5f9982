#pragma once

#include <memory>
#include <optional>
#include <string>

#include "plat/ModelMapper.h"
#include "plat/Value.h"

class WFMPageUri;

// One tab item of the main container, a model of the JSON model mapper
// (registered as "WFMTabItemInfo" by registerModel()):
//
//   "text" showName, "image" normalIconPath, "image_selected"
//   hightlightIconPath, "page" page, "param" parameters, "_stick" stick
//
// "param" keeps only a JSON object; "_stick" is true for a string unless it
// is blank or exactly "false", and for anything else when its boolean value
// is true. `currentURL` is the page URI of `page` with the configured
// parameters merged in under the query's own (the query wins), whatever the
// order in which page and parameters are set.
//
// Thread safety: none; a value used by one thread at a time.
class WFMTabItemInfo : public plat::Model {
public:
    static constexpr const char* kClassName = "WFMTabItemInfo";

    WFMTabItemInfo() = default;
    static std::shared_ptr<WFMTabItemInfo> make() { return std::make_shared<WFMTabItemInfo>(); }
    // Registers the class and its property table with the mapper. Idempotent.
    static void registerModel();
    // An item from its JSON object, through the mapper.
    static std::shared_ptr<WFMTabItemInfo> modelOfJSONDictionary(const plat::Dictionary& json);
    // The JSON object of the item, through the mapper (absent values left out).
    plat::Dictionary JSONDictionary() const;
    // Every property but currentURL, under the property names.
    plat::Dictionary dictionaryValue() const;

    // The "_stick" rule.
    static bool stickFromJSON(const plat::Value& value);

    const std::optional<std::string>& showName() const { return showName_; }
    void setShowName(std::optional<std::string> v) { showName_ = std::move(v); }
    const std::optional<std::string>& normalIconPath() const { return normalIconPath_; }
    void setNormalIconPath(std::optional<std::string> v) { normalIconPath_ = std::move(v); }
    const std::optional<std::string>& hightlightIconPath() const { return hightlightIconPath_; }
    void setHightlightIconPath(std::optional<std::string> v) { hightlightIconPath_ = std::move(v); }
    const std::optional<std::string>& page() const { return page_; }
    void setPage(std::optional<std::string> page);
    const std::optional<plat::Dictionary>& parameters() const { return parameters_; }
    void setParameters(std::optional<plat::Dictionary> parameters);
    bool stick() const { return stick_; }
    void setStick(bool stick) { stick_ = stick; }
    bool isNew() const { return isNew_; }
    void setIsNew(bool isNew) { isNew_ = isNew; }
    const std::shared_ptr<WFMPageUri>& currentURL() const { return currentURL_; }

private:
    std::optional<std::string> showName_;
    std::optional<std::string> normalIconPath_;
    std::optional<std::string> hightlightIconPath_;
    std::optional<std::string> page_;
    std::optional<plat::Dictionary> parameters_;
    bool stick_ = false;
    bool isNew_ = false;
    std::shared_ptr<WFMPageUri> currentURL_;
};
