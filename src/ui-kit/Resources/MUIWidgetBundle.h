#pragma once
// The resource bundle of a UI-kit widget: "<name>.bundle" inside the
// application's bundle when it exists there, else the application's bundle
// itself. Found once per name for the life of the process.

#include <memory>
#include <string_view>

#include "plat/Bundle.h"

std::shared_ptr<plat::Bundle> mui_widgetResourceBundle(std::string_view name);
