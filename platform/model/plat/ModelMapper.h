#pragma once
// The JSON-to-model mapper. A model class is registered with the class
// registry (creation by name, its properties by key) and gives the mapper
// its property table: for each property the key path in the JSON dictionary
// ("user.name" reaches into nested dictionaries) and an optional value
// transformer (dates, numbers, nested models, lists of models). Tables are
// inherited: a subclass's table extends its superclass's, its own entries
// winning for the same property.
//
//   ClassRegistry::shared().define<User>("User", "Model")
//       .property("userId", &User::userId, &User::setUserId)
//       .property("created", &User::created, &User::setCreated);
//   ModelMapper::registerPropertyTable("User", {
//       {"userId", "user_id"},
//       {"created", "create_time", ValueTransformers::dateFromISO8601()},
//   });
//
// JSON nulls and missing keys leave a property as the class made it.
//
// Thread safety: registration and mapping may run on any thread.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "plat/Error.h"
#include "plat/Object.h"
#include "plat/Value.h"
#include "plat/ValueTransformer.h"

namespace plat {

inline constexpr const char* kModelMapperErrorDomain = "plat.model.mapper";

enum ModelMapperErrorCode : long {
    ModelMapperErrorUnknownClass = 1,
    ModelMapperErrorInvalidValue = 2,
    ModelMapperErrorInvalidJSONDictionary = 3,
    ModelMapperErrorInvalidJSONArray = 4,
};

/// The base class of models (registered as "Model").
class Model : public Object {
public:
    std::string description() const override;
};

struct ModelProperty {
    std::string key;          // the property's key in the class registry
    std::string jsonKeyPath;  // where its value is in the JSON dictionary
    ValueTransformerPtr transformer = nullptr;
};

class ModelMapper {
public:
    /// Registers "Model" with the class registry; done by every mapping and
    /// registration call, so callers need it only before their own defines.
    static void registerBaseClass();

    /// Sets the property table of a class (replacing an earlier one).
    static void registerPropertyTable(const std::string& className, std::vector<ModelProperty> table);
    /// The table in force for a class, inherited entries included.
    static std::vector<ModelProperty> propertyTable(const std::string& className);
    /// True for a class the registry knows that has a table (itself or inherited).
    static bool isModelClass(const std::string& className);

    /// One model from a JSON dictionary; null with an error (code 3 for a
    /// value that is not a dictionary, 1 for an unknown class, 2 for a value a
    /// transformer refused).
    static std::shared_ptr<Object> modelOfClass(const std::string& className, const Value& json, Error* error);
    /// Models from a JSON array of dictionaries; nullopt with an error (code 4
    /// when the value is not an array).
    static std::optional<Array> modelsOfClass(const std::string& className, const Value& json, Error* error);

    /// The JSON dictionary of a model: each mapped property at its key path
    /// (reverse-transformed; Nil properties are left out).
    static Value JSONDictionaryFromModel(const Object& model, Error* error);
};

}  // namespace plat
