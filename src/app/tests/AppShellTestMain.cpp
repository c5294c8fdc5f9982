#include <gtest/gtest.h>

#include "AppTestComponents.h"
#include "ContentServiceSDK/CSEnvironment.h"
#include "app/AppProcessEntry.h"
#include "plat/MainThread.h"

// The test thread is the main thread: tests pump the main run loop on it.
int main(int argc, char** argv) {
    plat::MainThread::adoptCurrentThread();
    AppShellRegisterClasses();
    registerAppTestComponents();
    // The launch makes the content service's environment object, which asks
    // the service for its hosts: every environment points at a closed local
    // port, so those requests fail at once and never leave the machine.
    CSEnvironmentTable table;
    for (const std::int64_t number : {0, 1, 2, 3, 4, 10, 16, 17}) {
        table.environments[number] = {"http://127.0.0.1:9/", "http://127.0.0.1:9/"};
    }
    CSEnvironment::setEnvironmentTable(table);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
