#include "UiTestSupport.h"

#include "plat/CollectionView.h"
#include "plat/TableViewCell.h"
#include "plat/TestDriver.h"

using namespace plat;
using namespace plat::uitest;

namespace {

class Grid : public CollectionViewDataSource, public CollectionViewDelegateFlowLayout {
public:
    std::vector<long> counts{7};
    std::optional<Size> wide;  // size of item 0 of each section, when set
    std::vector<IndexPath> selected;

    long numberOfSectionsInCollectionView(CollectionView&) override { return static_cast<long>(counts.size()); }
    long collectionViewNumberOfItemsInSection(CollectionView&, long s) override {
        return counts[static_cast<size_t>(s)];
    }
    std::shared_ptr<CollectionViewCell> collectionViewCellForItemAtIndexPath(CollectionView& cv,
                                                                             IndexPath ip) override {
        return cv.dequeueReusableCellWithReuseIdentifier("cell", ip);
    }
    std::shared_ptr<CollectionReusableView> collectionViewViewForSupplementaryElementOfKind(CollectionView& cv,
                                                                                            const std::string& kind,
                                                                                            IndexPath ip) override {
        return cv.dequeueReusableSupplementaryViewOfKind(kind, "header", ip);
    }
    std::optional<Size> collectionViewSizeForItemAtIndexPath(CollectionView&, IndexPath ip) override {
        return ip.row == 0 ? wide : std::nullopt;
    }
    void collectionViewDidSelectItemAtIndexPath(CollectionView&, IndexPath ip) override { selected.push_back(ip); }
};

struct Fixture {
    std::shared_ptr<Grid> grid = std::make_shared<Grid>();
    std::shared_ptr<CollectionViewFlowLayout> flow = std::make_shared<CollectionViewFlowLayout>();
    std::shared_ptr<CollectionView> cv;
    int made = 0;

    explicit Fixture(Rect frame) {
        cv = std::make_shared<CollectionView>(frame, flow);
        cv->registerCellClass(
            [this](const std::string& id) {
                ++made;
                return std::make_shared<CollectionViewCell>(id);
            },
            "cell");
        cv->registerSupplementaryClass(
            [](const std::string& id) { return std::make_shared<CollectionReusableView>(id); },
            kCollectionElementKindSectionHeader, "header");
        cv->setDataSource(grid);
        cv->setDelegate(grid);
    }
    Rect frameOf(long s, long i) const { return cv->layoutAttributesForItemAtIndexPath(IndexPath(s, i))->frame; }
};

}  // namespace

TEST_F(UiTest, FlowLayoutRowsInsetsHeadersAndSpacing) {
    Fixture f(Rect(0, 0, 320, 480));
    f.flow->setItemSize(Size(90, 60));
    f.flow->setMinimumInteritemSpacing(10);
    f.flow->setMinimumLineSpacing(5);
    f.flow->setSectionInset(EdgeInsets(8, 10, 12, 10));
    f.flow->setHeaderReferenceSize(Size(0, 30));
    f.grid->counts = {7, 2};
    f.cv->reloadData();
    // 300 points of room take three 90-point items; the 30 points left spread as 15 between them.
    EXPECT_EQ(f.frameOf(0, 0), Rect(10, 38, 90, 60));
    EXPECT_EQ(f.frameOf(0, 1), Rect(115, 38, 90, 60));
    EXPECT_EQ(f.frameOf(0, 2), Rect(220, 38, 90, 60));
    EXPECT_EQ(f.frameOf(0, 3), Rect(10, 103, 90, 60));
    EXPECT_EQ(f.frameOf(0, 6), Rect(10, 168, 90, 60));
    // Section 0 ends at 228 + 12; section 1's header follows.
    auto header =
        f.flow->layoutAttributesForSupplementaryViewOfKind(kCollectionElementKindSectionHeader, IndexPath(1, 0));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->frame, Rect(0, 240, 320, 30));
    // A section's only line is not spread: the minimum spacing applies.
    EXPECT_EQ(f.frameOf(1, 1), Rect(110, 278, 90, 60));
    EXPECT_EQ(f.cv->contentSize(), Size(320, 278 + 60 + 12));
    // A taller item centres the others of its line on it.
    f.grid->wide = Size(90, 100);
    f.cv->reloadData();
    EXPECT_EQ(f.frameOf(0, 0), Rect(10, 38, 90, 100));
    EXPECT_EQ(f.frameOf(0, 1).minY(), 38 + 20);
}

