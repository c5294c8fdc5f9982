#pragma once
// Numbered placeholders in server texts: "$12$" stands for resource 12.

#include <map>
#include <optional>
#include <string>
#include <vector>

// Resource id (the digits as text) to text.
using LRResources = std::map<std::string, std::string>;

// What a formatter offers: formatting with resources and the ids a text needs.
class LRFormatAlgorithm {
public:
    virtual ~LRFormatAlgorithm() = default;
    virtual std::optional<std::string> formatContent(const std::optional<std::string>& text,
                                                     const std::optional<LRResources>& resources) const = 0;
    virtual std::vector<std::string> resourceIDsFromContent(const std::string& text) const = 0;
};

class LRDefaultContentFormatter : public LRFormatAlgorithm {
public:
    static const LRDefaultContentFormatter& shared();

    // Nothing for no text; the text unchanged for no resources. Every
    // placeholder with a text in the resources is replaced; the others stay.
    std::optional<std::string> formatContent(const std::optional<std::string>& text,
                                             const std::optional<LRResources>& resources) const override;
    // The ids in the order of their placeholders, repeats kept.
    std::vector<std::string> resourceIDsFromContent(const std::string& text) const override;

    struct Match {
        std::size_t position;
        std::size_t length;
        std::string id;
    };
    // The placeholder matches, "\$(\d+)\$", left to right without overlap.
    static std::vector<Match> resultsFromContent(const std::string& text);
};
