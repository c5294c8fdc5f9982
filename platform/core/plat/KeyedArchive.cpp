#include "plat/KeyedArchive.h"

#include "plat/PropertyList.h"

namespace plat {
namespace {

constexpr const char* kUidKey = "CF$UID";
constexpr std::int64_t kArchiveErrorCode = 4864;
constexpr int kMaximumDepth = 64;

Value uid(std::int64_t index) { return Value(Dictionary{{kUidKey, Value(index)}}); }

/// The index of a UID dictionary, or -1 when the value is none.
std::int64_t uidIndex(const Value& value) {
    const Dictionary* dictionary = value.getDictionary();
    if (dictionary == nullptr || dictionary->size() != 1) return -1;
    const Value& index = (*dictionary)[kUidKey];
    return index.isInteger() && index.asInt() >= 0 ? index.asInt() : -1;
}

Error archiveError(const std::string& problem) {
    return Error::make("NSCocoaErrorDomain", kArchiveErrorCode, "The data is not a keyed archive: " + problem + ".");
}

}  // namespace

KeyedArchiver::KeyedArchiver(std::string className) : className_(std::move(className)) {
    objects_.push_back(Value("$null"));
    objects_.push_back(Value());  // the root object, filled by archivedData()
}

void KeyedArchiver::encodeInteger(const std::string& key, std::int64_t value) { root_.set(key, Value(value)); }

void KeyedArchiver::encodeBool(const std::string& key, bool value) { root_.set(key, Value(value)); }

void KeyedArchiver::encodeObject(const std::string& key, const Value& value) { root_.set(key, reference(value)); }

Value KeyedArchiver::classReference(const std::string& className, const char* baseClass) {
    auto found = classes_.find(className);
    if (found != classes_.end()) return uid(found->second);
    Array chain{Value(className)};
    if (baseClass != nullptr) chain.push_back(Value(baseClass));
    chain.push_back(Value("NSObject"));
    objects_.push_back(Value(Dictionary{{"$classname", Value(className)}, {"$classes", Value(std::move(chain))}}));
    const auto index = static_cast<std::int64_t>(objects_.size() - 1);
    classes_.emplace(className, index);
    return uid(index);
}

Value KeyedArchiver::reference(const Value& value) {
    if (value.isNilOrNull()) return uid(0);
    if (const Array* array = value.getArray()) {
        Array members;
        for (const Value& member : *array) members.push_back(reference(member));
        Dictionary object{{"NS.objects", Value(std::move(members))}};
        object.set("$class", classReference("NSArray", nullptr));
        objects_.push_back(Value(std::move(object)));
        return uid(static_cast<std::int64_t>(objects_.size() - 1));
    }
    if (const Dictionary* dictionary = value.getDictionary()) {
        Array keys;
        Array members;
        for (const auto& [key, member] : *dictionary) {
            keys.push_back(reference(Value(key)));
            members.push_back(reference(member));
        }
        Dictionary object{{"NS.keys", Value(std::move(keys))}, {"NS.objects", Value(std::move(members))}};
        object.set("$class", classReference("NSDictionary", nullptr));
        objects_.push_back(Value(std::move(object)));
        return uid(static_cast<std::int64_t>(objects_.size() - 1));
    }
    objects_.push_back(value);
    return uid(static_cast<std::int64_t>(objects_.size() - 1));
}

Result<std::string> KeyedArchiver::archivedData() const {
    KeyedArchiver copy = *this;
    Dictionary root = root_;
    root.set("$class", copy.classReference(className_, nullptr));
    copy.objects_[1] = Value(std::move(root));
    Dictionary archive{{"$archiver", Value("NSKeyedArchiver")},
                       {"$version", Value(100000)},
                       {"$top", Value(Dictionary{{"root", uid(1)}})},
                       {"$objects", Value(std::move(copy.objects_))}};
    return PropertyList::writeXML(Value(std::move(archive)));
}

Result<KeyedUnarchiver> KeyedUnarchiver::initForReadingWithData(std::string_view bytes) {
    auto list = PropertyList::read(bytes);
    if (!list) return archiveError("not a property list");
    if ((*list)["$archiver"].asString() != "NSKeyedArchiver") return archiveError("no \"$archiver\"");
    const Array* objects = (*list)["$objects"].getArray();
    if (objects == nullptr) return archiveError("no \"$objects\"");
    const std::int64_t rootIndex = uidIndex((*list)["$top"]["root"]);
    if (rootIndex <= 0 || rootIndex >= static_cast<std::int64_t>(objects->size())) return archiveError("no root");
    const Dictionary* root = (*objects)[static_cast<std::size_t>(rootIndex)].getDictionary();
    if (root == nullptr) return archiveError("the root is no object");
    const std::int64_t classIndex = uidIndex((*root)["$class"]);
    if (classIndex <= 0 || classIndex >= static_cast<std::int64_t>(objects->size())) return archiveError("no class");
    const Value& classInfo = (*objects)[static_cast<std::size_t>(classIndex)];
    if (!classInfo["$classname"].isString()) return archiveError("no class name");
    KeyedUnarchiver unarchiver;
    unarchiver.objects_ = *objects;
    unarchiver.root_ = *root;
    unarchiver.className_ = classInfo["$classname"].asString();
    return unarchiver;
}

bool KeyedUnarchiver::containsValueForKey(const std::string& key) const { return !root_[key].isNil(); }

std::int64_t KeyedUnarchiver::decodeInteger(const std::string& key) const {
    const Value& value = root_[key];
    return value.isNumber() ? value.asInt() : 0;
}

bool KeyedUnarchiver::decodeBool(const std::string& key) const {
    const Value& value = root_[key];
    return value.isNumber() && value.asBool();
}

Value KeyedUnarchiver::decodeObject(const std::string& key) const {
    const Value& entry = root_[key];
    if (entry.isNil()) return Value();
    auto resolved = resolve(entry, 0);
    return resolved ? *resolved : Value();
}

Result<Value> KeyedUnarchiver::resolve(const Value& reference, int depth) const {
    if (depth > kMaximumDepth) return archiveError("nesting too deep");
    const std::int64_t index = uidIndex(reference);
    if (index < 0 || index >= static_cast<std::int64_t>(objects_.size())) return archiveError("a bad reference");
    if (index == 0) return Value();
    const Value& object = objects_[static_cast<std::size_t>(index)];
    const Dictionary* dictionary = object.getDictionary();
    if (dictionary == nullptr) return object;
    const std::int64_t classIndex = uidIndex((*dictionary)["$class"]);
    if (classIndex <= 0 || classIndex >= static_cast<std::int64_t>(objects_.size()))
        return archiveError("an object without class");
    const std::string className = objects_[static_cast<std::size_t>(classIndex)]["$classname"].asString();
    const Array* members = (*dictionary)["NS.objects"].getArray();
    if (className == "NSArray" || className == "NSMutableArray" || className == "NSSet" ||
        className == "NSMutableSet") {
        if (members == nullptr) return archiveError("an array without members");
        Array array;
        for (const Value& member : *members) {
            auto value = resolve(member, depth + 1);
            if (!value) return value.error();
            array.push_back(*value);
        }
        return Value(std::move(array));
    }
    if (className == "NSDictionary" || className == "NSMutableDictionary") {
        const Array* keys = (*dictionary)["NS.keys"].getArray();
        if (members == nullptr || keys == nullptr || keys->size() != members->size())
            return archiveError("a dictionary without matching keys and members");
        Dictionary result;
        for (std::size_t i = 0; i < keys->size(); ++i) {
            auto key = resolve((*keys)[i], depth + 1);
            if (!key) return key.error();
            if (!key->isString()) return archiveError("a dictionary key that is no text");
            auto value = resolve((*members)[i], depth + 1);
            if (!value) return value.error();
            result.set(key->asString(), *value);
        }
        return Value(std::move(result));
    }
    if (className == "NSString" || className == "NSMutableString") {
        const Value& text = (*dictionary)["NS.string"];
        if (!text.isString()) return archiveError("a text object without text");
        return text;
    }
    if (className == "NSData" || className == "NSMutableData") {
        const Value& bytes = (*dictionary)["NS.data"];
        if (!bytes.isData()) return archiveError("a data object without bytes");
        return bytes;
    }
    return archiveError("an object of the unknown class " + className);
}

}  // namespace plat
