#include "MUPFoundation/MUPPackage.h"

std::vector<std::shared_ptr<plat::Object>> MUPPackage::loadedPackages() const {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<plat::Object>> packages;
    for (const auto& [name, instance] : loadedPackageDictionary_) packages.push_back(instance);
    return packages;
}

std::map<std::string, std::shared_ptr<plat::Object>> MUPPackage::loadedPackageDictionary() const {
    std::lock_guard lock(mutex_);
    return loadedPackageDictionary_;
}

void MUPPackage::setLoadedPackageDictionary(std::map<std::string, std::shared_ptr<plat::Object>> dictionary) {
    std::lock_guard lock(mutex_);
    loadedPackageDictionary_ = std::move(dictionary);
}
