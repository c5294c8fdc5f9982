#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MUISmiley/MUISmileyUnit.h"
#include "MUISmileySDK/MUISmileyEmotionInfo.h"
#include "plat/Object.h"
#include "ui-kit/RichText/MUIEmoticonLookup.h"
#include "plat/Value.h"

namespace plat {
class Image;
}

// The emoticon text form and the process-wide emoticon manager.
//
// In text an emoticon is "[" + code + "]" (stored and sent) or "[" + tip + "]"
// (typed and read); a code is the group id, ":" and the emoticon id. Codes
// resolve first in the built-in units read from the application bundle (the
// system set "sys" and the preassigned groups), else in the emoticon
// database. Missing codes and tips are empty texts here.
//
// Thread safety: conversions and look-ups may run on any thread. The units
// and the emoji list are each built once under a lock and only read after;
// the recent lists have a lock of their own.
//
// The manager is the rich-text codec's emoticon look-up: it installs itself
// when the library starts and again on first use.
class MUISmileyManager : public plat::Object, public MUIEmoticonLookup {
    struct Private {};

public:
    static constexpr const char* kRecentDefaultsKey = "MUI_RECENT_SMILE";
    static constexpr const char* kBundleFormat = "MUISmileyBundle.bundle/%@";
    static constexpr std::size_t kRecentLimit = 40;
    // The index answered for an emoticon its unit lacks.
    static constexpr std::int64_t kNotFound = INT64_MAX;

    explicit MUISmileyManager(Private) {}

    static std::shared_ptr<MUISmileyManager> instance();
    // Drops the shared manager (for tests): the next use reads the bundle again.
    static void resetForTesting();

    std::string className() const override { return "MUISmileyManager"; }

    // Coded text to tip text; "" for empty input.
    static std::string encodeRichText(std::string_view text);
    // Tip text to coded text; none for empty input.
    static std::optional<std::string> decodeRichText(std::string_view text);

    std::optional<std::string> smileyTipForStrId(std::string_view code) override;
    std::optional<std::string> smileyIdForTip(std::string_view tip);
    std::shared_ptr<MUISmileyUnit> findSmileyUnitBystrId(std::string_view code);
    std::optional<std::string> smileyImageNameForStrId(std::string_view code);
    std::optional<std::string> smileyImageNameWithBundlePathForStrId(std::string_view code) override;
    std::shared_ptr<plat::Image> smileyForStrId(std::string_view code);
    std::optional<std::string> smileyStringForStrId(std::string_view code);
    std::int64_t smileyIndexForStrId(std::string_view code);
    std::shared_ptr<MUISmileyEmotionInfo> loadSmileInfoWithCode(std::string_view code);
    std::shared_ptr<MUISmileyEmotionInfo> loadSmileInfoWithTip(std::string_view tip);
    bool canOpenPackagePageFor(std::string_view code);
    bool canOpenEmotionPageFor(std::string_view code) { return canOpenPackagePageFor(code); }
    bool canBeCollectedFor(std::string_view code);
    static std::string getCurrentLanguage();
    std::size_t emojSmileyCount();

    // Recent list kept in the user defaults --------------------------------------------
    void loadRecentSmileyForLoginUser(std::uint64_t ignored = 0);
    void addRecentSmiley(const plat::Dictionary& entry);
    void addRecentSmileyFromTmpRecentSmileyArray();
    void appendRecentSmileyTmp(plat::Dictionary entry);

    // State ----------------------------------------------------------------------------------
    std::shared_ptr<MUISmileyUnit> sysSmileyUnit();
    std::shared_ptr<MUISmileyUnit> extSmileyUnit();
    std::shared_ptr<MUISmileyUnit> cosSmileyUnit();
    std::vector<std::shared_ptr<MUISmileyUnit>> otherSmileyUnits();
    std::map<std::string, std::shared_ptr<MUISmileyUnit>> smileyUnitDict();
    std::vector<std::string> arrEmojiSmiley();
    std::vector<plat::Dictionary> arrRecentSmiley();
    std::vector<plat::Dictionary> arrRecentSmileyTmp();
    std::uint64_t uid();

    // The emoticon candidates of a text, matches of "\[[^<]*?\]" (ICU) taken left
    // to right without overlap: byte offset and length of each.
    struct Candidate {
        std::size_t offset;
        std::size_t length;
        friend bool operator==(const Candidate&, const Candidate&) = default;
    };
    static std::vector<Candidate> candidates(std::string_view text);

private:
    template <class Lookup>
    static std::string convert(std::string_view text, Lookup&& lookUp);

    void buildPreassignedLocked();
    std::shared_ptr<MUISmileyUnit> preassignedAtLocked(std::size_t position);
    std::string recentUserKey() const;

    std::mutex unitsMutex_;  // guards the built-in units and the emoji list
    std::shared_ptr<MUISmileyUnit> sysSmileyUnit_;
    bool preassignedBuilt_ = false;
    std::map<std::string, std::shared_ptr<MUISmileyUnit>> smileyUnitDict_;
    std::vector<std::shared_ptr<MUISmileyUnit>> otherSmileyUnits_;
    std::shared_ptr<MUISmileyUnit> extSmileyUnit_;
    std::shared_ptr<MUISmileyUnit> cosSmileyUnit_;
    std::optional<std::vector<std::string>> arrEmojiSmiley_;

    std::mutex recentMutex_;  // guards the recent lists and uid_
    std::vector<plat::Dictionary> arrRecentSmiley_;
    std::vector<plat::Dictionary> arrRecentSmileyTmp_;
    std::uint64_t uid_ = 0;
};
