#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "MUPFoundationUtils/MUPObject.h"
#include "MUPFoundationUtils/MUPObjectConfig.h"
#include "MUPFoundationUtils/MUPPropertyCoding.h"
#include "MUPFoundationUtils/MUPPropertyMapEntry.h"
#include "plat/ClassRegistry.h"
#include "plat/Value.h"

class MUPSQLiteORM;
class MUPResultSet;
class MUPPredicate;
template <class T>
class MUPObjectClassBuilder;

// An ordered column map: column (property) name and value, in the order the
// SQL text names them.
using MUPColumnValues = std::vector<std::pair<std::string, plat::Value>>;

// The run-time description of one model class (a class derived from
// MUPObject): its name and superclass, how it is stored (MUPObjectConfig),
// its declared properties with their attribute texts and accessors, and the
// class operations of the object store that work on the class — mapping
// and table building, loading rows, and queries.
//
// Model classes are defined once, before use, from a module's register
// function:
//
//   MUPObjectClass::define<Person>("Person")
//       .primaryKeys({"uid"})
//       .property("uid", &Person::uid)
//       .property("name", &Person::name);
//   MUPObjectClass::define<Student, Person>("Student").property("school", &Student::school);
//
// Definition also registers the class, its superclass and its properties
// with plat::ClassRegistry (creation by name, key-value access).
//
// Thread safety: a defined class is immutable and may be used from any
// thread; definitions must be complete before the class is used. The
// process-wide mapping registries are guarded by one lock
// (lockProgress/unlockProgress) that is never held across SQL.
class MUPObjectClass : public std::enable_shared_from_this<MUPObjectClass> {
public:
    using Getter = std::function<plat::Value(const MUPObject&)>;
    using Setter = std::function<void(MUPObject&, const plat::Value&)>;
    using Factory = std::function<std::shared_ptr<MUPObject>()>;

    struct Property {
        std::string name;
        std::string attributes;  // "Tq", T@"NSString" ...
        Getter getter;
        Setter setter;
    };

    // Defines (or redefines) the model class T under `name`, derived from
    // Super (MUPObject or a defined model class).
    template <class T, class Super = MUPObject>
    static MUPObjectClassBuilder<T> define(const std::string& name);

    // The model class of that name, null when none is defined.
    static std::shared_ptr<const MUPObjectClass> named(std::string_view name);
    // The model class defined for a C++ type, null when none is.
    static std::shared_ptr<const MUPObjectClass> forType(std::type_index type);
    template <class T>
    static std::shared_ptr<const MUPObjectClass> of() {
        return forType(typeid(T));
    }

    const std::string& name() const { return name_; }
    // The superclass, null for a direct subclass of MUPObject.
    const std::shared_ptr<const MUPObjectClass>& superclass() const { return superclass_; }
    bool isSubclassOf(const MUPObjectClass& other) const;

    // MUPObjectConfig, with the superclass's answers where this class gives none.
    const MUPObjectConfig& config() const { return config_; }
    const std::optional<std::string>& tableName() const { return config_.tableName; }
    const std::vector<std::string>& primaryKeys() const { return config_.primaryKeys; }
    bool autoIncrement() const { return config_.autoIncrement; }
    const std::vector<std::string>& ignoredProperties() const { return config_.ignoredProperties; }
    const std::vector<std::string>& indices() const { return config_.indices; }
    // The configured table name, else the class name.
    std::string tableNameOrClassName() const { return config_.tableName.value_or(name_); }

    // This class's own declared properties, in declaration order.
    const std::vector<Property>& declaredProperties() const { return declared_; }
    // A declared property of this class or a superclass (the nearest wins).
    const Property* findProperty(std::string_view name) const;

    // The mapped property map with each entry's accessors, in map order
    // (maps the class when needed). Shared and immutable: cheap to take.
    struct StoredProperty {
        const MUPPropertyMapEntry* entry;
        const Property* property;  // null when no declaration has that name
    };
    struct StoredLayout {
        std::shared_ptr<const MUPPropertyMap> map;
        std::vector<StoredProperty> properties;

