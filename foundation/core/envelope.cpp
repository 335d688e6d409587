/*
 * Builds and opens the password envelopes of the configuration file. A 32-byte key is derived from
 * the passphrase and the envelope's 16-byte seed, and the cached result is reused while both stay
 * the same. CbcxCipher chains OpenSSL single-block AES-256 calls: CBC over the full blocks, then
 * an 8-bit feedback for the tail. Its feedback register is state shared by encrypt, decrypt and
 * mac, so mac belongs after the whole text and each cipher object serves one message. Opening
 * decodes the Base64, splits off the seed and check, deciphers, and compares the recomputed check
 * before giving back any text.
 */
#include "foundation/core/envelope.h"

#include <memory>

#include <QMutex>
#include <QRandomGenerator>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include "foundation/core/errors.h"
#include "foundation/core/whirlpool0.h"

namespace
{

// Sizes in bytes. The seed and the check frame the ciphertext, so the shortest envelope holds 32
// bytes.
constexpr int kSeedSize = 16;
constexpr int kCheckSize = 16;
constexpr int kKeySize = 32;
constexpr int kBlockSize = 16;

using Block = QByteArray;

// Lets unique_ptr free an OpenSSL context when its owner goes away.
struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

// The bare AES-256 block function (ECB on single blocks, no padding).
class Aes256
{
public:
    // One context per direction is set up once per key, so each block needs only an update call.
    explicit Aes256(const QByteArray &key) : m_encrypt(makeContext(key, 1)), m_decrypt(makeContext(key, 0)) {}

    Block encrypt(const Block &block) const { return run(m_encrypt.get(), block); }
    Block decrypt(const Block &block) const { return run(m_decrypt.get(), block); }

private:
    // `encrypting` is 1 or 0, as EVP_CipherInit_ex takes it; a context that cannot be made or
    // initialised throws AppError.
    static CipherContext makeContext(const QByteArray &key, int encrypting)
    {
        Q_ASSERT(key.size() == kKeySize);
        CipherContext context(EVP_CIPHER_CTX_new());
        if (!context ||
            EVP_CipherInit_ex(context.get(), EVP_aes_256_ecb(), nullptr,
                              reinterpret_cast<const unsigned char *>(key.constData()), nullptr, encrypting) != 1)
            throw AppError(QStringLiteral("AES-256 is not available"));
        // With padding off, an update on exactly 16 bytes returns those 16 bytes at once, and no
        // final call is needed.
        EVP_CIPHER_CTX_set_padding(context.get(), 0);
        return context;
    }

    // Processes the first 16 bytes of `block`, so callers pass at least 16 bytes.
    static Block run(EVP_CIPHER_CTX *context, const Block &block)
    {
        Block out(kBlockSize, Qt::Uninitialized);
        int written = 0;
        EVP_CipherUpdate(context, reinterpret_cast<unsigned char *>(out.data()), &written,
                         reinterpret_cast<const unsigned char *>(block.constData()), kBlockSize);
        return out;
    }

    CipherContext m_encrypt;
    CipherContext m_decrypt;
};

// XORs the first 16 bytes of each input, so both must be at least that long.
Block xorBlocks(const Block &a, const Block &b)
{
    Block out(kBlockSize, Qt::Uninitialized);
    for (int i = 0; i < kBlockSize; ++i)
        out[i] = char(a[i] ^ b[i]);
    return out;
}

// CBC over the full blocks, then an 8-bit cipher feedback for the bytes that remain; the feedback
// register starts as AES(16 x 0xFF) and, at the end, gives the check value.
class CbcxCipher
{
public:
    // The initialiser reads m_aes, which works because m_aes is declared, and so constructed,
    // before m_feedback.
    explicit CbcxCipher(const QByteArray &key) : m_aes(key), m_feedback(m_aes.encrypt(Block(kBlockSize, '\xff'))) {}

