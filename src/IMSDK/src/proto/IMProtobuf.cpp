#include "IMSDK/src/proto/IMProtobuf.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <functional>
#include <mutex>
#include <type_traits>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/stubs/logging.h>

#include "MUPFoundationProfiler/MUPLog.h"

namespace imsdk::pb {

namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::Reflection;
using google::protobuf::UnknownField;
using google::protobuf::UnknownFieldSet;

constexpr const char* kLogTag = "[im.core.qj] ";

void logFromRuntime(google::protobuf::LogLevel level, const char* filename, int line, const std::string& message) {
    std::uint64_t flag = MUPLogFlagInfo;
    if (level >= google::protobuf::LOGLEVEL_ERROR) {
        flag = MUPLogFlagError;
    } else if (level == google::protobuf::LOGLEVEL_WARNING) {
        flag = MUPLogFlagWarning;
    }
    if (!(MUPLog::maybeDynamicLogLevel() & flag)) return;
    MUPLog::logRecord(flag, filename ? filename : "", "libprotobuf", line < 0 ? 0 : static_cast<std::uint64_t>(line),
                      std::string(kLogTag) + "protobuf: " + message);
}

// The fields of a message type in ascending field number.
std::vector<const FieldDescriptor*> fieldsByNumber(const Descriptor* descriptor) {
    std::vector<const FieldDescriptor*> fields;
    fields.reserve(static_cast<std::size_t>(descriptor->field_count()));
    for (int i = 0; i < descriptor->field_count(); ++i) fields.push_back(descriptor->field(i));
    std::sort(fields.begin(), fields.end(),
              [](const FieldDescriptor* a, const FieldDescriptor* b) { return a->number() < b->number(); });
    return fields;
}

plat::Error makeError(IMProtobufErrorCode code, const Message& message, const std::string& description) {
    plat::Dictionary info;
    info.set(plat::kLocalizedDescriptionKey, description);
    info.set(kIMProtobufMessageTypeKey, message.GetDescriptor()->full_name());
    return plat::Error(kIMProtobufErrorDomain, code, std::move(info));
}

plat::Error invalidInput(const Message& message, const std::string& reason) {
    auto error = makeError(IMProtobufErrorInvalid, message,
                           "Message " + message.GetDescriptor()->full_name() + " could not be read: " + reason);
    MUPLogError("%@%@", kLogTag, error.localizedDescription());
    return error;
}

void collectMissing(const Message& message, const std::string& prefix, std::vector<std::string>& out) {
    const Reflection* reflection = message.GetReflection();
    const auto fields = fieldsByNumber(message.GetDescriptor());
    for (const FieldDescriptor* field : fields) {
        if (field->is_required() && !reflection->HasField(message, field)) out.push_back(prefix + field->json_name());
    }
    for (const FieldDescriptor* field : fields) {
        if (field->cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE) continue;
        if (field->is_repeated()) {
            const int count = reflection->FieldSize(message, field);
            for (int i = 0; i < count; ++i) {
                collectMissing(reflection->GetRepeatedMessage(message, field, i),
                               prefix + field->json_name() + "[" + std::to_string(i) + "].", out);
            }
        } else if (reflection->HasField(message, field)) {
            collectMissing(reflection->GetMessage(message, field), prefix + field->json_name() + ".", out);
        }
    }
}

std::string hexText(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        text.push_back(kDigits[c >> 4]);
        text.push_back(kDigits[c & 0x0F]);
    }
    return text;
}

std::string serializedUnknown(const UnknownFieldSet& unknown) {
    std::string bytes;
    if (!unknown.empty()) unknown.SerializeToString(&bytes);
    return bytes;
}

void writeUnknownFields(const UnknownFieldSet& unknown, std::string& out, std::string_view indent) {
    char buffer[32];
    for (int i = 0; i < unknown.field_count(); ++i) {
        const UnknownField& field = unknown.field(i);
        out.append(indent).append(std::to_string(field.number()));
        switch (field.type()) {
            case UnknownField::TYPE_VARINT: out.append(": ").append(std::to_string(field.varint())).append("\n"); break;
            case UnknownField::TYPE_FIXED32:
                std::snprintf(buffer, sizeof buffer, "0x%08x", static_cast<unsigned>(field.fixed32()));
                out.append(": ").append(buffer).append("\n");
                break;
            case UnknownField::TYPE_FIXED64:
                std::snprintf(buffer, sizeof buffer, "0x%016llx", static_cast<unsigned long long>(field.fixed64()));
                out.append(": ").append(buffer).append("\n");
                break;
            case UnknownField::TYPE_LENGTH_DELIMITED:
                out.append(": ").append(hexText(field.length_delimited())).append("\n");
                break;
            case UnknownField::TYPE_GROUP: {
                out.append(" {\n");
                const std::string inner = std::string(indent) + "  ";
                writeUnknownFields(field.group(), out, inner);
                out.append(indent).append("}\n");
                break;
            }
        }
    }
}

