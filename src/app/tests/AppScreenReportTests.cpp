#include <gtest/gtest.h>

#include "app/AppScreenReport.h"
#include "plat/View.h"
#include "plat/Window.h"

namespace {

// A view that draws blocks of text of its own, as a drawn page does.
class BlocksView : public plat::View {
public:
    using plat::View::View;
    std::string className() const override { return "BlocksView"; }
    std::vector<plat::ViewTextBlock> visibleTextBlocks() const override {
        return {{"Welcome", plat::Rect(0, 0, 100, 20)}, {"Say \"hi\"\nthen go", plat::Rect(0, 20, 100, 20)}};
    }
};

TEST(AppScreenReportTests, TheTreeListsTheBlocksAViewDrawsUnderIt) {
    auto window = std::make_shared<plat::Window>();
    window->setHidden(false);
    auto blocks = std::make_shared<BlocksView>(plat::Rect(0, 40, 320, 200));
    window->addSubview(blocks);
    const std::string tree = AppScreenReport::viewTree(window);
    EXPECT_NE(tree.find("  BlocksView {{0, 40}, {320, 200}}\n"
                        "    | \"Welcome\"\n"
                        "    | \"Say \\\"hi\\\"\\nthen go\"\n"),
              std::string::npos)
        << tree;
}

}  // namespace
