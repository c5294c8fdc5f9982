#pragma once

#include <memory>
#include <optional>
#include <string>

#include "plat/Data.h"

namespace plat {
class Image;
}

// Storage hints of the platform types that say how they could be stored in
// SQLite. The object store itself does not ask them.
struct MUPObjectPersistence {
    bool canBeStoredInSQLite = false;
    // "MUPPropertyTypeData" or "MUPPropertyTypeString".
    std::string columnTypeForObjectStorage;
    bool shouldBeStoredInBlob = false;

    // Images: stored as a PNG blob.
    static MUPObjectPersistence forImage();
    // Dates: stored as text, not as a blob.
    static MUPObjectPersistence forDate();

    // The image as PNG data; none when it cannot be encoded.
    static std::optional<plat::Data> sqlBlobRepresentationOfImage(const plat::Image& image);
    // An image made from such data; null when it is not an image.
    static std::shared_ptr<plat::Image> imageWithSQLBlobRepresentation(const plat::Data& data);
};
