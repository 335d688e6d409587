// The dbconfig.ini password envelope: Whirlpool-0, KDFx, the lenient Base64 and the cipher must
// reproduce the envelopes made by the original cipher library, and reject every changed envelope.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <openssl/evp.h>

#include "foundation/core/appdir.h"
#include "foundation/core/constants.h"
#include "foundation/core/envelope.h"
#include "foundation/core/errors.h"
#include "foundation/core/whirlpool0.h"
#include "tests/support/programstate.h"

namespace
{

// Joins a name onto the test data folder that the build passes in through the DARVAK_TEST_DATA_DIR
// macro, so the fixtures are found whatever the working folder is.
QString testDataPath(const QString &name)
{
    return QStringLiteral(DARVAK_TEST_DATA_DIR "/") + name;
}

QByteArray readTestFile(const QString &name)
{
    QFile file(testDataPath(name));
    // qFatal stops the whole test run, so a missing fixture shows up as an abort and never as a
    // wrong comparison further on.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(name));
    return file.readAll();
}

QString testPassphrase()
{
    // Reads the file as Latin-1, so each byte becomes one character and the file's byte count is
    // the passphrase length that testPassphraseIsTheReferenceFile checks.
    return QString::fromLatin1(readTestFile(QStringLiteral("test-passphrase.txt")));
}

// Puts each UTF-16 code unit low byte first. For example, "A" (U+0041) gives 41 00. A character
// outside the BMP is two QChar units and so takes four bytes.
QByteArray utf16le(const QString &text)
{
    QByteArray bytes;
    for (const QChar ch : text) {
        bytes += char(ch.unicode() & 0xff);
        bytes += char(ch.unicode() >> 8);
    }
    return bytes;
}

// An independent AES-256 block encryption, used to build envelopes the public functions cannot make.
QByteArray aes256(const QByteArray &key, const QByteArray &block)
{
    // ECB mode with padding off and exactly 16 input bytes is one raw AES block operation. The key
    // must be 32 bytes and the block at least 16, because those lengths are read without a check.
    EVP_CIPHER_CTX *context = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(context, EVP_aes_256_ecb(), nullptr, reinterpret_cast<const unsigned char *>(key.constData()),
                       nullptr);
    // With padding off, one full 16-byte block passed to EncryptUpdate writes all 16 output bytes
    // at once, so no EncryptFinal call is needed.
    EVP_CIPHER_CTX_set_padding(context, 0);
    QByteArray out(16, '\0');
    int written = 0;
    EVP_EncryptUpdate(context, reinterpret_cast<unsigned char *>(out.data()), &written,
                      reinterpret_cast<const unsigned char *>(block.constData()), 16);
    EVP_CIPHER_CTX_free(context);
    return out;
}

// One row of the reference table. The passphrase field holds the contents of the file named in the
// row, and seed and key are the raw bytes decoded from hex.
struct Vector {
    QString passphrase;
    QByteArray seed;
    QString password;
    QByteArray key;
    QString envelope;
};

QList<Vector> loadVectors()
{
    QList<Vector> vectors;
    const QList<QByteArray> lines = readTestFile(QStringLiteral("envelope-vectors.tsv")).split('\n');
    // Starts at 1 to skip the header line. Blank lines, including the empty piece after a final
    // newline, are passed over.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty())
            continue;
        // Each row must have at least five tab-separated fields, because fields 0 to 4 are indexed
        // directly.
        const QList<QByteArray> fields = lines[i].split('\t');
        Vector v;
        // The first column names a passphrase file in the test data folder rather than holding the
        // passphrase text.
        v.passphrase = QString::fromLatin1(readTestFile(QString::fromUtf8(fields[0])));
        v.seed = QByteArray::fromHex(fields[1]);
        v.password = QString::fromUtf8(fields[2]);
        v.key = QByteArray::fromHex(fields[3]);
        v.envelope = QString::fromUtf8(fields[4]);
        vectors.append(v);
    }
    return vectors;
}

