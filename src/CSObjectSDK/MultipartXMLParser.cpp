#include "CSObjectSDK/MultipartXMLParser.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include "MUPFoundationProfiler/MUPLog.h"

namespace {

MultipartXMLParser* self(void* context) {
    auto* ctxt = static_cast<xmlParserCtxtPtr>(context);
    return static_cast<MultipartXMLParser*>(ctxt->_private);
}

void onStartElement(void* ctx, const xmlChar* localname, const xmlChar*, const xmlChar*, int, const xmlChar**, int, int,
                    const xmlChar**) {
    self(ctx)->didStartElement(reinterpret_cast<const char*>(localname));
}

void onEndElement(void* ctx, const xmlChar* localname, const xmlChar*, const xmlChar*) {
    self(ctx)->didEndElement(reinterpret_cast<const char*>(localname));
}

void onCharacters(void* ctx, const xmlChar* ch, int len) {
    self(ctx)->foundCharacters(reinterpret_cast<const char*>(ch), len);
}

void onInternalSubset(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
    self(ctx)->foundDoctype();
    xmlStopParser(static_cast<xmlParserCtxtPtr>(ctx));
}

void onStartDocument(void*) { MUPLogDebug("parserDidStartDocument..."); }
void onEndDocument(void*) { MUPLogDebug("parserDidEndDocument..."); }

// Parser diagnostics are reported through parse()'s answer, not printed.
void silence(void*, const char*, ...) {}

struct ContextFree {
    void operator()(xmlParserCtxtPtr ctxt) const { xmlFreeParserCtxt(ctxt); }
};

}  // namespace

MultipartXMLParser::MultipartXMLParser(plat::Data data) : data_(std::move(data)) {}

std::shared_ptr<MultipartXMLParser> MultipartXMLParser::initWithData(plat::Data data) {
    return std::make_shared<MultipartXMLParser>(std::move(data));
}

bool MultipartXMLParser::parse() {
    if (data_.size() > kMaxDocumentBytes) return false;
    xmlSAXHandler sax{};
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElementNs = onStartElement;
    sax.endElementNs = onEndElement;
    sax.characters = onCharacters;
    sax.cdataBlock = onCharacters;
    sax.internalSubset = onInternalSubset;
    sax.startDocument = onStartDocument;
    sax.endDocument = onEndDocument;
    sax.error = silence;
    sax.warning = silence;
    std::unique_ptr<xmlParserCtxt, ContextFree> ctxt(xmlCreatePushParserCtxt(&sax, nullptr, nullptr, 0, nullptr));
    if (!ctxt) return false;
    ctxt->_private = this;
    xmlCtxtUseOptions(ctxt.get(), XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    // No entity expansion, no DTD loading or validation (the defaults), stated for the reader.
    ctxt->replaceEntities = 0;
    ctxt->loadsubset = 0;
    ctxt->validate = 0;
    const int rc =
        xmlParseChunk(ctxt.get(), reinterpret_cast<const char*>(data_.data()), static_cast<int>(data_.size()), 1);
    return rc == 0 && ctxt->wellFormed && !doctypeSeen_ && !tooDeep_;
}

void MultipartXMLParser::didStartElement(const std::string& name) {
    if (doctypeSeen_ || ++depth_ > kMaxDepth) {
        tooDeep_ = tooDeep_ || depth_ > kMaxDepth;
        return;
    }
    currentElement_ = name;
    text_.clear();
    if (name == "InitiateMultipartUploadResult") {
        uploadParam_ = std::make_shared<S3UploadParam>();
    } else if (name == "Part") {
        completeParams_ = std::make_shared<CompleteUploadParams>();
    }
}

void MultipartXMLParser::foundCharacters(const char* text, int length) {
    if (currentElement_ && length > 0) text_.append(text, static_cast<std::size_t>(length));
}

void MultipartXMLParser::didEndElement(const std::string& name) {
    --depth_;
    if (doctypeSeen_ || tooDeep_) return;
    if (currentElement_ && *currentElement_ == name) {
        if (name == "Bucket" && uploadParam_) {
            uploadParam_->bucket = text_;
        } else if (name == "Key" && uploadParam_) {
            uploadParam_->key = text_;
        } else if (name == "UploadId" && uploadParam_) {
            uploadParam_->uploadId = text_;
        } else if (name == "PartNumber" && completeParams_) {
            completeParams_->partNumber = text_;
        } else if (name == "ETag" && completeParams_) {
            completeParams_->eTag = text_;
        }
    }
    if (name == "Part" && completeParams_) list_.push_back(completeParams_);
    currentElement_.reset();
    text_.clear();
}
