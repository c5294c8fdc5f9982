#include <gtest/gtest.h>

#include "plat/InterfaceBuilders.h"
#include "plat/Label.h"
#include "plat/NotificationCenter.h"
#include "plat/Reachability.h"
#include "plat/TableViewCell.h"
#include "support/RunLoopPump.h"

namespace plat {
namespace {

class SampleCell : public TableViewCell {
public:
    std::shared_ptr<Label> titleLabel;
    std::shared_ptr<Label> sizeLabel;
};

TEST(InterfaceBuilders, ARegisteredBuilderMakesTheCellWithItsOutletsAndAnUnknownNameNothing) {
    auto& builders = InterfaceBuilders::shared();
    builders.registerBuilder("SampleCell", [] {
        auto cell = std::make_shared<SampleCell>();
        cell->titleLabel = std::make_shared<Label>(Rect(10, 5, 200, 20));
        cell->sizeLabel = std::make_shared<Label>(Rect(10, 28, 200, 16));
        cell->contentView().addSubview(cell->titleLabel);
        cell->contentView().addSubview(cell->sizeLabel);
        return cell;
    });
    auto cell = builders.buildAs<SampleCell>("SampleCell");
    ASSERT_TRUE(cell);
    ASSERT_TRUE(cell->titleLabel);
    ASSERT_TRUE(cell->sizeLabel);
    EXPECT_EQ(cell->titleLabel->superview().get(), &cell->contentView());
    EXPECT_NE(builders.buildAs<SampleCell>("SampleCell"), cell) << "every build makes a new one";

    EXPECT_EQ(builders.build("DownloadingCell"), nullptr);
    EXPECT_FALSE(builders.hasBuilder("DownloadingCell"));
    builders.unregisterBuilder("SampleCell");
    EXPECT_EQ(builders.build("SampleCell"), nullptr);
}

TEST(Reachability, StatusChangesAreReadAndPostedOnTheMainThread) {
    auto& reachability = Reachability::shared();
    std::vector<std::int64_t> posted;
    auto token = NotificationCenter::defaultCenter().addObserver(
        kReachabilityChangedNotification, nullptr,
        [&](const Notification& n) { posted.push_back(n.userInfo["status"].asInt()); });
    reachability.setStatusForTesting(InternetStatus::WiFi);
    EXPECT_EQ(reachability.internetStatus(), InternetStatus::WiFi);
    EXPECT_TRUE(posted.empty()) << "posted on a later turn";
    reachability.setStatusForTesting(InternetStatus::Mobile);
    reachability.setStatusForTesting(InternetStatus::NotReachable);
    EXPECT_FALSE(reachability.isReachable());
    test::runPending();
    EXPECT_EQ(posted, (std::vector<std::int64_t>{2, 1, 0}));
    NotificationCenter::defaultCenter().removeObserver(token);
}

}  // namespace
}  // namespace plat
