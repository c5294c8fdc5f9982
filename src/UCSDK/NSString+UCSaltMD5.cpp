#include "UCSDK/NSString+UCSaltMD5.h"

#include <mutex>

#include "UCSDK/UCSettings.h"
#include "plat/Digest.h"
#include "plat/Hex.h"

namespace {

std::mutex& saltMutex() {
    static std::mutex mutex;
    return mutex;
}

std::optional<std::string>& saltOverride() {
    static std::optional<std::string> salt;
    return salt;
}

}  // namespace

void uc_setPasswordSalt(std::optional<std::string> salt) {
    std::lock_guard lock(saltMutex());
    saltOverride() = std::move(salt);
}

std::string uc_passwordSalt() {
    {
        std::lock_guard lock(saltMutex());
        if (saltOverride()) return *saltOverride();
    }
    return UCSettings::document()["password_salt"].asString();
}

std::string stringByEncryptSaltMD5WithPasswordContent(std::string_view password) {
    const std::string salt = uc_passwordSalt();
    plat::Digest md5(plat::DigestAlgorithm::MD5);
    md5.update(plat::ByteView(password)).update(plat::ByteView(salt));
    return plat::hexEncode(md5.finish());
}
