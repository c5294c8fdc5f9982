#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "MUPFoundationUtils/MUPObject.h"
#include "MUPFoundationUtils/MUPSQLiteORM.h"
#include "plat/Sandbox.h"
#include "support/RunProgram.h"

// Model classes the object-store tests save.

class ORMAddress : public MUPObject {
public:
    std::int64_t addressId = 0;
    std::string city;
};

class ORMPerson : public MUPObject {
public:
    std::int64_t uid = 0;
    std::string name;
    plat::Array tags;
    plat::Dictionary info;
    std::optional<plat::Date> birthday;
    std::shared_ptr<ORMAddress> address;
    std::vector<std::shared_ptr<ORMAddress>> homes;
    int age = 0;
    double score = 0;
    bool flag = false;     // BOOL: not stored
    std::string scratch_;  // trailing "_": not stored
    std::string cache;     // ignored by the class
};

// Two primary keys, a number property and an index.
class ORMMembership : public MUPObject {
public:
    std::string group;
    std::int32_t member = 0;
    plat::Value rank;  // NSNumber
};

// One auto-incremented number key.
class ORMEntry : public MUPObject {
public:
    plat::Value entryId;  // NSNumber
    std::string text;
};

// No primary key.
class ORMNote : public MUPObject {
public:
    std::string text;
};

// A subclass redeclaring a property of its superclass with another type.
class ORMStudent : public ORMPerson {
public:
    std::string school;
    std::string ageText;  // declared as "age" below
};

// Rows of a table made by raw SQL with a CHECK constraint, so inserts can fail.
class ORMFragile : public MUPObject {
public:
    std::int64_t itemId = 0;
    std::string name;
};

// A reference cycle: a node that points at another node.
class ORMNode : public MUPObject {
public:
    std::int64_t nodeId = 0;
    std::shared_ptr<ORMNode> next;
};

inline void registerORMTestModels() {
    static std::once_flag once;
    std::call_once(once, [] {
        MUPObjectClass::define<ORMAddress>("ORMAddress")
            .primaryKeys({"addressId"})
            .property("addressId", &ORMAddress::addressId)
            .property("city", &ORMAddress::city);
        MUPObjectClass::define<ORMPerson>("ORMPerson")
            .primaryKeys({"uid"})
            .ignoredProperties({"cache"})
            .property("uid", &ORMPerson::uid)
            .property("name", &ORMPerson::name)
            .property("tags", &ORMPerson::tags)
            .property("info", &ORMPerson::info)
            .property("birthday", &ORMPerson::birthday)
            .property("address", &ORMPerson::address)
            .property("homes", &ORMPerson::homes)
            .property("age", &ORMPerson::age)
            .property("score", &ORMPerson::score)
            .property("flag", &ORMPerson::flag)
            .property("scratch_", &ORMPerson::scratch_)
            .property("cache", &ORMPerson::cache);
        MUPObjectClass::define<ORMMembership>("ORMMembership")
            .tableName("memberships")
            .primaryKeys({"member", "group"})
            .indices({"group", "rank"})
            .property("group", &ORMMembership::group)
            .property("member", &ORMMembership::member)
            .property("rank", &ORMMembership::rank, "NSNumber");
        MUPObjectClass::define<ORMEntry>("ORMEntry")
            .primaryKeys({"entryId"})
            .autoIncrement(true)
            .property("entryId", &ORMEntry::entryId, "NSNumber")
            .property("text", &ORMEntry::text);
        MUPObjectClass::define<ORMNote>("ORMNote").property("text", &ORMNote::text);
        MUPObjectClass::define<ORMStudent, ORMPerson>("ORMStudent")
            .tableName("students")
            .property("school", &ORMStudent::school)
            .property("age", &ORMStudent::ageText);
        MUPObjectClass::define<ORMFragile>("ORMFragile")
            .tableName("fragile")
            .primaryKeys({"itemId"})
            .property("itemId", &ORMFragile::itemId)
            .property("name", &ORMFragile::name);
        MUPObjectClass::define<ORMNode>("ORMNode")
            .primaryKeys({"nodeId"})
            .property("nodeId", &ORMNode::nodeId)
            .property("next", &ORMNode::next);
    });
}

// Runs a program and answers its output (standard error too, when
// `withErrors`) without the last line break.
inline std::string runCommand(const std::vector<std::string>& argv, bool withErrors = false) {
    std::string out = plat::test::runProgram(argv, {.mergeErrors = withErrors}).output;
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

// The sqlite3 shell's answer to one command on a database file.
inline std::string sqliteShell(const std::string& path, const std::string& command) {
    return runCommand({"sqlite3", path, command}, true);
}
