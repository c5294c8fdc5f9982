#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "WFMKit/WFMConfigBean.h"
#include "plat/Object.h"

// The reader of one configuration file: it reads the file once (UTF-8 JSON),
// files the beans it makes by config id, and answers look-ups on them. A
// missing, unreadable or non-JSON file, or a top level of the wrong kind,
// gives no beans and no record; later entries of an id already filed replace
// the earlier bean.
//
// The operations a subclass must give (configFileName, parse,
// resetConfigBean) raise "WFMConfigBeanBaseManager parse error" here.
//
// Thread safety: the bean map is swapped and read under a lock, so look-ups
// may run on any thread, also during a reset.
class WFMConfigBeanBaseManager : public plat::Object {
public:
    using BeanMap = std::map<std::string, std::shared_ptr<WFMConfigBean>, std::less<>>;

    virtual std::string configFileName() const;
    // The folder of the file inside its configuration folder; none here.
    virtual std::optional<std::string> configFilePath() const { return std::nullopt; }
    virtual void parse();
    virtual void resetConfigBean();
    // configFilePath joined with configFileName ("pages/pages.json").
    std::string fileFullPath() const;

    // None before the file was read or when it gave no bean.
    std::optional<BeanMap> getAllConfigBean() const;
    // None before the file was read, for a blank id, or without a bean of the id.
    std::shared_ptr<WFMConfigBean> getConfigBeanWithConfigId(std::string_view configId) const;
    bool finishParse() const;

protected:
    WFMConfigBeanBaseManager() = default;

    // The configuration folder the file lies in (the language folder or
    // "weft_mill"); none here.
    virtual std::optional<std::string> configDirectory() const { return std::nullopt; }
    // The file's JSON value; Nil when it is missing, unreadable or not JSON.
    plat::Value readConfigFile() const;
    // Unless read already: reads the file, lets `fill` make the beans, files them.
    void parseOnce(const std::function<void(const plat::Value& json, BeanMap& beans)>& fill);
    // Forgets that the file was read, so the next parse reads it again.
    void clearParseFlag();
    // Unless read already: files one `Bean` per element of the file's array
    // that names a component, keyed by its component identifier, with the
    // element's namespace and name.
    template <class Bean>
    void parseComponentEntries() {
        parseOnce([](const plat::Value& json, BeanMap& beans) {
            const plat::Array* elements = json.getArray();
            if (!elements) {
                return;
            }
            for (const auto& element : *elements) {
                const auto componentId = WFMConfigBean::componentIdOfEntry(element);
                if (!componentId) {
                    continue;
                }
                if (auto bean = Bean::initWithConfigId(componentId, element)) {
                    bean->setNameSpace(std::string(element["component"]["namespace"].stringView()));
                    bean->setName(std::string(element["component"]["name"].stringView()));
                    beans.insert_or_assign(*componentId, std::move(bean));
                }
            }
        });
    }

private:
    mutable std::mutex mutex_;  // allConfig_, finishParse_
    std::optional<BeanMap> allConfig_;
    bool finishParse_ = false;
};
