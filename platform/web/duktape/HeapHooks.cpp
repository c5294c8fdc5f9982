#include "HeapHooks.h"

#include "duktape.h"
#include "plat/Clock.h"

duk_bool_t plat_js_exec_timeout_check(void* udata) {
    auto* hooks = static_cast<plat::js::HeapHooks*>(udata);
    return hooks != nullptr && hooks->executionTimedOut() ? 1 : 0;
}

duk_double_t plat_js_date_now(void*) { return plat::Clock::now() * 1000.0; }
