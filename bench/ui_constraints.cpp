// Layout by constraints: solving a sign-in form (nine views, about forty
// constraints) after one constant changed, and a stack of n rows of two
// labels each (about 6n constraints plus intrinsic sizes), against the
// baseline of setting the same frames by hand in the same run.

#include "plat/Button.h"
#include "plat/ConstraintBuilder.h"
#include "plat/ImageView.h"
#include "plat/Label.h"
#include "plat/TextField.h"

#include "UiBenchSupport.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using plat::LayoutAttribute;
using A = plat::LayoutAttribute;

void setUp() { benchsupport::adoptMainThreadWithVirtualClock(); }

struct Form {
    std::shared_ptr<plat::View> root = std::make_shared<plat::View>(plat::Rect(0, 0, 320, 568));
    std::vector<std::shared_ptr<plat::View>> views;
    std::shared_ptr<plat::LayoutConstraint> offset;

    Form() {
        auto logo = std::make_shared<plat::ImageView>();
        auto account = std::make_shared<plat::TextField>();
        auto password = std::make_shared<plat::TextField>();
        auto login = std::make_shared<plat::Button>();
        auto signup = std::make_shared<plat::Button>();
        auto forgot = std::make_shared<plat::Button>();
        auto phone = std::make_shared<plat::Label>();
        signup->setTitle("Create account");
        forgot->setTitle("Forgot password?");
        phone->setText("Service: 400-000-0000");
        views = {logo, account, password, login, signup, forgot, phone};
        for (auto& v : views) root->addSubview(v);
        plat::ConstraintBuilder(logo).equal(A::CenterX, root).equal(A::Top, root, 50).size({90, 90}).activate();
        offset = plat::ConstraintBuilder(account)
                     .equal(A::Left, root, 17)
                     .equal(A::Right, root, -17)
                     .height(46)
                     .equal(A::CenterY, root, -61)
                     .priority(plat::LayoutPriority::DefaultLow)
                     .atLeast(A::Top, logo, A::Bottom, 53)
                     .activate()
                     .back();
        plat::ConstraintBuilder(password)
            .equal(A::Left, root, 17)
            .equal(A::Right, root, -17)
            .height(46)
            .equal(A::Top, account, A::Bottom)
            .activate();
        plat::ConstraintBuilder(login)
            .equal(A::Left, root, 17)
            .equal(A::Right, root, -17)
            .height(33)
            .equal(A::Top, password, A::Bottom, 43)
            .activate();
        plat::ConstraintBuilder(signup).equal(A::Right, root, -17).equal(A::Top, login, A::Bottom, 7).activate();
        plat::ConstraintBuilder(forgot).equal(A::Left, root, 17).equal(A::Top, login, A::Bottom, 7).activate();
        plat::ConstraintBuilder(phone).equal(A::CenterX, root).equal(A::Bottom, root).height(46).activate();
        root->layoutIfNeeded();
    }
};

void BM_ConstraintFormResolve(benchmark::State& state) {
    setUp();
    Form form;
    double constant = 53;
    for (auto _ : state) {
        constant = constant == 53 ? 20 : 53;
        form.offset->setConstant(constant);
        form.root->layoutIfNeeded();
        benchmark::DoNotOptimize(form.views[1]->frame());
    }
}

void BM_BaselineFormByHand(benchmark::State& state) {
    setUp();
    Form form;
    std::vector<plat::Rect> frames;
    for (auto& v : form.views) frames.push_back(v->frame());
    for (auto _ : state) {
        for (size_t i = 0; i < frames.size(); ++i) form.views[i]->setFrame(frames[i].offsetBy(0, (i & 1) ? 1 : -1));
        for (size_t i = 0; i < frames.size(); ++i) form.views[i]->setFrame(frames[i]);
        benchmark::DoNotOptimize(form.views[1]->frame());
    }
}

void BM_ConstraintRowsSolve(benchmark::State& state) {
    setUp();
    const int n = static_cast<int>(state.range(0));
    auto root = std::make_shared<plat::View>(plat::Rect(0, 0, 320, 44.0 * n));
    std::vector<std::shared_ptr<plat::Label>> names;
    std::shared_ptr<plat::View> previous;
    for (int i = 0; i < n; ++i) {
        auto name = std::make_shared<plat::Label>();
        auto value = std::make_shared<plat::Label>();
        name->setText("Row " + std::to_string(i));
        value->setText("Value");
        root->addSubview(name);
        root->addSubview(value);
        plat::ConstraintBuilder(name)
            .equal(A::Left, root, 15)
            .equal(A::Top, previous ? previous : root, previous ? A::Bottom : A::Top, 12)
            .activate();
        plat::ConstraintBuilder(value).equal(A::Right, root, -15).equal(A::CenterY, name).activate();
        previous = name;
        names.push_back(name);
    }
    root->layoutIfNeeded();
    int flip = 0;
    for (auto _ : state) {
        names[0]->setText((++flip & 1) ? "Row zero" : "Row 0");  // one intrinsic size changes
        root->layoutIfNeeded();
        benchmark::DoNotOptimize(names.back()->frame());
    }
    state.counters["constraints"] = 4.0 * n;
}

}  // namespace

BENCHMARK(BM_ConstraintFormResolve);
BENCHMARK(BM_BaselineFormByHand);
BENCHMARK(BM_ConstraintRowsSolve)->Arg(10)->Arg(50)->Arg(200);
BENCHMARK_MAIN();
