#pragma once

#include "base/Exception.h"

// An error object of the VK API: its code and the user-facing text it maps to.
class EApiError : public Exception {
public:
    EApiError(int code, const QString& message) : Exception(message), FCode(code) {}
    int Code() const { return FCode; }
    // Too many requests, flood control or a rate limit: the service asks us to slow down.
    bool AsksToSlowDown() const { return FCode == 6 || FCode == 9 || FCode == 29; }

private:
    int FCode;
};
