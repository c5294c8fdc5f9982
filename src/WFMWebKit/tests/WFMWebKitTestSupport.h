#pragma once
// The web kit's test fixture: a fresh home, the virtual clock, an
// application and screen started over, a test server serving pages, and a
// main bundle (made in the home) whose "announce.json" announces the web
// application "com.qj.test.webapp" at the server's "/app/" folder, so pages
// there are trusted and every other page is not.

#include "WFMKit/tests/WFMTestEnvironment.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "MUPFoundation/MUPI18nManager.h"
#include "WFMKit/NSBundle+WFMPrivate.h"
#include "WFMKit/WFMConfigSharedReaders.h"
#include "WFMKit/WFMKitHelper.h"
#include "WFMKit/WFMSkinManager.h"
#include "WFMKit/WFMWeftmill.h"
#include "WFMWebAppTestSupport.h"
#include "WFMWebKitTestComponent.h"
#include "WFMWebKit/WFMJsEventCenterManager.h"
#include "WFMWebKit/WFMWebViewContainer.h"
#include "plat/Application.h"
#include "plat/Bundle.h"
#include "plat/Screen.h"
#include "plat/UserDefaults.h"
#include "plat/View.h"
#include "plat/ViewController.h"
#include "plat/Window.h"
#include "support/Reply.h"
#include "support/RunLoopPump.h"
#include "support/TestHome.h"
#include "support/TestServer.h"

namespace wfm::test {

class WebKitTest : public WebAppTest {
protected:
    WebKitTest()
        : WebAppTest(
              [](const std::string& appFolder) {
                  return std::string(
                             R"({"native": [{"component": {"namespace": "com.qj.test", "name": "main"},
                              "ios": "WFMWebKitTestComponent"}],
                  "online-h5": [{"component": {"namespace": "com.qj.test", "name": "webapp"},
                  "host": ")") +
                         appFolder + R"("},
                  {"component": {"namespace": "com.qj.test", "name": "plain"}, "host": "http://127.0.0.1:9/plain/"}],
                  "local-h5": [{"component": {"namespace": "com.qj.test", "name": "offline"},
                  "host": "local://offline"}]})";
              },
              [] { WFMWebKitTestComponent::registerClass(); }) {}

    // The test bundle's component "com.qj.test.main".
    static std::shared_ptr<WFMWebKitTestComponent> mainComponent() {
        return std::dynamic_pointer_cast<WFMWebKitTestComponent>(
            WFMWeftmill::instance()->getComponent("com.qj.test.main"));
    }
};

}  // namespace wfm::test
