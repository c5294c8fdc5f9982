#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "WFMKit/WFMSkinFactory.h"
#include "plat/WeakObserverList.h"

// Observer of skin switches; both messages are optional and get the new style.
class WFMSkinChangeHandleDelegate {
public:
    virtual ~WFMSkinChangeHandleDelegate() = default;
    virtual void skinWillChanged(const std::string& style) {}
    virtual void skinDidChanged(const std::string& style) {}
};

// The current skin style and its factory; every look-up goes to the factory
// of the current style. The style survives restarts (suite
// "com.qj.kxp.skinSuiteName", key "CurrentSkinKey"; "default" at first).
//
// Switching to a style empties the cache of colour and font tables, tells
// the observers skinWillChanged, makes a new factory, stores the style and
// tells them skinDidChanged, all on the calling thread. Styles and roots come
// from web pages: a style that is no plain folder name or a root that leaves
// the documents folder is refused with an error record.
//
// Thread safety: the style, the factory and the observers are guarded by
// locks; look-ups and switches may come from any thread, one switch at a
// time. Observers are called without the observer lock held, so they may add
// or remove observers, but they must not switch the style themselves.
class WFMSkinManager : public WFMSkinResourceAccessProtocol {
public:
    using WFMSkinResourceAccessProtocol::colorWithKey;
    using WFMSkinResourceAccessProtocol::fontWithKey;
    using WFMSkinResourceAccessProtocol::imageNamed;

    static constexpr const char* kCurrentSkinKey = "CurrentSkinKey";

    static std::shared_ptr<WFMSkinManager> sharedManager();
    // Drops the shared manager, so the next use reads the stored style again,
    // as a new process does (for tests).
    static void resetSharedManagerForTesting();

    void addHandler(const std::shared_ptr<WFMSkinChangeHandleDelegate>& handler);
    void removeHandler(const std::shared_ptr<WFMSkinChangeHandleDelegate>& handler);

    // Nothing happens for a blank style or the current one.
    void applySkinWithStyle(std::string_view style);
    // Stores `root` (relative to the documents folder) as the style's folder
    // root, even when the style is current, then switches to it.
    void applySkinWithStyle(std::string_view style, std::string_view root);
    std::string getCurrentSkinStyle() const;
    std::shared_ptr<WFMSkinFactory> factory() const;

    void skinWillChanged(const std::string& style);
    void skinDidChanged(const std::string& style);

    // The documents folder joined with "weft_mill/skin".
    static std::string dynamicSkinRootDirectory();

    ImagePtr imageNamed(std::string_view name) override;
    ImagePtr imageNamed(std::string_view name, std::string_view componentID) override;
    ImagePtr imageNamed(std::string_view name, std::string_view componentID, std::string_view subDirectory) override;
    ImagePtr imageNamed(std::string_view name, const BundlePtr& bundle) override;
    std::optional<std::string> imagePathWithName(std::string_view name, std::string_view componentID) override;
    std::optional<std::string> imagePathWithName(std::string_view name, std::string_view componentID,
                                                 std::string_view subDirectory) override;
    std::optional<plat::Color> colorWithKey(std::string_view key) override;
    std::optional<plat::Color> colorWithKey(std::string_view key, std::string_view componentID) override;
    std::optional<plat::Color> colorWithKey(std::string_view key, std::string_view componentID,
                                            std::string_view subDirectory) override;
    std::optional<plat::Color> colorWithKey(std::string_view key, const BundlePtr& bundle) override;
    std::optional<plat::Font> fontWithKey(std::string_view key) override;
    std::optional<plat::Font> fontWithKey(std::string_view key, std::string_view componentID) override;
    std::optional<plat::Font> fontWithKey(std::string_view key, const BundlePtr& bundle) override;

private:
    WFMSkinManager();

    mutable std::mutex stateMutex_;  // currentSkin_, factory_
    std::string currentSkin_;
    std::shared_ptr<WFMSkinFactory> factory_;
    std::mutex switchMutex_;  // one switch at a time
    plat::WeakObserverList<WFMSkinChangeHandleDelegate> observers_;
};
