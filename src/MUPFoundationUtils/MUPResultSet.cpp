#include "MUPFoundationUtils/MUPResultSet.h"

#include <algorithm>

#include "MUPFoundationProfiler/MUPLog.h"
#include "plat/StringUtils.h"

namespace {

plat::Value valueOf(const std::shared_ptr<MUPObject>& object, const std::string& keyPath) {
    if (!object) return {};
    return MUPExpression::expressionForKeyPath(keyPath).expressionValueWithObject(plat::Value(object));
}

std::optional<MUPPredicate> predicateOf(std::string_view format) {
    auto predicate = MUPPredicate::predicateWithFormat(format);
    if (!predicate) {
        MUPLogError("MUPResultSet: %@", predicate.error().localizedDescription());
        return std::nullopt;
    }
    return *predicate;
}

// A total order for sorting: the natural order where it applies; otherwise
// nil first, then by kind.
int sortOrder(const plat::Value& a, const plat::Value& b) {
    if (auto order = mupCompareValues(a, b)) return *order;
    const bool aNil = a.isNilOrNull(), bNil = b.isNilOrNull();
    if (aNil || bNil) return aNil == bNil ? 0 : (aNil ? -1 : 1);
    const auto x = static_cast<int>(a.kind()), y = static_cast<int>(b.kind());
    return x < y ? -1 : (x > y ? 1 : 0);
}

}  // namespace

std::shared_ptr<MUPResultSet> MUPResultSet::resultSetWithObjects(Objects objects) {
    return std::make_shared<MUPResultSet>(std::move(objects));
}

std::optional<std::string> MUPResultSet::objectClassName() const {
    if (dataArray_.empty() || !dataArray_.front()) return std::nullopt;
    return dataArray_.front()->className();
}

std::shared_ptr<MUPObject> MUPResultSet::objectAtIndex(std::size_t index) const {
    return index < dataArray_.size() ? dataArray_[index] : nullptr;
}

std::shared_ptr<MUPObject> MUPResultSet::firstObject() const {
    return dataArray_.empty() ? nullptr : dataArray_.front();
}

std::shared_ptr<MUPObject> MUPResultSet::lastObject() const { return dataArray_.empty() ? nullptr : dataArray_.back(); }

std::size_t MUPResultSet::indexOfObject(const std::shared_ptr<MUPObject>& object) const {
    if (!object) return plat::kNotFound;
    for (std::size_t i = 0; i < dataArray_.size(); ++i) {
        if (dataArray_[i] && (dataArray_[i] == object || dataArray_[i]->isEqual(*object))) return i;
    }
    return plat::kNotFound;
}

std::size_t MUPResultSet::indexOfObjectWhere(std::string_view predicateFormat) const {
    auto predicate = predicateOf(predicateFormat);
    return predicate ? indexOfObjectWithPredicate(*predicate) : plat::kNotFound;
}

std::size_t MUPResultSet::indexOfObjectWithPredicate(const MUPPredicate& predicate) const {
    for (std::size_t i = 0; i < dataArray_.size(); ++i) {
        if (predicate.evaluateWithObject(plat::Value(dataArray_[i]))) return i;
    }
    return plat::kNotFound;
}

std::shared_ptr<MUPResultSet> MUPResultSet::sortedResultsUsingProperty(const std::string& property,
                                                                       bool ascending) const {
    return sortedResultsUsingDescriptors({MUPSortDescriptor::sortDescriptorWithKey(property, ascending)});
}

std::shared_ptr<MUPResultSet> MUPResultSet::sortedResultsUsingDescriptors(
    const std::vector<MUPSortDescriptor>& descriptors) const {
    Objects sorted = dataArray_;
    std::stable_sort(sorted.begin(), sorted.end(), [&](const auto& a, const auto& b) {
        for (const MUPSortDescriptor& descriptor : descriptors) {
            const plat::Value x = valueOf(a, descriptor.key);
            const plat::Value y = valueOf(b, descriptor.key);
            int order = descriptor.comparator ? descriptor.comparator(x, y) : sortOrder(x, y);
            if (!descriptor.ascending) order = -order;
            if (order != 0) return order < 0;
        }
        return false;
    });
    return resultSetWithObjects(std::move(sorted));
}

