#pragma once
// The error list of the account client's helpers: operations add typed entries
// to a list their caller passes in instead of answering one error. An entry is
// a platform error whose domain is the application's bundle identifier (or ""),
// whose code is a hash of the error type text and whose user information holds
// the error class name under "class" and the type under "errorType".
//
// The error classes are names: the account client records under "BDCryptorError"
// and "BDJSONError"; another kit reusing these helpers passes its own names in a
// BDErrorClasses.
//
// Thread safety: one list is filled by one thread at a time.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "plat/Error.h"
#include "plat/Object.h"

/// The class names under which the helpers record their entries.
struct BDErrorClasses {
    std::string cryptorError;
    std::string jsonError;

    /// "BDCryptorError" and "BDJSONError".
    static const BDErrorClasses& standard();
};

class BDError : public plat::Object {
public:
    static constexpr const char* kClassKey = "class";
    static constexpr const char* kErrorTypeKey = "errorType";

    /// A list with no entries.
    static std::shared_ptr<BDError> init();
    BDError() = default;

    std::string className() const override { return "BDError"; }

    /// Yes when a list is given and it holds at least one entry.
    static bool errorContainsErrors(const BDError* error);
    /// Yes when a list is given and one of its entries has the code of `errorType`
    /// and `errorClass` under "class".
    static bool error(const BDError* error, std::string_view errorType, std::string_view errorClass);

    /// Appends an entry of `errorType` recorded under `errorClass`.
    void addErrorWithType(std::string_view errorType, std::string_view errorClass);
    /// Appends every entry of `other`, in order.
    void appendErrorsFromError(const BDError& other);

    /// "Errors:" and, per entry, "\n[<class>:<type>]"; "Errors: 0 Errors" when empty.
    std::string description() const override;

    const std::vector<plat::Error>& errors() const { return errors_; }
    void setErrors(std::vector<plat::Error> errors) { errors_ = std::move(errors); }

    /// The code an entry of `errorType` carries (equal texts, equal codes).
    static std::int64_t codeForErrorType(std::string_view errorType);

private:
    std::vector<plat::Error> errors_;
};

/// Error class of the crypto kit's entries.
class BDCryptorError : public BDError {
public:
    static constexpr const char* kClassName = "BDCryptorError";
    std::string className() const override { return kClassName; }
};

/// Error class of the JSON helpers' entries.
class BDJSONError : public BDError {
public:
    static constexpr const char* kClassName = "BDJSONError";
    std::string className() const override { return kClassName; }
};

/// Records `errorType` under `errorClass` when a list is given.
inline void bd_recordError(BDError* error, std::string_view errorType, std::string_view errorClass) {
    if (error != nullptr) error->addErrorWithType(errorType, errorClass);
}
