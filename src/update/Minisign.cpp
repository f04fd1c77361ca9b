/*
 * Checks a file against a minisign signature with libsodium. The key line and the signature text
 * are parsed into a key id and raw Ed25519 parts. VerifyMinisignFile then compares the key ids,
 * verifies the signature over the file's BLAKE2b-512 hash, and last verifies the signature over
 * that signature joined with the trusted comment. The parser accepts only the prehashed "ED" form.
 */
#include "Minisign.h"

#include <QFile>
#include <QList>
#include <sodium.h>

namespace {
constexpr qsizetype KeyIdBytes = 8;
constexpr qsizetype ReadChunk = 64 * 1024;
const QByteArray TrustedPrefix = QByteArrayLiteral("trusted comment: ");

std::optional<QByteArray> StrictBase64(const QByteArray& text)
{
    // Surrounding whitespace is dropped first; any other character outside the alphabet makes the
    // decode fail.
    const auto decoded = QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return decoded.decoded;
}

// The BLAKE2b-512 hash of the whole file, read in pieces: a program file is megabytes.
std::optional<QByteArray> FileHash(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(ReadChunk);
        // An empty read before the end is a read error, so no partial hash is returned.
        if (chunk.isEmpty())
            return std::nullopt;
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(chunk.constData()), chunk.size());
    }
    // 64 bytes: the length the hash was initialised with, and what the prehashed signature covers.
    QByteArray hash(crypto_generichash_BYTES_MAX, '\0');
    crypto_generichash_final(&state, reinterpret_cast<unsigned char*>(hash.data()), hash.size());
    return hash;
}

bool Verified(const QByteArray& signature, const QByteArray& message, const QByteArray& key)
{
    // libsodium returns 0 only for a valid signature; the two parsers guarantee the signature and
    // key lengths.
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                       reinterpret_cast<const unsigned char*>(message.constData()),
                                       message.size(), reinterpret_cast<const unsigned char*>(key.constData()))
        == 0;
}
}

std::optional<TMinisignKey> ParseMinisignKey(const QString& base64Line)
{
    const auto bytes = StrictBase64(base64Line.toLatin1());
    // 2 algorithm bytes, an 8-byte key id and a 32-byte Ed25519 key make exactly 42 bytes,
    // starting with "Ed".
    if (!bytes || bytes->size() != 2 + KeyIdBytes + crypto_sign_PUBLICKEYBYTES || !bytes->startsWith("Ed"))
        return std::nullopt;
    return TMinisignKey{bytes->mid(2, KeyIdBytes), bytes->mid(2 + KeyIdBytes)};
}

std::optional<TMinisignSignature> ParseMinisignSignature(const QByteArray& text)
{
    QList<QByteArray> lines = text.split('\n');
    // Drops the CR so that files with CR LF line ends parse the same.
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    // The lines in order are the untrusted comment, the file signature, the trusted comment and
    // the comment signature; any further lines are ignored.
    if (lines.size() < 4 || !lines[0].startsWith("untrusted comment: ") || !lines[2].startsWith(TrustedPrefix))
        return std::nullopt;
    const auto signature = StrictBase64(lines[1]);
    const auto commentSignature = StrictBase64(lines[3]);
    // Only the prehashed form: the legacy "Ed" one signs the whole file as it is.
    if (!signature || signature->size() != 2 + KeyIdBytes + crypto_sign_BYTES || !signature->startsWith("ED")
        || !commentSignature || commentSignature->size() != crypto_sign_BYTES)
        return std::nullopt;
    // The trusted comment is kept without its prefix, since that is the form that was signed.
    return TMinisignSignature{signature->mid(2, KeyIdBytes), signature->mid(2 + KeyIdBytes),
                              lines[2].mid(TrustedPrefix.size()), *commentSignature};
}

TSignatureCheck VerifyMinisignFile(const TMinisignKey& key, const TMinisignSignature& signature, const QString& path)
{
    // A negative result is a failure; 1, meaning already initialised, still passes, so repeated
    // calls work.
    if (sodium_init() < 0)
        return TSignatureCheck::Bad;
    // A signature made with another key is reported apart from a bad one, before the file is read.
    if (signature.KeyId != key.KeyId)
        return TSignatureCheck::OtherKey;
    const auto hash = FileHash(path);
    if (!hash || !Verified(signature.FileSignature, *hash, key.Key))
        return TSignatureCheck::Bad;
    // The comment signature covers the file signature followed by the trusted comment, so neither
    // can be taken over from another signature.
    const QByteArray signedComment = signature.FileSignature + signature.TrustedComment;
    return Verified(signature.CommentSignature, signedComment, key.Key) ? TSignatureCheck::Good : TSignatureCheck::Bad;
}
