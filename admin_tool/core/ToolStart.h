#pragma once

#include <QString>

// What the tool finds in the installation's dbconfig.ini when its window is shown.
enum class ConfigCheck {
    Ready,         // read, and its password envelope opens
    FileMissing,   // no dbconfig.ini
    EnvelopeFails, // the envelope is empty, damaged or made with another passphrase
};

// Reads dbconfig.ini into the connection settings and proves that its stored envelope opens: the
// password key is read again and opened on its own, so an empty one fails too.
ConfigCheck CheckToolConfiguration();
