#include "plat/LinearSolver.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <utility>

namespace plat {

namespace {

constexpr double kEpsilon = 1e-9;
constexpr std::uint64_t kPivotLimit = 1'000'000;
constexpr const char* kDomain = "LinearSolverErrorDomain";

bool nearZero(double v) { return std::fabs(v) < kEpsilon; }

// Symbols of the tableau. Variables of the caller are External (unrestricted);
// slack and error symbols are restricted to values >= 0.
using Symbol = std::uint32_t;
enum class Kind : std::uint8_t { External, Slack, Error };
constexpr Symbol kNoSymbol = std::numeric_limits<Symbol>::max();

// basic = constant + sum(coefficient * symbol); cells sorted by symbol.
struct Row {
    using Cell = std::pair<Symbol, double>;
    double constant = 0;
    std::vector<Cell> cells;

    std::vector<Cell>::iterator find(Symbol s) {
        auto it = std::lower_bound(cells.begin(), cells.end(), s, [](const Cell& c, Symbol x) { return c.first < x; });
        return it != cells.end() && it->first == s ? it : cells.end();
    }
    void add(Symbol s, double c) {
        auto it = std::lower_bound(cells.begin(), cells.end(), s, [](const Cell& x, Symbol y) { return x.first < y; });
        if (it != cells.end() && it->first == s) {
            it->second += c;
            if (nearZero(it->second)) cells.erase(it);
        } else if (!nearZero(c)) {
            cells.insert(it, {s, c});
        }
    }
    // A merge of two sorted cell lists.
    void add(const Row& other, double factor) {
        constant += other.constant * factor;
        std::vector<Cell> merged;
        merged.reserve(cells.size() + other.cells.size());
        auto a = cells.begin();
        auto b = other.cells.begin();
        while (a != cells.end() || b != other.cells.end()) {
            if (b == other.cells.end() || (a != cells.end() && a->first < b->first)) {
                merged.push_back(*a++);
            } else if (a == cells.end() || b->first < a->first) {
                if (!nearZero(b->second * factor)) merged.emplace_back(b->first, b->second * factor);
                ++b;
            } else {
                const double v = a->second + b->second * factor;
                if (!nearZero(v)) merged.emplace_back(a->first, v);
                ++a, ++b;
            }
        }
        cells = std::move(merged);
    }
    double coefficient(Symbol s) const {
        auto it = const_cast<Row*>(this)->find(s);
        return it == cells.end() ? 0 : it->second;
    }
    void negate() {
        constant = -constant;
        for (auto& [s, c] : cells) c = -c;
    }
    // Turns `0 = constant + c*s + rest` into `s = ...`.
    void solveFor(Symbol s) {
        auto it = find(s);
        const double f = -1.0 / it->second;
        cells.erase(it);
        constant *= f;
        for (auto& [sym, c] : cells) c *= f;
    }
    // Turns `lhs = constant + c*rhs + rest` into `rhs = ...`.
    void solveFor(Symbol lhs, Symbol rhs) {
        add(lhs, -1.0);
        solveFor(rhs);
    }
    void substitute(Symbol s, const Row& row) {
        auto it = find(s);
        if (it == cells.end()) return;
        const double c = it->second;
        cells.erase(it);
        add(row, c);
    }
};

// A coefficient of the objective: one number per priority level, compared
// from the highest level down.
struct Weight {
    std::vector<std::pair<double, double>> parts;  // (level, value), levels descending

    static Weight at(double level, double value) {
        Weight w;
        w.parts.emplace_back(level, value);
        return w;
    }
    void add(const Weight& other, double factor) {
        for (const auto& [level, v] : other.parts) {
            auto it = std::lower_bound(parts.begin(), parts.end(), level,
                                       [](const auto& p, double l) { return p.first > l; });
            if (it != parts.end() && it->first == level) {
                it->second += v * factor;
                if (nearZero(it->second)) parts.erase(it);
            } else if (!nearZero(v * factor)) {
                parts.insert(it, {level, v * factor});
            }
        }
    }
    bool isZero() const { return parts.empty(); }
    bool isNegative() const { return !parts.empty() && parts.front().second < 0; }
};

struct Objective {
    Weight constant;
    std::map<Symbol, Weight> cells;
    // Symbols whose coefficient changed since it was last seen non-negative:
    // only these can offer a pivot.
    std::set<Symbol> touched;

