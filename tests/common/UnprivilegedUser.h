#pragma once
// Lets a test meet a folder it may not write also when the suite runs as
// root (as CI does): root writes anywhere, so the calling thread takes the
// file-system identity of an ordinary user for as long as the object lives.
// Only file access changes (setfsuid), and only for this thread; the
// folders the test works in are handed to that user first.

#include <sys/fsuid.h>
#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

class TUnprivilegedUser {
public:
    // The usual "nobody".
    static constexpr uid_t UserId = 65534;
    static constexpr gid_t GroupId = 65534;

    // The folders (and what they hold) become the user's while it acts.
    explicit TUnprivilegedUser(std::initializer_list<std::string> folders)
    {
        if (::geteuid() != 0)
            return;
        for (const std::string &folder : folders)
            HandOver(folder, UserId, GroupId);
        FFolders.assign(folders.begin(), folders.end());
        ::setfsgid(GroupId);
        ::setfsuid(UserId);
        FDropped = true;
    }
    ~TUnprivilegedUser()
    {
        if (!FDropped)
            return;
        ::setfsuid(0);
        ::setfsgid(0);
        for (const std::string &folder : FFolders)
            HandOver(folder, 0, 0);
    }
    TUnprivilegedUser(const TUnprivilegedUser &) = delete;
    TUnprivilegedUser &operator=(const TUnprivilegedUser &) = delete;

private:
    static void HandOver(const std::string &folder, uid_t uid, gid_t gid)
    {
        std::error_code ec;
        (void)::lchown(folder.c_str(), uid, gid);
        for (const auto &entry : std::filesystem::recursive_directory_iterator(folder, ec))
            (void)::lchown(entry.path().c_str(), uid, gid);
    }

    std::vector<std::string> FFolders;
    bool FDropped = false;
};
