#include "UCExtend/UIImageView+UCUserInterface.h"

#include <map>

#include "UCExtend/UCEUserAvtarManager.h"
#include "plat/Bundle.h"

namespace {

/// What one view (or one state of a button) waits for. Main thread only.
struct Binding {
    std::weak_ptr<plat::Object> owner;  // guards against a new object at the same address
    std::uint64_t uid = 0;
    std::shared_ptr<plat::WebImageOperation> operation;
};

std::map<std::pair<const void*, unsigned>, Binding>& bindings() {
    static std::map<std::pair<const void*, unsigned>, Binding> table;
    return table;
}

/// The live binding of `object` (state `slot`), made afresh when the entry
/// belongs to an object that is gone. Drops entries of dead objects.
Binding& bindingOf(plat::Object& object, unsigned slot) {
    auto& table = bindings();
    for (auto it = table.begin(); it != table.end();) {
        it = it->second.owner.expired() ? table.erase(it) : std::next(it);
    }
    Binding& binding = table[{&object, slot}];
    if (binding.owner.expired()) {
        binding = Binding{};
        binding.owner = object.weak_from_this();
    }
    return binding;
}

const Binding* findBinding(const plat::Object& object, unsigned slot) {
    auto& table = bindings();
    auto found = table.find({&object, slot});
    if (found == table.end() || found->second.owner.expired()) return nullptr;
    return &found->second;
}

void cancelBinding(Binding& binding) {
    if (binding.operation) binding.operation->cancel();
    binding.operation.reset();
    binding.uid = 0;
}

constexpr unsigned kImageViewSlot = ~0u;

/// Binds `object` (slot) to `uid` and loads; `apply` sets the picture.
void bindAvatar(plat::Object& object, unsigned slot, std::uint64_t uid, std::int64_t size, std::uint64_t options,
                std::function<void(const std::shared_ptr<plat::Image>&)> apply, UCEAvatarSuccess success,
                UCEAvatarFailure failure) {
    Binding& binding = bindingOf(object, slot);
    cancelBinding(binding);
    if (uid == 0) return;
    binding.uid = uid;
    std::weak_ptr<plat::Object> owner = binding.owner;
    const void* key = &object;
    binding.operation = UCEUserAvtarManager::loadAvatar(
        uid, size, options,
        [owner, key, slot, uid, apply = std::move(apply), success = std::move(success), failure = std::move(failure)](
            const std::shared_ptr<plat::Image>& image, const std::optional<plat::Error>& error) {
            auto alive = owner.lock();
            if (!alive) return;
            const Binding* current = findBinding(*alive, slot);
            if (!current || current->uid != uid || key != alive.get()) return;
            if (image) {
                apply(image);
                if (success) success(uid, image);
            } else if (failure) {
                failure(uid, error.value_or(plat::Error("WebImageErrorDomain", 0, plat::Dictionary{})));
            }
        });
    if (!binding.operation && failure) {
        failure(uid, plat::Error("UCErrorDomain", 0,
                                 plat::Dictionary{{plat::kLocalizedDescriptionKey, "no avatar address"}}));
    }
}

}  // namespace

std::shared_ptr<plat::Image> uce_defaultAvatarImage() {
    auto path = plat::Bundle::mainBundle()->pathForResource("UCSDKBundle", "bundle");
    if (!path) return nullptr;
    return plat::Image::imageNamed("default_avatar", *path);
}

void setAvatarWithUid(plat::ImageView& view, std::uint64_t uid, std::shared_ptr<plat::Image> placeholder,
                      std::int64_t size, UCEAvatarSuccess success, UCEAvatarFailure failure, std::uint64_t options) {
    view.setImage(placeholder ? placeholder : uce_defaultAvatarImage());
    std::weak_ptr<plat::ImageView> weak = view.weakSelf<plat::ImageView>();
    bindAvatar(
        view, kImageViewSlot, uid, size, options,
        [weak](const std::shared_ptr<plat::Image>& image) {
            if (auto alive = weak.lock()) alive->setImage(image);
        },
        std::move(success), std::move(failure));
}

void setAvatarWithUid(plat::ImageView& view, std::uint64_t uid, std::shared_ptr<plat::Image> placeholder,
                      std::int64_t size, std::function<void(const std::shared_ptr<plat::Image>& image)> success,
                      std::function<void(const plat::Error& error)> failure) {
    setAvatarWithUid(view, uid, std::move(placeholder), size,
                     UCEAvatarSuccess([success](std::uint64_t, const std::shared_ptr<plat::Image>& image) {
                         if (success) success(image);
                     }),
                     UCEAvatarFailure([failure](std::uint64_t, const plat::Error& error) {
                         if (failure) failure(error);
                     }));
}

void setAvatarWithUid(plat::ImageView& view, std::uint64_t uid, std::shared_ptr<plat::Image> placeholder) {
    setAvatarWithUid(view, uid, std::move(placeholder), kUCEDefaultAvatarSize, UCEAvatarSuccess{}, UCEAvatarFailure{});
}

void setAvatarWithUid(plat::ImageView& view, std::uint64_t uid) {
    std::weak_ptr<plat::ImageView> weak = view.weakSelf<plat::ImageView>();
    bindAvatar(view, kImageViewSlot, uid, kUCEDefaultAvatarSize, 0,
               [weak](const std::shared_ptr<plat::Image>& image) {
                   if (auto alive = weak.lock()) alive->setImage(image);
               },
               {}, {});
}

void cancelCurrentUidAvatarLoad(plat::ImageView& view) { cancelBinding(bindingOf(view, kImageViewSlot)); }

std::uint64_t uce_avatarUidOf(const plat::ImageView& view) {
    const Binding* binding = findBinding(view, kImageViewSlot);
    return binding ? binding->uid : 0;
}

void setAvatarForState(plat::Button& button, unsigned state, std::uint64_t uid,
                       std::shared_ptr<plat::Image> placeholder) {
    button.setImage(placeholder ? placeholder : uce_defaultAvatarImage(), state);
    std::weak_ptr<plat::Button> weak = button.weakSelf<plat::Button>();
    bindAvatar(button, state, uid, kUCEDefaultAvatarSize, 0,
               [weak, state](const std::shared_ptr<plat::Image>& image) {
                   if (auto alive = weak.lock()) alive->setImage(image, state);
               },
               {}, {});
}