        // A text made once per key (the store's SQL texts per table).
        std::string cachedText(const std::string& key, const std::function<std::string()>& make) const;

    private:
        mutable std::mutex textsMutex_;
        mutable std::unordered_map<std::string, std::string> texts_;
    };
    std::shared_ptr<const StoredLayout> storedLayout() const;

    // A new object of the class (the store's creation steps: table name,
    // the table built in the default store, the default store).
    std::shared_ptr<MUPObject> createObject() const;
    // The same with the default store already looked up (null: none).
    std::shared_ptr<MUPObject> createObject(const std::shared_ptr<MUPSQLiteORM>& defaultStore) const;

    // Mapping and tables --------------------------------------------------------
    static void lockProgress();
    static void unlockProgress();
    // Maps the class's stored properties once (see MUPPropertyMap).
    void mapRelation() const;
    // A copy of the class's property map; none before mapping.
    std::optional<MUPPropertyMap> properties() const;
    bool isRelationMapped() const;
    // Records one property map entry unless the property already has one.
    // A Nil or Null default is the null marker.
    void mapProperty(const std::string& name, int type, const std::optional<std::string>& forClass,
                     const plat::Value& defaultValue) const;
    void mapProperty(const std::string& name, int type, const plat::Value& defaultValue) const;
    void mapProperty(const std::string& name, const std::string& forClass, const plat::Value& defaultValue) const;

    bool isTableBuiltForTableName(const std::string& table, const std::shared_ptr<MUPSQLiteORM>& orm) const;
    // Creates the table (and its index) in the store unless it is recorded
    // as built there; answers whether the table is there now.
    bool buildTableForTableName(const std::string& table, const std::shared_ptr<MUPSQLiteORM>& orm) const;
    bool isTableBuiltForTableName(const std::string& table) const;
    bool buildTableForTableName(const std::string& table) const;
    // Forgets that a table was built in a store (it was found missing).
    void forgetBuiltTable(const std::string& table, const std::shared_ptr<MUPSQLiteORM>& orm) const;
    std::string assembleCreateTable(const std::string& table) const;
    static std::string assembleCreateIndex(const std::string& table, const std::vector<std::string>& indices);
    // The default store.
    static std::shared_ptr<MUPSQLiteORM> MUPORM();

    // Loading and patching -------------------------------------------------------
    // A new object from one row (column name to value). References and
    // arrays of references are loaded from `orm` (the default store when
    // null), the store the row was read from.
    std::shared_ptr<MUPObject> objectFromDictionary(const plat::Dictionary& row,
                                                    const std::shared_ptr<MUPSQLiteORM>& orm = nullptr) const;
    // The update text used by patching; appends the set values, then the
    // condition values, to `allValues`.
    static std::string assembleUpdateSqlForTable(const std::string& table, const MUPColumnValues& dictonary,
                                                 const MUPColumnValues& condition, plat::Array& allValues);

