#include "CSObjectSDK/XMLDocument.h"

#include <libxml/xmlwriter.h>

#include <algorithm>
#include <charconv>

#include "CSObjectSDK/MultipartXMLParser.h"
#include "MUPFoundationProfiler/MUPLog.h"
#include "MUPFoundationUtils/MUPSandbox.h"
#include "plat/Digest.h"
#include "plat/FileManager.h"
#include "plat/Json.h"
#include "plat/StringUtils.h"

namespace {

constexpr const char* kDomain = "com.qj.cs";

bool isHexDigest(const std::string& text) {
    return text.size() == 32 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

std::string fieldsPath(const std::string& xmlPath) { return xmlPath.substr(0, xmlPath.size() - 4) + ".json"; }

plat::Error documentError(const std::string& description) {
    return plat::Error::make("CephS3SDKErrorDomain", 0, description);
}

std::vector<std::shared_ptr<CompleteUploadParams>> readParts(const std::string& path) {
    auto bytes = plat::FileManager::readFile(path);
    if (!bytes) return {};
    auto parser = MultipartXMLParser::initWithData(std::move(bytes).value());
    parser->parse();
    return parser->list();
}

int partNumberOf(const CompleteUploadParams& part) {
    int n = 0;
    const std::string& text = part.partNumber.value_or("");
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    return (ec == std::errc() && p == text.data() + text.size()) ? n : 0;
}

}  // namespace

int XMLDocument::Record::lastPartNumber() const { return parts.empty() ? 0 : partNumberOf(*parts.back()); }

std::shared_ptr<XMLDocument> XMLDocument::init() { return std::make_shared<XMLDocument>(); }

std::optional<std::string> XMLDocument::directoryPath(const std::string& md5) {
    if (!isHexDigest(md5)) return std::nullopt;
    std::string lower = md5;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return MUPSandbox::sandboxWithDomain(kDomain, lower)->docPath();
}

std::optional<XMLDocument::Record> XMLDocument::existingRecord(const std::string& md5) {
    auto dir = directoryPath(md5);
    if (!dir) return std::nullopt;
    auto names = plat::FileManager::contentsOfDirectory(*dir);
    if (!names) return std::nullopt;
    std::vector<std::string> sorted = names.value();
    std::sort(sorted.begin(), sorted.end());
    for (const auto& name : sorted) {
        if (name == ".DS_Store" || !plat::hasSuffix(name, ".xml")) continue;
        Record record;
        record.filePath = *dir + "/" + name;
        auto fields = plat::FileManager::readFile(fieldsPath(record.filePath));
        if (!fields) continue;
        auto json = plat::Json::parse(fields.value());
        if (!json || !json->isDictionary()) continue;
        const plat::Value& v = json.value();
        if (!v["uploadId"].isString() || !v["objectName"].isString()) continue;
        record.uploadId = v["uploadId"].asString();
        record.objectName = v["objectName"].asString();
        record.dentryId = v["dentryId"].asString();
        record.parts = readParts(record.filePath);
        return record;
    }
    return std::nullopt;
}

plat::Result<void> XMLDocument::createFileWithMd5(const std::string& md5, const std::string& uploadId,
                                                  const std::string& objectName, const std::string& dentryId) {
    auto dir = directoryPath(md5);
    if (!dir) return documentError("file digest is not an MD5 text");
    const std::string key = uploadId + "::::" + objectName + "&&&&" + dentryId;
    const std::string path =
        *dir + "/" + plat::Digest::hexString(plat::DigestAlgorithm::SHA256, plat::dataFromString(key)) + ".xml";
    std::lock_guard lock(mutex_);
    filePath_ = path;
    MUPLogDebug("filePath=%@", path);
    if (plat::FileManager::exists(path)) return {};
    plat::Dictionary fields{{"uploadId", uploadId}, {"objectName", objectName}, {"dentryId", dentryId}, {"md5", md5}};
    auto text = plat::Json::write(plat::Value(fields));
    if (!text) return text.error();
    if (auto r = plat::FileManager::writeFile(fieldsPath(path), text.value()); !r) return r.error();
    return plat::FileManager::writeFile(path, completionDocument({}));
}

plat::Result<void> XMLDocument::writeDetourXMLdocument(const std::string& eTag, std::int32_t chunk) {
    std::lock_guard lock(mutex_);
    if (!filePath_) return documentError("no multipart record is open");
    // The record carries only what its own reader takes back: a hex ETag (bare or in quotes) and a part number.
    const bool quoted = eTag.size() >= 2 && eTag.front() == '"' && eTag.back() == '"';
    if (!isHexDigest(quoted ? eTag.substr(1, eTag.size() - 2) : eTag)) return documentError("malformed ETag");
    if (chunk < 1) return documentError("part numbers start at 1");
    auto parts = readParts(*filePath_);
    auto part = std::make_shared<CompleteUploadParams>();
    part->partNumber = std::to_string(chunk);
    part->eTag = eTag;
    auto same = std::find_if(parts.begin(), parts.end(), [&](const auto& p) { return partNumberOf(*p) == chunk; });
    if (same != parts.end()) {
        *same = part;
    } else {
        parts.push_back(part);
    }
    return plat::FileManager::writeFile(*filePath_, completionDocument(parts));
}

std::optional<std::string> XMLDocument::compeleteWriteXML() {
    std::lock_guard lock(mutex_);
    return filePath_;
}

std::optional<std::string> XMLDocument::filePath() const {
    std::lock_guard lock(mutex_);
    return filePath_;
}

std::string XMLDocument::completionDocument(const std::vector<std::shared_ptr<CompleteUploadParams>>& parts) {
    // The store's completion body, laid out exactly as the record has always
    // been written: the declaration, then one piece per part ("\n  <Part>",
    // each child on a line of its own), then "\n</CompleteMultipartUpload>"
    // with no line feed after it. Element texts go through the writer, so
    // they are escaped; only the layout is written raw.
    xmlBufferPtr buffer = xmlBufferCreate();
    xmlTextWriterPtr writer = xmlNewTextWriterMemory(buffer, 0);
    xmlTextWriterStartDocument(writer, "1.0", nullptr, nullptr);
    xmlTextWriterStartElement(writer, BAD_CAST "CompleteMultipartUpload");
    for (const auto& part : parts) {
        xmlTextWriterWriteRaw(writer, BAD_CAST "\n  ");
        xmlTextWriterStartElement(writer, BAD_CAST "Part");
        xmlTextWriterWriteRaw(writer, BAD_CAST "\n");
        xmlTextWriterWriteElement(writer, BAD_CAST "PartNumber", BAD_CAST part->partNumber.value_or("").c_str());
        xmlTextWriterWriteRaw(writer, BAD_CAST "\n");
        xmlTextWriterWriteElement(writer, BAD_CAST "ETag", BAD_CAST part->eTag.value_or("").c_str());
        xmlTextWriterWriteRaw(writer, BAD_CAST "\n");
        xmlTextWriterEndElement(writer);
    }
    xmlTextWriterWriteRaw(writer, BAD_CAST "\n");
    xmlTextWriterEndElement(writer);
    xmlTextWriterFlush(writer);
    xmlFreeTextWriter(writer);
    std::string out(reinterpret_cast<const char*>(xmlBufferContent(buffer)),
                    static_cast<std::size_t>(xmlBufferLength(buffer)));
    xmlBufferFree(buffer);
    return out;
}
