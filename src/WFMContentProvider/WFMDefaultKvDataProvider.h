#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "WFMContentProvider/WFMKvDataProviderBase.h"
#include "plat/Value.h"

// A key-value provider over a fixed dictionary. Its values are read as
// they were given; notifying does not change them.
class WFMDefaultKvDataProvider : public WFMKvDataProviderBase {
public:
    // Null (logged) for an empty name or no data; filters may be empty.
    static std::shared_ptr<WFMDefaultKvDataProvider> initWithName(const std::string& name,
                                                                  std::vector<std::string> filters,
                                                                  std::optional<plat::Dictionary> data);

    std::string getProviderName() override { return name_; }
    std::vector<std::string> getProviderFilter() override { return filters_; }

    // The value under the key, Nil when there is none.
    plat::Value getString(const std::string& key) override;
    double getFloat(const std::string& key) override;
    std::int64_t getInt(const std::string& key) override;
    std::int64_t getLong(const std::string& key) override;

    const plat::Dictionary& data() const { return data_; }
    std::string className() const override { return "WFMDefaultKvDataProvider"; }

    struct Token {};
    WFMDefaultKvDataProvider(Token, std::string name, std::vector<std::string> filters, plat::Dictionary data);

private:
    const std::string name_;
    const std::vector<std::string> filters_;
    const plat::Dictionary data_;
};
