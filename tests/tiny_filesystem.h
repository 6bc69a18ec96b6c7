#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#ifdef Q_OS_LINUX
#include <sys/mount.h>
#endif

// A tiny tmpfs mounted on a folder for the life of the object, to see what the program does when
// the disk is full. Mounting needs root rights (CAP_SYS_ADMIN); without them mounted() is false.
class TinyFilesystem
{
public:
    TinyFilesystem(const QString &folder, const char *size) : m_folder(QFile::encodeName(folder))
    {
#ifdef Q_OS_LINUX
        const QByteArray options = QByteArray("size=") + size;
        m_mounted = ::mount("tmpfs", m_folder.constData(), "tmpfs", 0, options.constData()) == 0;
#else
        Q_UNUSED(size);
#endif
    }
    ~TinyFilesystem()
    {
#ifdef Q_OS_LINUX
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
#endif
    }
    TinyFilesystem(const TinyFilesystem &) = delete;
    TinyFilesystem &operator=(const TinyFilesystem &) = delete;

    bool mounted() const
    {
        return m_mounted;
    }

    static constexpr const char *kSkipReason =
        "mounting a tiny tmpfs needs root rights (CAP_SYS_ADMIN) on Linux; the simulated failure "
        "covers the same path";

private:
    QByteArray m_folder;
    bool m_mounted = false;
};
