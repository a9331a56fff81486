/*
 * Flushes one file's data to the disk through a handle of its own, with one implementation for
 * Windows and one for POSIX systems. open keeps the handle and the file name, sync flushes through
 * that handle as often as asked, and close gives it back. sync needs a successful open before it;
 * the name serves the error texts only.
 */
#include "cloud_bridge/local/file_sync.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>
#endif

namespace cloud::local {

#ifdef _WIN32

namespace {
std::string lastErrorText()
{
    // Read before the other system calls, which can overwrite it.
    const DWORD code = GetLastError();
    char buffer[256] = {};
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                   buffer, sizeof buffer, nullptr);
    std::string text(buffer, n);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    // A code the system has no text for leaves the buffer empty, and the number is shown instead.
    return text.empty() ? "error " + std::to_string(code) : text;
}
}  // namespace

void FileSync::close()
{
    if (handle_)
        CloseHandle(handle_);
    // The reset makes a second close do nothing, such as the destructor's after an explicit one.
    handle_ = nullptr;
}

bool FileSync::isOpen() const { return handle_ != nullptr; }

bool FileSync::open(const std::filesystem::path &file, std::string *error)
{
    name_ = file.filename().string();
    // Flushing needs write access; the sharing lets the file's owner go on
    // reading, writing and deleting it.
    HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // CreateFileW reports failure with this value and not with null, so it must not reach handle_,
    // where anything but null means open.
    if (h == INVALID_HANDLE_VALUE) {
        *error = "Cannot open " + name_ + ": " + lastErrorText();
        return false;
    }
    handle_ = h;
    return true;
}

bool FileSync::sync(std::string *error) const
{
    if (FlushFileBuffers(handle_))
        return true;
    *error = "Cannot write " + name_ + " to disk: " + lastErrorText();
    return false;
}

#else

namespace {
std::string errnoText() { return std::error_code(errno, std::generic_category()).message(); }
}  // namespace

void FileSync::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    // Closed is -1 because 0 is a valid descriptor.
    fd_ = -1;
}

bool FileSync::isOpen() const { return fd_ >= 0; }

bool FileSync::open(const std::filesystem::path &file, std::string *error)
{
    name_ = file.filename().string();
    // A read-only descriptor is enough for flushing here. O_CLOEXEC keeps programs started by this
    // process from inheriting it.
    fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        *error = "Cannot open " + name_ + ": " + errnoText();
        return false;
    }
    return true;
}

bool FileSync::sync(std::string *error) const
{
    int rc;
    // A flush interrupted by a signal has not failed and is tried again.
    do {
#ifdef __linux__
        // Leaves out metadata that reading the data back does not need, such as the modification
        // time, which makes it cheaper than fsync.
        rc = ::fdatasync(fd_);
#else
        rc = ::fsync(fd_);
#endif
    } while (rc != 0 && errno == EINTR);
    if (rc == 0)
        return true;
    *error = "Cannot write " + name_ + " to disk: " + errnoText();
    return false;
}

#endif

}  // namespace cloud::local
