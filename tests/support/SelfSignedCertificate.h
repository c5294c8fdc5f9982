#pragma once

#include <memory>
#include <string>

#include <openssl/evp.h>
#include <openssl/x509.h>

namespace plat::test {

/// A fresh P-256 key and a self-signed certificate for a loopback test server:
/// subject CN and subjectAltName IP 127.0.0.1 plus DNS "localhost", valid from an
/// hour ago for a day. A client trusts it by adding `certificatePEM` to its trust store.
class SelfSignedCertificate {
public:
    struct KeyFree {
        void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    };
    struct CertFree {
        void operator()(X509* cert) const { X509_free(cert); }
    };

    /// Throws std::runtime_error when OpenSSL cannot make the key or the certificate.
    static SelfSignedCertificate generate();

    EVP_PKEY* key() const { return key_.get(); }
    X509* certificate() const { return certificate_.get(); }
    const std::string& certificatePEM() const { return certificatePEM_; }

private:
    std::unique_ptr<EVP_PKEY, KeyFree> key_;
    std::unique_ptr<X509, CertFree> certificate_;
    std::string certificatePEM_;
};

}  // namespace plat::test