    // Queries -----------------------------------------------------------------------
    // "select * from <table>", with " where " and a line feed and one
    // "<column> = (?)" per condition entry (joined by " AND ") when a
    // condition is given; appends the condition values to `allValues`.
    static std::string assembleSelectSqlFromTable(const std::string& table,
                                                  const std::optional<MUPColumnValues>& condition,
                                                  plat::Array& allValues);
    // The objects of the rows of `table` in `orm` (the default store when
    // null) whose columns equal the condition; they get `table` as their
    // table name.
    std::vector<std::shared_ptr<MUPObject>> findObjectsWithCondition(const std::string& table,
                                                                     const MUPColumnValues& condition,
                                                                     const std::shared_ptr<MUPSQLiteORM>& orm) const;
    // The queries below answer a result set (never null; empty when the SQL
    // fails). The store is the default store unless one is given; the table
    // is the class's configured table name, else the class name, unless one
    // is given. Objects keep the table name and store they got at creation,
    // except those of the condition query, which get the queried table.
    std::shared_ptr<MUPResultSet> allObjects() const;
    std::shared_ptr<MUPResultSet> allObjectsInTable(const std::string& table) const;
    std::shared_ptr<MUPResultSet> allObjectsWithPredicate(const MUPPredicate& predicate) const;
    std::shared_ptr<MUPResultSet> allObjectsInTable(const std::string& table, const MUPPredicate& predicate) const;
    // With a predicate read from a format text (empty when it cannot be read).
    std::shared_ptr<MUPResultSet> allObjectsWhere(std::string_view predicateFormat) const;
    std::shared_ptr<MUPResultSet> allObjectsInTableWhere(const std::string& table,
                                                         std::string_view predicateFormat) const;
    std::shared_ptr<MUPResultSet> allObjectsInORM(const std::shared_ptr<MUPSQLiteORM>& orm) const;
    std::shared_ptr<MUPResultSet> allObjectsInORM(const std::shared_ptr<MUPSQLiteORM>& orm,
                                                  const std::string& table) const;
    // The rows matching the predicate's SQL translation; compound predicates
    // (and key paths into related objects) are then checked in memory.
    std::shared_ptr<MUPResultSet> findAllObjectsIntable(const std::string& table,
                                                        const std::shared_ptr<MUPSQLiteORM>& orm,
                                                        const MUPPredicate& predicate) const;
    std::shared_ptr<MUPResultSet> findAllObjectsIntable(const std::string& table) const;
    std::shared_ptr<MUPResultSet> findAllObjectsInOrm(const std::shared_ptr<MUPSQLiteORM>& orm,
                                                      const std::string& table) const;
    std::shared_ptr<MUPResultSet> findAllObjectsIntable(const std::string& table,
                                                        const MUPColumnValues& condition) const;

    // The objects of every row a query gives, read to the end first.
    std::vector<std::shared_ptr<MUPObject>> loadObjects(const std::shared_ptr<MUPSQLiteORM>& orm,
                                                        const std::string& sql, const plat::Array& values) const;

    struct Token {};
    MUPObjectClass(Token, std::string name, std::shared_ptr<const MUPObjectClass> superclass, std::type_index type);

private:
    template <class T>
    friend class MUPObjectClassBuilder;

    static void publish(const std::shared_ptr<MUPObjectClass>& cls);
    static void registerBaseClass();
    // The mapped property map (mapping the class when needed).
    std::shared_ptr<const MUPPropertyMap> mappedPropertyMap() const;
    // One loaded object from the row's value of each stored property (in
    // layout order; null: no such column); its class table is already built
    // in the default store.
    std::shared_ptr<MUPObject> objectFromRow(const std::vector<const plat::Value*>& row,
                                             const std::shared_ptr<MUPSQLiteORM>& orm,
                                             const std::shared_ptr<MUPSQLiteORM>& defaultStore,
                                             const StoredLayout& layout) const;
    std::shared_ptr<MUPObject> newObject(const std::shared_ptr<MUPSQLiteORM>& defaultStore) const;

    // Look-up by std::string_view without making a string.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
    };

    std::string name_;
    std::shared_ptr<const MUPObjectClass> superclass_;
    std::type_index type_;
    MUPObjectConfig config_;
    std::vector<Property> declared_;
    std::unordered_map<std::string, std::size_t, NameHash, std::equal_to<>> declaredIndex_;
    Factory factory_;
    mutable std::mutex layoutMutex_;
    mutable std::shared_ptr<const StoredLayout> layout_;
    mutable std::uint64_t layoutGeneration_ = 0;  // the mapping generation layout_ was made in
};

// Builds the definition of one model class; see MUPObjectClass.
template <class T>
class MUPObjectClassBuilder {
public:
    explicit MUPObjectClassBuilder(std::shared_ptr<MUPObjectClass> cls) : cls_(std::move(cls)) {}

