#include "UiTestSupport.h"

#include "plat/Bitmap.h"
#include "plat/Button.h"
#include "plat/ConstraintBuilder.h"
#include "plat/ImageView.h"
#include "plat/Label.h"
#include "plat/LayoutEngine.h"
#include "plat/ScrollView.h"
#include "plat/TextField.h"

using namespace plat;
using namespace plat::uitest;

namespace {

using A = LayoutAttribute;

class ConstraintTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        LayoutConstraint::setConflictHandler([this](const std::string& message, const auto& constraints) {
            messages.push_back(message);
            conflicts.push_back(constraints);
        });
        root = std::make_shared<View>(Rect(0, 0, 320, 568));
    }
    void TearDown() override {
        LayoutConstraint::setConflictHandler(nullptr);
        UiTest::TearDown();
    }
    template <class T = View>
    std::shared_ptr<T> add(const std::shared_ptr<View>& parent = nullptr) {
        auto v = std::make_shared<T>();
        v->setTranslatesAutoresizingMaskIntoConstraints(false);
        (parent ? parent : root)->addSubview(v);
        return v;
    }

    std::shared_ptr<View> root;
    std::vector<std::string> messages;
    std::vector<std::vector<std::shared_ptr<LayoutConstraint>>> conflicts;
};

/// A sign-in form laid out the way screens lay theirs out: a logo, two
/// fields, a button and two text buttons, with the form centred by a weak
/// constraint and held below the logo by a required one.
struct LoginForm {
    std::shared_ptr<ImageView> logo;
    std::shared_ptr<TextField> account, password;
    std::shared_ptr<Button> login, signup, forgot, dismiss;
    std::shared_ptr<LayoutConstraint> belowLogo, centred;

    explicit LoginForm(const std::shared_ptr<View>& view) {
        logo = std::make_shared<ImageView>();
        account = std::make_shared<TextField>();
        password = std::make_shared<TextField>();
        login = std::make_shared<Button>();
        signup = std::make_shared<Button>();
        forgot = std::make_shared<Button>();
        dismiss = std::make_shared<Button>();
        for (auto v : std::vector<std::shared_ptr<View>>{logo, account, password, login, signup, forgot, dismiss})
            view->addSubview(v);
        account->setPlaceholder("Account");
        password->setSecureTextEntry(true);
        login->setTitle("Sign in");
        for (auto& b : {signup, forgot}) b->titleLabel().setFont(Font::systemFontOfSize(13));
        signup->setTitle("Create account");
        forgot->setTitle("Forgot password?");

        ConstraintBuilder(dismiss).equal(A::Left, view, 8).equal(A::Top, view, 28).size({22, 22}).activate();
        ConstraintBuilder(logo).equal(A::CenterX, view).equal(A::Top, view, 50).size({90, 90}).activate();
        auto made = ConstraintBuilder(account)
                        .equal(A::Left, view, 17)
                        .equal(A::Right, view, -17)
                        .height(46)
                        .equal(A::CenterY, view, -61)
                        .priority(LayoutPriority::DefaultLow)
                        .atLeast(A::Top, logo, A::Bottom, 53)
                        .activate();
        centred = made[3];
        belowLogo = made[4];
        ConstraintBuilder(password)
            .equal(A::Left, view, 17)
            .equal(A::Right, view, -17)
            .height(46)
            .equal(A::Top, account, A::Bottom)
            .activate();
        ConstraintBuilder(login)
            .equal(A::Left, view, 17)
            .equal(A::Right, view, -17)
            .height(33)
            .equal(A::Top, password, A::Bottom, 43)
            .activate();
        ConstraintBuilder(signup).equal(A::Right, view, -17).equal(A::Top, password, A::Bottom, 7).activate();
        ConstraintBuilder(forgot).equal(A::Left, view, 17).equal(A::Top, password, A::Bottom, 7).activate();
    }
};

}  // namespace

