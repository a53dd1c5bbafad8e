/*
 * Returns a file's length in seconds. The cached answer is reused while the file's size and
 * modification time still match its entry; otherwise the decoder measures the file again. A
 * missing or unreadable file gives 0.0 and is not stored.
 */
#include "audio/io/FileLengthQuery.h"

#include "audio/io/SoundFileReader.h"

#include <filesystem>
#include <system_error>

double FileLengthQuery::FileSeconds(const std::string& path) {
    if (path.empty())
        return 0.0;
    std::error_code ec;
    const std::filesystem::path p(path);
    const std::uintmax_t size = std::filesystem::file_size(p, ec);
    if (ec)
        return 0.0;
    const auto modified = std::filesystem::last_write_time(p, ec).time_since_epoch().count();
    if (ec)
        return 0.0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        auto it = m_cache.find(path);
        if (it != m_cache.end() && it->second.size == size && it->second.modified == modified)
            return it->second.seconds;
    }
    // The file is measured without the lock held, so two threads may measure one file at once; the
    // later store wins.
    const double seconds = SoundFileReader::GetFileSeconds(path);
    std::lock_guard<std::mutex> lock(m_lock);
    m_cache[path] = Entry{size, static_cast<std::int64_t>(modified), seconds};
    return seconds;
}
