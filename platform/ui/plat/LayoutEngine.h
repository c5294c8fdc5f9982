#pragma once
// The layout pass of constraints. One system per view tree (a window, or a
// view without a superview): when anything it depends on changes (a
// constraint is added, removed or edited, a view moves between trees, an
// intrinsic size or a frame it read changes) the tree's root is marked, and
// the next layoutIfNeeded / layoutSubviews anywhere in the tree solves it
// again with LinearSolver and sets the frames before any layoutSubviews runs.
//
// The model:
// - A view is placed by the pass when its translatesAutoresizingMaskIntoConstraints
//   is off, it has a superview, and an active constraint of the tree mentions it.
//   Every other view is a fixed rectangle (its current frame).
// - Positions are taken in the space of the closest common ancestor of a
//   constraint's views, as sums of frame origins (scroll offsets and
//   transforms do not move constraints).
// - A placed view with an intrinsic size gets, per axis, size <= intrinsic at
//   its hugging priority and size >= intrinsic at its compression resistance.
// - Between a scroll view and its descendants, the scroll view's left, right,
//   top, bottom, leading and trailing are the edges of its content; the
//   content size then follows from the solution. Width, height and centres
//   of the scroll view are those of its frame.
// - Results are rounded to the main screen's pixel grid.
// - Required constraints that cannot all hold are reported through
//   LayoutConstraint::reportConflict and the solution keeps their total error
//   as small as possible.
//
// Main thread only.

#include <cstdint>

namespace plat {

class View;

class LayoutEngine {
public:
    /// Solves the tree of `view` when it is marked; a no-op otherwise.
    static void updateIfNeeded(View& view);
    /// True while a solve sets frames (their changes do not mark the tree again).
    static bool isApplying();
    /// A fixed view the running solve read was moved (by autoresizing) while
    /// frames were set: the tree is solved once more.
    static void noteInputMovedWhileApplying();
    /// Whether any view of the subtree holds constraints or is left to them.
    static bool subtreeUsesConstraints(const View& view);
    /// Solves done in this process (tests check that clean trees are not solved again).
    static std::uint64_t solveCount();

private:
    class TreeSolve;
};

}  // namespace plat
