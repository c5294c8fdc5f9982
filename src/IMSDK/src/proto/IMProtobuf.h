#pragma once

#include <concepts>
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/message.h>
#include <google/protobuf/unknown_field_set.h>

#include "plat/Error.h"
#include "plat/Value.h"

// The one form of every wire message of the messaging protocol.
//
// The messages are the classes protoc generates from the schema files beside
// this header (namespace imsdk::pb). A generated message under construction is
// the builder: its setters, has_/clear_ operations and repeated-field
// operations are the builder's field operations. `build` and `buildPartial`
// hand the message over as an immutable shared message (Shared<T>) and leave
// the builder empty and usable; a built message never changes, so it can be
// read from any thread. A builder belongs to one thread at a time.
//
// Parsing always builds: a parse either yields a complete message or fails, as
// invalid input (IMProtobufErrorInvalid) or with a required field missing
// (IMProtobufErrorUninitialized); nothing of a failed parse is kept. Received
// bytes are always read under ParseLimits (nesting depth and total size).
//
// Field names in the text form, the dictionary form and error texts are the
// fields' json names (lower camel case: "senderUaUri", "i18N",
// "pb_description").
//
// Equality and hash go by content, unknown fields included, so equal messages
// hash equal. The hash starts at 7 and folds in h * 31 + item for each present
// singular field and each repeated element in field-number order, and last the
// hash of the unknown fields; the arithmetic wraps at 64 bits.
namespace imsdk::pb {

using Message = google::protobuf::Message;

template <class T>
using Shared = std::shared_ptr<const T>;

template <class T>
concept WireMessage = std::derived_from<T, Message>;

// Errors of building and parsing.
inline constexpr const char* kIMProtobufErrorDomain = "imsdk.pb";
enum IMProtobufErrorCode : std::int64_t {
    // Malformed or truncated input, nesting too deep, input too large, or a
    // message ended by an end-group tag.
    IMProtobufErrorInvalid = 1,
    // A required field (possibly inside an embedded message) is absent.
    IMProtobufErrorUninitialized = 2,
    // A merge of a message of another type.
    IMProtobufErrorTypeMismatch = 3,
};
// User-info key of an uninitialised error: the array of the missing fields'
// paths ("cfg.noDisturb.start.hour", "svcStatusList[1].available").
inline constexpr const char* kIMProtobufMissingFieldsKey = "missingFields";
// User-info key of every error: the full name of the message type.
inline constexpr const char* kIMProtobufMessageTypeKey = "messageType";

// Limits for reading received bytes. Every schema family of the messaging
// protocol reads with the defaults; another family may pass its own.
struct ParseLimits {
    // Deepest nesting of embedded messages and groups below the top level.
    int depth = 64;
    // Most bytes a parse reads from its input (64 MiB).
    std::int64_t totalBytes = 64LL * 1024 * 1024;
};

// Routes libprotobuf's own log lines to MUPLog, once per process. Every entry
// point below calls it; nothing of the runtime is written to stderr.
void installLogRouting();

// The paths of the required fields missing in `message` (empty when it is
// initialised), in field order, nested fields with dotted json names.
std::vector<std::string> missingFields(const Message& message);
plat::Error uninitializedError(const Message& message);

namespace detail {
plat::Result<void> checkBuild(const Message& builder);
plat::Result<void> mergeCodedStream(Message& target, google::protobuf::io::CodedInputStream& input,
                                    bool requireCleanEnd);
void applyLimits(google::protobuf::io::CodedInputStream& input, const ParseLimits& limits);
plat::Result<void> mergeData(Message& target, std::string_view data, const ParseLimits& limits);
plat::Result<void> mergeStream(Message& target, std::istream& input, const ParseLimits& limits);
plat::Result<void> checkParsed(const Message& message);
}  // namespace detail

// Hands the message under construction over without any check.
template <WireMessage T>
Shared<T> buildPartial(T& builder) {
    // The builder's contents move into a new message of its type; the builder
    // is left with the new message's empty contents.
    std::shared_ptr<T> message(static_cast<T*>(builder.New()));
    builder.GetReflection()->Swap(message.get(), &builder);
    return message;
}
template <WireMessage T>
requires(!std::is_lvalue_reference_v<T>) Shared<T> buildPartial(T&& builder) {
    return buildPartial<T>(static_cast<T&>(builder));
}

// Hands the message under construction over after the required-field check.
// On failure the builder keeps its message and the error names the missing
// fields.
template <WireMessage T>
plat::Result<Shared<T>> build(T& builder) {
    if (auto checked = detail::checkBuild(builder); !checked) return checked.error();
    return buildPartial(builder);
}
template <WireMessage T>
requires(!std::is_lvalue_reference_v<T>) plat::Result<Shared<T>> build(T&& builder) {
    return build<T>(static_cast<T&>(builder));
}

// A new builder pre-filled from a message (builderWithPrototype, toBuilder).
template <WireMessage T>
T toBuilder(const T& message) {
    return T(message);
}

// Merges a whole byte string into the builder. The input must end cleanly
// (not at an end-group tag). On failure the builder is left as it was.
plat::Result<void> mergeFromData(Message& builder, std::string_view data, const ParseLimits& limits = {});
// The same from a byte stream read to its end.
plat::Result<void> mergeFromInputStream(Message& builder, std::istream& input, const ParseLimits& limits = {});
// Reads fields from a coded input stream up to its end or current limit. The
// limits are set on the stream (its size limit counts from the stream's
// start). On failure the builder is left as it was.
plat::Result<void> mergeFromCodedInputStream(Message& builder, google::protobuf::io::CodedInputStream& input,
                                             const ParseLimits& limits = {});
// Merges a message of the same type: present singular fields overwrite,
// embedded messages merge, repeated lists are appended, unknown fields merged.
plat::Result<void> mergeFrom(Message& builder, const Message& other);

// Parses a whole byte string, a stream read to its end, or a coded input
// stream up to its end or limit, and builds the message.
template <WireMessage T>
plat::Result<Shared<T>> parseFromData(std::string_view data, const ParseLimits& limits = {}) {
    auto message = std::make_shared<T>();
    if (auto merged = detail::mergeData(*message, data, limits); !merged) return merged.error();
    if (auto checked = detail::checkParsed(*message); !checked) return checked.error();
    return Shared<T>(std::move(message));
}
template <WireMessage T>
plat::Result<Shared<T>> parseFromInputStream(std::istream& input, const ParseLimits& limits = {}) {
    auto message = std::make_shared<T>();
    if (auto merged = detail::mergeStream(*message, input, limits); !merged) return merged.error();
    if (auto checked = detail::checkParsed(*message); !checked) return checked.error();
    return Shared<T>(std::move(message));
}
template <WireMessage T>
plat::Result<Shared<T>> parseFromCodedInputStream(google::protobuf::io::CodedInputStream& input,
                                                  const ParseLimits& limits = {}) {
    detail::applyLimits(input, limits);
    auto message = std::make_shared<T>();
    if (auto merged = detail::mergeCodedStream(*message, input, false); !merged) return merged.error();
    if (auto checked = detail::checkParsed(*message); !checked) return checked.error();
    return Shared<T>(std::move(message));
}

// The same for a message type known only at run time: the result is a new
// message of the prototype's type (for example the inner message of an
// envelope, chosen by its method id).
plat::Result<Shared<Message>> parseFromData(const Message& prototype, std::string_view data,
                                            const ParseLimits& limits = {});

// The encoding: known fields in field-number order, then the unknown fields.
std::string data(const Message& message);

// The text form: one "<indent><name>: <value>\n" line per present singular
// field and per repeated element; an embedded message as "<indent><name> {\n",
// its own lines indented by two more blanks, "<indent>}\n"; then the unknown
// fields. Numbers in decimal (uint64 as signed 64-bit), bools as 1 or 0, bytes
// as lower-case hexadecimal.
void writeDescriptionTo(const Message& message, std::string& out, std::string_view indent);
std::string description(const Message& message);

// The dictionary form: present singular fields (uint64 as signed 64-bit
// integers, bytes as data, embedded messages as dictionaries); repeated
// numbers, texts and byte strings always, as lists; repeated messages only
// when they have elements. Unknown fields add nothing.
void storeInDictionary(const Message& message, plat::Dictionary& dictionary);
plat::Dictionary dictionary(const Message& message);

bool isEqual(const Message& a, const Message& b);
std::uint64_t hash(const Message& message);
std::uint64_t hashOfUnknownFields(const google::protobuf::UnknownFieldSet& unknown);

}  // namespace imsdk::pb