TEST_F(ConstraintTest, LoginFormGetsExactFrames) {
    LoginForm form(root);
    root->layoutIfNeeded();
    EXPECT_EQ(form.dismiss->frame(), Rect(8, 28, 22, 22));
    EXPECT_EQ(form.logo->frame(), Rect(115, 50, 90, 90));
    // Centred 61 above the middle (284): 223 - 23 = 200, below the logo's 193 minimum.
    EXPECT_EQ(form.account->frame(), Rect(17, 200, 286, 46));
    EXPECT_EQ(form.password->frame(), Rect(17, 246, 286, 46));
    EXPECT_EQ(form.login->frame(), Rect(17, 335, 286, 33));
    // Text buttons take their intrinsic sizes.
    const Size signup = form.signup->intrinsicContentSize();
    const Size forgot = form.forgot->intrinsicContentSize();
    EXPECT_GT(signup.width, 40);
    EXPECT_GT(forgot.width, signup.width);
    EXPECT_EQ(form.signup->frame(), Rect(303 - signup.width, 299, signup.width, signup.height));
    EXPECT_EQ(form.forgot->frame(), Rect(17, 299, forgot.width, forgot.height));
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(form.account->isPlacedByConstraints());
    EXPECT_FALSE(root->isPlacedByConstraints());
}

TEST_F(ConstraintTest, RequiredMinimumOutranksWeakCentring) {
    LoginForm form(root);
    // A short screen: centring would put the account at 156, above the logo's minimum of 193.
    root->setFrame(Rect(0, 0, 320, 480));
    root->layoutIfNeeded();
    EXPECT_EQ(form.account->frame().origin.y, 193);
    EXPECT_EQ(form.login->frame().origin.y, 193 + 46 + 46 + 43);

    // Moving the form up for a keyboard: a smaller offset and the centring let go.
    root->setFrame(Rect(0, 0, 320, 568));
    form.belowLogo->setConstant(20);
    form.centred->setActive(false);
    root->layoutIfNeeded();
    EXPECT_EQ(form.account->frame().origin.y, 160);
    // Back at rest.
    form.belowLogo->setConstant(53);
    form.centred->setActive(true);
    root->layoutIfNeeded();
    EXPECT_EQ(form.account->frame().origin.y, 200);
}