TEST_F(UiTest, FlowLayoutFootersCloseSections) {
    Fixture f(Rect(0, 0, 320, 480));
    f.cv->registerSupplementaryClass([](const std::string& id) { return std::make_shared<CollectionReusableView>(id); },
                                     kCollectionElementKindSectionFooter, "header");
    f.flow->setItemSize(Size(100, 50));
    f.flow->setFooterReferenceSize(Size(0, 20));
    f.grid->counts = {3, 1};
    f.cv->reloadData();
    // No header without a height; each footer spans the width below its section's items.
    EXPECT_FALSE(
        f.flow->layoutAttributesForSupplementaryViewOfKind(kCollectionElementKindSectionHeader, IndexPath(0, 0)));
    auto footer0 =
        f.flow->layoutAttributesForSupplementaryViewOfKind(kCollectionElementKindSectionFooter, IndexPath(0, 0));
    auto footer1 =
        f.flow->layoutAttributesForSupplementaryViewOfKind(kCollectionElementKindSectionFooter, IndexPath(1, 0));
    ASSERT_TRUE(footer0);
    ASSERT_TRUE(footer1);
    EXPECT_EQ(footer0->frame, Rect(0, 50, 320, 20));
    EXPECT_EQ(f.frameOf(1, 0), Rect(0, 70, 100, 50));
    EXPECT_EQ(footer1->frame, Rect(0, 120, 320, 20));
    EXPECT_EQ(f.cv->contentSize(), Size(320, 140));
}

TEST_F(UiTest, FlowLayoutScrollsHorizontallyToo) {
    Fixture f(Rect(0, 0, 320, 130));
    f.flow->setScrollDirection(CollectionViewScrollDirection::Horizontal);
    f.flow->setItemSize(Size(60, 60));
    f.flow->setMinimumLineSpacing(10);
    f.flow->setMinimumInteritemSpacing(10);
    f.grid->counts = {5};
    f.cv->reloadData();
    // Columns of two fill downwards, then move right.
    EXPECT_EQ(f.frameOf(0, 0), Rect(0, 0, 60, 60));
    EXPECT_EQ(f.frameOf(0, 1), Rect(0, 70, 60, 60));
    EXPECT_EQ(f.frameOf(0, 2), Rect(70, 0, 60, 60));
    EXPECT_EQ(f.cv->contentSize(), Size(200, 130));
}

TEST_F(UiTest, CollectionCellsAreReusedAndTapsSelect) {
    auto window = std::make_shared<Window>();
    window->makeKeyAndVisible();
    Fixture f(Rect(0, 0, 320, 568));
    f.flow->setItemSize(Size(100, 100));
    f.grid->counts = {300};
    window->addSubview(f.cv);
    f.cv->reloadData();
    size_t most = f.cv->visibleCells().size();
    for (double y = 0; y < f.cv->maximumContentOffset().y; y += 45) {
        f.cv->setContentOffset(Point(0, y));
        most = std::max(most, f.cv->visibleCells().size());
    }
    EXPECT_LE(static_cast<size_t>(f.made), most + 3);  // one more row of three at most
    f.cv->setContentOffset(Point(0, 0));
    TestDriver driver(window);
    auto cell = f.cv->cellForItemAtIndexPath(IndexPath(0, 4));
    ASSERT_TRUE(cell);
    ASSERT_TRUE(driver.tap(*cell));
    EXPECT_EQ(f.grid->selected, std::vector<IndexPath>{IndexPath(0, 4)});
    EXPECT_TRUE(cell->isSelected());
    window->setHidden(true);
}

