#pragma once
// What the web pages' content-service bridge ("cs", "kxp.cs") needs of the
// content service: entry uploads and download addresses. Installed once at
// launch, before the framework builds its components.

void app_installContentServiceBridgeServices();
