#pragma once
// One cached DNS answer: the IPv4 addresses of a host in the order of the
// answer, the answer's time-to-live, and a stopwatch started when the entity
// was made. The entity is valid while the seconds since then do not exceed
// the time-to-live.
//
// Thread safety: every member may be called from any thread (the fields are
// guarded by the entity's lock).

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "MUPFoundationNetworking/MUPPrivateTimeKeeper.h"
#include "plat/ModelMapper.h"

class MUPHostEntity : public plat::Model {
public:
    static std::shared_ptr<MUPHostEntity> hostEntifyWithIpAddress(std::vector<std::string> addresses, double expire);
    static std::shared_ptr<MUPHostEntity> initWithIpAddress(std::vector<std::string> addresses, double expire);
    /// Entities are made with their addresses only: this throws a plat::Exception
    /// ("NSGenericException", "请使用initWithIpAddress:expire:进行初始化").
    [[noreturn]] static std::shared_ptr<MUPHostEntity> init();

    std::string className() const override { return "MUPHostEntity"; }
    std::string description() const override;

    /// True while the seconds elapsed since creation do not exceed expire().
    bool isValid() const;
    /// The preferred address: the last one of the list; nothing for none.
    std::optional<std::string> batterIP() const;

    std::vector<std::string> addresses() const;
    void setAddresses(std::vector<std::string> addresses);
    double expire() const;
    void setExpire(double seconds);
    std::shared_ptr<MUPPrivateTimeKeeper> timerKeeper() const;
    void setTimerKeeper(std::shared_ptr<MUPPrivateTimeKeeper> keeper);

private:
    struct Tag {};

public:
    MUPHostEntity(Tag, std::vector<std::string> addresses, double expire);

private:
    mutable std::mutex mutex_;
    std::vector<std::string> addresses_;
    double expire_ = 0;
    std::shared_ptr<MUPPrivateTimeKeeper> timerKeeper_;
};