TEST_F(UiTest, CustomLayoutsPlaceItemsTheirWay) {
    // Two columns of varying heights, each item going to the shorter column.
    class Masonry : public CollectionViewLayout {
    public:
        void prepareLayout() override {
            frames.clear();
            double col[2] = {0, 0};
            const long n = collectionView()->numberOfItemsInSection(0);
            for (long i = 0; i < n; ++i) {
                const int c = col[0] <= col[1] ? 0 : 1;
                const double h = 50 + (i % 3) * 30;
                frames.push_back(Rect(c * 160, col[c], 160, h));
                col[c] += h;
            }
            height = std::max(col[0], col[1]);
        }
        Size collectionViewContentSize() const override { return {320, height}; }
        std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const Rect& r) const override {
            std::vector<CollectionViewLayoutAttributes> out;
            for (size_t i = 0; i < frames.size(); ++i)
                if (frames[i].intersects(r)) out.push_back({IndexPath(0, static_cast<long>(i)), {}, {}, frames[i]});
            return out;
        }
        std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(IndexPath ip) const override {
            return CollectionViewLayoutAttributes{ip, {}, {}, frames[static_cast<size_t>(ip.row)]};
        }
        std::vector<Rect> frames;
        double height = 0;
    };
    Fixture f(Rect(0, 0, 320, 200));
    f.grid->counts = {6};
    f.cv->setCollectionViewLayout(std::make_shared<Masonry>());
    f.cv->reloadData();
    EXPECT_EQ(f.frameOf(0, 2), Rect(0, 50, 160, 110));
    EXPECT_EQ(f.frameOf(0, 3), Rect(160, 80, 160, 50));
    EXPECT_EQ(f.cv->contentSize().height, 270);
    EXPECT_EQ(f.cv->indexPathForItemAtPoint(Point(200, 100)), IndexPath(0, 3));
    EXPECT_EQ(f.cv->visibleCells().size(), 6u);
    f.cv->setContentOffset(Point(0, 70));
    EXPECT_EQ(f.cv->cellForItemAtIndexPath(IndexPath(0, 0)), nullptr) << "scrolled out";
}

namespace {

// Background views of a table or a collection cell: lowest subviews, the
// selected one above the plain one and shown only while selected.
template <class Cell>
void checkBackgroundViews(const std::shared_ptr<Cell>& cell) {
    auto selectedBackground = std::make_shared<View>();
    cell->setSelectedBackgroundView(selectedBackground);
    EXPECT_EQ(cell->subviews().front(), selectedBackground);
    EXPECT_TRUE(selectedBackground->isHidden());
    auto background = std::make_shared<View>();
    cell->setBackgroundView(background);
    EXPECT_EQ(cell->subviews()[0], background);
    EXPECT_EQ(cell->subviews()[1], selectedBackground);
    cell->setSelected(true);
    EXPECT_FALSE(selectedBackground->isHidden());
    // A replacement leaves the cell; the new one takes the same place, as visible as the state says.
    auto replacement = std::make_shared<View>();
    cell->setSelectedBackgroundView(replacement);
    EXPECT_EQ(selectedBackground->superview(), nullptr);
    EXPECT_EQ(cell->subviews()[1], replacement);
    EXPECT_FALSE(replacement->isHidden());
    cell->setBackgroundView(nullptr);
    EXPECT_EQ(background->superview(), nullptr);
    EXPECT_EQ(cell->subviews()[0], replacement);
}

}  // namespace

TEST_F(UiTest, CellBackgroundViewsStackUnderTheContent) {
    {
        SCOPED_TRACE("table cell");
        checkBackgroundViews(std::make_shared<TableViewCell>());
    }
    {
        SCOPED_TRACE("collection cell");
        checkBackgroundViews(std::make_shared<CollectionViewCell>("cell"));
    }
}
