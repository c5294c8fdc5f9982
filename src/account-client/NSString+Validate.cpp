#include "account-client/NSString+Validate.h"

#include "plat/StringUtils.h"

bool isNotEmpty(std::string_view text) { return !text.empty(); }

bool isNotEmpty(const plat::Value& text) { return text.isString() && isNotEmpty(text.stringView()); }

bool isNotBlank(std::string_view text) { return !plat::isBlank(text); }

bool isNotBlank(const plat::Value& text) { return text.isString() && isNotBlank(text.stringView()); }
