#include "plat/URLError.h"

namespace plat {

Error makeURLError(long code, std::string_view failingURL, std::string_view description) {
    Dictionary info;
    if (!description.empty()) info.set(kLocalizedDescriptionKey, Value(description));
    if (!failingURL.empty()) {
        info.set(kURLErrorFailingURLErrorKey, Value(failingURL));
        info.set(kURLErrorFailingURLStringKey, Value(failingURL));
    }
    return Error(kURLErrorDomain, code, std::move(info));
}

bool isURLCancellation(const Error& error) {
    return error.domain() == kURLErrorDomain && error.code() == URLErrorCancelled;
}

}  // namespace plat
