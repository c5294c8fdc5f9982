#pragma once

#include <memory>
#include <string>
#include <vector>

#include "WFMContentProvider/WFMListDataProviderBase.h"

// A list provider over one cursor given at creation: every query answers
// that same cursor (its position is not reset). Queries must be made off
// the main thread (a call on it stops the process).
class WFMDefaultListDataProvider : public WFMListDataProviderBase {
public:
    // Null (logged) for an empty name or no cursor.
    static std::shared_ptr<WFMDefaultListDataProvider> initWithName(const std::string& name,
                                                                    std::vector<std::string> filters,
                                                                    std::shared_ptr<WFMCursorProtocol> data);

    std::string getProviderName() override { return name_; }
    std::vector<std::string> getProviderFilter() override { return filters_; }
    std::shared_ptr<WFMCursorProtocol> query() override;
    // Ignores its arguments: query().
    std::shared_ptr<WFMCursorProtocol> query(const std::optional<plat::Dictionary>& condition, std::int64_t page,
                                             std::int64_t pageSize) override;

    std::string className() const override { return "WFMDefaultListDataProvider"; }

    struct Token {};
    WFMDefaultListDataProvider(Token, std::string name, std::vector<std::string> filters,
                               std::shared_ptr<WFMCursorProtocol> data);

private:
    const std::string name_;
    const std::vector<std::string> filters_;
    const std::shared_ptr<WFMCursorProtocol> data_;
};
