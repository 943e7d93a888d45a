#pragma once
// The disk search's scan: a folder and all its sub-folders searched for
// names matching a mask and an extension, on a thread of its own so the
// window stays live.  The window polls the count and may cancel; the
// results are taken once the scan has finished.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The part of a typed mask the search uses: the text before its first ".".
std::string ScanMaskPart(const std::string& mask);

// Every file below the folder whose name matches mask + extension without
// regard to case, in path order.  Unreadable folders are skipped, hidden
// ones ("." names) and linked folders are not entered.  Stops early when
// cancel is set; count follows the files found.
std::vector<std::string> ScanFolderForFiles(const std::string& folder, const std::string& mask,
                                            const std::string& extension, const std::atomic<bool>& cancel,
                                            std::atomic<int>& count);

class TFileScan {
public:
    TFileScan() = default;
    TFileScan(const TFileScan&) = delete;
    TFileScan& operator=(const TFileScan&) = delete;
    ~TFileScan(); // cancels a running scan and waits for it

    // Starts a scan; a running one is cancelled first.
    void Start(const std::string& folder, const std::string& mask, const std::string& extension);
    void Cancel() { FCancel = true; }
    bool Finished() const { return FFinished; }
    bool WasCancelled() const { return FCancel; }
    int Count() const { return FCount; }
    // The files found, once finished (what was found before a cancel).
    std::vector<std::string> TakeResults();

private:
    void Join();

    std::thread FThread;
    std::atomic<bool> FCancel{false};
    std::atomic<bool> FFinished{true};
    std::atomic<int> FCount{0};
    std::mutex FLock;
    std::vector<std::string> FResults;
};
