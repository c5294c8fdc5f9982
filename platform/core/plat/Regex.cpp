#include "plat/Regex.h"

#include <algorithm>

#include <unicode/regex.h>
#include <unicode/utypes.h>

namespace plat {
namespace {

icu::UnicodeString toUnicode(std::string_view s) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}

std::string toUTF8(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

uint32_t icuFlags(unsigned options) {
    uint32_t flags = 0;
    if (options & Regex::CaseInsensitive) flags |= UREGEX_CASE_INSENSITIVE;
    if (options & Regex::AllowCommentsAndWhitespace) flags |= UREGEX_COMMENTS;
    if (options & Regex::IgnoreMetacharacters) flags |= UREGEX_LITERAL;
    if (options & Regex::DotMatchesLineSeparators) flags |= UREGEX_DOTALL;
    if (options & Regex::AnchorsMatchLines) flags |= UREGEX_MULTILINE;
    if (options & Regex::UseUnixLineSeparators) flags |= UREGEX_UNIX_LINES;
    if (options & Regex::UseUnicodeWordBoundaries) flags |= UREGEX_UWORD;
    return flags;
}

RegexMatch matchOf(const icu::RegexMatcher& m, const icu::UnicodeString& text, std::size_t groups) {
    std::vector<Range> ranges;
    std::vector<std::optional<std::string>> texts;
    ranges.reserve(groups + 1);
    texts.reserve(groups + 1);
    for (std::size_t i = 0; i <= groups; ++i) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t start = m.start(static_cast<int32_t>(i), status);
        const int32_t end = m.end(static_cast<int32_t>(i), status);
        if (U_FAILURE(status) || start < 0) {
            ranges.push_back(Range{kNotFound, 0});
            texts.emplace_back();
        } else {
            ranges.push_back(Range{static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)});
            texts.emplace_back(toUTF8(text.tempSubString(start, end - start)));
        }
    }
    return RegexMatch(std::move(ranges), std::move(texts));
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Finds the matches of `pattern` in `input` within `range`, calling
// `visit(matcher)` for each until it answers false.
template <class Visit>
void scan(const icu::RegexPattern& pattern, const icu::UnicodeString& input, unsigned matching,
          std::optional<Range> range, Visit&& visit, int32_t timeLimit = 0, bool* timedOut = nullptr) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> m(pattern.matcher(input, status));
    if (U_FAILURE(status)) return;
    if (timeLimit > 0) m->setTimeLimit(timeLimit, status);
    const auto length = static_cast<std::size_t>(input.length());
    const Range r = range.value_or(Range{0, length});
    const std::size_t start = std::min(r.location, length);
    const std::size_t end = start + std::min(r.length, length - start);
    m->region(static_cast<int64_t>(start), static_cast<int64_t>(end), status);
    m->useTransparentBounds(matching & Regex::WithTransparentBounds);
    m->useAnchoringBounds(!(matching & Regex::WithoutAnchoringBounds));
    int32_t expected = static_cast<int32_t>(start);
    while (U_SUCCESS(status) && m->find(status) && U_SUCCESS(status)) {
        if ((matching & Regex::Anchored) && m->start(status) != expected) break;
        expected = m->end(status);
        if (!visit(*m)) break;
    }
    if (timedOut) *timedOut = status == U_REGEX_TIME_OUT;
}

}  // namespace

Range RegexMatch::rangeAtIndex(std::size_t index) const {
    return index < ranges_.size() ? ranges_[index] : Range{kNotFound, 0};
}

std::optional<std::string> RegexMatch::text(std::size_t index) const {
    return index < texts_.size() ? texts_[index] : std::nullopt;
}

Result<Regex> Regex::make(std::string_view pattern, unsigned options) {
    UParseError parseError{};
    UErrorCode status = U_ZERO_ERROR;
    std::shared_ptr<const icu::RegexPattern> compiled(
        icu::RegexPattern::compile(toUnicode(pattern), icuFlags(options), parseError, status));
    if (U_FAILURE(status) || !compiled) {
        Dictionary info;
        info.set(kLocalizedDescriptionKey, Value("The value \u201C" + std::string(pattern) + "\u201D is invalid."));
        info.set("NSInvalidValue", Value(std::string(pattern)));
        info.set("NSDebugDescription", Value(std::string(u_errorName(status)) + " at offset " +
                                             std::to_string(std::max(parseError.offset, 0))));
        return Error(kCocoaErrorDomain, 2048, std::move(info));
    }
    Regex r;
    r.pattern_ = std::string(pattern);
    r.options_ = options;
    std::unique_ptr<icu::RegexMatcher> probe(compiled->matcher(status));
    r.groups_ = probe ? static_cast<std::size_t>(probe->groupCount()) : 0;
    r.compiled_ = std::move(compiled);
    return r;
}

