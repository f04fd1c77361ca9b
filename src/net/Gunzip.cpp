/*
 * Streams gzip data through zlib and hands the output to a callback in pieces of up to 64 KiB.
 * Feed can be called with successive chunks; it returns false on corrupt data, when the callback
 * refuses, or when bytes follow the end of the stream.
 */
#include "Gunzip.h"

#include <zlib.h>

namespace {
// Adding 16 to zlib's 15-bit window makes inflate accept only the gzip wrapper.
constexpr int GzipWindowBits = 15 + 16;
constexpr size_t PieceSize = 64 * 1024;
}

TGunzip::TGunzip(std::function<bool(const char*, size_t)> out)
    : FStream(std::make_unique<z_stream_s>()), FOut(std::move(out))
{
    inflateInit2(FStream.get(), GzipWindowBits);
}

TGunzip::~TGunzip()
{
    inflateEnd(FStream.get());
}

bool TGunzip::Feed(const QByteArray& data)
{
    // After the end of the stream only empty input is accepted.
    if (FEnded)
        return data.isEmpty();
    char piece[PieceSize];
    FStream->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    FStream->avail_in = uInt(data.size());
    for (;;) {
        FStream->next_out = reinterpret_cast<Bytef*>(piece);
        FStream->avail_out = uInt(sizeof(piece));
        const int result = inflate(FStream.get(), Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
            return false;
        const size_t produced = sizeof(piece) - FStream->avail_out;
        if (produced > 0 && !FOut(piece, produced))
            return false;
        // Leftover input after the end, for example a second concatenated member, makes Feed
        // return false.
        if (result == Z_STREAM_END) {
            FEnded = true;
            return FStream->avail_in == 0;
        }
        // Everything taken and nothing more waiting to come out.
        if (FStream->avail_in == 0 && FStream->avail_out > 0)
            return true;
        // If zlib made no progress at all, Feed ends; it succeeds only if all input was taken.
        if (result == Z_BUF_ERROR && produced == 0)
            return FStream->avail_in == 0;
    }
}
