#pragma once

#include "plat/Error.h"
#include "plat/StringUtils.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

namespace plat {

/// One match: the range of the whole match (index 0) and of every capture
/// group, in UTF-16 units of the searched text, with their text.
class RegexMatch {
public:
    RegexMatch(std::vector<Range> ranges, std::vector<std::optional<std::string>> texts)
        : ranges_(std::move(ranges)), texts_(std::move(texts)) {}

    /// 1 + the number of capture groups of the expression.
    std::size_t numberOfRanges() const { return ranges_.size(); }
    Range range() const { return ranges_.front(); }
    /// The range of group `index`; not found for a group that took no part
    /// in the match or an index beyond the groups.
    Range rangeAtIndex(std::size_t index) const;
    /// The UTF-8 text of group `index` (0 = the whole match); none when the
    /// group took no part in the match.
    std::optional<std::string> text(std::size_t index = 0) const;

private:
    std::vector<Range> ranges_;
    std::vector<std::optional<std::string>> texts_;
};

/// A compiled regular expression (ICU syntax, which is the phone platform's).
///
/// Texts are UTF-8; ranges, both given and answered, count UTF-16 units.
/// A search range beyond the text is clipped to the text.
///
/// Replacement templates: "$n" is the text of group n (as many digits as
/// still name an existing group; a first digit beyond the groups gives the
/// empty text), "\" takes the next character literally, and a "$" not
/// followed by a digit stands for itself.
///
/// Thread safety: a Regex is immutable after `make`; copies share the
/// compiled pattern and all members may be called from any thread.
class Regex {
public:
    enum Option : unsigned {
        CaseInsensitive = 1u << 0,
        AllowCommentsAndWhitespace = 1u << 1,
        IgnoreMetacharacters = 1u << 2,
        DotMatchesLineSeparators = 1u << 3,
        AnchorsMatchLines = 1u << 4,
        UseUnixLineSeparators = 1u << 5,
        UseUnicodeWordBoundaries = 1u << 6,
    };
    enum MatchingOption : unsigned {
        /// Matches must start at the start of the range (and each next one
        /// where the previous ended).
        Anchored = 1u << 2,
        /// Look-ahead, look-behind and word boundaries see the text outside the range.
        WithTransparentBounds = 1u << 3,
        /// "^" and "$" do not match at the range's ends (only at the text's).
        WithoutAnchoringBounds = 1u << 4,
    };

    /// Compiles `pattern`. An invalid pattern gives an Error of the Cocoa
    /// domain, code 2048, described as "The value “<pattern>” is invalid."
    /// with ICU's reason and offset under "NSDebugDescription".
    static Result<Regex> make(std::string_view pattern, unsigned options = 0);

    const std::string& pattern() const { return pattern_; }
    unsigned options() const { return options_; }
    std::size_t numberOfCaptureGroups() const { return groups_; }
    /// The number of the named group "(?<name>...)", none when there is no such group.
    std::optional<std::size_t> groupIndex(std::string_view name) const;

    std::optional<RegexMatch> firstMatch(std::string_view text, unsigned matching = 0,
                                         std::optional<Range> range = std::nullopt) const;
    /// The range of the first match; not found when there is none.
    Range rangeOfFirstMatch(std::string_view text, unsigned matching = 0,
                            std::optional<Range> range = std::nullopt) const;
    std::vector<RegexMatch> matches(std::string_view text, unsigned matching = 0,
                                    std::optional<Range> range = std::nullopt) const;
    /// Every match, with the matcher held to `timeLimit` (ICU's steps of
    /// about a millisecond each; 0 or less: no limit). None when the time
    /// ran out, whatever was found before.
    std::optional<std::vector<RegexMatch>> matchesWithinTimeLimit(std::string_view text, int32_t timeLimit,
                                                                  unsigned matching = 0,
                                                                  std::optional<Range> range = std::nullopt) const;
    std::size_t numberOfMatches(std::string_view text, unsigned matching = 0,
                                std::optional<Range> range = std::nullopt) const;
    /// Calls `block` for each match in order until it sets its `stop` argument.
    void enumerateMatches(std::string_view text, const std::function<void(const RegexMatch&, bool& stop)>& block,
                          unsigned matching = 0, std::optional<Range> range = std::nullopt) const;

    /// `text` with every match in the range replaced by the expanded template.
    std::string stringByReplacingMatches(std::string_view text, std::string_view replacementTemplate,
                                         unsigned matching = 0, std::optional<Range> range = std::nullopt) const;
    /// The template expanded for one match.
    std::string replacementString(const RegexMatch& match, std::string_view replacementTemplate) const;

    /// `text` with every character that has a meaning in a pattern escaped,
    /// so the result matches `text` literally.
    static std::string escapedPattern(std::string_view text);
    /// `text` with "\" and "$" escaped, so a template produces `text` literally.
    static std::string escapedTemplate(std::string_view text);

private:
    Regex() = default;

    std::string pattern_;
    unsigned options_ = 0;
    std::size_t groups_ = 0;
    std::shared_ptr<const icu::RegexPattern> compiled_;
};

}  // namespace plat