    QByteArray encrypt(const QByteArray &plain)
    {
        QByteArray out;
        out.reserve(plain.size());
        // For example, 38 bytes give 32 bytes in two CBC blocks and a tail of 6 feedback bytes.
        const qsizetype fullSize = plain.size() - plain.size() % kBlockSize;
        for (qsizetype offset = 0; offset < fullSize; offset += kBlockSize) {
            // Each ciphertext block becomes the register, so it is both the next block's chaining
            // value and the start of the tail.
            m_feedback = m_aes.encrypt(xorBlocks(plain.mid(offset, kBlockSize), m_feedback));
            out += m_feedback;
        }
        // Each tail byte costs one AES call: it is XORed with the first byte of AES(register), and
        // the resulting ciphertext byte is shifted in.
        for (qsizetype i = fullSize; i < plain.size(); ++i) {
            const char c = char(plain[i] ^ m_aes.encrypt(m_feedback)[0]);
            // `c` is the ciphertext byte, which decrypt shifts in too, so both sides keep
            // identical registers.
            shiftIn(c);
            out += c;
        }
        return out;
    }

    QByteArray decrypt(const QByteArray &cipher)
    {
        QByteArray out;
        out.reserve(cipher.size());
        const qsizetype fullSize = cipher.size() - cipher.size() % kBlockSize;
        // CBC decryption: each plain block is D(C) XOR the previous register, and the register
        // then takes C, ending as encrypt's register did.
        for (qsizetype offset = 0; offset < fullSize; offset += kBlockSize) {
            const Block block = cipher.mid(offset, kBlockSize);
            out += xorBlocks(m_aes.decrypt(block), m_feedback);
            m_feedback = block;
        }
        // Mirrors encrypt. The key byte comes from the register before the ciphertext byte is
        // shifted in.
        for (qsizetype i = fullSize; i < cipher.size(); ++i) {
            out += char(cipher[i] ^ m_aes.encrypt(m_feedback)[0]);
            shiftIn(cipher[i]);
        }
        return out;
    }

    // The register depends on every ciphertext byte and on the key, so a changed byte or another
    // passphrase gives another check value.
    QByteArray mac() const { return m_aes.encrypt(m_feedback); }

private:
    // Keeps the register at 16 bytes by dropping the oldest byte and appending the newest.
    void shiftIn(char c)
    {
        m_feedback.remove(0, 1);
        m_feedback += c;
    }

    Aes256 m_aes;
    Block m_feedback;
};

// Writes the counters and lengths in Kdfx's message, most significant byte first.
void appendBigEndian32(QByteArray &out, quint32 value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((value >> shift) & 0xff);
}

// Low byte first for each code unit; for example "A" gives 41 00.
QByteArray utf16LittleEndian(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (const QChar ch : text) {
        bytes += char(ch.unicode() & 0xff);
        bytes += char(ch.unicode() >> 8);
    }
    return bytes;
}

// Whole code units only: an odd last byte is dropped.
QString fromUtf16LittleEndian(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size() / 2);
    // The test `i + 1 < size` stops before an odd trailing byte.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text += QChar(char16_t(quint8(bytes[i]) | (quint8(bytes[i + 1]) << 8)));
    return text;
}

// Gives the standard-alphabet value 0 to 63, or -1 for any other character, including "=".
int base64Value(QChar ch)
{
    const char16_t c = ch.unicode();
    if (c >= u'A' && c <= u'Z')
        return c - u'A';
    if (c >= u'a' && c <= u'z')
        return c - u'a' + 26;
    if (c >= u'0' && c <= u'9')
        return c - u'0' + 52;
    if (c == u'+')
        return 62;
    if (c == u'/')
        return 63;
    return -1;
}

} // namespace

// Each output byte costs one Whirlpool-0 hash over a message that carries the bytes made so far,
// so each byte depends on all earlier ones; a 32-byte key takes 32 hashes.
QByteArray Kdfx(QByteArrayView data, QByteArrayView seed, int outputLength, quint32 index)
{
    QByteArray output;
    output.reserve(outputLength);
    for (int i = 0; i < outputLength; ++i) {
        QByteArray message;
        message.reserve(16 + output.size() + seed.size() + data.size());
        appendBigEndian32(message, quint32(i));
        message += output;
        appendBigEndian32(message, index);
        appendBigEndian32(message, quint32(seed.size()));
        message += seed;
        appendBigEndian32(message, quint32(data.size()));
        message += data;
        const QByteArray digest = Whirlpool0(message);
        // Folds the whole digest into one byte by XOR.
        char folded = 0;
        for (const char b : digest)
            folded ^= b;
        output += folded;
    }
    return output;
}

