#pragma once
// gzip compression of request bodies (zlib deflate with the gzip wrapper).

#include "plat/Data.h"
#include "plat/Error.h"

namespace plat {

inline constexpr const char* kGzipErrorDomain = "plat.net.gzip";

/// Compresses with the default level, window bits 31 (gzip wrapper), memory
/// level 8 and the default strategy. An empty input gives an empty output.
Result<Data> gzipCompress(const Data& input);

/// Inflates a gzip (or zlib) stream; for tests and readers of stored bodies.
Result<Data> gzipDecompress(const Data& input);

}  // namespace plat
