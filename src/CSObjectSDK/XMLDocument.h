#pragma once
// The on-device record of one multipart upload, which makes a large upload
// resumable and becomes the body of the store's completion request.
//
// Each file being uploaded has a folder of its own: the documents folder of
// the sandbox with the domain "com.qj.cs" and the file's MD5 as user name.
// The record inside is named by a SHA-256 digest of the upload id, "::::",
// the object name, "&&&&" and the entry id (server-chosen texts never become
// path components); the three fields themselves are kept beside it in a JSON
// file of the same digest. The XML record is always a complete, well-formed
// completion document ("<CompleteMultipartUpload>" with one "<Part>" per
// accepted part, in upload order), written with libxml2's text writer so
// every text is escaped, and replaced atomically on each part.
//
// One object per upload. Thread safety: every member may be called from any
// thread; the object guards its fields and file writes with its own mutex.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "CSObjectSDK/CompleteUploadParams.h"
#include "plat/Data.h"
#include "plat/Error.h"
#include "plat/Object.h"

class XMLDocument : public plat::Object {
public:
    /// A record found on the device for a file: what a resumed upload needs.
    struct Record {
        std::string filePath;
        std::string uploadId;
        std::string objectName;
        std::string dentryId;
        std::vector<std::shared_ptr<CompleteUploadParams>> parts;
        /// The number of the last part in the record, 0 when none.
        int lastPartNumber() const;
    };

    static std::shared_ptr<XMLDocument> init();
    std::string className() const override { return "XMLDocument"; }

    /// The file's own folder (created when missing); nothing when `md5` is not
    /// 32 hexadecimal digits.
    static std::optional<std::string> directoryPath(const std::string& md5);
    /// The first record in the file's folder (".DS_Store" and files that are
    /// not records are skipped); nothing when there is none or it cannot be read.
    static std::optional<Record> existingRecord(const std::string& md5);

    /// Makes this upload's record the current one; an existing record with the
    /// same fields is reused with its parts.
    plat::Result<void> createFileWithMd5(const std::string& md5, const std::string& uploadId,
                                         const std::string& objectName, const std::string& dentryId);
    /// Records an accepted part (a part of the same number is replaced).
    plat::Result<void> writeDetourXMLdocument(const std::string& eTag, std::int32_t chunk);
    /// The path of the finished completion document; nothing without a record.
    std::optional<std::string> compeleteWriteXML();
    std::optional<std::string> filePath() const;

    /// The completion document for a list of parts.
    static std::string completionDocument(const std::vector<std::shared_ptr<CompleteUploadParams>>& parts);

private:
    mutable std::mutex mutex_;
    std::optional<std::string> filePath_;
};
