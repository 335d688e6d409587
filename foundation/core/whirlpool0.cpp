#include "foundation/core/whirlpool0.h"

#include <array>

namespace
{

// The S-box of the original submission.
constexpr std::array<quint8, 256> kSBox = {
    0x68, 0xd0, 0xeb, 0x2b, 0x48, 0x9d, 0x6a, 0xe4, 0xe3, 0xa3, 0x56, 0x81, 0x7d, 0xf1, 0x85, 0x9e, 0x2c, 0x8e, 0x78,
    0xca, 0x17, 0xa9, 0x61, 0xd5, 0x5d, 0x0b, 0x8c, 0x3c, 0x77, 0x51, 0x22, 0x42, 0x3f, 0x54, 0x41, 0x80, 0xcc, 0x86,
    0xb3, 0x18, 0x2e, 0x57, 0x06, 0x62, 0xf4, 0x36, 0xd1, 0x6b, 0x1b, 0x65, 0x75, 0x10, 0xda, 0x49, 0x26, 0xf9, 0xcb,
    0x66, 0xe7, 0xba, 0xae, 0x50, 0x52, 0xab, 0x05, 0xf0, 0x0d, 0x73, 0x3b, 0x04, 0x20, 0xfe, 0xdd, 0xf5, 0xb4, 0x5f,
    0x0a, 0xb5, 0xc0, 0xa0, 0x71, 0xa5, 0x2d, 0x60, 0x72, 0x93, 0x39, 0x08, 0x83, 0x21, 0x5c, 0x87, 0xb1, 0xe0, 0x00,
    0xc3, 0x12, 0x91, 0x8a, 0x02, 0x1c, 0xe6, 0x45, 0xc2, 0xc4, 0xfd, 0xbf, 0x44, 0xa1, 0x4c, 0x33, 0xc5, 0x84, 0x23,
    0x7c, 0xb0, 0x25, 0x15, 0x35, 0x69, 0xff, 0x94, 0x4d, 0x70, 0xa2, 0xaf, 0xcd, 0xd6, 0x6c, 0xb7, 0xf8, 0x09, 0xf3,
    0x67, 0xa4, 0xea, 0xec, 0xb6, 0xd4, 0xd2, 0x14, 0x1e, 0xe1, 0x24, 0x38, 0xc6, 0xdb, 0x4b, 0x7a, 0x3a, 0xde, 0x5e,
    0xdf, 0x95, 0xfc, 0xaa, 0xd7, 0xce, 0x07, 0x0f, 0x3d, 0x58, 0x9a, 0x98, 0x9c, 0xf2, 0xa7, 0x11, 0x7e, 0x8b, 0x43,
    0x03, 0xe2, 0xdc, 0xe5, 0xb2, 0x4e, 0xc7, 0x6d, 0xe9, 0x27, 0x40, 0xd8, 0x37, 0x92, 0x8f, 0x01, 0x1d, 0x53, 0x3e,
    0x59, 0xc1, 0x4f, 0x32, 0x16, 0xfa, 0x74, 0xfb, 0x63, 0x9f, 0x34, 0x1a, 0x2a, 0x5a, 0x8d, 0xc9, 0xcf, 0xf6, 0x90,
    0x28, 0x88, 0x9b, 0x31, 0x0e, 0xbd, 0x4a, 0xe8, 0x96, 0xa6, 0x0c, 0xc8, 0x79, 0xbc, 0xbe, 0xef, 0x6e, 0x46, 0x97,
    0x5b, 0xed, 0x19, 0xd9, 0xac, 0x99, 0xa8, 0x29, 0x64, 0x1f, 0xad, 0x55, 0x13, 0xbb, 0xf7, 0x6f, 0xb9, 0x47, 0x2f,
    0xee, 0xb8, 0x7b, 0x89, 0x30, 0xd3, 0x7f, 0x76, 0x82,
};

// First row of the circulant diffusion matrix of the original submission.
constexpr std::array<quint8, 8> kDiffusion = {1, 1, 3, 1, 5, 8, 9, 5};

constexpr int kRounds = 10;

// Multiplication in GF(2^8) modulo x^8 + x^4 + x^3 + x^2 + 1.
constexpr quint8 gfMultiply(quint8 a, quint8 b)
{
    unsigned product = 0;
    unsigned x = a;
    for (; b != 0; b >>= 1) {
        if (b & 1)
            product ^= x;
        x <<= 1;
        if (x & 0x100)
            x ^= 0x11d;
    }
    return quint8(product);
}

// The round as eight table look-ups per row. A row of the 8x8 state is one 64-bit word, column 0 in
// the most significant byte. Substitution, column rotation and row diffusion together give
//   out[r] = XOR over j of kTables[j][column j of in[(r - j) mod 8]],
// where byte c of kTables[j][x] is S(x) times the diffusion coefficient (c - j) mod 8.
using Row = quint64;
using State = std::array<Row, 8>;
using RoundTables = std::array<std::array<Row, 256>, 8>;

constexpr RoundTables makeRoundTables()
{
    RoundTables tables{};
    for (int j = 0; j < 8; ++j) {
        for (int x = 0; x < 256; ++x) {
            Row row = 0;
            for (int c = 0; c < 8; ++c)
                row = (row << 8) | gfMultiply(kSBox[x], kDiffusion[(c - j + 8) % 8]);
            tables[j][x] = row;
        }
    }
    return tables;
}

constexpr RoundTables kTables = makeRoundTables();

using RoundConstants = std::array<State, kRounds + 1>;

// The constant of round r: the S-box bytes 8(r - 1) .. 8(r - 1) + 7 in row 0, zeros elsewhere.
constexpr RoundConstants makeRoundConstants()
{
    RoundConstants constants{};
    for (int r = 1; r <= kRounds; ++r)
        for (int c = 0; c < 8; ++c)
            constants[r][0] = (constants[r][0] << 8) | kSBox[8 * (r - 1) + c];
    return constants;
}

constexpr RoundConstants kRoundConstants = makeRoundConstants();

constexpr quint8 column(Row row, int c)
{
    return quint8(row >> (56 - 8 * c));
}

// One row of the round, the eight look-ups written out (the hash runs some 32 times over 16 KB when an
// envelope is opened, so this is the hot spot of the program's start).
inline Row roundRow(const State &in, int r)
{
    return kTables[0][column(in[r], 0)] ^ kTables[1][column(in[(r + 7) & 7], 1)] ^
           kTables[2][column(in[(r + 6) & 7], 2)] ^ kTables[3][column(in[(r + 5) & 7], 3)] ^
           kTables[4][column(in[(r + 4) & 7], 4)] ^ kTables[5][column(in[(r + 3) & 7], 5)] ^
           kTables[6][column(in[(r + 2) & 7], 6)] ^ kTables[7][column(in[(r + 1) & 7], 7)];
}

State applyRound(const State &state, const State &key)
{
    return {key[0] ^ roundRow(state, 0), key[1] ^ roundRow(state, 1), key[2] ^ roundRow(state, 2),
            key[3] ^ roundRow(state, 3), key[4] ^ roundRow(state, 4), key[5] ^ roundRow(state, 5),
            key[6] ^ roundRow(state, 6), key[7] ^ roundRow(state, 7)};
}

State loadRows(const quint8 *bytes)
{
    State rows;
    for (int r = 0; r < 8; ++r) {
        Row row = 0;
        for (int c = 0; c < 8; ++c)
            row = (row << 8) | bytes[8 * r + c];
        rows[r] = row;
    }
    return rows;
}

void compress(State &hash, const quint8 *block)
{
    const State message = loadRows(block);
    State key = hash;
    State state;
    for (int r = 0; r < 8; ++r)
        state[r] = message[r] ^ key[r];
    for (int r = 1; r <= kRounds; ++r) {
        key = applyRound(key, kRoundConstants[r]);
        state = applyRound(state, key);
    }
    for (int r = 0; r < 8; ++r)
        hash[r] ^= state[r] ^ message[r];
}

} // namespace

QByteArray Whirlpool0(QByteArrayView data)
{
    State hash{};
    const auto *bytes = reinterpret_cast<const quint8 *>(data.data());
    const qsizetype size = data.size();
    const qsizetype fullBlocks = size / 64;
    for (qsizetype b = 0; b < fullBlocks; ++b)
        compress(hash, bytes + b * 64);

    // The tail, 0x80, zeros up to 32 bytes before a block end, then the length in bits as a 256-bit
    // big-endian number: one or two more blocks.
    std::array<quint8, 128> tail{};
    const qsizetype rest = size - fullBlocks * 64;
    std::copy(bytes + fullBlocks * 64, bytes + size, tail.begin());
    tail[rest] = 0x80;
    const qsizetype tailSize = rest < 32 ? 64 : 128;
    quint64 bitLength = quint64(size) * 8;
    for (int i = 1; i <= 8; ++i, bitLength >>= 8)
        tail[tailSize - i] = quint8(bitLength & 0xff);
    for (qsizetype offset = 0; offset < tailSize; offset += 64)
        compress(hash, tail.data() + offset);

    QByteArray digest;
    digest.reserve(64);
    for (const Row row : hash)
        for (int c = 0; c < 8; ++c)
            digest += char(column(row, c));
    return digest;
}