// The start-up opens the same envelope twice (at program entry and again when the main window shows):
// the key of the last passphrase and seed is kept, so the second opening derives nothing.
QByteArray ConfigPasswordKey(const QString &passphrase, const QByteArray &seed)
{
    // These statics are shared by all threads and guarded by the mutex; the cache holds one
    // passphrase, seed and key.
    static QMutex mutex;
    static QString lastPassphrase;
    static QByteArray lastSeed;
    static QByteArray lastKey;
    const QMutexLocker locker(&mutex);
    // The emptiness test marks "nothing cached yet". Without it, a first call with an empty
    // passphrase and an empty seed would match the empty defaults and return an empty key.
    if (lastKey.isEmpty() || seed != lastSeed || passphrase != lastPassphrase) {
        lastKey = Kdfx(utf16LittleEndian(passphrase), seed, kKeySize);
        lastSeed = seed;
        lastPassphrase = passphrase;
    }
    return lastKey;
}

QString EncodeEnvelopeBase64(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

// Each letter adds 6 bits to `group`; four letters make 24 bits, written out as 3 bytes.
QByteArray DecodeEnvelopeBase64(const QString &text)
{
    QByteArray out;
    quint32 group = 0;
    int letters = 0;
    for (const QChar ch : text) {
        if (ch == u'=')
            break;
        const int value = base64Value(ch);
        if (value < 0)
            continue;
        group = (group << 6) | quint32(value);
        if (++letters == 4) {
            out += char(group >> 16);
            out += char(group >> 8);
            out += char(group);
            group = 0;
            letters = 0;
        }
    }
    // Three letters hold 18 bits, whose top 16 are two bytes. Two letters hold 12 bits, whose top
    // 8 are one byte: "QQ" gives (16<<6|16)>>4 = 65, the letter A.
    if (letters == 3) {
        out += char(group >> 10);
        out += char(group >> 2);
    } else if (letters == 2) {
        out += char(group >> 4);
    }
    return out;
}

QString EncryptConfigPasswordWithSeed(const QString &password, const QString &passphrase, const QByteArray &seed)
{
    // A debug-only check. Opening always takes the first 16 bytes as the seed.
    Q_ASSERT(seed.size() == kSeedSize);
    CbcxCipher cipher(ConfigPasswordKey(passphrase, seed));
    const QByteArray ciphertext = cipher.encrypt(utf16LittleEndian(password));
    // The ciphertext is exactly as long as the UTF-16LE text, twice the password's length, because
    // there is no padding.
    return EncodeEnvelopeBase64(seed + ciphertext + cipher.mac());
}

QString EncryptConfigPassword(const QString &password, const QString &passphrase)
{
    QByteArray seed(kSeedSize, Qt::Uninitialized);
    // Four 32-bit words from the system generator fill the 16 seed bytes.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(seed.data()), kSeedSize / sizeof(quint32));
    return EncryptConfigPasswordWithSeed(password, passphrase, seed);
}

QString DecryptConfigPassword(const QString &envelope, const QString &passphrase)
{
    const QByteArray data = DecodeEnvelopeBase64(envelope);
    // An empty password gives exactly 32 bytes, so anything shorter cannot be an envelope.
    if (data.size() < kSeedSize + kCheckSize)
        throw InvalidDataError();
    const qsizetype cipherSize = data.size() - kSeedSize - kCheckSize;
    const QByteArray seed = data.left(kSeedSize);
    const QByteArray check = data.right(kCheckSize);

    // A second opening with the same passphrase and seed takes the cached key.
    CbcxCipher cipher(ConfigPasswordKey(passphrase, seed));
    const QByteArray plain = cipher.decrypt(data.mid(kSeedSize, cipherSize));
    const QByteArray mac = cipher.mac();
    // The plaintext is dropped unless the check matches; CRYPTO_memcmp's timing does not depend on
    // where the bytes differ.
    if (CRYPTO_memcmp(mac.constData(), check.constData(), kCheckSize) != 0)
        throw InvalidDataError();
    return fromUtf16LittleEndian(plain);
}
