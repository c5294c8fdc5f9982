#include "plat/Digest.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <vector>

#include "plat/Hex.h"
#include "plat/OpenSSLSupport.h"

namespace plat {

std::size_t digestLength(DigestAlgorithm algorithm) {
    return static_cast<std::size_t>(EVP_MD_get_size(openssl::messageDigest(algorithm)));
}

std::string_view digestName(DigestAlgorithm algorithm) {
    switch (algorithm) {
        case DigestAlgorithm::MD5: return "MD5";
        case DigestAlgorithm::SHA1: return "SHA1";
        case DigestAlgorithm::SHA224: return "SHA224";
        case DigestAlgorithm::SHA256: return "SHA256";
        case DigestAlgorithm::SHA384: return "SHA384";
        case DigestAlgorithm::SHA512: return "SHA512";
    }
    return "SHA256";
}

void Digest::ContextFree::operator()(evp_md_ctx_st* context) const { EVP_MD_CTX_free(context); }

Digest::Digest(DigestAlgorithm algorithm) : algorithm_(algorithm), context_(EVP_MD_CTX_new()) {
    if (!context_) openssl::outOfMemory();
    restart();
}

Digest::~Digest() = default;
Digest::Digest(Digest&& other) noexcept = default;
Digest& Digest::operator=(Digest&& other) noexcept = default;

void Digest::restart() {
    if (EVP_DigestInit_ex(context_.get(), openssl::messageDigest(algorithm_), nullptr) != 1) {
        openssl::outOfMemory();
    }
}

Digest& Digest::update(ByteView bytes) {
    if (!bytes.empty() && EVP_DigestUpdate(context_.get(), bytes.data(), bytes.size()) != 1) {
        openssl::outOfMemory();
    }
    return *this;
}

Data Digest::finish() {
    Data digest(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context_.get(), digest.data(), &length) != 1) openssl::outOfMemory();
    digest.resize(length);
    restart();
    return digest;
}

Data Digest::compute(DigestAlgorithm algorithm, ByteView bytes) {
    Data digest(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, openssl::messageDigest(algorithm), nullptr) !=
        1) {
        openssl::outOfMemory();
    }
    digest.resize(length);
    return digest;
}

std::string Digest::hexString(DigestAlgorithm algorithm, ByteView bytes) {
    return hexEncode(compute(algorithm, bytes));
}

Result<Data> Digest::ofFile(DigestAlgorithm algorithm, const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Error::posix(errno, "open", path);
    Digest digest(algorithm);
    std::vector<std::uint8_t> block(256 * 1024);
    for (;;) {
        const ssize_t count = ::read(fd, block.data(), block.size());
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            const int readError = errno;
            ::close(fd);
            return Error::posix(readError, "read", path);
        }
        digest.update(ByteView(block.data(), static_cast<std::size_t>(count)));
    }
    ::close(fd);
    return digest.finish();
}

}  // namespace plat
