#include "LanguageResource/LRDefaultContentFormatter.h"

const LRDefaultContentFormatter& LRDefaultContentFormatter::shared() {
    static const LRDefaultContentFormatter formatter;
    return formatter;
}

std::vector<LRDefaultContentFormatter::Match> LRDefaultContentFormatter::resultsFromContent(const std::string& text) {
    std::vector<Match> matches;
    std::size_t pos = 0;
    while ((pos = text.find('$', pos)) != std::string::npos) {
        std::size_t end = pos + 1;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
        if (end > pos + 1 && end < text.size() && text[end] == '$') {
            matches.push_back({pos, end + 1 - pos, text.substr(pos + 1, end - pos - 1)});
            pos = end + 1;
        } else {
            pos = pos + 1;
        }
    }
    return matches;
}

std::vector<std::string> LRDefaultContentFormatter::resourceIDsFromContent(const std::string& text) const {
    std::vector<std::string> ids;
    for (const Match& match : resultsFromContent(text)) ids.push_back(match.id);
    return ids;
}

std::optional<std::string> LRDefaultContentFormatter::formatContent(const std::optional<std::string>& text,
                                                                    const std::optional<LRResources>& resources) const {
    if (!text) return std::nullopt;
    if (!resources) return text;
    // Placeholders are replaced in one pass over the original text, so a
    // resource text that itself looks like a placeholder is not expanded again.
    std::string result;
    std::size_t copied = 0;
    for (const Match& match : resultsFromContent(*text)) {
        auto found = resources->find(match.id);
        if (found == resources->end()) continue;
        result.append(*text, copied, match.position - copied).append(found->second);
        copied = match.position + match.length;
    }
    result.append(*text, copied, std::string::npos);
    return result;
}
