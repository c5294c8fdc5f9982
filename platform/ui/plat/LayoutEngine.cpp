#include "plat/LayoutEngine.h"

#include "plat/LinearSolver.h"
#include "plat/Screen.h"
#include "plat/ScrollView.h"
#include "plat/View.h"

#include <cmath>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace plat {

namespace {

bool gApplying = false;
bool gInputMovedWhileApplying = false;
std::uint64_t gSolves = 0;

using Expression = LinearSolver::Expression;
using Variable = LinearSolver::Variable;

bool isEdge(LayoutAttribute a) {
    switch (a) {
        case LayoutAttribute::Left:
        case LayoutAttribute::Right:
        case LayoutAttribute::Top:
        case LayoutAttribute::Bottom:
        case LayoutAttribute::Leading:
        case LayoutAttribute::Trailing: return true;
        default: return false;
    }
}

View* rootOf(View* v) {
    while (v->superviewPtr()) v = v->superviewPtr();
    return v;
}

View* commonAncestor(View* a, View* b) {
    for (View* v = b; v; v = v->superviewPtr())
        if (a->isDescendantOfView(v)) return v;
    return nullptr;
}

LinearSolver::Relation toSolver(LayoutRelation r) {
    switch (r) {
        case LayoutRelation::LessThanOrEqual: return LinearSolver::Relation::LessOrEqual;
        case LayoutRelation::GreaterThanOrEqual: return LinearSolver::Relation::GreaterOrEqual;
        case LayoutRelation::Equal: break;
    }
    return LinearSolver::Relation::Equal;
}

double snap(double v, double scale) {
    const double r = std::round(v * scale) / scale;
    return r == 0 ? 0 : r;  // no negative zero
}

}  // namespace

// One solve of one tree: variables for the placed views, constants for the rest.
class LayoutEngine::TreeSolve {
public:
    explicit TreeSolve(View& root) : root_(root) {}

    void run() {
        collect(root_);
        for (const auto& c : constraints_) admit(c);
        for (View* v : order_)
            if (referenced_.count(v) && !v->translatesAutoresizingMaskIntoConstraints() && v->superviewPtr()) placed(v);
        // Intrinsic sizes first: their sizes then enter the solver as fresh
        // variables, which spares substitutions through the whole tableau.
        for (View* v : order_)
            if (auto it = nodes_.find(v); it != nodes_.end() && it->second.managed) addIntrinsic(it->second);
        for (const auto& c : admitted_) add(c);
        report();
        apply();
    }

private:
    struct Node {
        View* view = nullptr;
        bool managed = false;
        Variable x = 0, y = 0, w = 0, h = 0;
        std::optional<Variable> contentWidth, contentHeight;
    };

    void collect(View& v) {
        v.engineManaged_ = false;
        v.engineInput_ = false;
        order_.push_back(&v);
        for (const auto& c : v.constraints()) constraints_.push_back(c);
        for (const auto& s : v.subviews()) collect(*s);
    }

    // A constraint takes part when its views are alive and in this tree.
    void admit(const std::shared_ptr<LayoutConstraint>& c) {
        auto a = c->firstItem();
        auto b = c->secondItem();
        if (!a || (c->hasSecondItem() && !b)) return;
        if (rootOf(a.get()) != &root_ || (b && rootOf(b.get()) != &root_)) return;
        referenced_.insert(a.get());
        if (b) referenced_.insert(b.get());
        admitted_.push_back(c);
    }

    Node& placed(View* v) {
        Node& n = nodes_[v];
        n.view = v;
        n.managed = true;
        n.x = solver_.addVariable();
        n.y = solver_.addVariable();
        n.w = solver_.addVariable();
        n.h = solver_.addVariable();
        return n;
    }

    Node& node(View* v) {
        Node& n = nodes_[v];
        n.view = v;
        return n;
    }

    // A frame component: the variable of a placed view, else the current value.
    Expression component(View* v, int which) {
        Node& n = node(v);
        Expression e;
        if (n.managed) return e.add(which == 0 ? n.x : which == 1 ? n.y : which == 2 ? n.w : n.h, 1.0);
        v->engineInput_ = true;
        const Rect f = v->frame();
        const Size s = v->bounds().size;
        return e.add(which == 0 ? f.origin.x : which == 1 ? f.origin.y : which == 2 ? s.width : s.height);
    }

    Expression contentExtent(View* v, bool horizontal) {
        Node& n = node(v);
        auto& var = horizontal ? n.contentWidth : n.contentHeight;
        if (!var) var = solver_.addVariable();
        return Expression().add(*var, 1.0);
    }

    // The attribute of `v` in the space of its ancestor-or-self `space`.
    Expression attribute(View* v, LayoutAttribute a, View* space, bool contentEdges) {
        const bool horizontal = layoutAxisOfAttribute(a) == LayoutAxis::Horizontal;
        Expression origin;
        if (v != space) {
            for (View* u = v; u != space; u = u->superviewPtr()) origin.add(component(u, horizontal ? 0 : 1), 1.0);
        }
        const bool content = v == space && contentEdges && isEdge(a) && dynamic_cast<ScrollView*>(v);
        switch (a) {
            case LayoutAttribute::Left:
            case LayoutAttribute::Leading:
            case LayoutAttribute::Top: return origin;
            case LayoutAttribute::Right:
            case LayoutAttribute::Trailing:
            case LayoutAttribute::Bottom:
                return origin.add(content ? contentExtent(v, horizontal) : component(v, horizontal ? 2 : 3), 1.0);
            case LayoutAttribute::CenterX:
            case LayoutAttribute::CenterY: return origin.add(component(v, horizontal ? 2 : 3), 0.5);
            case LayoutAttribute::Width: return component(v, 2);
            case LayoutAttribute::Height: return component(v, 3);
            case LayoutAttribute::NotAnAttribute: break;
        }
        return origin;
    }

