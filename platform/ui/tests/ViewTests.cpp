#include "UiTestSupport.h"

#include "plat/Animation.h"
#include "plat/Button.h"
#include "plat/GestureRecognizer.h"
#include "plat/Label.h"
#include "plat/ScrollView.h"
#include "plat/TestDriver.h"

#include <numbers>

using namespace plat;
using namespace plat::uitest;

TEST_F(UiTest, FrameBoundsCentreAndTransform) {
    View v(Rect(10, 20, 100, 50));
    EXPECT_EQ(v.center(), Point(60, 45));
    EXPECT_EQ(v.bounds(), Rect(0, 0, 100, 50));
    v.setCenter(Point(0, 0));
    EXPECT_EQ(v.frame(), Rect(-50, -25, 100, 50));
    v.setBounds(Rect(5, 5, 20, 10));  // the centre stays
    EXPECT_EQ(v.frame(), Rect(-10, -5, 20, 10));
    v.setTransform(AffineTransform::makeScale(2, 2));
    EXPECT_EQ(v.frame(), Rect(-20, -10, 40, 20));
    EXPECT_EQ(v.bounds().size, Size(20, 10));
    v.setTransform(AffineTransform::makeRotation(std::numbers::pi / 2));
    EXPECT_NEAR(v.frame().size.width, 10, 1e-9);
    EXPECT_NEAR(v.frame().size.height, 20, 1e-9);
}

TEST_F(UiTest, AutoresizingMasksShareTheChange) {
    struct Case {
        unsigned mask;
        Rect expected;
    };
    // Superview 200 x 100 grows to 300 x 150; the child starts at (20, 10, 100, 40).
    const Case cases[] = {
        {Autoresizing::None, Rect(20, 10, 100, 40)},
        {Autoresizing::FlexibleWidth, Rect(20, 10, 200, 40)},
        {Autoresizing::FlexibleLeftMargin, Rect(120, 10, 100, 40)},
        {Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight, Rect(20, 10, 200, 90)},
        {Autoresizing::FlexibleTopMargin | Autoresizing::FlexibleBottomMargin, Rect(20, 10 + 50 * 10.0 / 60, 100, 40)},
        {Autoresizing::FlexibleLeftMargin | Autoresizing::FlexibleRightMargin,
         Rect(20 + 100 * 20.0 / 100, 10, 100, 40)},
    };
    for (const auto& c : cases) {
        auto parent = std::make_shared<View>(Rect(0, 0, 200, 100));
        auto child = std::make_shared<View>(Rect(20, 10, 100, 40));
        child->setAutoresizingMask(c.mask);
        parent->addSubview(child);
        parent->setFrame(Rect(0, 0, 300, 150));
        const Rect f = child->frame();
        EXPECT_NEAR(f.origin.x, c.expected.origin.x, 1e-9) << c.mask;
        EXPECT_NEAR(f.origin.y, c.expected.origin.y, 1e-9) << c.mask;
        EXPECT_NEAR(f.size.width, c.expected.size.width, 1e-9) << c.mask;
        EXPECT_NEAR(f.size.height, c.expected.size.height, 1e-9) << c.mask;
    }
}

