#include "MUISmiley/MUISmileyManager.h"

#include <algorithm>

#include "MUISmiley/MUISmileyEmotionInfo+MUIPath.h"
#include "MUISmiley/MUISmileyPreassignInfo.h"
#include "MUISmileySDK/MUISmileyDbManager.h"
#include "MUPFoundationProfiler/MUPLog.h"
#include "MUPFoundationUtils/NSString+MUPHelper.h"
#include "UCSDK/UCCurrentUser.h"
#include "UCSDK/UCManager.h"
#include "UCSDK/UCUser.h"
#include "WFMKit/WFMComponentBase.h"
#include "plat/Bundle.h"
#include "plat/FileManager.h"
#include "plat/Format.h"
#include "plat/Image.h"
#include "plat/PropertyList.h"
#include "plat/SafePath.h"
#include "plat/StringUtils.h"
#include "plat/UserDefaults.h"

namespace {

std::shared_ptr<MUISmileyManager>& sharedSlot() {
    static std::shared_ptr<MUISmileyManager> slot;
    return slot;
}
std::mutex& sharedMutex() {
    static std::mutex mutex;
    return mutex;
}

std::int64_t environment() { return WFMComponentBase::getEnvironmnent(); }

// The tolerant form: a code that begins with "[" loses its first and last character.
std::string_view stripBrackets(std::string_view code) {
    if (!code.empty() && code.front() == '[') return code.size() >= 2 ? code.substr(1, code.size() - 2) : "";
    return code;
}

// The text after the first colon, or the whole code when it has none.
std::string_view emotIdOf(std::string_view code) {
    const auto colon = code.find(':');
    return colon == std::string_view::npos ? code : code.substr(colon + 1);
}

std::string resourceFile(const std::string& relative) {
    return plat::Bundle::mainBundle()->resourcePath() + "/" + relative;
}

bool isPictureEntry(const plat::Dictionary& entry) {
    const auto type = entry["smileyType"].asString();
    return type == "TEXT_PIC" || type == "PIC";
}

}  // namespace

namespace {
// The rich-text codec's emoticon look-up is the shared manager.
void installEmoticonLookup() {
    MUIEmoticonLookup::install(
        [] { return std::static_pointer_cast<MUIEmoticonLookup>(MUISmileyManager::instance()); });
}
const bool lookupInstalledAtStart = (installEmoticonLookup(), true);
}  // namespace

std::shared_ptr<MUISmileyManager> MUISmileyManager::instance() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        static_cast<void>(lookupInstalledAtStart);
        installEmoticonLookup();
    });
    std::lock_guard lock(sharedMutex());
    auto& slot = sharedSlot();
    if (!slot) slot = std::make_shared<MUISmileyManager>(Private{});
    return slot;
}

void MUISmileyManager::resetForTesting() {
    std::lock_guard lock(sharedMutex());
    sharedSlot().reset();
}

// ---- Text conversion ----------------------------------------------------------------------

std::vector<MUISmileyManager::Candidate> MUISmileyManager::candidates(std::string_view text) {
    // "\[[^<]*?\]": an opening bracket, then the first closing bracket after
    // it with no "<" in between. Brackets and "<" are single bytes in UTF-8.
    std::vector<Candidate> out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto open = text.find('[', i);
        if (open == std::string_view::npos) break;
        const auto close = text.find_first_of("]<", open + 1);
        if (close == std::string_view::npos) break;
        if (text[close] == '<') {
            i = open + 1;
            continue;
        }
        out.push_back({open, close - open + 1});
        i = close + 1;
    }
    return out;
}

template <class Lookup>
std::string MUISmileyManager::convert(std::string_view text, Lookup&& lookUp) {
    std::string out;
    out.reserve(text.size());
    std::size_t position = 0;
    for (const auto& c : candidates(text)) {
        const auto inner = text.substr(c.offset + 1, c.length - 2);
        const std::optional<std::string> answer = lookUp(inner);
        if (!answer || mup_stringIsEmpty(plat::Value(*answer))) continue;
        // Replaced at the candidate's own place: an earlier unresolved
        // candidate that differs only in letter case stays as it is.
        out.append(text.substr(position, c.offset - position));
        out += "[";
        out += *answer;
        out += "]";
        position = c.offset + c.length;
    }
    out.append(text.substr(position));
    return out;
}

std::string MUISmileyManager::encodeRichText(std::string_view text) {
    if (text.empty()) return {};
    const auto manager = instance();
    return convert(text, [&](std::string_view code) { return manager->smileyTipForStrId(code); });
}

std::optional<std::string> MUISmileyManager::decodeRichText(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const auto manager = instance();
    return convert(text, [&](std::string_view tip) { return manager->smileyIdForTip(tip); });
}

