#pragma once
// What a caller adds to an upload besides the file: a full target path,
// info and meta dictionaries, chunk fields and a lifetime. Every value is
// absent or 0 when made; each adds its form field only when set.
//
// Thread safety: a value object used by one thread at a time.

#include <cstdint>
#include <memory>
#include <string>

#include "plat/Object.h"
#include "plat/Value.h"

class CSExtendUploadData : public plat::Object {
public:
    std::string className() const override { return "CSExtendUploadData"; }

    /// Empty: each property's JSON key is its own name.
    static plat::Dictionary JSONKeyPathsByPropertyKey() { return {}; }
    /// The model of a JSON object under the property names (null otherwise).
    static std::shared_ptr<CSExtendUploadData> modelFromJSON(const plat::Value& json);

    /// The form fields these values add to an upload: "filePath" when not
    /// empty, "infoJson" and "metaJson" as JSON text when they have entries,
    /// "chunks", "chunk", "chunkSize", "pos", "expireDays" when not 0.
    plat::Dictionary formFields() const;

    std::string filePath;
    plat::Dictionary infoJson;
    plat::Dictionary metaJson;
    std::uint32_t chunks = 0;
    std::uint32_t chunk = 0;
    std::uint32_t chunkSize = 0;
    std::uint32_t pos = 0;
    std::uint32_t expireDays = 0;
};
