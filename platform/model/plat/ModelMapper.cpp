#include "plat/ModelMapper.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <shared_mutex>

#include "plat/ClassRegistry.h"

namespace plat {

namespace {

struct Tables {
    std::shared_mutex mutex;
    std::map<std::string, std::vector<ModelProperty>, std::less<>> byClass;
};

Tables& tables() {
    static Tables t;
    return t;
}

Value valueAtKeyPath(const Value& json, std::string_view path) {
    const Value* current = &json;
    while (true) {
        auto dot = path.find('.');
        const Value& next = (*current)[path.substr(0, dot)];
        if (dot == std::string_view::npos) return next;
        current = &next;
        path = path.substr(dot + 1);
    }
}

void setAtKeyPath(Dictionary& dict, std::string_view path, Value value) {
    auto dot = path.find('.');
    if (dot == std::string_view::npos) {
        dict.set(std::string(path), std::move(value));
        return;
    }
    std::string head(path.substr(0, dot));
    Value nested = dict.get(head);
    if (!nested.isDictionary()) nested = Value(Dictionary());
    setAtKeyPath(*nested.mutableDictionary(), path.substr(dot + 1), std::move(value));
    dict.set(std::move(head), std::move(nested));
}

Error mapperError(long code, std::string text) { return Error::make(kModelMapperErrorDomain, code, text); }

}  // namespace

std::string Model::description() const {
    std::string out = "<" + className() + ">";
    Dictionary values;
    for (const auto& p : ModelMapper::propertyTable(className())) {
        values.set(p.key, ClassRegistry::shared().valueForKey(*this, p.key));
    }
    return out + " " + Value(std::move(values)).description();
}

void ModelMapper::registerBaseClass() {
    static std::once_flag once;
    std::call_once(once, [] { ClassRegistry::shared().define<Model>("Model"); });
}

void ModelMapper::registerPropertyTable(const std::string& className, std::vector<ModelProperty> table) {
    registerBaseClass();
    std::unique_lock lock(tables().mutex);
    tables().byClass[className] = std::move(table);
}

std::vector<ModelProperty> ModelMapper::propertyTable(const std::string& className) {
    // Walk to the root first so that subclass entries replace inherited ones.
    std::vector<std::string> chain;
    auto& registry = ClassRegistry::shared();
    std::optional<std::string> name = className;
    for (int depth = 0; name && depth < 64; ++depth) {
        chain.push_back(*name);
        name = registry.superclassOf(*name);
    }
    std::vector<ModelProperty> out;
    std::shared_lock lock(tables().mutex);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        auto found = tables().byClass.find(*it);
        if (found == tables().byClass.end()) continue;
        for (const auto& p : found->second) {
            auto same = std::find_if(out.begin(), out.end(), [&](const ModelProperty& q) { return q.key == p.key; });
            if (same != out.end()) {
                *same = p;
            } else {
                out.push_back(p);
            }
        }
    }
    return out;
}

bool ModelMapper::isModelClass(const std::string& className) {
    registerBaseClass();
    auto& registry = ClassRegistry::shared();
    return registry.hasClass(className) && registry.isSubclassOf(className, "Model");
}

std::shared_ptr<Object> ModelMapper::modelOfClass(const std::string& className, const Value& json, Error* error) {
    registerBaseClass();
    if (!json.isDictionary()) {
        if (error) {
            *error = mapperError(ModelMapperErrorInvalidJSONDictionary, "Could not create " + className + " from a " +
                                                                            Value::kindName(json.kind()) +
                                                                            " value: a JSON dictionary is needed.");
        }
        return nullptr;
    }
    auto& registry = ClassRegistry::shared();
    auto model = registry.create(className);
    if (!model) {
        if (error) *error = mapperError(ModelMapperErrorUnknownClass, "No model class named " + className + ".");
        return nullptr;
    }
    for (const auto& p : propertyTable(className)) {
        if (p.jsonKeyPath.empty()) continue;
        Value raw = valueAtKeyPath(json, p.jsonKeyPath);
        if (raw.isNilOrNull()) continue;
        Value value = raw;
        if (p.transformer) {
            auto transformed = p.transformer->transformedValue(raw);
            if (!transformed.ok()) {
                if (error) {
                    *error = transformed.error().withUserInfoValue("plat.model.key", Value(p.key));
                }
                return nullptr;
            }
            value = std::move(transformed.value());
        }
        registry.setValueForKey(*model, p.key, value);
    }
    return model;
}

std::optional<Array> ModelMapper::modelsOfClass(const std::string& className, const Value& json, Error* error) {
    if (!json.isArray()) {
        if (error) {
            *error =
                mapperError(ModelMapperErrorInvalidJSONArray, "Could not create a list of " + className + " from a " +
                                                                  Value::kindName(json.kind()) + " value.");
        }
        return std::nullopt;
    }
    Array out;
    out.reserve(json.size());
    for (const auto& element : json.asArray()) {
        auto model = modelOfClass(className, element, error);
        if (!model) return std::nullopt;
        out.emplace_back(std::move(model));
    }
    return out;
}

Value ModelMapper::JSONDictionaryFromModel(const Object& model, Error* error) {
    auto& registry = ClassRegistry::shared();
    Dictionary out;
    for (const auto& p : propertyTable(model.className())) {
        if (p.jsonKeyPath.empty()) continue;
        Value value = registry.valueForKey(model, p.key);
        if (value.isNil()) continue;
        if (p.transformer) {
            auto reversed = p.transformer->reverseTransformedValue(value);
            if (!reversed.ok()) {
                if (error) *error = reversed.error().withUserInfoValue("plat.model.key", Value(p.key));
                return Value();
            }
            value = std::move(reversed.value());
        }
        setAtKeyPath(out, p.jsonKeyPath, std::move(value));
    }
    return Value(std::move(out));
}

}  // namespace plat
