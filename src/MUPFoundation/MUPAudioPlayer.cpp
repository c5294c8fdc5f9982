#include "MUPFoundation/MUPAudioPlayer.h"

#include "MUPFoundation/UIDevice+MUPHelper.h"
#include "plat/AudioSession.h"

namespace {

std::mutex& sharedMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<MUPAudioPlayer>& sharedSlot() {
    static std::shared_ptr<MUPAudioPlayer> player;
    return player;
}

}  // namespace

std::shared_ptr<MUPAudioPlayer> MUPAudioPlayer::sharedInstance() {
    std::lock_guard lock(sharedMutex());
    auto& slot = sharedSlot();
    if (!slot) slot = initSingleton();
    return slot;
}

void MUPAudioPlayer::resetSharedInstance() {
    std::shared_ptr<MUPAudioPlayer> dropped;
    std::lock_guard lock(sharedMutex());
    dropped.swap(sharedSlot());
}

std::shared_ptr<MUPAudioPlayer> MUPAudioPlayer::initSingleton() {
    auto player = std::make_shared<MUPAudioPlayer>(PrivateTag{});
    std::weak_ptr<MUPAudioPlayer> weak = player;
    player->interruptionToken_ = plat::NotificationCenter::defaultCenter().addObserver(
        plat::kAudioSessionInterruptionNotification, nullptr, [weak](const plat::Notification& notification) {
            if (auto self = weak.lock()) self->handleInterruption(notification);
        });
    return player;
}

MUPAudioPlayer::~MUPAudioPlayer() { plat::NotificationCenter::defaultCenter().removeObserver(interruptionToken_); }

bool MUPAudioPlayer::switchToOutputType(std::int64_t type, plat::Error* error) {
    auto session = plat::AudioSession::sharedInstance();
    plat::Status status = session->setCategory(plat::kAudioSessionCategoryPlayAndRecord);
    if (status) {
        status = session->overrideOutputAudioPort(type != 0 ? plat::AudioSessionPortOverride::Speaker
                                                            : plat::AudioSessionPortOverride::None);
    }
    if (!status && error) *error = status.error();
    return status.ok();
}

bool MUPAudioPlayer::setURL(const std::string& path, plat::Error* error) {
    if (isPlaying()) stop();
    auto session = plat::AudioSession::sharedInstance();
    (void)session->setActive(true);
    (void)session->setCategory(plat::kAudioSessionCategoryPlayAndRecord);
    if (!mup_isHeadsetPluggedIn()) (void)session->overrideOutputAudioPort(plat::AudioSessionPortOverride::Speaker);
    auto player = plat::AudioPlayer::initWithContentsOfURL(path, error);
    if (player) player->setDelegate(std::static_pointer_cast<MUPAudioPlayer>(shared_from_this()));
    std::lock_guard lock(mutex_);
    player_ = player;
    return player_ != nullptr;
}

bool MUPAudioPlayer::play() {
    auto p = player();
    return p && p->play();
}

bool MUPAudioPlayer::playAudioWithURL(const std::string& path, plat::Error* error) {
    return setURL(path, error) && play();
}

bool MUPAudioPlayer::playAtTime(double deviceTime) {
    auto p = player();
    return p && p->playAtTime(deviceTime);
}

void MUPAudioPlayer::pause() {
    if (auto p = player()) p->pause();
}

bool MUPAudioPlayer::isPlaying() const {
    auto p = player();
    return p && p->isPlaying();
}

void MUPAudioPlayer::stop() {
    if (auto p = player()) p->stop();
}

double MUPAudioPlayer::currentTime() const {
    auto p = player();
    return p ? p->currentTime() : 0.0;
}

void MUPAudioPlayer::setCurrentTime(double seconds) {
    if (auto p = player()) p->setCurrentTime(seconds);
}

std::shared_ptr<plat::AudioPlayer> MUPAudioPlayer::player() const {
    std::lock_guard lock(mutex_);
    return player_;
}

void MUPAudioPlayer::setDelegate(std::weak_ptr<MUPAudioPlayerDelegate> delegate) {
    std::lock_guard lock(mutex_);
    delegate_ = std::move(delegate);
}

std::shared_ptr<MUPAudioPlayerDelegate> MUPAudioPlayer::delegate() const {
    std::lock_guard lock(mutex_);
    return delegate_.lock();
}

void MUPAudioPlayer::audioPlayerDidFinishPlaying(plat::AudioPlayer&, bool successfully) {
    if (auto d = delegate()) d->audioPlayerDidFinishPlaying(*this, successfully);
}

void MUPAudioPlayer::handleInterruption(const plat::Notification& notification) {
    if (!isPlaying()) return;
    const plat::Value type = notification.userInfo[plat::kAudioSessionInterruptionTypeKey];
    if (!type.isInteger()) return;
    auto d = delegate();
    if (!d) return;
    if (type.asInt() == 1) {
        d->audioPlayerDidBeginInterruption(*this);
    } else if (type.asInt() == 0) {
        d->audioPlayerDidEndInterruption(*this);
    }
}
