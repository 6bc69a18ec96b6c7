/*
 * Holds a read-only descriptor of a database file and, on Linux, asks the kernel to begin writing
 * the file's dirty pages without waiting for them.
 */
#include "store/early_writeback.h"

#include <QtGlobal>

#include <utility>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace tj {

EarlyWriteback::EarlyWriteback([[maybe_unused]] const char *path)
{
#ifdef Q_OS_LINUX
    // Writeback works on the file's cached pages, whichever descriptor asks: reading is enough.
    if (path && *path)
        m_descriptor = ::open(path, O_RDONLY | O_CLOEXEC);
#endif
}

EarlyWriteback::~EarlyWriteback()
{
#ifdef Q_OS_LINUX
    if (m_descriptor >= 0)
        ::close(m_descriptor);
#endif
}

EarlyWriteback::EarlyWriteback(EarlyWriteback &&other) noexcept
    : m_descriptor(std::exchange(other.m_descriptor, -1))
{
}

EarlyWriteback &EarlyWriteback::operator=(EarlyWriteback &&other) noexcept
{
    // Swapping hands the old descriptor to `other`, whose destructor then closes it.
    std::swap(m_descriptor, other.m_descriptor);
    return *this;
}

void EarlyWriteback::start() const
{
#ifdef Q_OS_LINUX
    if (m_descriptor >= 0)
        ::sync_file_range(m_descriptor, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
}

} // namespace tj
