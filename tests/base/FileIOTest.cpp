#include "base/FileIO.h"

#include "base/QorErrors.h"

#include "TestUtil.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>
#include <thread>

namespace file_io_test {

namespace {

TBytes Noise(std::size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    TBytes b(n);
    for (auto &v : b)
        v = uint8_t(rng());
    return b;
}

TEST(ReadWholeFile, GivesBackExactlyTheBytesWritten)
{
    TScratchDir dir;
    // Around the first buffer of an unsized read, and one large enough for
    // the huge-page buffer.
    const std::size_t sizes[] = {0, 1, 65535, 65536, 65537, (std::size_t(5) << 20) + 3};
    for (std::size_t n : sizes) {
        const TBytes data = Noise(n, unsigned(n));
        const std::string path = dir / ("f" + std::to_string(n));
        WriteFileAtomically(path, data);
        const TBytes back = ReadWholeFile(path);
        EXPECT_EQ(back.size(), n);
        EXPECT_TRUE(back == data) << n;
    }
}

TEST(ReadWholeFile, ReadsAStreamWithoutASizeToItsEnd)
{
    TScratchDir dir;
    const std::string path = dir / "pipe";
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const TBytes data = Noise(300000, 3);
    std::thread writer([&] {
        FILE *f = std::fopen(path.c_str(), "wb");
        if (!f)
            return;
        std::fwrite(data.data(), 1, data.size(), f);
        std::fclose(f);
    });
    const TBytes back = ReadWholeFile(path);
    writer.join();
    EXPECT_TRUE(back == data);
}

TEST(ReadWholeFile, MissingFilesAndFoldersAreFileErrors)
{
    TScratchDir dir;
    EXPECT_THROW(ReadWholeFile(dir / "none"), EFileError);
    EXPECT_THROW(ReadWholeFile(dir.Path()), EFileError);
}

mode_t ModeOf(const std::string &path)
{
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// Entries of a folder other than the ones named: a temporary file left over.
std::vector<std::string> Leftovers(const std::string &dir, std::initializer_list<std::string> expected)
{
    std::vector<std::string> left;
    for (const auto &e : std::filesystem::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (std::find(expected.begin(), expected.end(), name) == expected.end())
            left.push_back(name);
    }
    return left;
}

TEST(WriteFileAtomically, AReplacedFileKeepsItsMode)
{
    TScratchDir dir;
    for (mode_t mode : {0600, 0640, 0604, 0755}) {
        const std::string path = dir / "song.tsn";
        WriteFileAtomically(path, TBytes{1});
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        WriteFileAtomically(path, TBytes{2, 3});
        EXPECT_EQ(ModeOf(path), mode) << std::oct << mode;
        EXPECT_TRUE(ReadWholeFile(path) == (TBytes{2, 3}));
    }
}

TEST(WriteFileAtomically, ANewFileGetsTheUmaskMode)
{
    TScratchDir dir;
    const mode_t mask = ::umask(022);
    WriteFileAtomically(dir / "new.tsn", TBytes{1});
    ::umask(mask);
    EXPECT_EQ(ModeOf(dir / "new.tsn"), mode_t(0644));
}

TEST(WriteFileAtomically, WritesThroughALinkToItsTarget)
{
    TScratchDir dir;
    std::filesystem::create_directory(dir / "songs");
    WriteFileAtomically(dir / "songs/real.tsn", TBytes{1});
    ::chmod((dir / "songs/real.tsn").c_str(), 0600);
    // A relative link from another folder, and a link to that link.
    ASSERT_EQ(::symlink("songs/real.tsn", (dir / "link.tsn").c_str()), 0);
    ASSERT_EQ(::symlink("link.tsn", (dir / "link2.tsn").c_str()), 0);

    WriteFileAtomically(dir / "link2.tsn", TBytes{7, 8});

    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.tsn"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link2.tsn"));
    EXPECT_TRUE(ReadWholeFile(dir / "songs/real.tsn") == (TBytes{7, 8}));
    EXPECT_EQ(ModeOf(dir / "songs/real.tsn"), mode_t(0600));
    EXPECT_TRUE(Leftovers(dir / "songs", {"real.tsn"}).empty());
}

TEST(WriteFileAtomically, ALinkToNothingYetMakesItsTarget)
{
    TScratchDir dir;
    ASSERT_EQ(::symlink("later.tsn", (dir / "link.tsn").c_str()), 0);
    WriteFileAtomically(dir / "link.tsn", TBytes{5});
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.tsn"));
    EXPECT_TRUE(ReadWholeFile(dir / "later.tsn") == TBytes{5});
}

TEST(WriteFileAtomically, RefusesWhatCannotBeWrittenAndKeepsTheOldFile)
{
    TScratchDir dir;
    const std::string path = dir / "protected.tsn";
    WriteFileAtomically(path, TBytes{1, 2});
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    // Root could write it; a save still must not.
    EXPECT_THROW(WriteFileAtomically(path, TBytes{9}), EFileError);
    EXPECT_TRUE(ReadWholeFile(path) == (TBytes{1, 2}));

    ASSERT_EQ(::symlink("protected.tsn", (dir / "link.tsn").c_str()), 0);
    EXPECT_THROW(WriteFileAtomically(dir / "link.tsn", TBytes{9}), EFileError);
    ASSERT_EQ(::symlink("nowhere/x.tsn", (dir / "dangling.tsn").c_str()), 0);
    EXPECT_THROW(WriteFileAtomically(dir / "dangling.tsn", TBytes{9}), EFileError);
    ASSERT_EQ(::symlink("loop.tsn", (dir / "loop.tsn").c_str()), 0);
    EXPECT_THROW(WriteFileAtomically(dir / "loop.tsn", TBytes{9}), EFileError);

    EXPECT_TRUE(ReadWholeFile(path) == (TBytes{1, 2}));
    EXPECT_TRUE(Leftovers(dir.Path(), {"protected.tsn", "link.tsn", "dangling.tsn", "loop.tsn"}).empty());
}

// A file written piece by piece replaces the old one only at Commit; one
// given up before (an error thrown while the document is written) leaves
// the old file and no temporary file behind.
TEST(WriteFileAtomically, PiecesReplaceTheFileOnlyOnCommit)
{
    TScratchDir dir;
    const std::string path = dir / "song.tsn";
    WriteFileAtomically(path, TBytes{1, 2});
    const TBytes first = Noise(70000, 1);
    {
        TAtomicFile file(path);
        file.Write(first.data(), 30000);
        EXPECT_TRUE(ReadWholeFile(path) == (TBytes{1, 2}));
        file.Write(first.data() + 30000, first.size() - 30000);
        file.Commit();
    }
    EXPECT_TRUE(ReadWholeFile(path) == first);
    try {
        TAtomicFile file(path);
        file.Write(first.data(), 100);
        throw EFileError("the document could not be written");
    } catch (const EFileError &) {
    }
    EXPECT_TRUE(ReadWholeFile(path) == first);
    EXPECT_TRUE(Leftovers(dir.Path(), {"song.tsn"}).empty());
}

// A save killed before its rename leaves its hidden temporary file beside
// the document; the next save of that document removes it, and the start
// clears the auto-save folder of them.  Only names a save makes go.
TEST(WriteFileAtomically, TemporariesOfKilledSavesGoAndNothingElse)
{
    TScratchDir dir;
    const struct {
        const char *Name;
        bool GoesWithTheSave; // of song.tsn
        bool GoesWithTheFolder;
    } cases[] = {
        {".song.tsn.mvsave-0123456789ab", true, true},   {".song.tsn.mvsave-fedcba987654", true, true},
        {".other.tsn.mvsave-0123456789ab", false, true}, // another document's
        {".song.tsn.mvsave-0123456789AB", false, false}, // a save writes lower case
        {".song.tsn.mvsave-0123456789a", false, false},  {".song.tsn.mvsave-0123456789abc", false, false},
        {"song.tsn.mvsave-0123456789ab", false, false}, // not hidden
        {".mvsave-0123456789ab", false, false},         // no document name
        {"song.tsn.0123456789ab", false, false},         {".song.tsn.mvsave-0123456789ab.bak", false, false},
    };
    const TBytes killed(4096, 7);
    for (const auto &c : cases)
        WriteFileAtomically(dir / c.Name, killed);
    // Not a file of its own: a folder and a link of the temporary pattern.
    std::filesystem::create_directory(dir / ".song.tsn.mvsave-aaaaaaaaaaaa");
    ASSERT_EQ(::symlink("song.tsn", (dir / ".song.tsn.mvsave-bbbbbbbbbbbb").c_str()), 0);

    WriteFileAtomically(dir / "song.tsn", TBytes{1, 2});
    for (const auto &c : cases)
        EXPECT_EQ(std::filesystem::exists(dir / c.Name), !c.GoesWithTheSave) << c.Name;
    EXPECT_TRUE(std::filesystem::is_directory(dir / ".song.tsn.mvsave-aaaaaaaaaaaa"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / ".song.tsn.mvsave-bbbbbbbbbbbb"));
    EXPECT_TRUE(ReadWholeFile(dir / "song.tsn") == (TBytes{1, 2}));

    RemoveStaleSaveFiles(dir.Path());
    for (const auto &c : cases)
        EXPECT_EQ(std::filesystem::exists(dir / c.Name), !c.GoesWithTheSave && !c.GoesWithTheFolder) << c.Name;
    EXPECT_TRUE(std::filesystem::exists(dir / "song.tsn"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / ".song.tsn.mvsave-aaaaaaaaaaaa"));
}

// A save killed in the middle of its write (the process gone at once, as by
// a kill or a power cut): its temporary file, of the size written so far.
std::vector<std::string> TemporariesOf(const std::string &folder, const std::string &document)
{
    std::vector<std::string> found;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("." + document + ".mvsave-"))
            found.push_back(entry.path().string());
    return found;
}