std::optional<std::size_t> Regex::groupIndex(std::string_view name) const {
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = compiled_->groupNumberFromName(toUnicode(name), status);
    if (U_FAILURE(status) || n <= 0) return std::nullopt;
    return static_cast<std::size_t>(n);
}

std::optional<RegexMatch> Regex::firstMatch(std::string_view text, unsigned matching,
                                            std::optional<Range> range) const {
    std::optional<RegexMatch> found;
    const icu::UnicodeString input = toUnicode(text);
    scan(*compiled_, input, matching, range, [&](const icu::RegexMatcher& m) {
        found = matchOf(m, input, groups_);
        return false;
    });
    return found;
}

Range Regex::rangeOfFirstMatch(std::string_view text, unsigned matching, std::optional<Range> range) const {
    const auto match = firstMatch(text, matching, range);
    return match ? match->range() : Range{kNotFound, 0};
}

std::vector<RegexMatch> Regex::matches(std::string_view text, unsigned matching, std::optional<Range> range) const {
    std::vector<RegexMatch> out;
    const icu::UnicodeString input = toUnicode(text);
    scan(*compiled_, input, matching, range, [&](const icu::RegexMatcher& m) {
        out.push_back(matchOf(m, input, groups_));
        return true;
    });
    return out;
}

std::optional<std::vector<RegexMatch>> Regex::matchesWithinTimeLimit(std::string_view text, int32_t timeLimit,
                                                                     unsigned matching,
                                                                     std::optional<Range> range) const {
    std::vector<RegexMatch> out;
    bool timedOut = false;
    const icu::UnicodeString input = toUnicode(text);
    scan(
        *compiled_, input, matching, range,
        [&](const icu::RegexMatcher& m) {
            out.push_back(matchOf(m, input, groups_));
            return true;
        },
        timeLimit, &timedOut);
    if (timedOut) return std::nullopt;
    return out;
}

std::size_t Regex::numberOfMatches(std::string_view text, unsigned matching, std::optional<Range> range) const {
    std::size_t n = 0;
    scan(*compiled_, toUnicode(text), matching, range, [&](const icu::RegexMatcher&) {
        ++n;
        return true;
    });
    return n;
}

void Regex::enumerateMatches(std::string_view text, const std::function<void(const RegexMatch&, bool& stop)>& block,
                             unsigned matching, std::optional<Range> range) const {
    const icu::UnicodeString input = toUnicode(text);
    scan(*compiled_, input, matching, range, [&](const icu::RegexMatcher& m) {
        bool stop = false;
        block(matchOf(m, input, groups_), stop);
        return !stop;
    });
}

std::string Regex::replacementString(const RegexMatch& match, std::string_view tpl) const {
    std::string out;
    for (std::size_t i = 0; i < tpl.size(); ++i) {
        const char c = tpl[i];
        if (c == '\\' && i + 1 < tpl.size()) {
            out.push_back(tpl[++i]);
        } else if (c == '$' && i + 1 < tpl.size() && isDigit(tpl[i + 1])) {
            std::size_t group = static_cast<std::size_t>(tpl[++i] - '0');
            while (group <= groups_ && i + 1 < tpl.size() && isDigit(tpl[i + 1]) &&
                   group * 10 + static_cast<std::size_t>(tpl[i + 1] - '0') <= groups_) {
                group = group * 10 + static_cast<std::size_t>(tpl[++i] - '0');
            }
            if (group <= groups_) out += match.text(group).value_or("");
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string Regex::stringByReplacingMatches(std::string_view text, std::string_view tpl, unsigned matching,
                                            std::optional<Range> range) const {
    const icu::UnicodeString input = toUnicode(text);
    icu::UnicodeString out;
    int32_t copied = 0;
    scan(*compiled_, input, matching, range, [&](const icu::RegexMatcher& m) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t start = m.start(status);
        out.append(input, copied, start - copied);
        out.append(toUnicode(replacementString(matchOf(m, input, groups_), tpl)));
        copied = m.end(status);
        return true;
    });
    out.append(input, copied, input.length() - copied);
    return toUTF8(out);
}

std::string Regex::escapedPattern(std::string_view text) {
    static constexpr std::string_view kSpecial = "\\^$.|?*+()[]{}/-#";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (kSpecial.find(c) != std::string_view::npos) out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

std::string Regex::escapedTemplate(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\\' || c == '$') out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

}  // namespace plat