TEST_F(UiTest, SubviewOrderTagsAndHierarchyCallbacks) {
    struct Watch : View {
        std::vector<std::string>* log;
        void willMoveToSuperview(View* s) override { log->push_back(s ? "willMove" : "willLeave"); }
        void didMoveToSuperview() override { log->push_back("didMove"); }
        void didMoveToWindow() override { log->push_back(window() ? "inWindow" : "outOfWindow"); }
    };
    std::vector<std::string> log;
    auto window = std::make_shared<Window>();
    auto a = std::make_shared<View>(), b = std::make_shared<View>(), c = std::make_shared<View>();
    auto w = std::make_shared<Watch>();
    w->log = &log;
    w->setTag(7);
    window->addSubview(a);
    window->addSubview(b);
    window->insertSubview(c, 1);
    EXPECT_EQ(window->subviews(), (std::vector<std::shared_ptr<View>>{a, c, b}));
    // Layers follow the subviews.
    EXPECT_EQ(window->layer().sublayers()[1], c->sharedLayer());
    window->bringSubviewToFront(a.get());
    EXPECT_EQ(window->subviews().back(), a);
    EXPECT_EQ(window->layer().sublayers().back(), a->sharedLayer());
    window->exchangeSubviewAtIndex(0, 1);
    EXPECT_EQ(window->subviews().front(), b);
    EXPECT_EQ(window->layer().sublayers().front(), b->sharedLayer());
    c->addSubview(w);
    EXPECT_EQ(log, (std::vector<std::string>{"willMove", "inWindow", "didMove"}));
    EXPECT_EQ(window->viewWithTag(7), w);
    EXPECT_TRUE(w->isDescendantOfView(window.get()));
    log.clear();
    c->removeFromSuperview();
    EXPECT_EQ(log, (std::vector<std::string>{"outOfWindow"}));
    EXPECT_EQ(w->window(), nullptr);
    EXPECT_EQ(w->superview(), c);
    // A parent going away leaves its children without a parent.
    c.reset();
    EXPECT_EQ(w->superview(), nullptr);
}

TEST_F(UiTest, ConversionAndHitTesting) {
    auto window = std::make_shared<Window>();
    EXPECT_EQ(window->hitTest(Point(5, 5), nullptr), nullptr) << "windows start hidden";
    window->makeKeyAndVisible();
    auto scroll = std::make_shared<View>(Rect(0, 100, 320, 200));
    scroll->setBounds(Rect(0, 50, 320, 200));  // scrolled down by 50
    auto item = std::make_shared<View>(Rect(10, 60, 100, 40));
    scroll->addSubview(item);
    window->addSubview(scroll);
    EXPECT_EQ(item->convertPointToView(Point(0, 0), nullptr), Point(10, 110));
    EXPECT_EQ(item->convertPointFromView(Point(10, 110), nullptr), Point(0, 0));
    EXPECT_EQ(item->convertRectToView(item->bounds(), scroll.get()), Rect(10, 60, 100, 40));
    EXPECT_EQ(window->hitTest(Point(15, 115), nullptr), item);
    item->setUserInteractionEnabled(false);
    EXPECT_EQ(window->hitTest(Point(15, 115), nullptr), scroll);
    item->setUserInteractionEnabled(true);
    item->setHidden(true);
    EXPECT_EQ(window->hitTest(Point(15, 115), nullptr), scroll);
    item->setHidden(false);
    // Outside the parent's bounds nothing is hit, even where the child extends.
    item->setFrame(Rect(10, 230, 100, 40));
    EXPECT_EQ(window->hitTest(Point(15, 299), nullptr), item);
    EXPECT_EQ(window->hitTest(Point(15, 305), nullptr), window);
    // A view may widen its touch area (pointInside).
    struct Wide : View {
        bool pointInside(Point p, const Event*) const override { return bounds().insetBy(-22, -22).contains(p); }
    };
    auto wide = std::make_shared<Wide>();
    wide->setFrame(Rect(200, 10, 10, 10));
    window->addSubview(wide);
    EXPECT_EQ(window->hitTest(Point(185, 15), nullptr), wide);
    window->setHidden(true);
}

TEST_F(UiTest, LayoutRunsOnceWhenNeeded) {
    struct Counting : View {
        int layouts = 0;
        void layoutSubviews() override { ++layouts; }
    };
    auto window = std::make_shared<Window>();
    window->makeKeyAndVisible();
    auto v = std::make_shared<Counting>();
    window->addSubview(v);
    window->layoutIfNeeded();
    EXPECT_EQ(v->layouts, 1);
    window->layoutIfNeeded();
    EXPECT_EQ(v->layouts, 1);
    v->setFrame(Rect(0, 0, 50, 50));  // a size change asks for layout
    v->setNeedsLayout();
    test::runPending();  // the window's coalesced pass
    EXPECT_EQ(v->layouts, 2);
    EXPECT_FALSE(v->needsLayout());
    window->setHidden(true);
}

