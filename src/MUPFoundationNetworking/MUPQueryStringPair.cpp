#include "MUPFoundationNetworking/MUPQueryStringPair.h"

#include "plat/QueryString.h"

std::shared_ptr<MUPQueryStringPair> MUPQueryStringPair::initWithField(plat::Value field, plat::Value value) {
    auto pair = std::make_shared<MUPQueryStringPair>();
    pair->field_ = std::move(field);
    pair->value_ = std::move(value);
    return pair;
}

std::string MUPQueryStringPair::URLEncodedStringValueWithEncoding() const {
    return plat::QueryStringPair{field_, value_}.URLEncodedStringValue();
}
