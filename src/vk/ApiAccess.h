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
    // The live API's pictures, in pixels a side (50, 100 or 200); the signed protocol's are 50.
    int PhotoSize = 50;

    bool Live() const { return !ApiVersion.isEmpty(); }
    const char* PhotoField() const
    {
        return !Live() || PhotoSize < 100 ? "photo_50" : PhotoSize < 200 ? "photo_100" : "photo_200";
    }
    // Pictures as sharp as the screen: twice the size from one and a half device pixels a point on.
    static int PhotoSizeFor(qreal devicePixelRatio)
    {
        return devicePixelRatio >= 3 ? 200 : devicePixelRatio >= 1.5 ? 100 : 50;
    }
};
