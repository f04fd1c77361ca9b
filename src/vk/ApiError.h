#pragma once

#include "base/Exception.h"

// An error object of the VK API: its code and the user-facing text it maps to.
class EApiError : public Exception {
public:
    EApiError(int code, const QString& message) : Exception(message), FCode(code) {}
    int Code() const { return FCode; }

private:
    int FCode;
};
