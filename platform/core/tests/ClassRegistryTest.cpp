#include "plat/ClassRegistry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace plat {
namespace {

class Animal : public Object {
public:
    std::string name() const {
        std::lock_guard lock(mutex_);
        return name_;
    }
    void setName(const std::string& name) {
        std::lock_guard lock(mutex_);
        name_ = name;
    }
    int legs() const { return 4; }
    Value speak(const Array&) { return "..."; }

private:
    mutable std::mutex mutex_;
    std::string name_ = "nobody";
};

class Dog : public Animal {
public:
    Value fetch(const Array& args) {
        fetched += static_cast<int>(args.size());
        return args.empty() ? Value() : args[0];
    }
    Dictionary owner{{"address", Value::dictionary({{"city", "Lund"}})}};
    std::atomic<int> fetched{0};
    double weight = 1.5;
};

class AbstractThing : public Object {
public:
    virtual void mustOverride() = 0;
};

// Registers the test classes in the shared registry and forgets them after.
class ClassRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& registry = ClassRegistry::shared();
        registry.define<Animal>("CRTAnimal")
            .method("speak", &Animal::speak)
            .property("name", &Animal::name, &Animal::setName)
            .property("legs", &Animal::legs);
        registry.define<Dog>("CRTDog", "CRTAnimal")
            .method("fetch:", &Dog::fetch)
            .method("speak", [](Dog&, const Array&) { return "woof"; })
            .method("receive_event:param:",
                    [](Dog&, const Array& args) {
                        return Value::array({args[0], args[1]["k"]});
                    })
            .property("owner", [](const Dog& d) { return d.owner; })
            .property(
                "weight", [](const Dog& d) { return d.weight; },
                [](Dog& d, const Value& v) { d.weight = v.asDouble(); });
        registry.define<AbstractThing>("CRTAbstract");
    }
    void TearDown() override {
        for (const char* name : {"CRTAnimal", "CRTDog", "CRTAbstract", "CRTLate"}) {
            ClassRegistry::shared().removeClass(name);
        }
    }
    ClassRegistry& registry = ClassRegistry::shared();
};

TEST_F(ClassRegistryTest, CreatesByNameAndKnowsTheHierarchy) {
    auto dog = registry.createAs<Dog>("CRTDog");
    ASSERT_NE(dog, nullptr);
    EXPECT_EQ(dog->className(), "CRTDog");
    EXPECT_TRUE(dog->isKindOf("CRTAnimal"));
    EXPECT_TRUE(dog->isKindOf("CRTDog"));
    EXPECT_FALSE(dog->isMemberOf("CRTAnimal"));
    EXPECT_FALSE(registry.create("CRTAnimal")->isKindOf("CRTDog"));

    EXPECT_EQ(registry.create("CRTAbstract"), nullptr);  // no factory
    EXPECT_TRUE(registry.hasClass("CRTAbstract"));
    EXPECT_EQ(registry.create("CRTMissing"), nullptr);
    EXPECT_EQ(registry.createAs<Dog>("CRTAnimal"), nullptr);
    EXPECT_EQ(registry.superclassOf("CRTDog"), "CRTAnimal");
    EXPECT_EQ(registry.superclassOf("CRTAnimal"), std::nullopt);
    EXPECT_EQ(registry.nameForType(typeid(Dog)), "CRTDog");
    auto names = registry.classNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "CRTDog"), names.end());
}

TEST_F(ClassRegistryTest, CallsSelectorsWithInheritanceAndOverrides) {
    auto dog = registry.createAs<Dog>("CRTDog");
    auto animal = registry.create("CRTAnimal");
    EXPECT_EQ(registry.perform(*dog, "speak"), Value("woof"));
    EXPECT_EQ(registry.perform(*animal, "speak"), Value("..."));
    EXPECT_EQ(registry.perform(*dog, "fetch:", "stick"), Value("stick"));
    EXPECT_EQ(dog->fetched.load(), 1);
    EXPECT_EQ(registry.perform(*dog, "receive_event:param:", "caller", Value::dictionary({{"k", 9}})),
              Value::array({"caller", 9}));

    EXPECT_TRUE(registry.respondsToSelector(*dog, "speak"));
    EXPECT_TRUE(registry.instancesRespondToSelector("CRTDog", "fetch:"));
    EXPECT_FALSE(registry.instancesRespondToSelector("CRTAnimal", "fetch:"));
    EXPECT_FALSE(registry.invoke(*animal, "fetch:").has_value());
    EXPECT_TRUE(registry.perform(*animal, "fetch:", 1).isNil());

    auto answer = registry.invoke(*dog, "fetch:", {});
    ASSERT_TRUE(answer.has_value());  // found, answered nil
    EXPECT_TRUE(answer->isNil());
}

