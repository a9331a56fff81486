#pragma once
// Flushes one file's written data to the disk through a descriptor of its
// own, so that another thread can make a file durable while the file's owner
// goes on writing it. Only the operating system is used here.

#include <filesystem>
#include <string>

namespace cloud::local {

class FileSync {
public:
    FileSync() = default;
    ~FileSync() { close(); }
    FileSync(const FileSync &) = delete;
    FileSync &operator=(const FileSync &) = delete;

    // Opens an existing file; false with the reason in error otherwise.
    bool open(const std::filesystem::path &file, std::string *error);
    bool isOpen() const;
    void close();
    // Everything written to the file before the call is on the disk when it
    // returns true. Safe from any thread while the object lives.
    bool sync(std::string *error) const;

private:
#ifdef _WIN32
    void *handle_ = nullptr;
#else
    int fd_ = -1;
#endif
    std::string name_;
};

}  // namespace cloud::local
