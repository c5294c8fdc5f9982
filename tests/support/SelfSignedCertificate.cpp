#include "support/SelfSignedCertificate.h"

#include <stdexcept>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

namespace plat::test {
namespace {

[[noreturn]] void fail(const char* step) {
    char text[256] = {};
    ERR_error_string_n(ERR_get_error(), text, sizeof text);
    throw std::runtime_error(std::string("self-signed certificate: ") + step + ": " + text);
}

void addExtension(X509* cert, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (extension == nullptr) fail("extension");
    const int added = X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
    if (added != 1) fail("add extension");
}

}  // namespace

SelfSignedCertificate SelfSignedCertificate::generate() {
    SelfSignedCertificate result;
    result.key_.reset(EVP_EC_gen("P-256"));
    if (!result.key_) fail("key");

    result.certificate_.reset(X509_new());
    X509* cert = result.certificate_.get();
    if (cert == nullptr) fail("certificate");
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    X509_set_issuer_name(cert, name);
    if (X509_set_pubkey(cert, result.key_.get()) != 1) fail("public key");
    addExtension(cert, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(cert, NID_key_usage, "critical,digitalSignature,keyCertSign");
    addExtension(cert, NID_ext_key_usage, "serverAuth");
    addExtension(cert, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    addExtension(cert, NID_subject_key_identifier, "hash");
    if (X509_sign(cert, result.key_.get(), EVP_sha256()) == 0) fail("sign");

    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
    if (!bio || PEM_write_bio_X509(bio.get(), cert) != 1) fail("PEM");
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &data);
    result.certificatePEM_.assign(data, static_cast<std::size_t>(length));
    return result;
}

}  // namespace plat::test
