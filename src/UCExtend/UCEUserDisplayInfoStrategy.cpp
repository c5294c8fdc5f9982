#include "UCExtend/UCEUserDisplayInfoStrategy.h"

#include <mutex>

#include "UCExtend/UCUser+UCEHelper.h"
#include "UCSDK/UCUser.h"

namespace {

std::mutex strategyMutex;
std::shared_ptr<UCEUserDisplayInfoStrategy> strategyInUse;

}  // namespace

void UCEUserDisplayInfoContext::setCurrentStrategy(std::shared_ptr<UCEUserDisplayInfoStrategy> strategy) {
    std::lock_guard lock(strategyMutex);
    strategyInUse = std::move(strategy);
}

std::shared_ptr<UCEUserDisplayInfoStrategy> UCEUserDisplayInfoContext::currentStrategy() {
    std::lock_guard lock(strategyMutex);
    return strategyInUse;
}

void UCEUserDisplayInfoContext::setTextWithUser(const std::shared_ptr<UCUser>& user, plat::Label& label) {
    if (!user) return;
    if (auto strategy = currentStrategy()) return strategy->setTextWithUser(user, label);
    label.setText(uce_displayName(*user));
}