std::shared_ptr<MUPResultSet> MUPResultSet::objectsWhere(std::string_view predicateFormat) const {
    auto predicate = predicateOf(predicateFormat);
    return predicate ? objectsWithPredicate(*predicate) : resultSetWithObjects({});
}

std::shared_ptr<MUPResultSet> MUPResultSet::objectsWithPredicate(const MUPPredicate& predicate) const {
    Objects matching;
    for (const auto& object : dataArray_) {
        if (predicate.evaluateWithObject(plat::Value(object))) matching.push_back(object);
    }
    return resultSetWithObjects(std::move(matching));
}

std::shared_ptr<MUPObject> MUPResultSet::extremeOfProperty(const std::string& property, int wanted) const {
    if (dataArray_.empty()) return nullptr;
    std::shared_ptr<MUPObject> kept = dataArray_.front();
    plat::Value keptValue = valueOf(kept, property);
    for (std::size_t i = 1; i < dataArray_.size(); ++i) {
        plat::Value value = valueOf(dataArray_[i], property);
        if (mupCompareValues(value, keptValue) == wanted) {
            kept = dataArray_[i];
            keptValue = std::move(value);
        }
    }
    return kept;
}

std::shared_ptr<MUPObject> MUPResultSet::minOfProperty(const std::string& property) const {
    return extremeOfProperty(property, -1);
}

std::shared_ptr<MUPObject> MUPResultSet::maxOfProperty(const std::string& property) const {
    return extremeOfProperty(property, 1);
}

int MUPResultSet::objcTypeOfObject(const std::shared_ptr<MUPObject>& object, const std::string& property) {
    if (!object) return 10;
    const plat::Value value = object->objectForKeyedSubscript(property);
    if (!value.isNumber()) return 10;
    auto cls = object->objectClass();
    const MUPObjectClass::Property* declared = cls ? cls->findProperty(property) : nullptr;
    if (declared != nullptr && declared->attributes.size() >= 2 && declared->attributes[1] != '@') {
        switch (declared->attributes[1]) {
            case 'i': return 0;
            case 'I': return 1;
            case 's': return 2;
            case 'S': return 3;
            case 'Q':
            case 'L': return 5;
            case 'q':
            case 'l': return 6;
            case 'f': return 8;
            case 'd': return 9;
            default: return 10;
        }
    }
    // A number held as a value: 64-bit integers, doubles; booleans are not counted.
    if (value.isInteger()) return 6;
    if (value.isDouble()) return 9;
    return 10;
}

plat::Value MUPResultSet::sumOfProperty(const std::string& property) const {
    if (dataArray_.empty()) return {};
    switch (objcTypeOfObject(dataArray_.front(), property)) {
        case 0:
        case 2:
        case 6: {
            std::int64_t sum = 0;
            for (const auto& object : dataArray_) sum += valueOf(object, property).asInt();
            return plat::Value(sum);
        }
        case 1:
        case 3:
        case 5: {
            std::uint64_t sum = 0;
            for (const auto& object : dataArray_) sum += static_cast<std::uint64_t>(valueOf(object, property).asInt());
            return plat::Value(sum);
        }
        case 8: {
            float sum = 0;
            for (const auto& object : dataArray_) sum += static_cast<float>(valueOf(object, property).asDouble());
            return plat::Value(sum);
        }
        case 9: {
            double sum = 0;
            for (const auto& object : dataArray_) sum += valueOf(object, property).asDouble();
            return plat::Value(sum);
        }
        default: return {};
    }
}

plat::Value MUPResultSet::averageOfProperty(const std::string& property) const {
    if (dataArray_.empty()) return {};
    const plat::Value sum = sumOfProperty(property);
    if (sum.isNil()) return {};
    const auto count = static_cast<std::int64_t>(dataArray_.size());
    switch (objcTypeOfObject(dataArray_.front(), property)) {
        case 1:
        case 3:
        case 5:
            return plat::Value(
                static_cast<std::int64_t>(static_cast<std::uint64_t>(sum.asInt()) / static_cast<std::uint64_t>(count)));
        case 8:
        case 9: return plat::Value(static_cast<std::int64_t>(sum.asDouble() / static_cast<double>(count)));
        default: return plat::Value(sum.asInt() / count);
    }
}

std::string MUPResultSet::description() const {
    std::string text = "<MUPResultSet: " + std::to_string(dataArray_.size()) + " objects";
    if (auto name = objectClassName()) text += " of " + *name;
    return text + ">";
}