    void add(const std::shared_ptr<LayoutConstraint>& c) {
        View* a = c->firstItem().get();
        auto bHeld = c->secondItem();
        View* b = bHeld.get();
        View* space = b ? commonAncestor(a, b) : a;
        // Between a scroll view and a view inside it, the scroll view's edges are its content's.
        const bool contentEdges = b && a != b;
        Expression e = attribute(a, c->firstAttribute(), space, contentEdges);
        if (b) e.add(attribute(b, c->secondAttribute(), space, contentEdges), -c->multiplier());
        e.add(-c->constant());
        if (auto id = solver_.addConstraint(e, toSolver(c->relation()), c->priority())) ids_.emplace_back(*id, c);
    }

    void addIntrinsic(const Node& n) {
        const Size s = n.view->intrinsicContentSize();
        const struct {
            double size;
            Variable var;
            LayoutAxis axis;
        } axes[] = {{s.width, n.w, LayoutAxis::Horizontal}, {s.height, n.h, LayoutAxis::Vertical}};
        for (const auto& ax : axes) {
            if (ax.size < 0) continue;  // no intrinsic metric
            Expression e;
            e.add(ax.var, 1.0).add(-ax.size);
            (void)solver_.addConstraint(e, LinearSolver::Relation::GreaterOrEqual,
                                        n.view->contentCompressionResistancePriorityForAxis(ax.axis));
            (void)solver_.addConstraint(e, LinearSolver::Relation::LessOrEqual,
                                        n.view->contentHuggingPriorityForAxis(ax.axis));
        }
    }

    void report() {
        const auto broken = solver_.unsatisfiedRequired();
        if (broken.empty()) return;
        std::vector<std::shared_ptr<LayoutConstraint>> conflicting;
        for (auto id : broken)
            for (const auto& [cid, c] : ids_)
                if (cid == id) conflicting.push_back(c);
        if (!conflicting.empty()) LayoutConstraint::reportConflict(conflicting);
    }

    void apply() {
        const double scale = Screen::mainScreen()->scale();
        gApplying = true;
        for (View* v : order_) {
            auto it = nodes_.find(v);
            if (it == nodes_.end()) continue;
            const Node& n = it->second;
            if (n.managed) {
                const double x = solver_.value(n.x), y = solver_.value(n.y);
                const double left = snap(x, scale), top = snap(y, scale);
                const double right = snap(x + std::max(0.0, solver_.value(n.w)), scale);
                const double bottom = snap(y + std::max(0.0, solver_.value(n.h)), scale);
                v->engineManaged_ = true;
                v->setFrame(Rect(left, top, right - left, bottom - top));
            }
            if (n.contentWidth || n.contentHeight) {
                if (auto* sv = dynamic_cast<ScrollView*>(v)) {
                    Size cs = sv->contentSize();
                    if (n.contentWidth) cs.width = std::max(0.0, snap(solver_.value(*n.contentWidth), scale));
                    if (n.contentHeight) cs.height = std::max(0.0, snap(solver_.value(*n.contentHeight), scale));
                    sv->setContentSize(cs);
                }
            }
        }
        gApplying = false;
    }

    View& root_;
    LinearSolver solver_;
    std::vector<View*> order_;
    std::vector<std::shared_ptr<LayoutConstraint>> constraints_;
    std::vector<std::shared_ptr<LayoutConstraint>> admitted_;
    std::unordered_set<View*> referenced_;
    std::unordered_map<View*, Node> nodes_;
    std::vector<std::pair<LinearSolver::ConstraintId, std::shared_ptr<LayoutConstraint>>> ids_;
};

void LayoutEngine::updateIfNeeded(View& view) {
    if (gApplying) return;
    View* root = rootOf(&view);
    if (!root->constraintsDirty_) return;
    auto keep = root->weak_from_this().lock();  // layout code may drop the last owner
    // A fixed view that autoresizing moved while frames were set was read
    // too early: solve again (a few rounds settle any such chain).
    for (int round = 0; round < 4 && root->constraintsDirty_; ++round) {
        root->updateConstraintsIfNeeded();
        root->constraintsDirty_ = false;
        gInputMovedWhileApplying = false;
        TreeSolve(*root).run();
        ++gSolves;
        if (gInputMovedWhileApplying) root->constraintsDirty_ = true;
    }
    root->constraintsDirty_ = false;
}

bool LayoutEngine::isApplying() { return gApplying; }

void LayoutEngine::noteInputMovedWhileApplying() { gInputMovedWhileApplying = true; }

bool LayoutEngine::subtreeUsesConstraints(const View& view) {
    if (view.constraintsDirty_ || !view.constraints().empty() || !view.translatesAutoresizingMaskIntoConstraints())
        return true;
    for (const auto& s : view.subviews())
        if (subtreeUsesConstraints(*s)) return true;
    return false;
}

std::uint64_t LayoutEngine::solveCount() { return gSolves; }

}  // namespace plat
