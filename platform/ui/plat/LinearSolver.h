#pragma once
// An incremental linear constraint solver in the manner of the Cassowary
// algorithm: a simplex tableau over unrestricted variables, where each
// constraint is an equation or inequality of a linear expression against 0
// with a priority from 1 to 1000.
//
// Every constraint carries error variables, so the system always has a
// solution; the objective minimises the errors level by level: no amount of
// error at a lower priority buys any error at a higher one (the objective
// coefficients are compared lexicographically by priority, not summed with
// weights). Within one priority the errors add up (L1). Priority 1000 is
// "required": a required constraint that cannot hold together with the
// others is kept as close as possible and reported by unsatisfiedRequired(),
// so a conflict never aborts a solve.
//
// Pivoting follows Bland's rule (lowest symbol first), which cannot cycle
// and makes results reproducible.
//
// Not thread safe: one thread uses a solver at a time.

#include "plat/Error.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace plat {

class LinearSolver {
public:
    using Variable = std::uint32_t;
    using ConstraintId = std::uint32_t;
    enum class Relation { LessOrEqual, Equal, GreaterOrEqual };

    static constexpr double kRequired = 1000;

    struct Term {
        Variable variable;
        double coefficient;
    };
    /// sum of the terms plus the constant.
    struct Expression {
        std::vector<Term> terms;
        double constant = 0;

        Expression& add(Variable v, double coefficient) {
            terms.push_back({v, coefficient});
            return *this;
        }
        Expression& add(double c) {
            constant += c;
            return *this;
        }
        /// Adds every term and the constant of `e`, times `factor`.
        Expression& add(const Expression& e, double factor);
    };

    LinearSolver();
    ~LinearSolver();
    LinearSolver(const LinearSolver&) = delete;
    LinearSolver& operator=(const LinearSolver&) = delete;

    Variable addVariable();
    /// Adds `expression relation 0` at `priority` (clamped to 1...1000) and
    /// re-optimises. Fails only for an unknown variable in the expression.
    Result<ConstraintId> addConstraint(const Expression& expression, Relation relation, double priority);
    /// Removes a constraint and re-optimises.
    Status removeConstraint(ConstraintId id);
    bool hasConstraint(ConstraintId id) const;

    /// The value of a variable in the current optimum.
    double value(Variable v) const;
    /// How far a constraint is from holding (0 when it holds).
    double violation(ConstraintId id) const;
    /// Required constraints that do not hold, in the order they were added.
    std::vector<ConstraintId> unsatisfiedRequired() const;

    size_t variableCount() const;
    size_t constraintCount() const;
    /// Pivots made so far (for benchmarks and tests of incremental work).
    std::uint64_t pivotCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace plat
