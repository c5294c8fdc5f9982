#pragma once
// The online state of one user: the platforms the user is online on (1 to 4;
// 2 is the phone client) and whether the user's phone is reached through
// pushes. mutlPointPlatformType() folds the platforms into a bit mask: 1 sets
// bit 1, 2 bit 2 (only when the phone is not pushing), 3 bit 4, 4 bit 8; the
// mask keeps the bits of earlier calls.
//
// Thread safety: none; one owner at a time.

#include <cstdint>
#include <string>

#include "plat/Object.h"
#include "plat/Value.h"

class IMSOnlineInfo : public plat::Object {
public:
    std::string className() const override { return "IMSOnlineInfo"; }

    const std::string& uid() const { return uid_; }
    void setUid(std::string uid) { uid_ = std::move(uid); }
    const plat::Array& platFormTypeArray() const { return platFormTypeArray_; }
    void setPlatFormTypeArray(plat::Array types) { platFormTypeArray_ = std::move(types); }
    bool isIOSPushing() const { return isIOSPushing_; }
    void setIsIOSPushing(bool pushing) { isIOSPushing_ = pushing; }
    std::int32_t platformType() const { return platformType_; }
    void setPlatformType(std::int32_t type) { platformType_ = type; }

    std::int32_t mutlPointPlatformType();

private:
    std::string uid_;
    plat::Array platFormTypeArray_;
    bool isIOSPushing_ = false;
    std::int32_t platformType_ = 0;
};
