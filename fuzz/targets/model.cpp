// JSON mapped onto registered model classes, and the models written back to JSON.
#include <mutex>

#include "FuzzSupport.h"
#include "plat/ClassRegistry.h"
#include "plat/Json.h"
#include "plat/ModelMapper.h"

namespace {

class Person : public plat::Model {
public:
    std::string name() const { return name_; }
    void setName(std::string v) { name_ = std::move(v); }
    std::int64_t age() const { return age_; }
    void setAge(std::int64_t v) { age_ = v; }
    plat::Date born() const { return born_; }
    void setBorn(plat::Date v) { born_ = v; }
    plat::Date seen() const { return seen_; }
    void setSeen(plat::Date v) { seen_ = v; }
    bool active() const { return active_; }
    void setActive(bool v) { active_ = v; }
    plat::Value friends() const { return friends_; }
    void setFriends(const plat::Value& v) { friends_ = v; }

private:
    std::string name_;
    std::int64_t age_ = 0;
    plat::Date born_, seen_;
    bool active_ = false;
    plat::Value friends_;
};

void registerModels() {
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace plat;
        ModelMapper::registerBaseClass();
        ClassRegistry::shared()
            .define<Person>("FuzzPerson", "Model")
            .property("name", &Person::name, &Person::setName)
            .property("age", &Person::age, &Person::setAge)
            .property("born", &Person::born, &Person::setBorn)
            .property("seen", &Person::seen, &Person::setSeen)
            .property("active", &Person::active, &Person::setActive)
            .property("friends", &Person::friends, &Person::setFriends);
        ModelMapper::registerPropertyTable("FuzzPerson",
                                           {{"name", "profile.name", ValueTransformers::string()},
                                            {"age", "age", ValueTransformers::number()},
                                            {"born", "born", ValueTransformers::dateFromISO8601()},
                                            {"seen", "seen", ValueTransformers::dateFromMillisecondsSince1970()},
                                            {"active", "active", ValueTransformers::boolean()},
                                            {"friends", "friends", ValueTransformers::modelList("FuzzPerson")}});
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    registerModels();
    auto json = plat::Json::parse(fuzz::text(data, size));
    if (!json) return 0;
    plat::Error error;
    if (json->isArray()) {
        (void)plat::ModelMapper::modelsOfClass("FuzzPerson", *json, &error);
        return 0;
    }
    auto model = plat::ModelMapper::modelOfClass("FuzzPerson", *json, &error);
    if (!model) return 0;
    auto back = plat::ModelMapper::JSONDictionaryFromModel(*model, &error);
    (void)plat::Json::write(back);
    return 0;
}
