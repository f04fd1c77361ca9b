#pragma once

#include "net/HttpOptions.h"

#include <QString>

// What a request to the VK API needs, taken on the main thread when the work is made.
struct TApiAccess {
    QString ApiHost;
    QString Token;
    QString Secret;
    THttpOptions Http;
    // Empty: the signed XML protocol; otherwise the live JSON API of this version, where Token
    // goes as a bearer token and Secret is unused.
    QString ApiVersion;

    bool Live() const { return !ApiVersion.isEmpty(); }
};