// Calls `visit` with the typed value of a field: the singular value, or
// element `index` of a repeated field. Enums come as their number; texts and
// byte strings as std::string (tell them apart by the field's type).
template <class Visit>
decltype(auto) visitValue(const Message& message, const FieldDescriptor* field, int index, Visit&& visit) {
    const Reflection* r = message.GetReflection();
    const bool repeated = field->is_repeated();
    switch (field->cpp_type()) {
        case FieldDescriptor::CPPTYPE_INT32:
            return visit(repeated ? r->GetRepeatedInt32(message, field, index) : r->GetInt32(message, field));
        case FieldDescriptor::CPPTYPE_INT64:
            return visit(repeated ? r->GetRepeatedInt64(message, field, index) : r->GetInt64(message, field));
        case FieldDescriptor::CPPTYPE_UINT32:
            return visit(repeated ? r->GetRepeatedUInt32(message, field, index) : r->GetUInt32(message, field));
        case FieldDescriptor::CPPTYPE_UINT64:
            return visit(repeated ? r->GetRepeatedUInt64(message, field, index) : r->GetUInt64(message, field));
        case FieldDescriptor::CPPTYPE_BOOL:
            return visit(repeated ? r->GetRepeatedBool(message, field, index) : r->GetBool(message, field));
        case FieldDescriptor::CPPTYPE_ENUM:
            return visit(repeated ? r->GetRepeatedEnumValue(message, field, index) : r->GetEnumValue(message, field));
        case FieldDescriptor::CPPTYPE_DOUBLE:
            return visit(repeated ? r->GetRepeatedDouble(message, field, index) : r->GetDouble(message, field));
        case FieldDescriptor::CPPTYPE_FLOAT:
            return visit(repeated ? r->GetRepeatedFloat(message, field, index) : r->GetFloat(message, field));
        case FieldDescriptor::CPPTYPE_STRING: {
            std::string scratch;
            return visit(repeated ? r->GetRepeatedStringReference(message, field, index, &scratch)
                                  : r->GetStringReference(message, field, &scratch));
        }
        case FieldDescriptor::CPPTYPE_MESSAGE: break;
    }
    return visit(repeated ? r->GetRepeatedMessage(message, field, index) : r->GetMessage(message, field));
}

bool isBytes(const FieldDescriptor* field) { return field->type() == FieldDescriptor::TYPE_BYTES; }

// The text of one value that is not a message.
std::string scalarText(const Message& message, const FieldDescriptor* field, int index) {
    return visitValue(message, field, index, [field]<class V>(const V& value) -> std::string {
        if constexpr (std::is_same_v<V, std::string>) {
            return isBytes(field) ? hexText(value) : value;
        } else if constexpr (std::is_same_v<V, Message>) {
            return {};
        } else if constexpr (std::is_same_v<V, bool>) {
            return value ? "1" : "0";
        } else if constexpr (std::is_floating_point_v<V>) {
            return plat::Value(value).asString();
        } else if constexpr (std::is_same_v<V, std::uint64_t>) {
            return std::to_string(static_cast<std::int64_t>(value));
        } else {
            return std::to_string(value);
        }
    });
}

plat::Value dictionaryValue(const Message& message, const FieldDescriptor* field, int index) {
    return visitValue(message, field, index, [field]<class V>(const V& value) -> plat::Value {
        if constexpr (std::is_same_v<V, std::string>) {
            return isBytes(field) ? plat::Value(plat::dataFromString(value)) : plat::Value(value);
        } else if constexpr (std::is_same_v<V, Message>) {
            return plat::Value(dictionary(value));
        } else if constexpr (std::is_same_v<V, std::uint64_t>) {
            return plat::Value(static_cast<std::int64_t>(value));
        } else {
            return plat::Value(value);
        }
    });
}

// The hash of one value: numbers by their value as an unsigned 64-bit word
// (signed ones sign-extended), bools as 1 or 0, texts and bytes by content,
// messages by their own hash.
std::uint64_t valueHash(const Message& message, const FieldDescriptor* field, int index) {
    return visitValue(message, field, index, []<class V>(const V& value) -> std::uint64_t {
        if constexpr (std::is_same_v<V, std::string>) {
            return std::hash<std::string_view>{}(value);
        } else if constexpr (std::is_same_v<V, Message>) {
            return hash(value);
        } else if constexpr (std::is_floating_point_v<V>) {
            return std::hash<V>{}(value);
        } else if constexpr (std::is_signed_v<V>) {
            return static_cast<std::uint64_t>(static_cast<std::int64_t>(value));
        } else {
            return static_cast<std::uint64_t>(value);
        }
    });
}

