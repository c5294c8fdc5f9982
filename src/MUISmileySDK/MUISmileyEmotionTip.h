#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "plat/Object.h"

// The tip texts of an emoticon, by language key.
class MUISmileyEmotionTip : public plat::Object {
    struct Private {};

public:
    using Dict = std::map<std::string, std::string>;

    MUISmileyEmotionTip(Private, Dict dict) : dict_(std::move(dict)) {}
    static std::shared_ptr<MUISmileyEmotionTip> initWithDict(Dict dict) {
        return std::make_shared<MUISmileyEmotionTip>(Private{}, std::move(dict));
    }

    std::string className() const override { return "MUISmileyEmotionTip"; }
    bool isEqual(const plat::Object& other) const override {
        const auto* o = dynamic_cast<const MUISmileyEmotionTip*>(&other);
        return o && o->dict_ == dict_;
    }

    const Dict& dict() const { return dict_; }
    // The tip of the current language key, else the "en" tip, else none.
    std::optional<std::string> tipString() const;
    static std::string systemLanguage();

private:
    Dict dict_;
};
