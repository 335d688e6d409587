#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The password envelope of dbconfig.ini: Base64 of seed (16 bytes) + ciphertext + check value
// (16 bytes). The password travels as UTF-16LE, enciphered with AES-256 in the CBC mode with an
// 8-bit CFB tail, the key derived from the passphrase and the seed (KDFx over Whirlpool-0). Both
// directions reproduce the cipher library the stored envelopes were made with, byte for byte.

// Makes an envelope with a fresh random seed.
QString EncryptConfigPassword(const QString &password, const QString &passphrase);

// Opens an envelope; throws InvalidDataError when it is shorter than 32 bytes, was changed, or was
// made with another passphrase.
QString DecryptConfigPassword(const QString &envelope, const QString &passphrase);

// Makes the envelope for a given 16-byte seed (EncryptConfigPassword with the randomness taken out).
QString EncryptConfigPasswordWithSeed(const QString &password, const QString &passphrase, const QByteArray &seed);

// The 32-byte envelope key: KDFx over Whirlpool-0 of the passphrase's UTF-16LE bytes with the seed.
QByteArray ConfigPasswordKey(const QString &passphrase, const QByteArray &seed);

// The key derivation of the cipher library: output byte i is the XOR of all bytes of
// Whirlpool-0(be32(i) + output so far + be32(index) + be32(|seed|) + seed + be32(|data|) + data).
QByteArray Kdfx(QByteArrayView data, QByteArrayView seed, int outputLength, quint32 index = 1);

// Base64 as the envelopes are written: RFC 4648 alphabet, "=" padding, no line breaks.
QString EncodeEnvelopeBase64(const QByteArray &bytes);

// Base64 as the envelopes are read: characters outside the alphabet are skipped, the first "=" ends
// the data, a final group of 3 or 2 letters gives 2 or 1 bytes, a single final letter nothing.
QByteArray DecodeEnvelopeBase64(const QString &text);
