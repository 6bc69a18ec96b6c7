#pragma once

namespace tj {

// Has the system start writing a database file's changed pages to disk while a long write goes on,
// so that the commit's sync finds most of them on disk and waits only for the last. A hint only:
// SQLite's own syncs still decide what is safe, and a file that cannot be opened is left alone.
// Linux only; elsewhere nothing is done.
class EarlyWriteback
{
public:
    EarlyWriteback() = default;
    explicit EarlyWriteback(const char *path);
    ~EarlyWriteback();
    EarlyWriteback(EarlyWriteback &&other) noexcept;
    EarlyWriteback &operator=(EarlyWriteback &&other) noexcept;
    EarlyWriteback(const EarlyWriteback &) = delete;
    EarlyWriteback &operator=(const EarlyWriteback &) = delete;

    // Starts writing what is waiting to be written, and returns at once.
    void start() const;

private:
    int m_descriptor = -1;
};

} // namespace tj