TEST_F(ConstraintTest, OptionalConflictsResolveByPriority) {
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> widths;  // (width, priority)
        double expected;
    };
    const Case cases[] = {
        {"high beats low", {{100, LayoutPriority::DefaultLow}, {200, LayoutPriority::DefaultHigh}}, 200},
        {"order does not matter", {{200, LayoutPriority::DefaultHigh}, {100, LayoutPriority::DefaultLow}}, 200},
        {"one point higher is enough", {{50, 500}, {60, 500}, {70, 500}, {80, 501}}, 80},
        {"required beats 999", {{10, 999}, {20, LayoutPriority::Required}}, 20},
    };
    for (const auto& c : cases) {
        auto v = add();
        ConstraintBuilder b(v);
        b.equal(A::Left, root).equal(A::Top, root).height(10);
        for (auto [w, p] : c.widths) b.width(w).priority(p);
        b.activate();
        root->layoutIfNeeded();
        EXPECT_EQ(v->frame().size.width, c.expected) << c.name;
        v->removeFromSuperview();
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(ConstraintTest, RequiredConflictIsReportedNotFatal) {
    auto v = add();
    auto made =
        ConstraintBuilder(v).equal(A::Left, root).equal(A::Top, root).width(100).width(150).height(20).activate();
    made[2]->setIdentifier("narrow");
    root->layoutIfNeeded();
    ASSERT_EQ(conflicts.size(), 1u);
    ASSERT_EQ(conflicts[0].size(), 1u);
    EXPECT_TRUE(conflicts[0][0] == made[2] || conflicts[0][0] == made[3]);
    EXPECT_NE(messages[0].find("Unable to simultaneously satisfy constraints."), std::string::npos);
    // Everything else still holds, and the width is one of the two.
    EXPECT_EQ(v->frame().origin, Point(0, 0));
    EXPECT_EQ(v->frame().size.height, 20);
    EXPECT_TRUE(v->frame().size.width == 100 || v->frame().size.width == 150);
    // A fixed (autoresizing) view that a constraint tries to move conflicts too.
    auto fixed = std::make_shared<View>(Rect(5, 5, 10, 10));
    root->addSubview(fixed);
    LayoutConstraint::constraintWithItem(fixed, A::Left, LayoutRelation::Equal, root, A::Left, 1, 40)->setActive(true);
    root->layoutIfNeeded();
    ASSERT_EQ(conflicts.size(), 2u);  // one report per pass: the width pair again, and the fixed view
    EXPECT_EQ(conflicts[1].size(), 2u);
    EXPECT_TRUE(conflicts[1][0]->firstItem() == fixed || conflicts[1][1]->firstItem() == fixed);
    EXPECT_EQ(fixed->frame(), Rect(5, 5, 10, 10));
}

TEST_F(ConstraintTest, LabelsSizeToTheirText) {
    auto label = add<Label>();
    label->setText("Hello");
    ConstraintBuilder(label).equal(A::Left, root, 10).equal(A::Top, root, 20).activate();
    root->layoutIfNeeded();
    const Size hello = label->sizeThatFits(Size());
    EXPECT_GT(hello.width, 20);
    EXPECT_EQ(label->frame(), Rect(10, 20, hello.width, hello.height));

    // A longer text grows the label at the next layout.
    label->setText("Hello, wide world");
    EXPECT_TRUE(root->needsLayout());
    root->layoutIfNeeded();
    EXPECT_GT(label->frame().size.width, hello.width);
    EXPECT_EQ(label->frame().size, label->sizeThatFits(Size()));

    // Wrapping at a preferred width gives more lines of the same width limit.
    label->setNumberOfLines(0);
    label->setPreferredMaxLayoutWidth(60);
    label->setText("one two three four five six");
    root->layoutIfNeeded();
    EXPECT_LE(label->frame().size.width, 60);
    EXPECT_GE(label->frame().size.height, 3 * hello.height - 3);
}

TEST_F(ConstraintTest, HuggingAndCompressionDecideWhoStretches) {
    // Two labels fill a row: the one that hugs harder keeps its text width.
    auto name = add<Label>(), value = add<Label>();
    name->setText("Name");
    value->setText("Value");
    ConstraintBuilder(name).equal(A::Left, root, 10).equal(A::Top, root).activate();
    ConstraintBuilder(value)
        .equal(A::Left, name, A::Right, 8)
        .equal(A::Right, root, -10)
        .equal(A::Top, root)
        .activate();
    name->setContentHuggingPriority(251, LayoutAxis::Horizontal);
    root->layoutIfNeeded();
    EXPECT_EQ(name->frame().size.width, name->intrinsicContentSize().width);
    EXPECT_EQ(value->frame().maxX(), 310);

    // Too narrow for both: the one that resists less gets squeezed.
    const double nameWidth = name->intrinsicContentSize().width, valueWidth = value->intrinsicContentSize().width;
    const double rowWidth = 28 + nameWidth + valueWidth / 2;
    root->setFrame(Rect(0, 0, rowWidth, 100));
    value->setContentCompressionResistancePriority(749, LayoutAxis::Horizontal);
    root->layoutIfNeeded();
    EXPECT_EQ(name->frame().size.width, nameWidth);
    EXPECT_EQ(value->frame().size.width, valueWidth / 2);
    EXPECT_EQ(value->frame().maxX(), rowWidth - 10);
    // The other way round when the name resists less.
    name->setContentCompressionResistancePriority(700, LayoutAxis::Horizontal);
    root->layoutIfNeeded();
    EXPECT_EQ(value->frame().size.width, valueWidth);
    EXPECT_EQ(name->frame().size.width, nameWidth - valueWidth / 2);
}

TEST_F(ConstraintTest, ImageViewsAndFieldsHaveIntrinsicSizes) {
    auto image = Image::imageWithBitmap(std::make_shared<Bitmap>(38, 18), 2.0);
    auto icon = add<ImageView>();
    icon->setImage(image);
    auto field = add<TextField>();
    field->setPlaceholder("Search");
    ConstraintBuilder(icon).center(root).activate();
    ConstraintBuilder(field).equal(A::Left, root).equal(A::Top, icon, A::Bottom).activate();
    root->layoutIfNeeded();
    EXPECT_EQ(icon->frame(), Rect(160 - 9.5, 284 - 4.5, 19, 9));
    EXPECT_EQ(field->frame().size, field->sizeThatFits(Size()));
    EXPECT_EQ(field->frame().origin, Point(0, 288.5));
}

TEST_F(ConstraintTest, AnchorsMultipliersAndNesting) {
    auto card = add();
    auto title = add(card);
    card->topAnchor().constraintEqualToAnchor(root->topAnchor(), 100)->setActive(true);
    card->centerXAnchor().constraintEqualToAnchor(root->centerXAnchor())->setActive(true);
    card->widthAnchor().constraintEqualToAnchorMultiplier(root->widthAnchor(), 0.5)->setActive(true);
    card->heightAnchor().constraintEqualToAnchorMultiplier(card->widthAnchor(), 0.75)->setActive(true);
    // A grandchild constrained against the root: placed in its own superview's space.
    title->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor(), 90)->setActive(true);
    title->trailingAnchor().constraintEqualToAnchor(card->trailingAnchor(), -10)->setActive(true);
    title->bottomAnchor().constraintLessThanOrEqualToAnchor(card->bottomAnchor())->setActive(true);
    title->heightAnchor().constraintGreaterThanOrEqualToConstant(30)->setActive(true);
    title->topAnchor().constraintGreaterThanOrEqualToAnchor(card->topAnchor(), 5)->setActive(true);
    root->layoutIfNeeded();
    EXPECT_EQ(card->frame(), Rect(80, 100, 160, 120));
    EXPECT_EQ(title->frame().origin.x, 10);
    EXPECT_EQ(title->frame().size.width, 140);
    EXPECT_GE(title->frame().size.height, 30);
    EXPECT_GE(title->frame().origin.y, 5);
    EXPECT_LE(title->frame().maxY(), 120);
    // A multiplier on a superview's edge scales its extent (evenly spread items use this).
    auto marker = add(card);
    ConstraintBuilder(marker)
        .equal(A::Right, card, A::Right, 0, 0.5)
        .equal(A::CenterY, card, A::CenterY, 0, 0.5)
        .size({20, 10})
        .activate();
    root->layoutIfNeeded();
    EXPECT_EQ(marker->frame(), Rect(60, 25, 20, 10));
    // The constraint that joins two branches is held by their closest common ancestor.
    auto c = title->leadingAnchor().constraintEqualToAnchor(card->leadingAnchor());
    EXPECT_FALSE(c->isActive());
    c->setActive(true);
    EXPECT_EQ(c->holder(), card.get());
}

