#include "MUPFoundationNetworking/HTTPRequestSerializer+RESTFul.h"

#include "plat/QueryString.h"

std::string mup_URLStringByAppendingResourcePathComponents(const std::string& URLString,
                                                           const std::vector<plat::Value>& components) {
    if (components.empty()) return URLString;
    std::string joined;
    for (std::size_t i = 0; i < components.size(); ++i) {
        std::string text = plat::queryTextForm(components[i]);
        joined += (i % 2 == 0) ? plat::percentEscapedQueryKey(text) : plat::percentEscapedQueryValue(text);
    }
    std::string url = URLString;
    if (url.empty() || url.back() != '/') url += "/";
    return url + joined;
}

plat::URLRequest requestWithMethod(plat::HTTPRequestSerializer& serializer, const std::string& method,
                                   const std::string& URLString, const std::vector<plat::Value>& components,
                                   const plat::Value& parameters, plat::Error* error) {
    return serializer.requestWithMethod(method, mup_URLStringByAppendingResourcePathComponents(URLString, components),
                                        parameters, error);
}
