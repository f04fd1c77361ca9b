#pragma once

#include "base/Exception.h"

#include <exception>

// The VK API's error codes the program acts on.
enum TApiErrorCode { aeAuthorizationFailed = 5, aeTooManyRequests = 6, aeFlood = 9, aeRateLimit = 29 };

// An error object of the VK API: its code and the user-facing text it maps to.
class EApiError : public Exception {
public:
    EApiError(int code, const QString& message) : Exception(message), FCode(code) {}
    int Code() const { return FCode; }

private:
    int FCode;
};

// The API error code of a failure; 0 for any other failure, or none.
inline int ApiErrorCode(const std::exception_ptr& error)
{
    if (!error)
        return 0;
    try {
        std::rethrow_exception(error);
    } catch (const EApiError& apiError) {
        return apiError.Code();
    } catch (...) {
        return 0;
    }
}
