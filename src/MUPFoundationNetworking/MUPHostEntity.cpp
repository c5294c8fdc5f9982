#include "MUPFoundationNetworking/MUPHostEntity.h"

#include "plat/Exception.h"
#include "plat/Format.h"

std::shared_ptr<MUPHostEntity> MUPHostEntity::hostEntifyWithIpAddress(std::vector<std::string> addresses,
                                                                      double expire) {
    return initWithIpAddress(std::move(addresses), expire);
}

std::shared_ptr<MUPHostEntity> MUPHostEntity::initWithIpAddress(std::vector<std::string> addresses, double expire) {
    return std::make_shared<MUPHostEntity>(Tag{}, std::move(addresses), expire);
}

std::shared_ptr<MUPHostEntity> MUPHostEntity::init() {
    throw plat::Exception("NSGenericException", "请使用initWithIpAddress:expire:进行初始化");
}

MUPHostEntity::MUPHostEntity(Tag, std::vector<std::string> addresses, double expire)
    : addresses_(std::move(addresses)), expire_(expire), timerKeeper_(MUPPrivateTimeKeeper::init()) {}

std::string MUPHostEntity::description() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string list;
    for (const auto& a : addresses_) list += (list.empty() ? "" : ", ") + a;
    return plat::format("<MUPHostEntity addresses=(%@) expire=%g>", list, expire_);
}

bool MUPHostEntity::isValid() const {
    std::shared_ptr<MUPPrivateTimeKeeper> keeper;
    double expire;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        keeper = timerKeeper_;
        expire = expire_;
    }
    double elapsed = keeper ? keeper->timeElapsed() : 0;
    return elapsed <= expire;
}

std::optional<std::string> MUPHostEntity::batterIP() const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (addresses_.empty()) return std::nullopt;
    return addresses_.back();
}

std::vector<std::string> MUPHostEntity::addresses() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return addresses_;
}

void MUPHostEntity::setAddresses(std::vector<std::string> addresses) {
    std::lock_guard<std::mutex> lock(mutex_);
    addresses_ = std::move(addresses);
}

double MUPHostEntity::expire() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return expire_;
}

void MUPHostEntity::setExpire(double seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    expire_ = seconds;
}

std::shared_ptr<MUPPrivateTimeKeeper> MUPHostEntity::timerKeeper() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return timerKeeper_;
}

void MUPHostEntity::setTimerKeeper(std::shared_ptr<MUPPrivateTimeKeeper> keeper) {
    std::lock_guard<std::mutex> lock(mutex_);
    timerKeeper_ = std::move(keeper);
}
