#pragma once
// Requests for REST resources addressed by path components: the components
// are percent-encoded (even positions as query keys, odd ones as values),
// joined with nothing between them, and appended to the URL as one more path
// segment.

#include <string>
#include <vector>

#include "plat/HTTPRequestSerializer.h"

/// "http://h/api" with components users and 42 gives "http://h/api/users42".
plat::URLRequest requestWithMethod(plat::HTTPRequestSerializer& serializer, const std::string& method,
                                   const std::string& URLString, const std::vector<plat::Value>& resourcePathComponents,
                                   const plat::Value& parameters, plat::Error* error);

/// The URL text with the encoded components appended (the first step of the above).
std::string mup_URLStringByAppendingResourcePathComponents(const std::string& URLString,
                                                           const std::vector<plat::Value>& resourcePathComponents);
