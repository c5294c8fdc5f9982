#pragma once
// Reads the store's multipart initiation answer ("InitiateMultipartUploadResult"
// with "Bucket", "Key", "UploadId") and completion documents ("Part" elements
// with "PartNumber" and "ETag").
//
// The bytes come from a peer, so the reader is locked down: no network, no
// DTD loading, no entity substitution, a size cap and a nesting-depth cap; a
// document that declares a DOCTYPE is refused. Text of one element is
// collected across every character callback and assigned at its end tag.
//
// Thread safety: one parser object is used by one thread at a time.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CSObjectSDK/CompleteUploadParams.h"
#include "CSObjectSDK/S3UploadParam.h"
#include "plat/Data.h"
#include "plat/Object.h"

class MultipartXMLParser : public plat::Object {
public:
    /// Largest document accepted, in bytes.
    static constexpr std::size_t kMaxDocumentBytes = 4 * 1024 * 1024;
    /// Deepest element nesting accepted.
    static constexpr int kMaxDepth = 16;

    static std::shared_ptr<MultipartXMLParser> initWithData(plat::Data data);
    std::string className() const override { return "MultipartXMLParser"; }

    /// Parses the bytes; false when the document is not well formed or breaks
    /// a limit (what was read before the fault stays available).
    bool parse();

    std::shared_ptr<S3UploadParam> uploadParam() const { return uploadParam_; }
    const std::vector<std::shared_ptr<CompleteUploadParams>>& list() const { return list_; }
    std::shared_ptr<CompleteUploadParams> completeParams() const { return completeParams_; }
    const std::optional<std::string>& currentElement() const { return currentElement_; }

    // Parser callbacks (used by the libxml2 glue).
    void didStartElement(const std::string& name);
    void didEndElement(const std::string& name);
    void foundCharacters(const char* text, int length);
    void foundDoctype() { doctypeSeen_ = true; }

    explicit MultipartXMLParser(plat::Data data);

private:
    plat::Data data_;
    std::shared_ptr<S3UploadParam> uploadParam_;
    std::vector<std::shared_ptr<CompleteUploadParams>> list_;
    std::shared_ptr<CompleteUploadParams> completeParams_;
    std::optional<std::string> currentElement_;
    std::string text_;
    int depth_ = 0;
    bool tooDeep_ = false;
    bool doctypeSeen_ = false;
};
