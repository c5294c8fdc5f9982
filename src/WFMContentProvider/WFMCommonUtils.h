#pragma once

// Small helpers of the data centre.
class WFMCommonUtils {
public:
    WFMCommonUtils() = delete;

    // Whether the calling thread is the main thread (the flag only tells
    // that the caller asks for the queries' thread check).
    static bool isRunOnMainThread(bool forQueryCheck);

    // The queries' thread check: on the main thread it logs the assertion
    // failure ("Assertion failure: <condition> in <operation> on line
    // <file>:<line>. \n需要在子线程调用query方法") and stops the process.
    static void assertQueryOffMainThread(const char* operation, const char* file, int line);
};
