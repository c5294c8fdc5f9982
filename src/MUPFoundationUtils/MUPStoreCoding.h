#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "plat/Date.h"
#include "plat/Value.h"

// Members of the JSON the object store writes for references and arrays.
inline constexpr const char* kMUPObjTableNameKey = "mup_Obj_Table_Name";
inline constexpr const char* kMUPObjClassNameKey = "mup_Obj_Class_Name";
inline constexpr const char* kMUPObjTypeNameKey = "mup_Obj_Type_Name";
inline constexpr const char* kMUPObjTypeDataKey = "mup_Obj_Type_Date";
inline constexpr const char* kMUPObjectArrayTypeName = "MUPObject_Array";
inline constexpr const char* kMUPNonObjectArrayTypeName = "NON_MUPObject_Array";

// The text forms the object store writes into its columns. Stateless; thread safe.
class MUPStoreCoding {
public:
    MUPStoreCoding() = delete;

    // "2026-12-17 19:50:01 +0000": UTC, whole seconds (rounded down).
    static std::string dateText(plat::Date date);
    // The date of such a text (any "+hhmm"/"-hhmm" offset); none when it is not one.
    static std::optional<plat::Date> dateFromText(std::string_view text);

    // The JSON writer's pretty-printed text, none when the value cannot be written.
    static std::optional<std::string> jsonText(const plat::Value& value);
    // The value of a JSON text (top-level fragments allowed), Nil when it is not JSON.
    static plat::Value parseJSON(std::string_view text);

    // Array JSON of a list that is not of model objects.
    static plat::Dictionary plainArrayJSON(const plat::Array& array);
};
