#pragma once
// The keyed-archive plumbing shared by the account client's stored objects.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "plat/KeyedArchive.h"
#include "plat/Value.h"

namespace veh_archiving {

/// An optional text as an archive object (Nil when absent).
inline plat::Value objectOfText(const std::optional<std::string>& text) {
    return text ? plat::Value(*text) : plat::Value();
}

/// The text under `key`, or nothing when the entry is missing or no text.
inline std::optional<std::string> decodedText(const plat::KeyedUnarchiver& coder, const std::string& key) {
    plat::Value value = coder.decodeObject(key);
    return value.isString() ? std::optional<std::string>(value.asString()) : std::nullopt;
}

/// The archive bytes of an object with `kClassName` and `encodeWithCoder`.
template <class T>
std::optional<std::string> archivedData(const T& object) {
    plat::KeyedArchiver coder(T::kClassName);
    object.encodeWithCoder(coder);
    auto data = coder.archivedData();
    return data ? std::optional<std::string>(std::move(*data)) : std::nullopt;
}

/// The object of archive bytes; nothing for bytes that are no archive of `T`.
template <class T>
std::shared_ptr<T> unarchive(std::string_view bytes) {
    auto coder = plat::KeyedUnarchiver::initForReadingWithData(bytes);
    if (!coder || coder->className() != T::kClassName) return nullptr;
    return T::initWithCoder(*coder);
}

}  // namespace veh_archiving