TEST_F(UiTest, ButtonActionsFollowTouchesAndTargetLifetime) {
    auto window = std::make_shared<Window>();
    window->makeKeyAndVisible();
    auto button = std::make_shared<Button>(Rect(10, 10, 100, 44), ButtonType::System);
    button->setTitle("Go");
    button->setTitle("Going", ControlState::Highlighted);
    window->addSubview(button);
    std::vector<std::string> events;
    auto target = std::make_shared<View>();
    button->addTarget(
        target, [&](Control&) { events.push_back("up"); }, ControlEvents::TouchUpInside);
    button->addAction([&](Control& c) { events.push_back(static_cast<Button&>(c).currentTitle()); },
                      ControlEvents::TouchDown);
    TestDriver driver(window);
    ASSERT_TRUE(driver.tap(*button));
    EXPECT_EQ(events, (std::vector<std::string>{"Going", "up"}));
    EXPECT_EQ(button->currentTitle(), "Go");
    // A drag that ends far away is "up outside".
    events.clear();
    driver.drag(Point(20, 20), Point(300, 400));
    EXPECT_EQ(std::count(events.begin(), events.end(), "up"), 0);
    // Once the target is gone its action stays silent.
    target.reset();
    events.clear();
    driver.tap(*button);
    EXPECT_EQ(events, (std::vector<std::string>{"Going"}));
    // Disabled buttons take no touches.
    button->setEnabled(false);
    events.clear();
    driver.tap(*button);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(button->titleColorForState(ControlState::Disabled), Color::rgb8(142, 142, 147));
    window->setHidden(true);
}

TEST_F(UiTest, GesturesFromTheDriver) {
    auto window = std::make_shared<Window>();
    window->makeKeyAndVisible();
    auto area = std::make_shared<View>(Rect(0, 100, 320, 300));
    window->addSubview(area);
    std::vector<std::string> log;
    auto single = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { log.push_back("tap"); });
    auto twice = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { log.push_back("double"); });
    twice->setNumberOfTapsRequired(2);
    single->requireGestureRecognizerToFail(twice);
    auto press = std::make_shared<LongPressGestureRecognizer>([&](GestureRecognizer& g) {
        log.push_back(g.state() == GestureRecognizer::State::Began ? "press" : "pressEnd");
    });
    auto swipe = std::make_shared<SwipeGestureRecognizer>([&](GestureRecognizer&) { log.push_back("swipe"); });
    swipe->setDirection(SwipeGestureRecognizer::Left);
    auto pinch = std::make_shared<PinchGestureRecognizer>([&](GestureRecognizer& g) {
        if (g.state() == GestureRecognizer::State::Ended)
            log.push_back(static_cast<PinchGestureRecognizer&>(g).scale() > 1.5 ? "pinchOut" : "pinch");
    });
    for (auto& r : std::vector<std::shared_ptr<GestureRecognizer>>{single, twice, press, swipe, pinch})
        area->addGestureRecognizer(r);
    TestDriver driver(window);

    driver.tap(*area);
    EXPECT_TRUE(log.empty()) << "a single tap waits for the double tap to fail";
    test::advance(TapGestureRecognizer::kMultiTapInterval);
    EXPECT_EQ(log, std::vector<std::string>{"tap"});
    log.clear();
    driver.tap(*area, 2);
    test::advance(1);
    EXPECT_EQ(log, std::vector<std::string>{"double"});
    log.clear();
    driver.longPress(*area, 0.6);
    EXPECT_EQ(log, (std::vector<std::string>{"press", "pressEnd"}));
    log.clear();
    driver.longPress(*area, 0.3);  // too short: a tap, not a press
    test::advance(1);
    EXPECT_EQ(log, std::vector<std::string>{"tap"});
    log.clear();
    driver.swipe(*area, TestDriver::Direction::Left);
    driver.swipe(*area, TestDriver::Direction::Right);
    EXPECT_EQ(log, std::vector<std::string>{"swipe"});
    log.clear();
    driver.pinch(*area, 2.0);
    EXPECT_EQ(log, std::vector<std::string>{"pinchOut"});
    // A delegate can keep a recogniser from beginning.
    struct Refuse : GestureRecognizerDelegate {
        bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return false; }
    };
    auto refuse = std::make_shared<Refuse>();
    press->setDelegate(refuse);
    log.clear();
    driver.longPress(*area, 0.6);
    EXPECT_EQ(log, std::vector<std::string>{});
    window->setHidden(true);
}

