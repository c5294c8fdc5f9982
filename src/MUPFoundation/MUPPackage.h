#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "plat/Object.h"

// Hands out one instance per service class, remembered by class name: the
// class's shared instance when it has one (sharedInstance(), or singleton()),
// else a new instance of its plain initialiser.
//
// Thread safety: the dictionary is guarded; packages may be asked for from
// any thread.
class MUPPackage : public plat::Object {
public:
    static std::shared_ptr<MUPPackage> init() { return std::make_shared<MUPPackage>(); }

    std::string className() const override { return "MUPPackage"; }

    template <class T>
    std::shared_ptr<T> getPackage() {
        const std::string key = packageName<T>();
        std::lock_guard lock(mutex_);
        if (auto it = loadedPackageDictionary_.find(key); it != loadedPackageDictionary_.end()) {
            return std::dynamic_pointer_cast<T>(it->second);
        }
        std::shared_ptr<T> instance = make<T>();
        loadedPackageDictionary_[key] = instance;
        return instance;
    }

    // The instances handed out, in the order of their class names.
    std::vector<std::shared_ptr<plat::Object>> loadedPackages() const;
    std::map<std::string, std::shared_ptr<plat::Object>> loadedPackageDictionary() const;
    void setLoadedPackageDictionary(std::map<std::string, std::shared_ptr<plat::Object>> dictionary);

    // A class's key: its kPackageName when it names one, else its name.
    template <class T>
    static std::string packageName() {
        if constexpr (requires { T::kPackageName; }) {
            return T::kPackageName;
        } else {
            return plat::demangledTypeName(typeid(T));
        }
    }

private:
    template <class T>
    static std::shared_ptr<T> make() {
        if constexpr (requires { T::sharedInstance(); }) {
            return T::sharedInstance();
        } else if constexpr (requires { T::singleton(); }) {
            return T::singleton();
        } else if constexpr (requires { T::init(); }) {
            return T::init();
        } else {
            return std::make_shared<T>();
        }
    }

    mutable std::mutex mutex_;  // guards the dictionary
    std::map<std::string, std::shared_ptr<plat::Object>> loadedPackageDictionary_;
};
