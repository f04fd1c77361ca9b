#pragma once

#include <QByteArray>
#include <functional>
#include <memory>

struct z_stream_s;

// A gzip body decoded as it arrives, so that a limit counts what the body becomes.
class TGunzip {
public:
    // Each decoded piece goes to out; false from out stops the decoding.
    explicit TGunzip(std::function<bool(const char*, size_t)> out);
    ~TGunzip();
    TGunzip(const TGunzip&) = delete;
    TGunzip& operator=(const TGunzip&) = delete;

    // False when the data is not gzip or out refused a piece.
    bool Feed(const QByteArray& data);

private:
    std::unique_ptr<z_stream_s> FStream;
    std::function<bool(const char*, size_t)> FOut;
    bool FEnded = false;
};
