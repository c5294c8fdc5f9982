#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "plat/Error.h"
#include "plat/Value.h"

namespace plat {

/// Writes one object as a keyed archive: the platform's layout of a property
/// list with "$archiver" ("NSKeyedArchiver"), "$version" (100000), "$top"
/// ({"root": UID 1}) and "$objects" (the "$null" marker, the root object's
/// dictionary of entries with its "$class" reference, the object values and one
/// class description {"$classname", "$classes"} per class). UIDs are written as
/// {"CF$UID": n} dictionaries; the property list is the XML form, which any
/// property-list reader (python3's plistlib among them) takes.
///
/// Entries: integers and booleans are stored inline; object values by reference:
/// texts, numbers and data as themselves, arrays as "NSArray" objects with
/// "NS.objects", dictionaries as "NSDictionary" objects with "NS.keys" and
/// "NS.objects"; a Nil object refers to "$null". One archiver is used by one thread.
class KeyedArchiver {
public:
    /// An archive of one object of `className` (its class chain ends in "NSObject").
    explicit KeyedArchiver(std::string className);

    void encodeInteger(const std::string& key, std::int64_t value);
    void encodeBool(const std::string& key, bool value);
    /// Texts, numbers, data, arrays and dictionaries of these, or Nil / Null (nothing).
    void encodeObject(const std::string& key, const Value& value);

    /// The archive's bytes (an XML property list); an error when a value cannot be
    /// written (an Object value, a text that is not UTF-8).
    Result<std::string> archivedData() const;

private:
    Value reference(const Value& value);
    Value classReference(const std::string& className, const char* baseClass);

    std::string className_;
    Array objects_;
    Dictionary root_;
    std::map<std::string, std::int64_t> classes_;
};

/// Reads a keyed archive written by KeyedArchiver or by the platform (XML or
/// binary property list). Every reference is checked against "$objects" and
/// nesting is bounded; an archive that breaks the layout is an error of the
/// Cocoa domain, code 4864.
class KeyedUnarchiver {
public:
    static Result<KeyedUnarchiver> initForReadingWithData(std::string_view bytes);

    /// The root object's class name ("$classname" of its class).
    const std::string& className() const { return className_; }

    bool containsValueForKey(const std::string& key) const;
    /// 0 / NO when the key is missing or holds no number.
    std::int64_t decodeInteger(const std::string& key) const;
    bool decodeBool(const std::string& key) const;
    /// The object under the key: texts, numbers, data, arrays and dictionaries;
    /// Nil when missing or "$null".
    Value decodeObject(const std::string& key) const;

private:
    KeyedUnarchiver() = default;
    Result<Value> resolve(const Value& reference, int depth) const;

    Array objects_;
    Dictionary root_;
    std::string className_;
};

}  // namespace plat
