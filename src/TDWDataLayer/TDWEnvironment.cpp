#include "TDWDataLayer/TDWEnvironment.h"

#include <mutex>

#include "plat/Bundle.h"

namespace {

struct State {
  std::mutex mutex;
  TDWEnvironment::UserIdProvider userId;
  TDWEnvironment::LanguageProvider language;
  plat::Dictionary commonArguments;
};

State& state() {
  static State s;
  return s;
}

template <class F>
F copyUnderLock(F State::*member) {
  std::lock_guard lock(state().mutex);
  return state().*member;
}

}  // namespace

void TDWEnvironment::setCurrentUserIdProvider(UserIdProvider provider) {
  std::lock_guard lock(state().mutex);
  state().userId = std::move(provider);
}

void TDWEnvironment::setLanguageProvider(LanguageProvider provider) {
  std::lock_guard lock(state().mutex);
  state().language = std::move(provider);
}

std::optional<std::string> TDWEnvironment::currentUserId() {
  auto provider = copyUnderLock(&State::userId);
  if (!provider) return std::nullopt;
  auto id = provider();
  if (!id || id->empty()) return std::nullopt;
  return id;
}

std::string TDWEnvironment::currentMemberKey() { return currentUserId().value_or(""); }

std::string TDWEnvironment::languageCode() {
  if (auto provider = copyUnderLock(&State::language)) {
    if (auto code = provider(); code && !code->empty()) return *code;
  }
  auto preferred = plat::Bundle::preferredLanguages();
  return preferred.empty() ? std::string("en") : preferred.front();
}

plat::Dictionary TDWEnvironment::commonArguments() {
  plat::Dictionary arguments;
  if (auto uid = currentUserId()) arguments.set("uid", *uid);
  arguments.merge(copyUnderLock(&State::commonArguments));
  return arguments;
}

void TDWEnvironment::setCommonArgument(const std::string& name, const plat::Value& value) {
  std::lock_guard lock(state().mutex);
  if (value.isNil()) {
    state().commonArguments.erase(name);
  } else {
    state().commonArguments.set(name, value);
  }
}

void TDWEnvironment::resetForTesting() {
  std::lock_guard lock(state().mutex);
  state().userId = nullptr;
  state().language = nullptr;
  state().commonArguments.clear();
}