TEST_F(UiTest, AnimationsEndOnTheClock) {
    auto v = std::make_shared<View>(Rect(0, 0, 10, 10));
    std::vector<double> done;
    View::animateWithDuration(
        0.3, 0.2, 0, [&] { v->setAlpha(0.5); },
        [&](bool finished) {
            EXPECT_TRUE(finished);
            done.push_back(Clock::monotonic());
        });
    EXPECT_EQ(v->alpha(), 0.5) << "the end value applies at once";
    EXPECT_EQ(View::pendingAnimationCount(), 1);
    const double start = Clock::monotonic();
    test::advance(0.49);
    EXPECT_TRUE(done.empty());
    test::advance(0.01);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_NEAR(done[0] - start, 0.5, 1e-9);
    EXPECT_EQ(View::pendingAnimationCount(), 0);

    // Layer animations: a finite one leaves by itself, an endless one stays until removed.
    struct Stops : AnimationDelegate {
        std::vector<bool> stops;
        void animationDidStop(Animation&, bool finished) override { stops.push_back(finished); }
    };
    auto stops = std::make_shared<Stops>();
    auto fade = BasicAnimation::animationWithKeyPath("opacity");
    fade->setDuration(1);
    fade->setDelegate(stops);
    v->layer().addAnimation(fade, "fade");
    auto spin = BasicAnimation::animationWithKeyPath("transform.rotation");
    spin->setRepeatCount(3.4028235e38);
    spin->setDelegate(stops);
    v->layer().addAnimation(spin, "RotateAnimation");
    v->layer().addAnimation(spin, "RotateAnimation");  // replaces: the first copy stops unfinished
    EXPECT_EQ(stops->stops, std::vector<bool>{false});
    test::advance(1);
    EXPECT_EQ(v->layer().animationForKey("fade"), nullptr);
    EXPECT_TRUE(v->layer().animationForKey("RotateAnimation"));
    EXPECT_EQ(stops->stops, (std::vector<bool>{false, true}));
    v->layer().removeAnimationForKey("RotateAnimation");
    EXPECT_EQ(stops->stops, (std::vector<bool>{false, true, false}));
}

TEST_F(UiTest, ScrollViewPagesAndTellsItsDelegate) {
    struct Recorder : ScrollViewDelegate {
        std::vector<std::string> log;
        void scrollViewWillBeginDragging(ScrollView&) override { log.push_back("begin"); }
        void scrollViewDidEndDragging(ScrollView&, bool decelerate) override {
            log.push_back(decelerate ? "end+" : "end");
        }
        void scrollViewDidEndDecelerating(ScrollView&) override { log.push_back("settled"); }
    };
    auto window = std::make_shared<Window>();
    window->makeKeyAndVisible();
    auto scroll = std::make_shared<ScrollView>(Rect(0, 100, 320, 200));
    scroll->setContentSize(Size(960, 200));
    scroll->setPagingEnabled(true);
    auto recorder = std::make_shared<Recorder>();
    scroll->setDelegate(recorder);
    std::vector<std::string> offsets;
    scroll->addObserver("contentOffset", [&](const Value& v) { offsets.push_back(v.asString()); });
    window->addSubview(scroll);
    TestDriver driver(window);
    driver.swipe(*scroll, TestDriver::Direction::Left, 150);
    EXPECT_EQ(scroll->contentOffset(), Point(320, 0));
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"begin", "end+", "settled"}));
    EXPECT_EQ(offsets.back(), "{320, 0}");
    // Vertical drags do nothing to content that only scrolls sideways.
    driver.swipe(*scroll, TestDriver::Direction::Up, 150);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    // Past the last page the offset stays on it.
    driver.swipe(*scroll, TestDriver::Direction::Left, 150);
    driver.swipe(*scroll, TestDriver::Direction::Left, 150);
    EXPECT_EQ(scroll->contentOffset(), Point(640, 0));
    window->setHidden(true);
}
