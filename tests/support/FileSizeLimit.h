#pragma once
// Files of this process cannot grow past a size while an instance lives, the way a full
// disk stops them: writes beyond it fail instead of raising SIGXFSZ.
#include <csignal>

#include <sys/resource.h>

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_PreviousHandler = std::signal(SIGXFSZ, SIG_IGN);
        m_Saved = ::getrlimit(RLIMIT_FSIZE, &m_Before) == 0;
        struct rlimit low = m_Before;
        low.rlim_cur = bytes;
        m_Ok = m_Saved && ::setrlimit(RLIMIT_FSIZE, &low) == 0;
    }
    ~FileSizeLimit()
    {
        if (m_Saved)
            ::setrlimit(RLIMIT_FSIZE, &m_Before);
        std::signal(SIGXFSZ, m_PreviousHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool IsSet() const { return m_Ok; }

private:
    struct rlimit m_Before {};
    void (*m_PreviousHandler)(int) = SIG_DFL;
    bool m_Saved = false;
    bool m_Ok = false;
};