    void add(Symbol s, const Weight& w, double factor) {
        touched.insert(s);
        auto& cell = cells[s];
        cell.add(w, factor);
        if (cell.isZero()) cells.erase(s);
    }
    void add(const Row& row, const Weight& w) {
        constant.add(w, row.constant);
        for (const auto& [s, c] : row.cells) add(s, w, c);
    }
    void substitute(Symbol s, const Row& row) {
        auto it = cells.find(s);
        if (it == cells.end()) return;
        const Weight w = std::move(it->second);
        cells.erase(it);
        add(row, w);
    }
};

struct Tag {
    Symbol marker = kNoSymbol;  // the slack (inequality) or plus error (equation)
    Symbol other = kNoSymbol;   // the error (inequality) or minus error (equation)
    double priority = LinearSolver::kRequired;
    LinearSolver::Relation relation = LinearSolver::Relation::Equal;
};

}  // namespace

struct LinearSolver::Impl {
    std::vector<Kind> kinds;
    std::vector<Variable> externalSymbols;  // variable -> symbol
    std::vector<bool> inRows;               // external symbol -> held by some row since it was made
    std::map<Symbol, Row> rows;             // basic symbol -> row
    Objective objective;
    std::map<ConstraintId, Tag> tags;
    ConstraintId nextConstraint = 1;
    std::uint64_t pivots = 0;

    Symbol newSymbol(Kind k) {
        kinds.push_back(k);
        return static_cast<Symbol>(kinds.size() - 1);
    }
    bool restricted(Symbol s) const { return kinds[s] != Kind::External; }

    double symbolValue(Symbol s) const {
        auto it = rows.find(s);
        return it == rows.end() ? 0 : it->second.constant;
    }

    // Replaces a now-basic symbol in every row and the objective.
    void substitute(Symbol s, const Row& row) {
        for (auto& [basic, r] : rows) r.substitute(s, row);
        objective.substitute(s, row);
    }

    void pivot(Symbol entering, Symbol leaving) {
        Row row = std::move(rows.at(leaving));
        rows.erase(leaving);
        row.solveFor(leaving, entering);
        substitute(entering, row);
        rows.emplace(entering, std::move(row));
        ++pivots;
    }

    // Primal simplex on the objective; feasibility of restricted basics is kept.
    Status optimize() {
        for (std::uint64_t guard = 0; guard < kPivotLimit; ++guard) {
            // The lowest symbol with a negative coefficient (Bland's rule).
            Symbol entering = kNoSymbol;
            for (auto it = objective.touched.begin(); it != objective.touched.end();) {
                auto cell = objective.cells.find(*it);
                if (cell == objective.cells.end() || !cell->second.isNegative()) {
                    it = objective.touched.erase(it);
                    continue;
                }
                entering = *it;
                break;
            }
            if (entering == kNoSymbol) return {};
            Symbol leaving = kNoSymbol;
            double best = std::numeric_limits<double>::infinity();
            for (const auto& [basic, row] : rows) {
                if (!restricted(basic)) continue;
                const double c = row.coefficient(entering);
                if (c >= 0) continue;
                const double ratio = -row.constant / c;
                if (ratio < best - kEpsilon) {
                    best = ratio;
                    leaving = basic;
                }
            }
            if (leaving == kNoSymbol) return Error::make(kDomain, 1, "the objective is unbounded");
            pivot(entering, leaving);
        }
        return Error::make(kDomain, 2, "the simplex did not converge");
    }

    Row makeRow(const Expression& e, Tag& tag) {
        Row row;
        row.constant = e.constant;
        for (const auto& t : e.terms) {
            if (nearZero(t.coefficient)) continue;
            const Symbol s = externalSymbols[t.variable];
            if (auto it = rows.find(s); it != rows.end())
                row.add(it->second, t.coefficient);
            else
                row.add(s, t.coefficient);
        }
        const Weight w = Weight::at(tag.priority, 1.0);
        if (tag.relation == Relation::Equal) {
            // expression = plus - minus, both errors minimised.
            tag.marker = newSymbol(Kind::Error);
            tag.other = newSymbol(Kind::Error);
            row.add(tag.marker, -1.0);
            row.add(tag.other, 1.0);
            objective.add(tag.marker, w, 1.0);
            objective.add(tag.other, w, 1.0);
        } else {
            // expression >= 0: expression - slack + error = 0 (and mirrored for <=).
            const double sign = tag.relation == Relation::LessOrEqual ? 1.0 : -1.0;
            tag.marker = newSymbol(Kind::Slack);
            tag.other = newSymbol(Kind::Error);
            row.add(tag.marker, sign);
            row.add(tag.other, -sign);
            objective.add(tag.other, w, 1.0);
        }
        return row;
    }

    // An external symbol, else a restricted marker with a negative coefficient
    // (which keeps the row's constant non-negative once solved for it).
    Symbol chooseSubject(const Row& row, const Tag& tag) const {
        for (const auto& [s, c] : row.cells)
            if (!restricted(s)) return s;
        if (row.coefficient(tag.marker) < 0) return tag.marker;
        if (row.coefficient(tag.other) < 0) return tag.other;
        return kNoSymbol;
    }