Vector vectorFor(const QString &password)
{
    // Reloads the table on every call and returns the first row whose password matches. If no row
    // matches, the run is aborted.
    for (const Vector &v : loadVectors())
        if (v.password == password)
            return v;
    qFatal("no reference vector for %s", qPrintable(password));
}

QByteArray flipped(QByteArray bytes, qsizetype position)
{
    // Toggles the lowest bit of one byte. The array is taken by value, so the caller's copy is
    // unchanged. position must lie inside the array.
    bytes[position] = char(bytes[position] ^ 0x01);
    return bytes;
}

QString base64(const QByteArray &bytes)
{
    // Uses Qt's standard padded Base64 to turn byte-level edits back into envelope text.
    return QString::fromLatin1(bytes.toBase64());
}

} // namespace

class EnvelopeTest : public QObject
{
    Q_OBJECT
private slots:
    // A function that fails half way must not leave AppDir() pointing at its removed folder.
    void init() { ResetProgramWideState(); }
    void cleanup() { ResetProgramWideState(); }

    void whirlpool0CheckValues_data()
    {
        QTest::addColumn<QByteArray>("message");
        // The expected digests are lowercase hex, because they are compared against toHex()
        // output.
        QTest::addColumn<QByteArray>("digest");
        QTest::newRow("empty") << QByteArray()
                               << QByteArray("b3e1ab6eaf640a34f784593f2074416accd3b8e62c620175fca0997b1ba2347339aa0d79"
                                             "e754c308209ea36811dfa40c1c32f1a2b9004725d987d3635165d3c8");
        QTest::newRow("abc") << QByteArray("abc")
                             << QByteArray("54ee18b0bbd4dd38a211699f2829793156e5842df502a2a25995c6c541f28cc050ff57d4a"
                                           "f772dee7cedcc4c34c3b8ec06446c6657f2f36c2c06464399879b86");
        QTest::newRow("test passphrase as UTF-16LE")
            << utf16le(testPassphrase())
            << QByteArray("16575542883601b628ffe04da5fe1901d59ccc76cd2764afaa90147d629e80b5f0a43fccadc5df3b6eacb802d6"
                          "4ea47682f700e2b96c75a5f1a4da553215155b");
    }
    void whirlpool0CheckValues()
    {
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, digest);
        QCOMPARE(Whirlpool0(message).toHex(), digest);
    }

    void testPassphraseIsTheReferenceFile()
    {
        const QString passphrase = testPassphrase();
        // Pins the shape of the fixture, so a re-encoded or edited file (tabs turned into spaces,
        // line endings converted) fails here and not later in the digest and vector tests.
        QCOMPARE(passphrase.size(), 8158);
        QCOMPARE(passphrase.at(4079), QChar(u'\t'));
    }

    void referenceVectors_data()
    {
        QTest::addColumn<int>("index");
        const QList<Vector> vectors = loadVectors();
        // Pins the row count at seven, so a truncated table fails instead of quietly testing fewer
        // vectors. Each row is named after its quoted password.
        QCOMPARE(vectors.size(), 7);
        for (int i = 0; i < vectors.size(); ++i)
            QTest::newRow(qPrintable(QStringLiteral("'%1'").arg(vectors[i].password))) << i;
    }
    void referenceVectors()
    {
        QFETCH(int, index);
        const Vector v = loadVectors().at(index);
        // Three checks per vector: the derived key, the envelope built with the stored seed
        // (fixed, so the output can be predicted), and opening the stored envelope back to its
        // password.
        QCOMPARE(ConfigPasswordKey(v.passphrase, v.seed).toHex(), v.key.toHex());
        QCOMPARE(EncryptConfigPasswordWithSeed(v.password, v.passphrase, v.seed), v.envelope);
        QCOMPARE(DecryptConfigPassword(v.envelope, v.passphrase), v.password);
    }

    // The key of the last seed and passphrase is kept for a second opening: a change of either gives
    // the other key at once, and going back gives the first key again.
    void keptKeyFollowsSeedAndPassphrase()
    {
        const QList<Vector> vectors = loadVectors();
        const Vector &a = vectors.at(0);
        const Vector &b = vectors.at(1);
        // The seeds must differ, otherwise switching to b would not test a change of seed.
        QVERIFY(a.seed != b.seed);
        const QString otherPassphrase = a.passphrase + QLatin1Char('x');
        // The expected key for the altered passphrase comes straight from Kdfx over the UTF-16LE
        // bytes with a length of 32, and ConfigPasswordKey must agree with it.
        const QByteArray otherKey = Kdfx(utf16le(otherPassphrase), a.seed, 32);
        // The second round starts after b's key was made, so it checks that going back to a's seed
        // and passphrase gives a's key again. The repeated call on the next lines uses the key
        // kept from the call before.
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(ConfigPasswordKey(a.passphrase, a.seed).toHex(), a.key.toHex());
            QCOMPARE(ConfigPasswordKey(a.passphrase, a.seed).toHex(), a.key.toHex());
            QCOMPARE(ConfigPasswordKey(otherPassphrase, a.seed).toHex(), otherKey.toHex());
            QCOMPARE(ConfigPasswordKey(b.passphrase, b.seed).toHex(), b.key.toHex());
        }
    }

    void base64Decoding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        // The rows set the lenient rules. Four letters give three bytes, and a last group of three
        // or two letters gives two or one bytes. A lone letter gives nothing. Characters outside
        // the alphabet are skipped, and the first '=' ends decoding.
        QTest::newRow("full group") << "QUJD" << QByteArray("ABC");
        QTest::newRow("padded") << "QUI=" << QByteArray("AB");
        QTest::newRow("three letters") << "QUI" << QByteArray("AB");
        QTest::newRow("two letters") << "QQ" << QByteArray("A");
        QTest::newRow("one letter") << "Q" << QByteArray();
        QTest::newRow("line break inside") << "QU\r\nJD" << QByteArray("ABC");
        QTest::newRow("stops at first =") << "QUI=QUJD" << QByteArray("AB");
        QTest::newRow("junk skipped") << "Q U!J*D" << QByteArray("ABC");
        QTest::newRow("no letters") << "*" << QByteArray();
        QTest::newRow("non-ASCII skipped") << QStringLiteral("QUر€JD") << QByteArray("ABC");
        // The values 62, 63, 62, 63 give the bits 111110 111111 111110 111111, which regroup into
        // the bytes fb ff bf.
        QTest::newRow("+ and /") << "+/+/" << QByteArray::fromHex("fbffbf");
    }
    void base64Decoding()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(DecodeEnvelopeBase64(text).toHex(), bytes.toHex());
    }

    void base64Encoding()
    {
        // An empty input gives an empty string, not "====" or a lone pad.
        QCOMPARE(EncodeEnvelopeBase64(QByteArray()), QString());
        QCOMPARE(EncodeEnvelopeBase64("AB"), QStringLiteral("QUI="));
        QByteArray all;
        for (int i = 0; i < 256; ++i)
            all += char(i);
        // 256 bytes make 86 groups, so 344 characters. No line breaks may be inserted, because an
        // envelope is kept on a single INI line.
        const QString text = EncodeEnvelopeBase64(all);
        QVERIFY(!text.contains(u'\n'));
        QCOMPARE(DecodeEnvelopeBase64(text), all);
    }

    // The test's own AES helper is checked first; it is used to build envelopes below.
    void aesCheckValues()
    {
        // The key is the bytes 0 to 31 in order.
        QByteArray key;
        for (int i = 0; i < 32; ++i)
            key += char(i);
        QCOMPARE(aes256(key, QByteArray::fromHex("00112233445566778899aabbccddeeff")).toHex(),
                 QByteArray("8ea2b7ca516745bfeafc49904b496089"));
        QCOMPARE(aes256(key, QByteArray(16, '\xff')).toHex(), QByteArray("e999e41d4ca770da5387117b5d8f57ee"));
    }

    void rejectsChangedEnvelopes_data()
    {
        // "Abc123xyz": 18 bytes of ciphertext, one CBC block and a two-byte tail. The check value
        // covers the seed and the last 16 ciphertext bytes (see below), here bytes 18 to 33.
        const Vector v = vectorFor(QStringLiteral("Abc123xyz"));
        const QByteArray d = DecodeEnvelopeBase64(v.envelope);
        // The layout is a 16-byte seed (bytes 0–15), then 18 ciphertext bytes (9 UTF-16 units,
        // bytes 16–33), then a 16-byte check (bytes 34–49), 50 bytes in all.
        QCOMPARE(d.size(), 16 + 18 + 16);
        QTest::addColumn<QString>("envelope");
        QTest::addColumn<QString>("passphrase");
        // The flips hit the edges of each region. Bytes 16 and 17 are left out because they lie
        // before the checked window, so flipping them goes unnoticed.
        QTest::newRow("seed, first byte") << base64(flipped(d, 0)) << v.passphrase;
        QTest::newRow("seed, last byte") << base64(flipped(d, 15)) << v.passphrase;
        QTest::newRow("cipher block, third byte") << base64(flipped(d, 18)) << v.passphrase;
        QTest::newRow("cipher block, last byte") << base64(flipped(d, 31)) << v.passphrase;
        QTest::newRow("cipher tail, first byte") << base64(flipped(d, 32)) << v.passphrase;
        QTest::newRow("cipher tail, last byte") << base64(flipped(d, 33)) << v.passphrase;
        QTest::newRow("check, first byte") << base64(flipped(d, 34)) << v.passphrase;
        QTest::newRow("check, last byte") << base64(flipped(d, 49)) << v.passphrase;
        // Length changes: 49 and 51 bytes. The tail cut leaves 48 bytes (seed, one block, check).
        // The 31-byte case is shorter than a seed and a check together.
        QTest::newRow("one byte cut off") << base64(d.chopped(1)) << v.passphrase;
        QTest::newRow("one byte added") << base64(d + 'x') << v.passphrase;
        QTest::newRow("tail cut off") << base64(d.left(32) + d.right(16)) << v.passphrase;
        QTest::newRow("31 bytes") << base64(d.left(31)) << v.passphrase;
        QTest::newRow("empty") << QString() << v.passphrase;
        // "*" decodes to no bytes, because '*' is skipped, so it must be rejected in the same way
        // as the empty envelope.
        QTest::newRow("the absent-key default *") << QStringLiteral("*") << v.passphrase;
        QTest::newRow("another passphrase") << v.envelope << BuiltInConfigPassphrase();
        QString nearPassphrase = v.passphrase;
        // Index 8157 is the last of the 8158 characters, and flipping its low bit gives a
        // passphrase that differs in one character only.
        nearPassphrase[8157] = QChar(nearPassphrase[8157].unicode() ^ 1);
        QTest::newRow("passphrase with its last character changed") << v.envelope << nearPassphrase;
        QTest::newRow("passphrase shortened") << v.envelope << v.passphrase.chopped(1);
    }
    void rejectsChangedEnvelopes()
    {
        QFETCH(QString, envelope);
        QFETCH(QString, passphrase);
        // A wrong envelope must end in InvalidDataError with exactly this message. Any other
        // exception type escapes the catch and fails the test.
        try {
            DecryptConfigPassword(envelope, passphrase);
            QFAIL("the envelope was opened");
        } catch (const InvalidDataError &error) {
            QCOMPARE(error.message(), QStringLiteral("Invalid data"));
        }
    }

    // A limit of the stored format: the check value is AES of the final feedback register, that is of
    // the last 16 ciphertext bytes, so a change before them goes unnoticed and yields another
    // password. Installed envelopes depend on this exact check, so it cannot be widened.
    void checkCoversOnlyTheLastSixteenCiphertextBytes()
    {
        const Vector v = vectorFor(QStringLiteral("Abc123xyz"));
        const QByteArray d = DecodeEnvelopeBase64(v.envelope);
        // Byte 16 is the first ciphertext byte and lies outside the checked last 16 bytes (18–33),
        // so the envelope still opens.
        const QString opened = DecryptConfigPassword(base64(flipped(d, 16)), v.passphrase);
        QVERIFY(opened != v.password);
        // The text still has 9 characters, because the ciphertext length, and so the unit count,
        // is unchanged.
        QCOMPARE(opened.size(), v.password.size());
    }

    // The ciphertext of an odd length: the check covers every byte, the text drops the odd one.
    void oddCiphertextLength_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("expected");
        // "abc" has 6 ciphertext bytes, cut to 5 below. "Abc123xyz" has 18, cut to 17.
        QTest::newRow("tail only") << "abc"
                                   << "ab";
        QTest::newRow("block and tail") << "Abc123xyz"
                                        << "Abc123xy";
    }
    void oddCiphertextLength()
    {
        QFETCH(QString, password);
        QFETCH(QString, expected);
        const Vector v = vectorFor(password);
        const QByteArray d = DecodeEnvelopeBase64(v.envelope);
        // Skips the 16-byte seed and takes the ciphertext less its last byte. For "abc", 38 − 32 −
        // 1 = 5 bytes from offset 16.
        const QByteArray cut = d.mid(16, d.size() - 32 - 1);
        // Check value = AES(last 16 bytes of AES(16 x FF) + ciphertext).
        const QByteArray start = aes256(v.key, QByteArray(16, '\xff'));
        // Checks the formula against the untouched envelope first, so the check rebuilt on the
        // next line follows the same rule the decoder checks.
        QCOMPARE(aes256(v.key, (start + d.mid(16, d.size() - 32)).right(16)), d.right(16));
        const QByteArray mac = aes256(v.key, (start + cut).right(16));

        const QString envelope = base64(v.seed + cut + mac);
        // The 5 bytes make two whole UTF-16 units ("ab"), and the odd fifth byte is dropped from
        // the text.
        QCOMPARE(DecryptConfigPassword(envelope, v.passphrase), expected);
        // The last byte of cut lies inside the checked window, so flipping it must be caught even
        // though that byte adds nothing to the text.
        QVERIFY_THROWS_EXCEPTION(
            InvalidDataError, DecryptConfigPassword(base64(v.seed + flipped(cut, cut.size() - 1) + mac), v.passphrase));
    }

    void blanksInsideAnEnvelopeChangeNothing()
    {
        // Sixteen characters give 32 ciphertext bytes, exactly two AES blocks.
        const Vector v = vectorFor(QStringLiteral("0123456789abcdef"));
        QString spread;
        for (qsizetype i = 0; i < v.envelope.size(); ++i) {
            spread += v.envelope[i];
            // After the characters at indices 3, 10, 17 and so on, a space, CR, LF and tab are
            // inserted. Leading blanks and a trailing CRLF are added as well, and all of them must
            // be skipped.
            if (i % 7 == 3)
                spread += QStringLiteral(" \r\n\t");
        }
        QCOMPARE(DecryptConfigPassword(QStringLiteral("  ") + spread + QStringLiteral("\r\n"), v.passphrase),
                 v.password);
    }

    void roundTripWithRandomSeed_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("empty") << QString();
        QTest::newRow("ASCII") << QStringLiteral("Zq8#w!pL0");
        QTest::newRow("Persian") << QStringLiteral("رمز عبور ۱۲۳ پایگاه");
        QTest::newRow("outside the BMP") << QStringLiteral("a\U0001F511b\U00020000");
        QTest::newRow("exactly two blocks") << QStringLiteral("0123456789abcdef");
    }
    void roundTripWithRandomSeed()
    {
        QFETCH(QString, password);
        QTemporaryDir dir;
        // A new empty folder holds no dbconfig.key, so ConfigPassphrase falls back to the built-in
        // passphrase, as the next line confirms.
        SetAppDir(dir.path());
        const QString passphrase = ConfigPassphrase();
        QCOMPARE(passphrase, BuiltInConfigPassphrase());

        const QString first = EncryptConfigPassword(password, passphrase);
        const QString second = EncryptConfigPassword(password, passphrase);
        // Each call draws a fresh seed, so two envelopes of the same password differ.
        QVERIFY(first != second);
        // 16 seed bytes plus 16 check bytes plus two bytes per UTF-16 unit. The row outside the
        // BMP has 6 units (two surrogate pairs), so it gives 44 bytes.
        QCOMPARE(DecodeEnvelopeBase64(first).size(), 32 + 2 * password.size());
        QCOMPARE(DecryptConfigPassword(first, passphrase), password);
        QCOMPARE(DecryptConfigPassword(second, passphrase), password);
        QVERIFY_THROWS_EXCEPTION(InvalidDataError, DecryptConfigPassword(first, testPassphrase()));
        // Clears AppDir before dir is removed at the end of the scope.
        SetAppDir(QString());
    }

    void emptyPasswordGives44Characters()
    {
        // 32 bytes (seed and check, no ciphertext) make 11 Base64 groups, so 44 characters.
        QCOMPARE(EncryptConfigPassword(QString(), BuiltInConfigPassphrase()).size(), 44);
    }

    void builtInPassphraseIsOfTheRequiredKind()
    {
        const QString passphrase = BuiltInConfigPassphrase();
        // The built-in passphrase must have the reference file's shape: 8158 characters, all below
        // 0x7f, and exactly one control character.
        QCOMPARE(passphrase.size(), 8158);
        int controls = 0;
        for (const QChar ch : passphrase) {
            QVERIFY(ch.unicode() < 0x7f);
            if (ch.unicode() < 0x20)
                ++controls;
        }
        QCOMPARE(controls, 1);
        // It must differ from the test passphrase, or the wrong-passphrase cases above would prove
        // nothing.
        QVERIFY(passphrase != testPassphrase());
    }

    void keyFileSetsThePassphrase_data()
    {
        QTest::addColumn<QByteArray>("ending");
        // A single final LF or CRLF in dbconfig.key must be dropped, so each row yields the same
        // passphrase as the bare file.
        QTest::newRow("as is") << QByteArray();
        QTest::newRow("final LF") << QByteArray("\n");
        QTest::newRow("final CRLF") << QByteArray("\r\n");
    }
    void keyFileSetsThePassphrase()
    {
        QFETCH(QByteArray, ending);
        QTemporaryDir dir;
        SetAppDir(dir.path());
        QFile key(dir.filePath(QStringLiteral("dbconfig.key")));
        QVERIFY(key.open(QIODevice::WriteOnly));
        key.write(readTestFile(QStringLiteral("test-passphrase.txt")) + ending);
        key.close();

        QCOMPARE(ConfigPassphrase(), testPassphrase());
        const Vector v = vectorFor(QStringLiteral("password"));
        QCOMPARE(DecryptConfigPassword(v.envelope, ConfigPassphrase()), v.password);
        SetAppDir(QString());
    }

    void keyFileKeepsInnerLineBreaks()
    {
        QTemporaryDir dir;
        SetAppDir(dir.path());
        QFile key(dir.filePath(QStringLiteral("dbconfig.key")));
        QVERIFY(key.open(QIODevice::WriteOnly));
        key.write("key\n\n");
        key.close();
        // Only one final line break is removed, so "key\n\n" gives "key\n".
        QCOMPARE(ConfigPassphrase(), QStringLiteral("key\n"));
        SetAppDir(QString());
    }
};

QTEST_GUILESS_MAIN(EnvelopeTest)
#include "tst_envelope.moc"
