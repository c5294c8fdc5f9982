/*
 *  Options of the platform's build of the JavaScript engine, put in place of
 *  the override marker of the packaged duk_config.h (see ../CMakeLists.txt).
 *
 *  - An execution time-out hook: the engine asks it every few thousand
 *    instructions and throws a RangeError while it answers true, so a page
 *    caught in a loop cannot hang the main thread.
 *  - Date.now() and new Date() read the platform clock (virtual in tests).
 *  - Engine errors unwind as C++ exceptions, so native functions that hold
 *    C++ objects release them when a script error passes through.
 */
duk_bool_t plat_js_exec_timeout_check(void* udata);
duk_double_t plat_js_date_now(void* ctx);
#define DUK_USE_INTERRUPT_COUNTER
#define DUK_USE_EXEC_TIMEOUT_CHECK(udata) plat_js_exec_timeout_check((udata))
#undef DUK_USE_DATE_GET_NOW
#define DUK_USE_DATE_GET_NOW(ctx) plat_js_date_now((void*)(ctx))
#define DUK_USE_CPP_EXCEPTIONS
