#pragma once
// Which running program an auto-save copy belongs to.  Programs on two
// displays of one user share the auto-save folder; each holds a lock on the
// file "TempNN.lck" beside every copy it writes ("TempNN.tsn") for as long
// as the copy is its song's.  The operating system lets go of the lock when
// the program ends, in order or not, so a copy whose lock can be taken
// belongs to no running program and is left for the recovery at a start.

#include <map>
#include <string>

// The lock file of a copy: its name with the extension ".lck".
std::string ClaimFileOf(const std::string &tempFile);

class TAutoSaveClaims {
public:
    TAutoSaveClaims() = default;
    ~TAutoSaveClaims(); // releases every claim
    TAutoSaveClaims(const TAutoSaveClaims &) = delete;
    TAutoSaveClaims &operator=(const TAutoSaveClaims &) = delete;

    // True when the copy is this program's: its lock is held, or taken now.
    // False when another running program holds it.  Where no lock can be
    // made (a folder not yet made, a file system without locks) the copy
    // counts as this program's, as it did before there were locks; the lock
    // is tried again at the next claim.
    bool Claim(const std::string &tempFile);
    // Lets go of the lock and removes its file; nothing for a copy not held.
    void Release(const std::string &tempFile);
    bool Holds(const std::string &tempFile) const;

private:
    // The open lock file of each claimed copy; -1 where no lock could be made.
    std::map<std::string, int> FLocks;
};
