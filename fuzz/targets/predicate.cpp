// Predicate formats: parse, write back (the written form must read back, and settle after one round: a
// second writing equals the first) and translate to SQL.
#include <string>

#include "FuzzSupport.h"
#include "MUPFoundationUtils/MUPPredicate+SQL.h"
#include "MUPFoundationUtils/MUPPredicate.h"

namespace {

bool tooDeep(const plat::Error& error) {
    return error.localizedDescription().find("nesting too deep") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto predicate = MUPPredicate::predicateWithFormat(fuzz::text(data, size));
    if (!predicate) return 0;
    // The written form may nest deeper than the text read (parentheses around every compound).
    auto second = MUPPredicate::predicateWithFormat(predicate->predicateFormat());
    if (!second && !tooDeep(second.error())) fuzz::broken("predicateFormat does not read back");
    if (second) {
        const std::string format = second->predicateFormat();
        auto third = MUPPredicate::predicateWithFormat(format);
        if (!third && !tooDeep(third.error())) fuzz::broken("predicateFormat does not read back");
        if (third && third->predicateFormat() != format) fuzz::broken("predicateFormat does not settle");
    }
    std::optional<plat::Array> values;
    bool shouldBreak = false;
    (void)translateToSQLWithValues(*predicate, values, shouldBreak);
    (void)predicate->evaluateWithObject(plat::Value::dictionary({{"a", 1}, {"name", "x"}}));
    return 0;
}
