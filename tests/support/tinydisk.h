#pragma once

// A full disk for the tests of messages about it: a tmpfs of one page mounted on a folder (made when
// missing) for as long as the object lives. Mounting needs root; ready() is false elsewhere and the
// test skips. Header only.

#include <sys/mount.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

class TinyDisk
{
public:
    explicit TinyDisk(const QString &folder) : m_folder(folder)
    {
        QDir().mkpath(folder);
        m_mounted = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=4k,mode=0700") == 0;
    }
    ~TinyDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    }
    TinyDisk(const TinyDisk &) = delete;
    TinyDisk &operator=(const TinyDisk &) = delete;

    bool ready() const { return m_mounted; }

    // Fills what room is left, so that the next write fails at once.
    void fill() const
    {
        QFile filler(m_folder + QStringLiteral("/filler"));
        if (filler.open(QIODevice::WriteOnly))
            filler.write(QByteArray(64 * 1024, 'x'));
    }

private:
    QString m_folder;
    bool m_mounted = false;
};

#define REQUIRE_TINY_DISK(disk)                                                                                        \
    if (!(disk).ready())                                                                                               \
    QSKIP("a small disk cannot be mounted here (needs root)")