    // The row to pivot a marker into before its constraint goes.
    Symbol markerLeavingRow(Symbol marker) const {
        Symbol first = kNoSymbol, second = kNoSymbol, third = kNoSymbol;
        double r1 = std::numeric_limits<double>::infinity(), r2 = r1;
        for (const auto& [basic, row] : rows) {
            const double c = row.coefficient(marker);
            if (c == 0) continue;
            if (!restricted(basic)) {
                if (third == kNoSymbol) third = basic;
            } else if (c < 0) {
                const double ratio = -row.constant / c;
                if (ratio < r1) r1 = ratio, first = basic;
            } else {
                const double ratio = row.constant / c;
                if (ratio < r2) r2 = ratio, second = basic;
            }
        }
        return first != kNoSymbol ? first : second != kNoSymbol ? second : third;
    }

    void removeErrorEffect(Symbol s, double priority) {
        if (s == kNoSymbol || kinds[s] != Kind::Error) return;
        const Weight w = Weight::at(priority, 1.0);
        if (auto it = rows.find(s); it != rows.end())
            objective.add(it->second, Weight::at(priority, -1.0));
        else
            objective.add(s, w, -1.0);
    }
};

LinearSolver::Expression& LinearSolver::Expression::add(const Expression& e, double factor) {
    for (const auto& t : e.terms) terms.push_back({t.variable, t.coefficient * factor});
    constant += e.constant * factor;
    return *this;
}

LinearSolver::LinearSolver() : impl_(std::make_unique<Impl>()) {}
LinearSolver::~LinearSolver() = default;

LinearSolver::Variable LinearSolver::addVariable() {
    const Symbol s = impl_->newSymbol(Kind::External);
    impl_->externalSymbols.push_back(s);
    if (impl_->inRows.size() <= s) impl_->inRows.resize(s + 1, false);
    return static_cast<Variable>(impl_->externalSymbols.size() - 1);
}

Result<LinearSolver::ConstraintId> LinearSolver::addConstraint(const Expression& expression, Relation relation,
                                                               double priority) {
    auto& d = *impl_;
    for (const auto& t : expression.terms)
        if (t.variable >= d.externalSymbols.size()) return Error::make(kDomain, 3, "unknown variable");
    Tag tag;
    tag.relation = relation;
    tag.priority = std::clamp(std::isfinite(priority) ? priority : kRequired, 1.0, kRequired);
    Row row = d.makeRow(expression, tag);
    if (row.constant < 0) row.negate();
    const Symbol subject = d.chooseSubject(row, tag);
    // Every row has a marker or error of each sign, so a subject always exists.
    row.solveFor(subject);
    // A symbol no row holds yet (this constraint's own, or a variable seen for
    // the first time) needs no substitution in the rows.
    if (subject < tag.marker && d.inRows[subject])
        d.substitute(subject, row);
    else
        d.objective.substitute(subject, row);  // its own error terms are there
    for (const auto& [s, c] : row.cells)
        if (s < d.inRows.size()) d.inRows[s] = true;
    d.rows.emplace(subject, std::move(row));
    const ConstraintId id = d.nextConstraint++;
    d.tags.emplace(id, tag);
    if (auto st = d.optimize(); !st) return st.error();
    return id;
}

Status LinearSolver::removeConstraint(ConstraintId id) {
    auto& d = *impl_;
    auto it = d.tags.find(id);
    if (it == d.tags.end()) return Error::make(kDomain, 4, "unknown constraint");
    const Tag tag = it->second;
    d.tags.erase(it);
    d.removeErrorEffect(tag.marker, tag.priority);
    d.removeErrorEffect(tag.other, tag.priority);
    if (auto row = d.rows.find(tag.marker); row != d.rows.end()) {
        d.rows.erase(row);
    } else if (const Symbol leaving = d.markerLeavingRow(tag.marker); leaving != kNoSymbol) {
        Row r = std::move(d.rows.at(leaving));
        d.rows.erase(leaving);
        r.solveFor(leaving, tag.marker);
        d.substitute(tag.marker, r);
        ++d.pivots;
    }
    return d.optimize();
}

bool LinearSolver::hasConstraint(ConstraintId id) const { return impl_->tags.count(id) != 0; }

double LinearSolver::value(Variable v) const {
    if (v >= impl_->externalSymbols.size()) return 0;
    return impl_->symbolValue(impl_->externalSymbols[v]);
}

double LinearSolver::violation(ConstraintId id) const {
    auto it = impl_->tags.find(id);
    if (it == impl_->tags.end()) return 0;
    const Tag& t = it->second;
    if (t.relation == Relation::Equal) return impl_->symbolValue(t.marker) + impl_->symbolValue(t.other);
    return impl_->symbolValue(t.other);
}

std::vector<LinearSolver::ConstraintId> LinearSolver::unsatisfiedRequired() const {
    std::vector<ConstraintId> out;
    for (const auto& [id, tag] : impl_->tags)
        if (tag.priority >= kRequired && violation(id) > 1e-7) out.push_back(id);
    return out;
}

size_t LinearSolver::variableCount() const { return impl_->externalSymbols.size(); }
size_t LinearSolver::constraintCount() const { return impl_->tags.size(); }
std::uint64_t LinearSolver::pivotCount() const { return impl_->pivots; }

}  // namespace plat