TEST_F(ClassRegistryTest, ReRegistrationKeepsMethods) {
    EXPECT_FALSE(registry.registerClass("CRTDog", "CRTAnimal", [] { return std::make_shared<Dog>(); }));
    EXPECT_TRUE(registry.instancesRespondToSelector("CRTDog", "fetch:"));
    EXPECT_FALSE(registry.registerMethod("CRTMissing", "x", [](Object&, const Array&) { return Value(); }));
    EXPECT_FALSE(registry.registerMethod("CRTDog", "", [](Object&, const Array&) { return Value(); }));
}

TEST_F(ClassRegistryTest, KeyValueCoding) {
    auto dog = registry.createAs<Dog>("CRTDog");
    EXPECT_EQ(registry.valueForKey(*dog, "name"), Value("nobody"));
    EXPECT_TRUE(registry.setValueForKey(*dog, "name", "Rex"));
    EXPECT_EQ(dog->name(), "Rex");
    EXPECT_EQ(registry.valueForKey(*dog, "legs"), Value(4));
    EXPECT_FALSE(registry.setValueForKey(*dog, "legs", 3));  // read-only
    EXPECT_FALSE(registry.setValueForKey(*dog, "tail", 1));  // unknown
    EXPECT_TRUE(registry.valueForKey(*dog, "tail").isNil());
    EXPECT_TRUE(registry.hasProperty(*dog, "name"));
    EXPECT_FALSE(registry.hasProperty(*registry.create("CRTAnimal"), "owner"));

    EXPECT_TRUE(registry.setValueForKey(*dog, "weight", "12.5"));
    EXPECT_EQ(dog->weight, 12.5);
    EXPECT_EQ(registry.valueForKeyPath(*dog, "owner.address.city"), Value("Lund"));
    EXPECT_TRUE(registry.valueForKeyPath(*dog, "owner.nowhere.city").isNil());

    // Through an object held in a dictionary.
    dog->owner.set("pet", Value(registry.create("CRTAnimal")));
    EXPECT_EQ(registry.valueForKeyPath(*dog, "owner.pet.name"), Value("nobody"));
}

TEST_F(ClassRegistryTest, ConcurrentCallsAndRegistration) {
    auto dog = registry.createAs<Dog>("CRTDog");
    std::vector<std::thread> threads;
    std::atomic<int> woofs{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                if (registry.perform(*dog, "speak") == Value("woof")) ++woofs;
                registry.perform(*dog, "fetch:", i);
                registry.setValueForKey(*dog, "name", "n" + std::to_string(i));
            }
        });
    }
    threads.emplace_back([&] {
        for (int i = 0; i < 200; ++i) {
            registry.registerClass("CRTLate", "CRTDog", [] { return std::make_shared<Dog>(); });
            registry.registerMethod("CRTLate", "m" + std::to_string(i % 10),
                                    [](Object&, const Array&) { return Value(1); });
        }
    });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(woofs.load(), 2000);
    EXPECT_EQ(dog->fetched.load(), 2000);
    EXPECT_TRUE(registry.instancesRespondToSelector("CRTLate", "m9"));
    EXPECT_TRUE(registry.instancesRespondToSelector("CRTLate", "speak"));
}

TEST(ClassRegistryCycleTest, SuperclassCycleDoesNotHang) {
    ClassRegistry local;
    local.registerClass("A", "B");
    local.registerClass("B", "A");
    EXPECT_FALSE(local.isSubclassOf("A", "C"));
    EXPECT_TRUE(local.isSubclassOf("A", "B"));
    EXPECT_FALSE(local.instancesRespondToSelector("A", "x"));
}

}  // namespace
}  // namespace plat