std::string KilledSaveLeftover(const std::string &folder, const std::string &document)
{
    const std::vector<std::string> before = TemporariesOf(folder, document);
    const pid_t child = ::fork();
    if (child == 0) {
        TAtomicFile file(folder + "/" + document);
        const TBytes half(65536, 9);
        file.Write(half.data(), half.size());
        ::raise(SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    for (const std::string &path : TemporariesOf(folder, document))
        if (std::find(before.begin(), before.end(), path) == before.end())
            return path;
    return {};
}

void MakeOlderThanThisRun(const std::string &path)
{
    const auto earlier = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    std::filesystem::last_write_time(path, earlier);
}

// Opening a file clears what killed saves of it left in earlier runs, so a
// song that is never saved again does not keep them for good; what a save
// of this run may still be writing, other documents' temporaries and what
// only looks like a temporary stay.
TEST(RemoveStaleSaveFilesOf, TakesWhatKilledSavesOfTheFileLeftInEarlierRuns)
{
    TScratchDir dir;
    WriteFileAtomically(dir / "song.tsn", TBytes{1, 2, 3});
    const std::string earlier = KilledSaveLeftover(dir.Path(), "song.tsn");
    ASSERT_FALSE(earlier.empty()) << "the killed save left nothing";
    EXPECT_EQ(std::filesystem::file_size(earlier), 65536u);
    MakeOlderThanThisRun(earlier);
    const std::string thisRun = KilledSaveLeftover(dir.Path(), "song.tsn");
    ASSERT_FALSE(thisRun.empty());
    const std::string otherSong = KilledSaveLeftover(dir.Path(), "other.tsn");
    MakeOlderThanThisRun(otherSong);
    const std::string folderLike = dir / ".song.tsn.mvsave-aaaaaaaaaaaa";
    std::filesystem::create_directory(folderLike);
    const std::string notOurs = dir / ".song.tsn.mvsave-partial";
    WriteFileAtomically(notOurs, TBytes{4});
    MakeOlderThanThisRun(notOurs);

    RemoveStaleSaveFilesOf(dir / "song.tsn");
    EXPECT_FALSE(std::filesystem::exists(earlier));
    EXPECT_TRUE(std::filesystem::exists(thisRun)) << "a save of this run may still be writing it";
    EXPECT_TRUE(std::filesystem::exists(otherSong));
    EXPECT_TRUE(std::filesystem::is_directory(folderLike));
    EXPECT_TRUE(std::filesystem::exists(notOurs));
    EXPECT_TRUE(ReadWholeFile(dir / "song.tsn") == (TBytes{1, 2, 3}));

    // Through a link: the temporaries lie beside the file the link names.
    MakeOlderThanThisRun(thisRun);
    ASSERT_EQ(::symlink((dir / "song.tsn").c_str(), (dir / "link.tsn").c_str()), 0);
    RemoveStaleSaveFilesOf(dir / "link.tsn");
    EXPECT_FALSE(std::filesystem::exists(thisRun));
}

// A refused save says why: the step that failed and the system's error.
TEST(WriteFileAtomically, ARefusalNamesItsStepAndError)
{
    TScratchDir dir;
    const std::string path = dir / "protected.tsn";
    WriteFileAtomically(path, TBytes{1});
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    try {
        WriteFileAtomically(path, TBytes{2});
        ADD_FAILURE() << "a write-protected file was written";
    } catch (const EFileError &e) {
        EXPECT_EQ(e.Step(), TFileStep::Protected);
    }
    try {
        WriteFileAtomically(dir / "no/folder/x.tsn", TBytes{2});
        ADD_FAILURE() << "a file was written into a missing folder";
    } catch (const EFileError &e) {
        EXPECT_EQ(e.Step(), TFileStep::Create);
        EXPECT_EQ(e.SystemError(), ENOENT);
    }
    try {
        ReadWholeFile(dir / "none");
        ADD_FAILURE() << "a missing file was read";
    } catch (const EFileError &e) {
        EXPECT_EQ(e.Step(), TFileStep::Read);
        EXPECT_EQ(e.SystemError(), ENOENT);
    }
}

} // namespace

} // namespace file_io_test