// ---- Look-ups -----------------------------------------------------------------------------

std::optional<std::string> MUISmileyManager::smileyTipForStrId(std::string_view code) {
    MUPLogDebug("smileyTipForStrId:%@", std::string(code));
    if (code.empty()) {
        MUPLogDebug("smileyForStrId get Tip with nil strId! ");
        return std::nullopt;
    }
    if (const auto unit = findSmileyUnitBystrId(code)) {
        auto tip = unit->getTip(emotIdOf(code));
        if (!tip || tip->empty()) return std::nullopt;
        return tip;
    }
    MUPLogDebug("smileyForStrId get image with nil smileyUnit");
    const auto info = loadSmileInfoWithCode(code);
    if (!info || !info->tip()) return std::nullopt;
    return info->tip()->tipString();
}

std::optional<std::string> MUISmileyManager::smileyIdForTip(std::string_view tip) {
    if (tip.empty()) return std::nullopt;
    std::shared_ptr<MUISmileyEmotionInfo> found;
    if (const auto sys = sysSmileyUnit()) found = sys->getSmileyEmotionInfoByTip(tip);
    if (!found) {
        const auto units = smileyUnitDict();
        for (const auto& groupId : MUISmileyPreassignInfo::sharedInstance().groups()) {
            const auto it = units.find(groupId);
            if (it == units.end()) continue;
            if ((found = it->second->getSmileyEmotionInfoByTip(tip))) break;
        }
    }
    if (!found) found = loadSmileInfoWithTip(tip);
    if (!found) return std::nullopt;
    return plat::format("%@:%@", found->groupId(), found->emotId());
}

std::shared_ptr<MUISmileyUnit> MUISmileyManager::findSmileyUnitBystrId(std::string_view code) {
    if (code.empty()) {
        MUPLogDebug("findSmileyUnitBystrId get MUISmileyUnit with nil strId! ");
        return nullptr;
    }
    const auto bare = stripBrackets(code);
    const auto colon = bare.find(':');
    const std::string groupId(colon == std::string_view::npos ? std::string_view("sys") : bare.substr(0, colon));
    if (const auto sys = sysSmileyUnit(); sys && sys->groupInfo() && sys->groupInfo()->groupId() == groupId) {
        return sys;
    }
    const auto units = smileyUnitDict();
    const auto it = units.find(groupId);
    return it == units.end() ? nullptr : it->second;
}

std::optional<std::string> MUISmileyManager::smileyImageNameForStrId(std::string_view code) {
    if (code.empty()) {
        MUPLogDebug("smileyImageNameForStrId get imageName with nil strId! ");
        return std::nullopt;
    }
    const auto unit = findSmileyUnitBystrId(code);
    if (!unit) return std::nullopt;
    const auto emotion = unit->getEmotionForStrId(emotIdOf(stripBrackets(code)));
    return emotion ? fileLocalPath(*emotion) : std::nullopt;
}

std::optional<std::string> MUISmileyManager::smileyImageNameWithBundlePathForStrId(std::string_view code) {
    MUPLogDebug("smileyImageNameWithBundlePathForStrId:%@", std::string(code));
    if (code.empty()) {
        MUPLogDebug("smileyImageNameForStrId get imageName with nil strId! ");
        return std::nullopt;
    }
    if (const auto unit = findSmileyUnitBystrId(code)) {
        const auto fileName = unit->getSmileyImageFileNameByid(emotIdOf(code));
        if (!fileName) return std::nullopt;
        return plat::format(kBundleFormat, *fileName);
    }
    MUPLogDebug("smileyImageNameForStrId get imageName with nil smileyUnit");
    const auto info = loadSmileInfoWithCode(code);
    if (!info) return std::nullopt;
    if (auto local = fileLocalPath(*info)) return local;
    return fileUrl(*info);
}

std::shared_ptr<plat::Image> MUISmileyManager::smileyForStrId(std::string_view code) {
    if (code.empty()) {
        MUPLogDebug("smileyForStrId get image with nil strId! ");
        return nullptr;
    }
    const auto path = smileyImageNameForStrId(code);
    if (!path) return nullptr;
    if (auto named = plat::Image::imageNamed(*path)) return named;
    return plat::Image::imageWithContentsOfFile(*path);
}

std::optional<std::string> MUISmileyManager::smileyStringForStrId(std::string_view code) {
    if (code.empty()) {
        MUPLogDebug("smileyForStrId get image with nil strId! ");
        return std::nullopt;
    }
    if (const auto path = smileyImageNameForStrId(code)) return "file://" + *path;
    const auto info = loadSmileInfoWithCode(code);
    if (!info) return std::nullopt;
    if (const auto local = fileLocalPath(*info)) return plat::format("file://%@", *local);
    return fileUrl(*info);
}

