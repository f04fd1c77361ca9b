#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// A minisign public key: its 8-byte id and 32-byte Ed25519 key.
struct TMinisignKey {
    QByteArray KeyId;
    QByteArray Key;
};

// A minisign signature of a prehashed file ("ED"): the key id, the signature of the file's
// BLAKE2b-512 hash, the trusted comment and the signature over both.
struct TMinisignSignature {
    QByteArray KeyId;
    QByteArray FileSignature;
    QByteArray TrustedComment;
    QByteArray CommentSignature;
};

enum class TSignatureCheck { Good, OtherKey, Bad };

// The base64 line of a public key file; nothing when it is not an Ed25519 key.
std::optional<TMinisignKey> ParseMinisignKey(const QString& base64Line);
// The four lines of a .minisig file; nothing when they are not a prehashed signature.
std::optional<TMinisignSignature> ParseMinisignSignature(const QByteArray& text);
// Checks the file and the trusted comment against the key. Bad also when the file cannot be read.
TSignatureCheck VerifyMinisignFile(const TMinisignKey& key, const TMinisignSignature& signature, const QString& path);
