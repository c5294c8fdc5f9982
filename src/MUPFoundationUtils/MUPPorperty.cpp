#include "MUPFoundationUtils/MUPPorperty.h"

std::optional<std::string> MUPPorperty::classNameOfProperty(std::string_view attributes) {
    if (attributes.size() < 3 || attributes[0] != 'T' || attributes[1] != '@' || attributes[2] != '"') {
        return std::nullopt;
    }
    const std::string_view rest = attributes.substr(3);
    const std::size_t end = rest.find('"');
    if (end == std::string_view::npos || end == 0 || end > kMaxClassNameLength) return std::nullopt;
    return std::string(rest.substr(0, end));
}

int MUPPorperty::typeOfProperty(std::string_view attributes) {
    if (attributes.size() < 2 || attributes[0] != 'T') return MUPPropertyKindUnsupported;
    switch (attributes[1]) {
        case 'i':
        case 'I': return MUPPropertyKindInt;
        case 's':
        case 'S': return MUPPropertyKindShort;
        case 'l':
        case 'L':
        case 'q':
        case 'Q': return MUPPropertyKindLong;
        case 'f': return MUPPropertyKindFloat;
        case 'd': return MUPPropertyKindDouble;
        case '@': break;
        default: return MUPPropertyKindUnsupported;
    }
    const auto className = classNameOfProperty(attributes);
    if (!className) return MUPPropertyKindUnsupported;
    if (*className == "NSString") return MUPPropertyKindString;
    if (*className == "NSDate") return MUPPropertyKindDate;
    if (*className == "NSNumber") return MUPPropertyKindNumber;
    if (*className == "NSArray") return MUPPropertyKindArray;
    if (*className == "NSDictionary") return MUPPropertyKindDictionary;
    return MUPPropertyKindObject;
}
