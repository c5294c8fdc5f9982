#include "plat/LinearSolver.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace plat;
using Rel = LinearSolver::Relation;
using Expr = LinearSolver::Expression;

namespace {

// x (rel) value, at a priority.
LinearSolver::ConstraintId pin(LinearSolver& s, LinearSolver::Variable x, Rel rel, double value, double priority) {
    auto id = s.addConstraint(Expr().add(x, 1).add(-value), rel, priority);
    EXPECT_TRUE(id.ok());
    return id.valueOr(0);
}

}  // namespace

TEST(LinearSolver, PrioritiesDecideBetweenOptionalConstraints) {
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> wishes;  // (value, priority), all x == value
        double expected;
    };
    const Case cases[] = {
        {"higher first", {{100, 750}, {200, 250}}, 100},
        {"higher last", {{200, 250}, {100, 750}}, 100},
        {"middle wins over low", {{10, 250}, {20, 500}, {30, 251}}, 20},
        // Ten wishes at 250 never outweigh one at 251.
        {"strict levels",
         {{0, 250},
          {0, 250},
          {0, 250},
          {0, 250},
          {0, 250},
          {0, 250},
          {0, 250},
          {0, 250},
          {0, 250},
          {0, 250},
          {100, 251}},
         100},
        // Within a level errors add up: two against one.
        {"majority within a level", {{5, 500}, {5, 500}, {9, 500}}, 5},
        {"required over everything", {{1, 999}, {2, 1000}}, 2},
    };
    for (const auto& c : cases) {
        LinearSolver s;
        const auto x = s.addVariable();
        for (auto [v, p] : c.wishes) pin(s, x, Rel::Equal, v, p);
        EXPECT_NEAR(s.value(x), c.expected, 1e-9) << c.name;
        EXPECT_TRUE(s.unsatisfiedRequired().empty()) << c.name;
    }
}

TEST(LinearSolver, InequalitiesBoundAndLeaveSlack) {
    LinearSolver s;
    const auto x = s.addVariable(), y = s.addVariable();
    pin(s, x, Rel::GreaterOrEqual, 10, LinearSolver::kRequired);
    pin(s, x, Rel::LessOrEqual, 20, LinearSolver::kRequired);
    pin(s, x, Rel::Equal, 35, 750);  // pulls against the upper bound
    EXPECT_NEAR(s.value(x), 20, 1e-9);
    // y == x + 5 exactly, y <= 22 required: x gives way to 17.
    ASSERT_TRUE(s.addConstraint(Expr().add(y, 1).add(x, -1).add(-5), Rel::Equal, LinearSolver::kRequired).ok());
    pin(s, y, Rel::LessOrEqual, 22, LinearSolver::kRequired);
    EXPECT_NEAR(s.value(x), 17, 1e-9);
    EXPECT_NEAR(s.value(y), 22, 1e-9);
}

TEST(LinearSolver, RequiredConflictIsReportedAndSolvedAsCloseAsPossible) {
    LinearSolver s;
    const auto x = s.addVariable();
    const auto a = pin(s, x, Rel::Equal, 100, LinearSolver::kRequired);
    const auto b = pin(s, x, Rel::Equal, 200, LinearSolver::kRequired);
    const auto unsatisfied = s.unsatisfiedRequired();
    ASSERT_EQ(unsatisfied.size(), 1u);
    EXPECT_TRUE(unsatisfied[0] == a || unsatisfied[0] == b);
    // The total error is the distance between the two, and nothing else moves it.
    EXPECT_NEAR(s.violation(a) + s.violation(b), 100, 1e-9);
    EXPECT_GE(s.value(x), 100 - 1e-9);
    EXPECT_LE(s.value(x), 200 + 1e-9);
    // Removing one conflict partner settles on the other.
    ASSERT_TRUE(s.removeConstraint(b).ok());
    EXPECT_TRUE(s.unsatisfiedRequired().empty());
    EXPECT_NEAR(s.value(x), 100, 1e-9);
}

TEST(LinearSolver, RemovingConstraintsRestoresEarlierOptimum) {
    LinearSolver s;
    const auto x = s.addVariable(), w = s.addVariable();
    const auto strong = pin(s, x, Rel::Equal, 10, 750);
    pin(s, x, Rel::Equal, 20, 500);
    const auto bound = pin(s, w, Rel::GreaterOrEqual, 50, LinearSolver::kRequired);
    pin(s, w, Rel::Equal, 0, 250);
    EXPECT_NEAR(s.value(x), 10, 1e-9);
    EXPECT_NEAR(s.value(w), 50, 1e-9);
    ASSERT_TRUE(s.removeConstraint(strong).ok());
    EXPECT_NEAR(s.value(x), 20, 1e-9);
    ASSERT_TRUE(s.removeConstraint(bound).ok());
    EXPECT_NEAR(s.value(w), 0, 1e-9);
    EXPECT_FALSE(s.hasConstraint(bound));
    EXPECT_FALSE(s.removeConstraint(bound).ok());
    EXPECT_EQ(s.constraintCount(), 2u);
}

TEST(LinearSolver, RejectsUnknownVariables) {
    LinearSolver s;
    const auto x = s.addVariable();
    auto r = s.addConstraint(Expr().add(x + 7, 1), Rel::Equal, 1000);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(s.constraintCount(), 0u);
}

// Random systems that hold at a known point: every required constraint must
// hold in the solution, whatever the order and the optional wishes around them.
TEST(LinearSolver, FeasibleRandomSystemsSatisfyEveryRequiredConstraint) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> coef(-3, 3), val(-100, 100), slack(0, 20);
    std::uniform_int_distribution<int> pick(0, 2);
    for (int round = 0; round < 200; ++round) {
        LinearSolver s;
        const int n = 2 + round % 6;
        std::vector<LinearSolver::Variable> vars;
        std::vector<double> point;
        for (int i = 0; i < n; ++i) {
            vars.push_back(s.addVariable());
            point.push_back(val(rng));
        }
        struct Kept {
            Expr e;
            Rel rel;
        };
        std::vector<Kept> required;
        for (int k = 0; k < n + 3; ++k) {
            Expr e;
            double at = 0;
            for (int i = 0; i < n; ++i) {
                if (pick(rng) == 0) continue;
                const double c = coef(rng);
                e.add(vars[i], c);
                at += c * point[i];
            }
            const int kind = pick(rng);
            const Rel rel = kind == 0 ? Rel::Equal : kind == 1 ? Rel::GreaterOrEqual : Rel::LessOrEqual;
            // Make the constraint hold at `point`, with room for inequalities.
            const double room = rel == Rel::Equal ? 0 : slack(rng);
            e.add(rel == Rel::LessOrEqual ? -at - room : -at + room);
            ASSERT_TRUE(s.addConstraint(e, rel, LinearSolver::kRequired).ok());
            required.push_back({e, rel});
            // Optional wishes pulling elsewhere.
            pin(s, vars[k % n], Rel::Equal, val(rng), 1 + (k * 97) % 999);
        }
        ASSERT_TRUE(s.unsatisfiedRequired().empty()) << "round " << round;
        for (const auto& r : required) {
            double v = r.e.constant;
            for (const auto& t : r.e.terms) v += t.coefficient * s.value(t.variable);
            if (r.rel == Rel::Equal) {
                EXPECT_NEAR(v, 0, 1e-6) << "round " << round;
            } else if (r.rel == Rel::GreaterOrEqual) {
                EXPECT_GE(v, -1e-6) << "round " << round;
            } else {
                EXPECT_LE(v, 1e-6) << "round " << round;
            }
        }
    }
}
