#include "plat/Gzip.h"

#include <zlib.h>

namespace plat {

namespace {
Error zlibError(int code, const char* what) {
    return Error::make(kGzipErrorDomain, code, std::string(what) + " failed (zlib " + std::to_string(code) + ")");
}
}  // namespace

Result<Data> gzipCompress(const Data& input) {
    if (input.empty()) return Data{};
    z_stream zs{};
    int rc = deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
    if (rc != Z_OK) return zlibError(rc, "deflateInit2");
    Data out(deflateBound(&zs, static_cast<uLong>(input.size())) + 32);
    zs.next_in = const_cast<Bytef*>(input.data());
    zs.avail_in = static_cast<uInt>(input.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    rc = deflate(&zs, Z_FINISH);
    std::size_t written = zs.total_out;
    deflateEnd(&zs);
    if (rc != Z_STREAM_END) return zlibError(rc, "deflate");
    out.resize(written);
    return out;
}

Result<Data> gzipDecompress(const Data& input) {
    if (input.empty()) return Data{};
    z_stream zs{};
    int rc = inflateInit2(&zs, 47);  // 32 + 15: gzip or zlib header, detected
    if (rc != Z_OK) return zlibError(rc, "inflateInit2");
    Data out;
    std::uint8_t chunk[16384];
    zs.next_in = const_cast<Bytef*>(input.data());
    zs.avail_in = static_cast<uInt>(input.size());
    do {
        zs.next_out = chunk;
        zs.avail_out = sizeof(chunk);
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            inflateEnd(&zs);
            return zlibError(rc, "inflate");
        }
        out.insert(out.end(), chunk, chunk + (sizeof(chunk) - zs.avail_out));
    } while (rc != Z_STREAM_END && zs.avail_in > 0);
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) return zlibError(Z_DATA_ERROR, "inflate");
    return out;
}

}  // namespace plat
