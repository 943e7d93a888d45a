#include "base/FileIO.h"

#include "base/QorErrors.h"

#include "TestUtil.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <random>
#include <thread>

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

} // namespace
