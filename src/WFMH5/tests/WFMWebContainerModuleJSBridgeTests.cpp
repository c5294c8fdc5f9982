#include <gtest/gtest.h>

#include "WFMH5/WFMPhotoViewer.h"
#include "WFMH5/WFMWebContainerModuleJSBridge.h"
#include "WFMH5TestSupport.h"

namespace wfm::test {
namespace {

using plat::Value;

// A photo viewer as the UI kit would make one: a plain screen that records
// what the bridge asks of it.
class RecordingPhotoViewer : public WFMPhotoViewer {
public:
    explicit RecordingPhotoViewer(std::vector<std::string> images) : images(std::move(images)) {}
    void setActionDelegate(std::weak_ptr<WFMPhotoViewerActionDelegate> d) override { delegate = std::move(d); }
    void setPhotoIndex(std::int64_t i) override { index = i; }
    void close() override { ++closed; }
    void defaultLongPressHandle() override { ++longPresses; }
    std::shared_ptr<plat::ViewController> viewController() override { return screen; }

    std::vector<std::string> images;
    std::weak_ptr<WFMPhotoViewerActionDelegate> delegate;
    std::int64_t index = -1;
    int closed = 0;
    int longPresses = 0;
    std::shared_ptr<plat::ViewController> screen = std::make_shared<plat::ViewController>();
};

class ContainerModuleTest : public H5ScreenTest {
protected:
    void SetUp() override {
        H5ScreenTest::SetUp();
        server.on("GET", "/app/a.html", html("<html><head><title>App</title></head><body></body></html>"));
    }
    void TearDown() override { WFMPhotoViewer::setPhotoViewerFactory(nullptr); }
};

TEST_F(ContainerModuleTest, PullToRefreshNotifiesTheListeningPage) {
    auto screen = open(server.url("/app/a.html"));
    ASSERT_NE(screen, nullptr);
    eval(*screen,
         "window.pulls = 0; webcontainer.setWebViewContainerRefreshEnable({enable: true});"
         "webcontainer.setWebViewContainerRefreshListener({}, {notify: function (v) { pulls++; }});");
    driver.settle();
    auto container = screen->webviewContainer();
    EXPECT_TRUE(container->isRefreshEnabled());
    ASSERT_EQ(container->containerListener(), WFMWebContainerModuleJSBridge::shared()->listener());
    container->containerListener()->onRefresh();
    container->containerListener()->onRefresh();
    plat::test::runPending();
    EXPECT_EQ(eval(*screen, "pulls"), Value(2));
    eval(*screen, "webcontainer.setWebViewContainerRefreshEnable({enable: false});");
    driver.settle();
    EXPECT_FALSE(container->isRefreshEnabled());
}

TEST_F(ContainerModuleTest, PhotosOpenThroughTheInstalledViewer) {
    auto screen = open(server.url("/app/a.html"));
    ASSERT_NE(screen, nullptr);
    eval(*screen, "webcontainer.showWebImageViewer({img_list: ['https://img.test/1.png'], index: 0});");
    driver.settle();
    EXPECT_EQ(navigation->topViewController(), screen) << "no viewer installed: nothing opens";

    std::shared_ptr<RecordingPhotoViewer> viewer;
    WFMPhotoViewer::setPhotoViewerFactory([&](const std::vector<std::string>& images, const auto&) {
        viewer = std::make_shared<RecordingPhotoViewer>(images);
        return viewer;
    });
    eval(*screen,
         "webcontainer.showWebImageViewer({img_list: ['https://img.test/1.png', 'https://img.test/2.png'],"
         " index: 1});");
    driver.settle();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->images, (std::vector<std::string>{"https://img.test/1.png", "https://img.test/2.png"}));
    EXPECT_EQ(viewer->index, 1);
    EXPECT_EQ(navigation->topViewController(), viewer->screen);

    auto delegate = viewer->delegate.lock();
    ASSERT_NE(delegate, nullptr);
    delegate->singleClickForMUIMultiPhotoController(*viewer);
    delegate->longPressForMUIMultiPhotoController(*viewer);
    EXPECT_EQ(viewer->closed, 1);
    EXPECT_EQ(viewer->longPresses, 1);
    delegate->closeMUIMultiPhotoController(*viewer);
    driver.settle();
    EXPECT_EQ(navigation->topViewController(), screen);
}

}  // namespace
}  // namespace wfm::test