std::int64_t MUISmileyManager::smileyIndexForStrId(std::string_view code) {
    if (code.empty()) {
        MUPLogDebug("smileyIndexForStrId get index with nil strId! ");
        return 0;
    }
    const auto unit = findSmileyUnitBystrId(code);
    if (!unit) {
        MUPLogDebug("smileyIndexForStrId get index with nil smileyUnit");
        return 0;
    }
    const auto emotId = emotIdOf(stripBrackets(code));
    const auto& smileys = unit->smileys();
    for (std::size_t i = 0; i < smileys.size(); ++i) {
        if (smileys[i]->emotId() == emotId) return static_cast<std::int64_t>(i);
    }
    return kNotFound;
}

std::shared_ptr<MUISmileyEmotionInfo> MUISmileyManager::loadSmileInfoWithCode(std::string_view code) {
    const auto bare = stripBrackets(code);
    const auto colon = bare.find(':');
    if (colon == std::string_view::npos) return nullptr;
    if (auto stored = MUISmileyDbManager::instance()->querySmileyEmotionInfoWithGroupId(
            std::string(bare.substr(0, colon)), std::string(bare.substr(colon + 1)), environment())) {
        return stored;
    }
    return MUISmileyEmotionInfo::initWithCode(bare);
}

std::shared_ptr<MUISmileyEmotionInfo> MUISmileyManager::loadSmileInfoWithTip(std::string_view tip) {
    return MUISmileyDbManager::instance()->querySmileyEmotionInfoWithTip(std::string(tip), environment());
}

bool MUISmileyManager::canOpenPackagePageFor(std::string_view code) {
    const auto bare = stripBrackets(code);
    const auto groupId = bare.substr(0, bare.find(':'));
    if (groupId.empty() || groupId == "sys" || groupId == "cat" || groupId == "cos") return false;
    return !MUISmileyPreassignInfo::sharedInstance().containsGroup(groupId);
}

bool MUISmileyManager::canBeCollectedFor(std::string_view code) {
    return MUISmileyDbManager::instance()->canBeCollectedFor(code);
}

std::string MUISmileyManager::getCurrentLanguage() {
    const auto languages = plat::Bundle::preferredLanguages();
    const std::string first = languages.empty() ? std::string() : languages.front();
    MUPLogDebug("当前语言:%@", first);
    const auto prefix = std::string_view(first).substr(0, first.find('-'));
    if (prefix == "zh") return "cn";
    if (prefix == "id") return "ID";
    if (prefix == "tw") return "tw";
    return "en";
}

std::size_t MUISmileyManager::emojSmileyCount() { return arrEmojiSmiley().size(); }

// ---- Built-in units -----------------------------------------------------------------------

std::shared_ptr<MUISmileyUnit> MUISmileyManager::sysSmileyUnit() {
    std::lock_guard lock(unitsMutex_);
    if (!sysSmileyUnit_) {
        sysSmileyUnit_ =
            MUISmileyUnit::createObjWithContentsOfFile(resourceFile(plat::format(kBundleFormat, "MUI_sys_smiley.xml")));
    }
    return sysSmileyUnit_;
}

void MUISmileyManager::buildPreassignedLocked() {
    if (preassignedBuilt_) return;
    preassignedBuilt_ = true;
    auto& preassign = MUISmileyPreassignInfo::sharedInstance();
    std::size_t position = 0;
    for (const auto& groupId : preassign.groups()) {
        const auto folder = preassign.groupPath(groupId);
        const bool safe = plat::SafePath::isSafeFileName(groupId);
        auto unit = folder && safe ? MUISmileyUnit::createObjWithContentsOfFile(resourceFile(*folder + "/smiley.xml"))
                                   : nullptr;
        if (unit) {
            smileyUnitDict_[groupId] = unit;
            if (position >= 2) otherSmileyUnits_.push_back(unit);
        }
        ++position;
    }
}

std::shared_ptr<MUISmileyUnit> MUISmileyManager::preassignedAtLocked(std::size_t position) {
    buildPreassignedLocked();
    const auto groups = MUISmileyPreassignInfo::sharedInstance().groups();
    if (position >= groups.size()) return nullptr;
    const auto it = smileyUnitDict_.find(groups[position]);
    return it == smileyUnitDict_.end() ? nullptr : it->second;
}

std::shared_ptr<MUISmileyUnit> MUISmileyManager::extSmileyUnit() {
    std::lock_guard lock(unitsMutex_);
    if (!extSmileyUnit_) extSmileyUnit_ = preassignedAtLocked(0);
    return extSmileyUnit_;
}

std::shared_ptr<MUISmileyUnit> MUISmileyManager::cosSmileyUnit() {
    std::lock_guard lock(unitsMutex_);
    if (!cosSmileyUnit_) cosSmileyUnit_ = preassignedAtLocked(1);
    return cosSmileyUnit_;
}

