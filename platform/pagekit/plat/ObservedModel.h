#pragma once

// Observed models: the base of request models. A model is the responder of
// its messages; at each report it runs its own handler (its registered
// operation named after the message class, e.g. "ApiRoutine:"), then every
// observer's operation of the same name, in the order added (observers are
// held weakly, each once; a gone observer is skipped). A handler that turns a
// succeeded report into a failed one (`setState(Failed)`) makes the observers
// hear only the failure. After a succeeded report reached the observers,
// `saveCache` runs (automatic saving on); `loadCache` never runs by itself.
//
// Models are made with `ObservedModel::create<T>(observer)`: the factory runs
// `load()` (each override calls its base first); the deleter runs `unload()`
// (each override does its own work, then calls its base) and then cancels
// the model's running messages. Main thread only.

#include <memory>
#include <vector>

#include "plat/Message.h"
#include "plat/Object.h"

namespace plat {

class ObservedModel : public Object, public MessageResponder {
public:
    template <class T, class... A>
    static std::shared_ptr<T> create(const std::shared_ptr<Object>& observer = nullptr, A&&... args) {
        static_assert(std::is_base_of_v<ObservedModel, T>, "create makes observed models");
        std::shared_ptr<T> model(new T(std::forward<A>(args)...), [](T* m) {
            m->unload();
            Message::cancelMessagesOfResponder(m);
            delete m;
        });
        if (observer) model->addObserver(observer);
        model->load();
        return model;
    }

    void addObserver(const std::shared_ptr<Object>& observer);
    void removeObserver(const std::shared_ptr<Object>& observer);
    void removeAllObservers();
    std::vector<std::shared_ptr<Object>> observers() const;

    virtual void load() {}
    virtual void unload() {}
    virtual void loadCache() {}
    virtual void saveCache() {}
    virtual void clearCache() {}

    // Cancels the model's queued and running messages.
    void cancelMessages() { Message::cancelMessagesOfResponder(this); }

    void messageDidChange(const std::shared_ptr<Message>& message) override;

protected:
    ObservedModel() = default;

private:
    std::vector<std::weak_ptr<Object>> observers_;
};

}  // namespace plat
