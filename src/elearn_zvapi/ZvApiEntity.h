#pragma once
// Base of the learning components' entity classes. A subclass registers
// itself in the class registry with its declared properties (see
// TranschangeObject.h) and inherits two mappings from a dictionary:
// objFromDictionary (by property name, then its lower-case form, over the
// class chain) and initWithProperties (through the class's structure map,
// built once per class on its first mapping).
//
// Thread safety: mapping may run on any thread; the structure map of a class
// is built once even when several threads map it at the same time.

#include <map>
#include <memory>
#include <string>

#include "elearn_zvapi/TranschangeObject.h"
#include "plat/ClassRegistry.h"
#include "plat/Object.h"

class ZvApiEntity : public plat::Object {
public:
    ZvApiEntity() = default;

    /// Registers "ZvApiEntity" (an abstract root of the entity classes).
    static void registerClass();

    /// A new instance of T (registered) mapped from the dictionary.
    template <class T>
    static std::shared_ptr<T> objFromDictionary(const plat::Dictionary& dict) {
        auto name = plat::ClassRegistry::shared().nameForType(typeid(T));
        if (!name) return nullptr;
        return std::dynamic_pointer_cast<T>(objectFormDictionaryWithClass(dict, *name).asObject());
    }

    /// Runs the load() hook; call once after making an instance by hand.
    void init();
    /// Hook for subclasses (mapStructField calls belong here); runs in init().
    virtual void load() {}

    /// init(), then maptoObject(dict).
    void initWithProperties(const plat::Dictionary& dict);
    void maptoObject(const plat::Dictionary& dict);
    /// Each property this class itself declares mapped to its own name.
    std::map<std::string, std::string> allKeys() const;
    /// Gives each property of `structMap` the first key of `data` equal to it
    /// when both are lower-cased.
    static void adjustStructMapWithData(std::map<std::string, std::string>& structMap, const plat::Dictionary& data);
    /// Lets the class's user map replace the entries of `structMap`.
    void adjustStructMapFromUserMap(std::map<std::string, std::string>& structMap) const;
    /// Records `dataKey` for the declared property equal to `field` ignoring case.
    void mapStructField(const std::string& field, const std::string& dataKey);

    /// How many times the structure map of `className` was built (for checks).
    static int structMapBuildCount(const std::string& className);
};

/// The library's resource bundle: "elearn_zvapiBundle" of type "bundle" in the
/// main bundle when it exists, else the main bundle; found once per process.
class elearn_zvapiHelper {
public:
    static std::string resourceBundle();
};