bool valuesEqual(const Message& a, const Message& b, const FieldDescriptor* field, int index) {
    return visitValue(a, field, index, [&]<class V>(const V& left) -> bool {
        return visitValue(b, field, index, [&]<class W>(const W& right) -> bool {
            if constexpr (!std::is_same_v<V, W>) {
                return false;
            } else if constexpr (std::is_same_v<V, Message>) {
                return isEqual(left, right);
            } else {
                return left == right;
            }
        });
    });
}

}  // namespace

void installLogRouting() {
    static std::once_flag once;
    std::call_once(once, [] { google::protobuf::SetLogHandler(&logFromRuntime); });
}

std::vector<std::string> missingFields(const Message& message) {
    std::vector<std::string> missing;
    collectMissing(message, "", missing);
    return missing;
}

plat::Error uninitializedError(const Message& message) {
    const auto missing = missingFields(message);
    std::string list;
    plat::Array names;
    for (const auto& name : missing) {
        if (!list.empty()) list += ", ";
        list += name;
        names.push_back(plat::Value(name));
    }
    auto error = makeError(IMProtobufErrorUninitialized, message,
                           "Message " + message.GetDescriptor()->full_name() + " is missing required fields: " + list);
    return error.withUserInfoValue(kIMProtobufMissingFieldsKey, plat::Value(std::move(names)));
}

namespace detail {

plat::Result<void> checkBuild(const Message& builder) {
    installLogRouting();
    if (builder.IsInitialized()) return {};
    auto error = uninitializedError(builder);
    MUPLogError("%@%@", kLogTag, error.localizedDescription());
    return error;
}

plat::Result<void> checkParsed(const Message& message) { return checkBuild(message); }

plat::Result<void> mergeCodedStream(Message& target, google::protobuf::io::CodedInputStream& input,
                                    bool requireCleanEnd) {
    installLogRouting();
    // Work on a copy so that a failed read leaves the target as it was.
    std::unique_ptr<Message> work(target.New());
    work->CopyFrom(target);
    if (!work->MergePartialFromCodedStream(&input)) {
        return invalidInput(target, "malformed or truncated input, or nesting too deep");
    }
    if (requireCleanEnd && !input.ConsumedEntireMessage()) {
        return invalidInput(target, "the input ended with an end-group tag");
    }
    target.GetReflection()->Swap(&target, work.get());
    return {};
}

void applyLimits(google::protobuf::io::CodedInputStream& input, const ParseLimits& limits) {
    input.SetRecursionLimit(std::max(0, limits.depth));
    input.SetTotalBytesLimit(static_cast<int>(std::clamp<std::int64_t>(limits.totalBytes, 0, INT_MAX)));
}

plat::Result<void> mergeData(Message& target, std::string_view data, const ParseLimits& limits) {
    installLogRouting();
    if (static_cast<std::uint64_t>(data.size()) >
            static_cast<std::uint64_t>(std::max<std::int64_t>(0, limits.totalBytes)) ||
        data.size() > static_cast<std::size_t>(INT_MAX)) {
        return invalidInput(target, "the input is larger than " + std::to_string(limits.totalBytes) + " bytes");
    }
    google::protobuf::io::CodedInputStream input(reinterpret_cast<const std::uint8_t*>(data.data()),
                                                 static_cast<int>(data.size()));
    applyLimits(input, limits);
    return mergeCodedStream(target, input, true);
}

plat::Result<void> mergeStream(Message& target, std::istream& stream, const ParseLimits& limits) {
    installLogRouting();
    // Read at most one byte beyond the limit: enough to know the stream is too large.
    const std::int64_t limit = std::max<std::int64_t>(0, limits.totalBytes);
    std::string bytes;
    char chunk[64 * 1024];
    while (stream) {
        const std::int64_t room = limit + 1 - static_cast<std::int64_t>(bytes.size());
        if (room <= 0) break;
        stream.read(chunk, static_cast<std::streamsize>(std::min<std::int64_t>(room, sizeof chunk)));
        bytes.append(chunk, static_cast<std::size_t>(stream.gcount()));
    }
    if (stream.bad()) return invalidInput(target, "the input stream failed");
    return mergeData(target, bytes, limits);
}

}  // namespace detail

plat::Result<void> mergeFromData(Message& builder, std::string_view data, const ParseLimits& limits) {
    return detail::mergeData(builder, data, limits);
}

plat::Result<void> mergeFromInputStream(Message& builder, std::istream& input, const ParseLimits& limits) {
    return detail::mergeStream(builder, input, limits);
}

plat::Result<void> mergeFromCodedInputStream(Message& builder, google::protobuf::io::CodedInputStream& input,
                                             const ParseLimits& limits) {
    detail::applyLimits(input, limits);
    return detail::mergeCodedStream(builder, input, false);
}

