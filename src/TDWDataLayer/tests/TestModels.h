#pragma once
// A model class of the model mapper for the data layer's tests.

#include <mutex>
#include <string>

#include "plat/ClassRegistry.h"
#include "plat/ModelMapper.h"

namespace tdw::test {

class TokenModel : public plat::Model {
public:
    std::string token() const { return token_; }
    void setToken(std::string v) { token_ = std::move(v); }
    std::int64_t userId() const { return userId_; }
    void setUserId(std::int64_t v) { userId_ = v; }

private:
    std::string token_;
    std::int64_t userId_ = 0;
};

inline void registerTestModels() {
    static std::once_flag once;
    std::call_once(once, [] {
        plat::ModelMapper::registerBaseClass();
        plat::ClassRegistry::shared()
            .define<TokenModel>("TokenModel", "Model")
            .property("token", &TokenModel::token, &TokenModel::setToken)
            .property("userId", &TokenModel::userId, &TokenModel::setUserId);
        plat::ModelMapper::registerPropertyTable(
            "TokenModel", {{"token", "access_token"}, {"userId", "user_id", plat::ValueTransformers::number()}});
    });
}

}  // namespace tdw::test
