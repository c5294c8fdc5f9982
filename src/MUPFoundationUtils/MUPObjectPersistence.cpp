#include "MUPFoundationUtils/MUPObjectPersistence.h"

#include "plat/Image.h"

MUPObjectPersistence MUPObjectPersistence::forImage() { return {true, "MUPPropertyTypeData", true}; }

MUPObjectPersistence MUPObjectPersistence::forDate() { return {true, "MUPPropertyTypeString", false}; }

std::optional<plat::Data> MUPObjectPersistence::sqlBlobRepresentationOfImage(const plat::Image& image) {
    return image.pngData();
}

std::shared_ptr<plat::Image> MUPObjectPersistence::imageWithSQLBlobRepresentation(const plat::Data& data) {
    return plat::Image::imageWithData(data);
}