plat::Result<void> mergeFrom(Message& builder, const Message& other) {
    installLogRouting();
    if (builder.GetDescriptor() != other.GetDescriptor()) {
        return makeError(
            IMProtobufErrorTypeMismatch, builder,
            "Cannot merge a " + other.GetDescriptor()->full_name() + " into a " + builder.GetDescriptor()->full_name());
    }
    if (&other != &builder) builder.MergeFrom(other);
    return {};
}

plat::Result<Shared<Message>> parseFromData(const Message& prototype, std::string_view data,
                                            const ParseLimits& limits) {
    std::shared_ptr<Message> message(prototype.New());
    if (auto merged = detail::mergeData(*message, data, limits); !merged) return merged.error();
    if (auto checked = detail::checkParsed(*message); !checked) return checked.error();
    return Shared<Message>(std::move(message));
}

std::string data(const Message& message) { return message.SerializePartialAsString(); }

void writeDescriptionTo(const Message& message, std::string& out, std::string_view indent) {
    const Reflection* reflection = message.GetReflection();
    for (const FieldDescriptor* field : fieldsByNumber(message.GetDescriptor())) {
        const bool repeated = field->is_repeated();
        const int count = repeated ? reflection->FieldSize(message, field) : (reflection->HasField(message, field));
        for (int i = 0; i < count; ++i) {
            out.append(indent).append(field->json_name());
            if (field->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE) {
                out.append(" {\n");
                const std::string inner = std::string(indent) + "  ";
                writeDescriptionTo(repeated ? reflection->GetRepeatedMessage(message, field, i)
                                            : reflection->GetMessage(message, field),
                                   out, inner);
                out.append(indent).append("}\n");
            } else {
                out.append(": ").append(scalarText(message, field, i)).append("\n");
            }
        }
    }
    writeUnknownFields(reflection->GetUnknownFields(message), out, indent);
}

std::string description(const Message& message) {
    std::string text;
    writeDescriptionTo(message, text, "");
    return text;
}

void storeInDictionary(const Message& message, plat::Dictionary& dictionary) {
    const Reflection* reflection = message.GetReflection();
    for (const FieldDescriptor* field : fieldsByNumber(message.GetDescriptor())) {
        if (field->is_repeated()) {
            const int count = reflection->FieldSize(message, field);
            if (field->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE && count == 0) continue;
            plat::Array list;
            list.reserve(static_cast<std::size_t>(count));
            for (int i = 0; i < count; ++i) list.push_back(dictionaryValue(message, field, i));
            dictionary.set(field->json_name(), plat::Value(std::move(list)));
        } else if (reflection->HasField(message, field)) {
            dictionary.set(field->json_name(), dictionaryValue(message, field, 0));
        }
    }
}

plat::Dictionary dictionary(const Message& message) {
    plat::Dictionary result;
    storeInDictionary(message, result);
    return result;
}

bool isEqual(const Message& a, const Message& b) {
    if (&a == &b) return true;
    if (a.GetDescriptor() != b.GetDescriptor()) return false;
    const Reflection* ra = a.GetReflection();
    const Reflection* rb = b.GetReflection();
    for (const FieldDescriptor* field : fieldsByNumber(a.GetDescriptor())) {
        if (field->is_repeated()) {
            const int count = ra->FieldSize(a, field);
            if (count != rb->FieldSize(b, field)) return false;
            for (int i = 0; i < count; ++i) {
                if (!valuesEqual(a, b, field, i)) return false;
            }
        } else {
            const bool present = ra->HasField(a, field);
            if (present != rb->HasField(b, field)) return false;
            if (present && !valuesEqual(a, b, field, 0)) return false;
        }
    }
    const UnknownFieldSet& ua = ra->GetUnknownFields(a);
    const UnknownFieldSet& ub = rb->GetUnknownFields(b);
    if (ua.empty() && ub.empty()) return true;
    return serializedUnknown(ua) == serializedUnknown(ub);
}

std::uint64_t hashOfUnknownFields(const UnknownFieldSet& unknown) {
    return std::hash<std::string_view>{}(serializedUnknown(unknown));
}

std::uint64_t hash(const Message& message) {
    const Reflection* reflection = message.GetReflection();
    std::uint64_t h = 7;
    for (const FieldDescriptor* field : fieldsByNumber(message.GetDescriptor())) {
        const int count = field->is_repeated() ? reflection->FieldSize(message, field)
                                               : (reflection->HasField(message, field) ? 1 : 0);
        for (int i = 0; i < count; ++i) h = h * 31 + valueHash(message, field, i);
    }
    return h * 31 + hashOfUnknownFields(reflection->GetUnknownFields(message));
}

}  // namespace imsdk::pb