TEST_F(ConstraintTest, ScrollViewContentSizeFollowsItsContent) {
    auto scroll = add<ScrollView>();
    ConstraintBuilder(scroll).equal(A::Left, root).equal(A::Width, root).equal(A::Bottom, root).height(80).activate();
    std::vector<std::shared_ptr<View>> pages;
    for (int i = 0; i < 3; ++i) {
        auto page = add(scroll);
        ConstraintBuilder b(page);
        b.equal(A::Top, scroll).equal(A::Height, scroll).equal(A::Width, root);
        b.equal(A::Left, pages.empty() ? scroll : pages.back(), pages.empty() ? A::Left : A::Right);
        b.activate();
        pages.push_back(page);
    }
    ConstraintBuilder(pages.back()).equal(A::Right, scroll).activate();
    scroll->setContentOffset(Point(320, 0));
    root->layoutIfNeeded();
    EXPECT_EQ(scroll->frame(), Rect(0, 488, 320, 80));
    // Only the width of the content is pinned by an edge (the last page's right).
    EXPECT_EQ(scroll->contentSize(), Size(960, 0));
    EXPECT_EQ(pages[1]->frame(), Rect(320, 0, 320, 80));
    EXPECT_EQ(pages[2]->frame(), Rect(640, 0, 320, 80));
}

TEST_F(ConstraintTest, InvalidConstraintsAreRefused) {
    auto a = add(), b = add();
    struct Case {
        const char* name;
        std::shared_ptr<View> first;
        A firstAttr;
        std::shared_ptr<View> second;
        A secondAttr;
    };
    const Case cases[] = {
        {"no first view", nullptr, A::Width, nullptr, A::NotAnAttribute},
        {"position to a constant", a, A::Left, nullptr, A::NotAnAttribute},
        {"view without attribute", a, A::Width, b, A::NotAnAttribute},
        {"axes mixed", a, A::Left, b, A::Top},
        {"size against position", a, A::Width, b, A::Right},
    };
    for (const auto& c : cases) {
        auto made = LayoutConstraint::create(c.first, c.firstAttr, LayoutRelation::Equal, c.second, c.secondAttr, 1, 0);
        EXPECT_FALSE(made.ok()) << c.name;
        EXPECT_FALSE(made.error().localizedDescription().empty()) << c.name;
    }
    // Views in different trees share no ancestor: activation fails and nothing is held.
    auto stranger = std::make_shared<View>();
    auto c = LayoutConstraint::constraintWithItem(a, A::Left, LayoutRelation::Equal, stranger, A::Left, 1, 0);
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->activate().ok());
    EXPECT_FALSE(c->isActive());
}

