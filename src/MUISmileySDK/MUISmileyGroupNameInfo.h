#pragma once

#include <memory>
#include <optional>
#include <string>

#include "plat/Object.h"

// The name, introduction and label of an emoticon package in one language.
class MUISmileyGroupNameInfo : public plat::Object {
    struct Private {};

public:
    MUISmileyGroupNameInfo(Private, std::optional<std::string> name, std::optional<std::string> intro,
                           std::optional<std::string> label)
        : name_(std::move(name)), intro_(std::move(intro)), label_(std::move(label)) {}

    static std::shared_ptr<MUISmileyGroupNameInfo> initWithName(std::optional<std::string> name,
                                                                std::optional<std::string> intro,
                                                                std::optional<std::string> label) {
        return std::make_shared<MUISmileyGroupNameInfo>(Private{}, std::move(name), std::move(intro), std::move(label));
    }

    std::string className() const override { return "MUISmileyGroupNameInfo"; }
    bool isEqual(const plat::Object& other) const override {
        const auto* o = dynamic_cast<const MUISmileyGroupNameInfo*>(&other);
        return o && o->name_ == name_ && o->intro_ == intro_ && o->label_ == label_;
    }

    const std::optional<std::string>& name() const { return name_; }
    const std::optional<std::string>& intro() const { return intro_; }
    const std::optional<std::string>& label() const { return label_; }

private:
    std::optional<std::string> name_, intro_, label_;
};
