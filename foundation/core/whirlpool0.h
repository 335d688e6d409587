#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Whirlpool in its first published form (the 2000 submission, before the 2003 tweaks of the S-box
// and the diffusion matrix). Stored password envelopes derive their key from this variant, so it has
// to stay exactly as it is: common crypto libraries only offer the final Whirlpool.
// Returns the 64-byte digest of `data`.
QByteArray Whirlpool0(QByteArrayView data);
