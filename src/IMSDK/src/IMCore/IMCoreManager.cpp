#include "IMSDK/src/IMCore/IMCoreManager.h"

#include "IMSDK/src/IMCore/Protobuf/IMOutPacketProtobufCreatManager.h"

#include "IMSDK/src/Manager/IMConfiguration.h"
#include "IMSDK/src/Manager/IMServiceManager.h"
#include "IMSDK/src/Util/IMLog.h"
#include "plat/Format.h"

namespace {

std::atomic<std::int32_t> gEncryptType{0};

}  // namespace

std::shared_ptr<IMCoreManager> IMCoreManager::managerWithServiceManager(
    const std::shared_ptr<IMServiceManager>& serviceManager, const std::shared_ptr<IMCoreChainBuilder>& builder) {
    return initWithServiceManager(serviceManager, builder);
}

std::shared_ptr<IMCoreManager> IMCoreManager::initWithServiceManager(
    const std::shared_ptr<IMServiceManager>& serviceManager, const std::shared_ptr<IMCoreChainBuilder>& given) {
    const auto builder = given ? given : IMCoreChainBuilder::defaultBuilder();
    std::shared_ptr<IMCoreManager> manager(new IMCoreManager());
    const auto configuration = serviceManager ? serviceManager->defaultConfiguration() : nullptr;
    const std::string uid =
        plat::format("%llu", static_cast<unsigned long long>(configuration ? configuration->uid() : 0));

    // 1. The context.
    manager->context_ = IMCoreContext::init();
    manager->context_->setDispatcher(manager);
    manager->context_->setUid(uid);
    // 2. The socket client.
    manager->socketClient_ = builder->makeSocketClient(manager->context_);
    manager->socketClient_->linkOver(nullptr, manager->context_);
    manager->context_->setSocketClient(manager->socketClient_);
    // 3. The chain, each layer over the one below.
    auto cache = builder->makePacketCacheLayer(manager->context_);
    cache->linkOver(manager->socketClient_, manager->context_);
    auto lowLevel = builder->makeLowLevelPacketControlLayer(manager->context_);
    lowLevel->linkOver(cache, manager->context_);
    auto conversation = builder->makeConversationMessageLayer(manager->context_);
    conversation->linkOver(lowLevel, manager->context_);
    auto userConfig = builder->makeUserConfigLayer(manager->context_);
    userConfig->linkOver(conversation, manager->context_);
    manager->lastProcessChain_ = builder->makeCoreMessageProcessLayer(manager->context_);
    manager->lastProcessChain_->linkOver(userConfig, manager->context_);
    // 4. The login-result layer records the login time on the service manager.
    lowLevel->setServiceManager(serviceManager);
    // 5. The core observers' centre on the user queue.
    manager->notifyCenter_ = IMNotifyCenter::initWithNotifyQueue(manager->context_->userQueue());
    return manager;
}

IMCoreManager::~IMCoreManager() { IMLogInfo("%@", std::string("<IMCoreManager>")); }

void IMCoreManager::setAESEncryptEnabled(bool enabled) {
    gEncryptType.store(enabled ? 2 : 0);
    // Taken by the next login; the current login keeps its cipher.
    IMOutPacketProtobufCreatManager::sharedManager().setEncryptType(enabled ? 2 : 0);
}

std::int32_t IMCoreManager::requestedEncryptType() { return gEncryptType.load(); }

void IMCoreManager::start() {
    if (socketClient_) socketClient_->start();
}

void IMCoreManager::stop() {
    if (socketClient_) socketClient_->stop();
    // Every packet the chain still holds fails once; nothing of a stopped
    // engine is resent.
    if (socketClient_ && context_) {
        std::weak_ptr<IMPacketProcessChainB> above = socketClient_->nextProcessor();
        context_->serviceQueue()->async([above] {
            if (auto layer = above.lock()) layer->processEngineStopped();
        });
    }
}

std::int64_t IMCoreManager::imstatus() const {
    return socketClient_ ? socketClient_->getStatus() : static_cast<std::int64_t>(IMCoreStatusDisConnected);
}

void IMCoreManager::addObserver(const std::shared_ptr<IMCoreObserver>& observer) {
    notifyCenter_->addDelegate(observer);
}

void IMCoreManager::removeObserver(const std::shared_ptr<IMCoreObserver>& observer) {
    notifyCenter_->removeDelegate(observer);
}

void IMCoreManager::post(const IMCoreMessagePtr& message) {
    notifyCenter_->notifyServiceDelegate(IMCoreObserver::kOnCoreMessageArrived, [message](IMNotifyObserver& observer) {
        if (auto* core = dynamic_cast<IMCoreObserver*>(&observer)) core->onCoreMessageArrived(message);
    });
}

void IMCoreManager::sendCoreMessage(const IMCoreMessagePtr& message) { sendCoreMessage(message, nullptr, nullptr); }

void IMCoreManager::sendCoreMessage(const IMCoreMessagePtr& message, IMCoreSuccessBlock success,
                                    IMCoreFailureBlock failure) {
    if (!message) return;
    std::weak_ptr<IMCoreManager> weak = std::static_pointer_cast<IMCoreManager>(shared_from_this());
    context_->serviceQueue()->async([weak, message, success = std::move(success), failure = std::move(failure)] {
        auto self = weak.lock();
        if (!self) return;
        self->lastProcessChain_->sendCoreMessage(message, success, failure);
    });
}

void IMCoreManager::cancelSendCoreMessage(const IMCoreMessagePtr& message) {
    if (!message) return;
    std::weak_ptr<IMCoreManager> weak = std::static_pointer_cast<IMCoreManager>(shared_from_this());
    context_->serviceQueue()->async([weak, message] {
        auto self = weak.lock();
        if (!self) return;
        if (auto packet = message->packet()) self->lastProcessChain_->processCancelSendPacket(packet);
    });
}