    MUPObjectClassBuilder& config(MUPObjectConfig config) {
        cls_->config_ = std::move(config);
        return *this;
    }
    MUPObjectClassBuilder& tableName(std::string name) {
        cls_->config_.tableName = std::move(name);
        return *this;
    }
    MUPObjectClassBuilder& primaryKeys(std::vector<std::string> keys) {
        cls_->config_.primaryKeys = std::move(keys);
        return *this;
    }
    MUPObjectClassBuilder& autoIncrement(bool on) {
        cls_->config_.autoIncrement = on;
        return *this;
    }
    MUPObjectClassBuilder& ignoredProperties(std::vector<std::string> names) {
        cls_->config_.ignoredProperties = std::move(names);
        return *this;
    }
    MUPObjectClassBuilder& indices(std::vector<std::string> columns) {
        cls_->config_.indices = std::move(columns);
        return *this;
    }

    // A property stored in a data member; its attributes follow the member's type.
    template <class M>
    MUPObjectClassBuilder& property(const std::string& name, M T::*member) {
        return property(
            name, MUPPropertyCoding<M>::attributes(),
            [member](const MUPObject& object) {
                return MUPPropertyCoding<M>::toValue(static_cast<const T&>(object).*member);
            },
            [member](MUPObject& object, const plat::Value& value) {
                MUPPropertyCoding<M>::fromValue(value, static_cast<T&>(object).*member);
            });
    }
    // A plat::Value member declared with a class name ("NSNumber", "NSString", ...).
    MUPObjectClassBuilder& property(const std::string& name, plat::Value T::*member, std::string_view className) {
        return property(
            name, mup_detail::objectAttributes(className),
            [member](const MUPObject& object) { return static_cast<const T&>(object).*member; },
            [member](MUPObject& object, const plat::Value& value) {
                static_cast<T&>(object).*member = value.isNull() ? plat::Value() : value;
            });
    }
    // A property with its own attribute text and accessors.
    MUPObjectClassBuilder& property(const std::string& name, std::string attributes, MUPObjectClass::Getter getter,
                                    MUPObjectClass::Setter setter) {
        auto [it, added] = cls_->declaredIndex_.emplace(name, cls_->declared_.size());
        MUPObjectClass::Property property{name, std::move(attributes), getter, setter};
        if (added) {
            cls_->declared_.push_back(std::move(property));
        } else {
            cls_->declared_[it->second] = std::move(property);
        }
        plat::ClassRegistry::shared().registerProperty(
            cls_->name_, name,
            [getter](const plat::Object& self) {
                auto* model = dynamic_cast<const MUPObject*>(&self);
                return model ? getter(*model) : plat::Value();
            },
            [setter](plat::Object& self, const plat::Value& value) {
                if (auto* model = dynamic_cast<MUPObject*>(&self)) setter(*model, value);
            });
        return *this;
    }

    const std::shared_ptr<const MUPObjectClass> objectClass() const { return cls_; }

private:
    std::shared_ptr<MUPObjectClass> cls_;
};

template <class T, class Super>
MUPObjectClassBuilder<T> MUPObjectClass::define(const std::string& name) {
    static_assert(std::is_base_of_v<MUPObject, T>, "model classes derive from MUPObject");
    static_assert(std::is_base_of_v<Super, T>, "T must derive from its declared superclass");
    registerBaseClass();
    std::shared_ptr<const MUPObjectClass> superclass;
    std::string superName = "MUPObject";
    if constexpr (!std::is_same_v<Super, MUPObject>) {
        superclass = of<Super>();
        if (superclass) superName = superclass->name();
    }
    auto cls = std::make_shared<MUPObjectClass>(Token{}, name, superclass, std::type_index(typeid(T)));
    if (superclass) cls->config_ = superclass->config_;
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        cls->factory_ = [] { return std::static_pointer_cast<MUPObject>(std::make_shared<T>()); };
    }
    plat::ClassRegistry::shared().define<T>(name, superName, [weak = std::weak_ptr<MUPObjectClass>(cls)] {
        auto strong = weak.lock();
        return std::static_pointer_cast<plat::Object>(strong ? strong->createObject() : nullptr);
    });
    publish(cls);
    return MUPObjectClassBuilder<T>(cls);
}

template <class T>
std::shared_ptr<T> MUPObject::create() {
    auto cls = MUPObjectClass::of<T>();
    return cls ? std::dynamic_pointer_cast<T>(cls->createObject()) : nullptr;
}
