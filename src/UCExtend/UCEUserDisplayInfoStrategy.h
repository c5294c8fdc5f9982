#pragma once
// How a user-bound label shows a user: the strategy installed with
// UCEUserDisplayInfoContext::setCurrentStrategy, or, without one, the plain
// display name (uce_displayName).
//
// Thread safety: the current strategy is guarded by a lock; the strategies'
// operations run on the main thread.

#include <memory>

#include "plat/AttributedString.h"
#include "plat/Label.h"

class UCUser;

class UCEUserDisplayInfoStrategy {
public:
    virtual ~UCEUserDisplayInfoStrategy() = default;
    /// Shows `user` in `label`.
    virtual void setTextWithUser(const std::shared_ptr<UCUser>& user, plat::Label& label) = 0;
    /// Shows a text with pictures in `label`.
    virtual void setImageAttributedString(const plat::AttributedString& text, plat::Label& label) = 0;
};

class UCEUserDisplayInfoContext {
public:
    UCEUserDisplayInfoContext() = delete;
    /// Installs (null removes) the strategy in use.
    static void setCurrentStrategy(std::shared_ptr<UCEUserDisplayInfoStrategy> strategy);
    static std::shared_ptr<UCEUserDisplayInfoStrategy> currentStrategy();
    /// Shows `user` through the current strategy, or its display name.
    static void setTextWithUser(const std::shared_ptr<UCUser>& user, plat::Label& label);
};