TEST_F(ConstraintTest, RemovingAViewDropsConstraintsThatReachOutOfIt) {
    auto box = add();
    auto inner = add(box);
    auto kept = ConstraintBuilder(inner).edges(box, {4, 4, 4, 4}).activate();
    auto across = ConstraintBuilder(box).edges(root).activate();
    auto outer = ConstraintBuilder(add()).equal(A::Top, box, A::Bottom).height(5).activate();
    root->layoutIfNeeded();
    EXPECT_EQ(inner->frame(), Rect(4, 4, 312, 560));
    box->removeFromSuperview();
    for (auto& c : across) EXPECT_FALSE(c->isActive());
    EXPECT_FALSE(outer[0]->isActive());  // held by root, mentions box
    EXPECT_TRUE(outer[1]->isActive());
    for (auto& c : kept) EXPECT_TRUE(c->isActive());  // inside the subtree: they travel with it
    // The detached subtree lays out on its own.
    box->setFrame(Rect(0, 0, 100, 50));
    box->layoutIfNeeded();
    EXPECT_EQ(inner->frame(), Rect(4, 4, 92, 42));
}

TEST_F(ConstraintTest, CleanTreesAreNotSolvedAgain) {
    LoginForm form(root);
    root->layoutIfNeeded();
    const auto solves = LayoutEngine::solveCount();
    root->layoutIfNeeded();
    form.account->layoutIfNeeded();
    EXPECT_EQ(LayoutEngine::solveCount(), solves);
    // A frame the solve set, changed by hand, is put back at the next pass.
    form.login->setFrame(Rect(0, 0, 1, 1));
    root->layoutIfNeeded();
    EXPECT_EQ(form.login->frame(), Rect(17, 335, 286, 33));
    EXPECT_EQ(LayoutEngine::solveCount(), solves + 1);
}

TEST_F(ConstraintTest, WindowLayoutPassAndAnimatedConstantChange) {
    class FormScreen : public ViewController {
    public:
        std::unique_ptr<LoginForm> form;
        void viewDidLoad() override { form = std::make_unique<LoginForm>(view()); }
    };
    auto screen = std::make_shared<FormScreen>();
    showInWindow(screen);
    // The window's own layout pass placed everything, no explicit call needed.
    EXPECT_EQ(screen->form->account->frame(), Rect(17, 200, 286, 46));
    bool finished = false;
    View::animateWithDuration(
        0.25,
        [&] {
            screen->form->centred->setActive(false);
            screen->form->belowLogo->setConstant(10);
            screen->view()->layoutIfNeeded();
        },
        [&](bool) { finished = true; });
    EXPECT_EQ(screen->form->account->frame().origin.y, 150);
    EXPECT_EQ(screen->form->password->frame().origin.y, 196);
    test::advance(0.3);
    EXPECT_TRUE(finished);
}

TEST_F(ConstraintTest, UpdateConstraintsRunsBeforeTheSolve) {
    class Badge : public View {
    public:
        double side = 10;
        int updates = 0;
        std::shared_ptr<LayoutConstraint> width;
        void updateConstraints() override {
            ++updates;
            if (!width) {
                width = widthAnchor().constraintEqualToConstant(side);
                width->setActive(true);
            }
            width->setConstant(side);
        }
    };
    auto badge = std::make_shared<Badge>();
    badge->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(badge);
    ConstraintBuilder(badge).equal(A::Left, root).equal(A::Top, root).height(10).activate();
    badge->setNeedsUpdateConstraints();
    root->layoutIfNeeded();
    EXPECT_EQ(badge->frame().size.width, 10);
    badge->side = 24;
    badge->setNeedsUpdateConstraints();
    root->layoutIfNeeded();
    EXPECT_EQ(badge->frame().size.width, 24);
    EXPECT_EQ(badge->updates, 2);
}
