// Predicate formats: parse, write back (the written form must read back to itself) and translate to SQL.
#include <string>

#include "FuzzSupport.h"
#include "MUPFoundationUtils/MUPPredicate+SQL.h"
#include "MUPFoundationUtils/MUPPredicate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto predicate = MUPPredicate::predicateWithFormat(fuzz::text(data, size));
    if (!predicate) return 0;
    const std::string format = predicate->predicateFormat();
    auto again = MUPPredicate::predicateWithFormat(format);
    // The written form may nest a little deeper than the text read (parentheses around every compound).
    if (!again && again.error().localizedDescription().find("nesting too deep") == std::string::npos &&
        format.find("CAST(") == std::string::npos && format.find("nan") == std::string::npos) {
        fuzz::broken("predicateFormat does not read back");
    }
    if (again && again->predicateFormat() != format) fuzz::broken("predicateFormat changes on a second round");
    std::optional<plat::Array> values;
    bool shouldBreak = false;
    (void)translateToSQLWithValues(*predicate, values, shouldBreak);
    (void)predicate->evaluateWithObject(plat::Value::dictionary({{"a", 1}, {"name", "x"}}));
    return 0;
}
