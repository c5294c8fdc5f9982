#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "plat/ModelMapper.h"
#include "plat/Value.h"

class MUPObjectClass;
class MUPSQLiteORM;

// The base of the model classes that the SQLite object store saves as rows
// of a table (one column per stored property). A model class describes
// itself with MUPObjectClass::define; objects are made with create<T>() (or
// by name through plat::ClassRegistry), which sets the table name, builds
// the table in the default store and remembers the default store.
//
// Properties are read and written by name (valueForKey/setValueForKey, and
// plat::ClassRegistry's key-value access). A model object is a model of the
// JSON model mapper as well ("MUPObject" derives from "Model").
//
// Thread safety: a model object is not synchronised; use one object from one
// thread at a time. The store operations may be called from any thread.
class MUPObject : public plat::Model {
public:
    ~MUPObject() override;

    // A new object of the model class T (T must be defined).
    template <class T>
    static std::shared_ptr<T> create();

    // The table that holds this object.
    const std::string& tableName() const { return tableName_; }
    // A non-empty name becomes the table name and that table is built in the
    // default store; an empty name changes nothing.
    void setTableName(const std::string& tableName);

    // The store this object is saved through (held weakly), null when none.
    std::shared_ptr<MUPSQLiteORM> MUPORM() const { return orm_.lock(); }
    void setMUPORM(const std::shared_ptr<MUPSQLiteORM>& orm) { orm_ = orm; }

    // The model class of this object (null for an undefined C++ type).
    const std::shared_ptr<const MUPObjectClass>& objectClass() const;

    // The value of a stored or declared property; Nil for an unknown or empty name.
    plat::Value objectForKeyedSubscript(std::string_view key) const;
    plat::Value valueForKey(std::string_view key) const { return objectForKeyedSubscript(key); }
    // False for an unknown key.
    bool setValueForKey(std::string_view key, const plat::Value& value);

    // Store operations through MUPORM() (NO when there is no store) -------------
    bool save();    // addOrUpdateObject
    bool remove();  // deleteObject
    // Changes stored columns of this object's row (not the object itself).
    // Keys "p.k" change one key of a stored dictionary property p, or are
    // passed on to the model object held by p.
    bool patch(const plat::Dictionary& changes);
    // Whether a row with this object's primary-key values exists, in its
    // table (else the class's table, else the class name).
    bool exist();
    bool existInTable(const std::string& table);
    // Runs the patch update of the direct changes on this object's row.
    bool pacthObjectFromDictionary(const plat::Dictionary& changes);

    std::string description() const override;

protected:
    MUPObject() = default;
    MUPObject(const MUPObject&) = default;
    MUPObject& operator=(const MUPObject&) = default;

private:
    friend class MUPObjectClass;

    std::string tableName_;
    std::weak_ptr<MUPSQLiteORM> orm_;
    mutable std::shared_ptr<const MUPObjectClass> class_;
};

// The class description (and the definition of create<T>()).
#include "MUPFoundationUtils/MUPObjectClass.h"
