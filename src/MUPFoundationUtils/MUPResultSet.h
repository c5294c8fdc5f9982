#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MUPFoundationUtils/MUPObject.h"
#include "MUPFoundationUtils/MUPPredicate.h"
#include "MUPFoundationUtils/MUPSortDescriptor.h"
#include "plat/Object.h"
#include "plat/StringUtils.h"  // plat::kNotFound
#include "plat/Value.h"

// The objects a query of the object store found, in the order their rows
// were read: look-ups, in-memory filtering and sorting, and simple
// aggregates. Filtering and sorting give new result sets.
//
// Thread safety: once filled (queries hand it out filled), a result set is
// not changed and may be shared between threads; setDataArray() is for the
// one who fills it.
class MUPResultSet : public plat::Object {
public:
    using Objects = std::vector<std::shared_ptr<MUPObject>>;

    MUPResultSet() = default;
    explicit MUPResultSet(Objects objects) : dataArray_(std::move(objects)) {}
    static std::shared_ptr<MUPResultSet> resultSetWithObjects(Objects objects);

    const Objects& dataArray() const { return dataArray_; }
    void setDataArray(Objects objects) { dataArray_ = std::move(objects); }

    std::size_t count() const { return dataArray_.size(); }
    // The class name of the first object; none for an empty set.
    std::optional<std::string> objectClassName() const;

    // Null when the position is out of range.
    std::shared_ptr<MUPObject> objectAtIndex(std::size_t index) const;
    std::shared_ptr<MUPObject> objectAtIndexedSubscript(std::size_t index) const { return objectAtIndex(index); }
    std::shared_ptr<MUPObject> operator[](std::size_t index) const { return objectAtIndex(index); }
    template <class T>
    std::shared_ptr<T> objectAtIndexAs(std::size_t index) const {
        return std::dynamic_pointer_cast<T>(objectAtIndex(index));
    }
    std::shared_ptr<MUPObject> firstObject() const;
    std::shared_ptr<MUPObject> lastObject() const;

    // Positions: plat::kNotFound when there is none.
    std::size_t indexOfObject(const std::shared_ptr<MUPObject>& object) const;
    std::size_t indexOfObjectWhere(std::string_view predicateFormat) const;
    std::size_t indexOfObjectWithPredicate(const MUPPredicate& predicate) const;

    std::shared_ptr<MUPResultSet> sortedResultsUsingProperty(const std::string& property, bool ascending) const;
    std::shared_ptr<MUPResultSet> sortedResultsUsingDescriptors(
        const std::vector<MUPSortDescriptor>& descriptors) const;
    // A format text that cannot be read gives an empty set (and an error record).
    std::shared_ptr<MUPResultSet> objectsWhere(std::string_view predicateFormat) const;
    std::shared_ptr<MUPResultSet> objectsWithPredicate(const MUPPredicate& predicate) const;

    // The object with the least / greatest value; the first of equal ones.
    std::shared_ptr<MUPObject> minOfProperty(const std::string& property) const;
    std::shared_ptr<MUPObject> maxOfProperty(const std::string& property) const;
    // A number; Nil for an empty set or a property that is not numeric (see
    // objcTypeOfObject: the kind of the first object's value decides).
    plat::Value sumOfProperty(const std::string& property) const;
    // The sum divided by the count as a whole number (truncated toward zero).
    plat::Value averageOfProperty(const std::string& property) const;
    // The numeric kind of one object's property value: 0 int, 1 unsigned
    // int, 2 short, 3 unsigned short, 5 unsigned 64-bit, 6 signed 64-bit,
    // 8 float, 9 double, 10 anything else (not a number, BOOL, char).
    static int objcTypeOfObject(const std::shared_ptr<MUPObject>& object, const std::string& property);

    std::string description() const override;

private:
    std::shared_ptr<MUPObject> extremeOfProperty(const std::string& property, int wanted) const;

    Objects dataArray_;
};
