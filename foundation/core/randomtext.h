#pragma once

#include <QString>

// `count` characters, each drawn independently and uniformly from the 62 digits and Latin letters,
// from the system's cryptographic random source. Used for new database passwords.
QString RandomText(int count);