std::vector<std::shared_ptr<MUISmileyUnit>> MUISmileyManager::otherSmileyUnits() {
    std::lock_guard lock(unitsMutex_);
    buildPreassignedLocked();
    return otherSmileyUnits_;
}

std::map<std::string, std::shared_ptr<MUISmileyUnit>> MUISmileyManager::smileyUnitDict() {
    std::lock_guard lock(unitsMutex_);
    buildPreassignedLocked();
    return smileyUnitDict_;
}

std::vector<std::string> MUISmileyManager::arrEmojiSmiley() {
    std::lock_guard lock(unitsMutex_);
    if (!arrEmojiSmiley_) {
        std::vector<std::string> emoji;
        if (const auto bytes =
                plat::FileManager::readFile(resourceFile(plat::format(kBundleFormat, "MUI_EmojiList.plist")))) {
            if (const auto list = plat::PropertyList::read(*bytes); list && list->isArray()) {
                for (const auto& item : list->asArray()) {
                    if (item.isString()) emoji.push_back(item.asString());
                }
            }
        }
        arrEmojiSmiley_ = std::move(emoji);
    }
    return *arrEmojiSmiley_;
}

// ---- Recent list ----------------------------------------------------------------------------

std::string MUISmileyManager::recentUserKey() const {
    return plat::format("%llu_%ld", static_cast<unsigned long long>(uid_), static_cast<long>(environment()));
}

void MUISmileyManager::loadRecentSmileyForLoginUser(std::uint64_t) {
    std::uint64_t uid = 0;
    if (const auto current = UCManager::getCurrentUser()) {
        if (const auto user = current->user()) uid = user->uid();
    }
    const auto defaults = plat::UserDefaults::standard();
    std::lock_guard lock(recentMutex_);
    uid_ = uid;
    arrRecentSmiley_.clear();
    const auto stored = defaults->objectForKey(kRecentDefaultsKey);
    if (stored.isNil()) {
        (void)defaults->setObject(plat::Dictionary{}, kRecentDefaultsKey);
        (void)defaults->synchronize();
        return;
    }
    if (!stored.isDictionary()) return;
    const auto& list = stored[recentUserKey()];
    if (!list.isArray()) return;
    for (const auto& entry : list.asArray()) {
        if (entry.isDictionary()) arrRecentSmiley_.push_back(entry.asDictionary());
    }
}

void MUISmileyManager::addRecentSmiley(const plat::Dictionary& entry) {
    const auto defaults = plat::UserDefaults::standard();
    std::lock_guard lock(recentMutex_);
    const auto type = entry["smileyType"].asString();
    for (auto it = arrRecentSmiley_.rbegin(); it != arrRecentSmiley_.rend(); ++it) {
        bool same = false;
        if (isPictureEntry(entry)) {
            same = entry["smileyId"] == (*it)["smileyId"];
        } else if (type == "EMOJI") {
            same = entry["emoji"] == (*it)["emoji"];
        }
        if (same) {
            arrRecentSmiley_.erase(std::next(it).base());
            break;
        }
    }
    arrRecentSmiley_.insert(arrRecentSmiley_.begin(), entry);
    if (arrRecentSmiley_.size() > kRecentLimit) arrRecentSmiley_.resize(kRecentLimit);
    plat::Dictionary all = defaults->dictionaryForKey(kRecentDefaultsKey);
    plat::Array list;
    for (const auto& e : arrRecentSmiley_) list.emplace_back(e);
    all.set(recentUserKey(), std::move(list));
    (void)defaults->setObject(std::move(all), kRecentDefaultsKey);
    (void)defaults->synchronize();
}

void MUISmileyManager::addRecentSmileyFromTmpRecentSmileyArray() {
    std::vector<plat::Dictionary> pending;
    {
        std::lock_guard lock(recentMutex_);
        pending.swap(arrRecentSmileyTmp_);
    }
    for (const auto& entry : pending) addRecentSmiley(entry);
}

void MUISmileyManager::appendRecentSmileyTmp(plat::Dictionary entry) {
    std::lock_guard lock(recentMutex_);
    arrRecentSmileyTmp_.push_back(std::move(entry));
}

std::vector<plat::Dictionary> MUISmileyManager::arrRecentSmiley() {
    std::lock_guard lock(recentMutex_);
    return arrRecentSmiley_;
}

std::vector<plat::Dictionary> MUISmileyManager::arrRecentSmileyTmp() {
    std::lock_guard lock(recentMutex_);
    return arrRecentSmileyTmp_;
}

std::uint64_t MUISmileyManager::uid() {
    std::lock_guard lock(recentMutex_);
    return uid_;
}
