/*
 * Checks how picture files are read and drawn, using real files in a folder made fresh for each
 * test. The fixture writes pictures, raw bytes or special files there. The tests then pass the
 * paths to ReadPictureSize and ReadPictureFile directly, or through TPictureCache to a picture
 * object and its painter. Refused files must give an empty result at every level, while good ones
 * are checked down to the drawn coordinates and the memory the cache reports.
 */
#include "scorelayout/ui/FreeDrawPainter.h"
#include "scorelayout/ui/PictureFiles.h"
#include "scorelayout/ui/TPictureCache.h"

#include "drawing/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QtEndian>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace picture_files_test {

namespace fs = std::filesystem;

namespace {

class PictureFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name keep runs that share the build folder apart.
        Dir = fs::path(MV_BINARY_DIR) / "tests_scorelayout_tmp" /
              ("pictures_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can come round again, so leftovers of an earlier run go first.
        fs::remove_all(Dir);
        fs::create_directories(Dir);
    }
    void TearDown() override { fs::remove_all(Dir); }

    std::string Path(const std::string &name) const { return (Dir / name).string(); }

    // The format follows from the suffix of the name. Saving under a name already in use replaces
    // the picture, which the cache test relies on.
    std::string SavePicture(const std::string &name, int w, int h, QColor colour) const
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(colour);
        EXPECT_TRUE(img.save(QString::fromStdString(Path(name))));
        return Path(name);
    }

    // The stream closes at the end of the function, so the bytes are on file before a test reads
    // them.
    void Write(const std::string &name, const QByteArray &bytes) const
    {
        std::ofstream out(Path(name), std::ios::binary);
        out.write(bytes.constData(), bytes.size());
    }

    fs::path Dir;
};

uint32_t Crc32(const QByteArray &bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (char ch : bytes) {
        // A plain char may be signed; without the cast a byte such as 0x89 would be sign-extended
        // and flip the upper 24 bits as well.
        crc ^= uint8_t(ch);
        // The mask is all ones when the lowest bit is set and zero otherwise, so the polynomial is
        // applied without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG that claims a huge size in its header; its pixel data is never read.
QByteArray PngHeaderOnly(uint32_t width, uint32_t height)
{
    // The checksum of a PNG chunk covers its type and data but not its length, so the type letters
    // start this buffer.
    QByteArray ihdr("IHDR");
    auto put32 = [](QByteArray &b, uint32_t v) {
        char c[4];
        qToBigEndian(v, c);
        b.append(c, 4);
    };
    put32(ihdr, width);
    put32(ihdr, height);
    ihdr.append(char(8)).append(char(2)).append(char(0)).append(char(0)).append(char(0)); // 8-bit RGB
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    // The length counts the data alone: 4 + 4 bytes for the size and 5 single bytes, without the
    // four type letters.
    put32(png, 13);
    png.append(ihdr);
    put32(png, Crc32(ihdr));
    return png;
}

TEST_F(PictureFilesTest, ReadableRegularPicture)
{
    const std::string file = SavePicture("red.png", 12, 8, Qt::red);
    const auto size = ReadPictureSize(file);
    ASSERT_TRUE(size);
    EXPECT_EQ(*size, QSize(12, 8));
    const QImage img = ReadPictureFile(file);
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.pixelColor(3, 3), QColor(Qt::red));
    // A link to a regular picture is followed.
    fs::create_symlink(file, Path("link.png"));
    EXPECT_TRUE(ReadPictureSize(Path("link.png")));
}

// None of these may block, allocate the claimed size or give a picture.
TEST_F(PictureFilesTest, RefusedFilesGiveNoPictureAndNoSize)
{
    // Opening a FIFO for reading normally waits for a writer, so a reader that just opened it
    // would hang here.
    ASSERT_EQ(::mkfifo(Path("fifo.png").c_str(), 0600), 0);
    fs::create_symlink(Path("fifo.png"), Path("fifolink.png"));
    fs::create_directories(Path("folder.png"));
    Write("huge.png", PngHeaderOnly(30000, 30000));
    Write("text.png", QByteArray("no picture at all\n"));
    // This file exists so that the backslash case below would find a picture if backslashes were
    // turned into slashes.
    SavePicture("real.png", 4, 4, Qt::blue);
    const struct {
        std::string Path;
        const char *Why;
    } cases[] = {
        {Path("fifo.png"), "a FIFO without writer"},
        {Path("fifolink.png"), "a link to a FIFO"},
        {Path("folder.png"), "a folder"},
        {Path("missing.png"), "a missing file"},
        {Path("huge.png"), "a header beyond the memory limit"},
        {Path("text.png"), "no picture"},
        {"/dev/zero", "a device"},
        {"C:\\Pictures\\real.png", "a Windows path"},
        {"\\\\server\\share\\real.png", "a UNC path"},
        {Dir.string() + "\\real.png", "a backslash"},
        {"", "an empty name"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Why);
        EXPECT_FALSE(ReadPictureSize(c.Path));
        EXPECT_TRUE(ReadPictureFile(c.Path).isNull());
    }
}

TEST_F(PictureFilesTest, RefusedPictureKeepsItsSizeAndPaintsNothing)
{
    ASSERT_EQ(::mkfifo(Path("fifo.bmp").c_str(), 0600), 0);
    // 60000 x 50000 is 3,000,000,000 pixels, more than a signed 32-bit int can hold.
    Write("huge.png", PngHeaderOnly(60000, 50000));
    TPictureCache cache;
    for (const std::string &name : {Path("fifo.bmp"), Path("huge.png"), Path("gone.png"), std::string("D:\\a.bmp")}) {
        SCOPED_TRACE(name);
        TFreeDrawPictureObject picture(100, 200, 300, 400, name, cache);
        EXPECT_EQ(picture.w, 300);
        EXPECT_EQ(picture.h, 400);
        // Without a readable size there is nothing to scale from, so the box and the 100 percent
        // stay.
        picture.SetScale(50, cache);
        EXPECT_EQ(picture.w, 300);
        EXPECT_EQ(picture.PicPercent, 100);
        TRecordingCanvas canvas;
        TFreeDrawPainter(canvas, cache).Paint(picture, 0, 0, 1.0);
        EXPECT_TRUE(canvas.Log().empty());
    }
}

TEST_F(PictureFilesTest, PictureSizedFromItsHeaderAndStretchedIntoItsBox)
{
    const std::string file = SavePicture("wide.png", 40, 20, Qt::green);
    TPictureCache cache;
    // 200 x 100 page units at full size, fitted into 100 x 100.
    TFreeDrawPictureObject picture(10, 20, 100, 100, file, cache);
    // The width is the tighter limit: 100 / 200 halves both sides, giving 100 x 50.
    EXPECT_EQ(picture.w, 100);
    EXPECT_EQ(picture.h, 50);
    TRecordingCanvas canvas;
    TFreeDrawPainter(canvas, cache).Paint(picture, 5, 6, 2.0);
    // The offset is taken off after zooming: 10 * 2 - 5 = 15 and 20 * 2 - 6 = 34. The box adds 200
    // x 100, and 40,20 is the size of the picture itself.
    ASSERT_EQ(canvas.Log(), std::vector<std::string>{"StretchDraw 15,34,215,134,40,20"});
}

TEST_F(PictureFilesTest, CacheDecodesOnceAndRereadsAChangedFile)
{
    const std::string file = SavePicture("p.png", 10, 10, Qt::red);
    TPictureCache cache;
    const QImage first = cache.Picture(file);
    ASSERT_FALSE(first.isNull());
    // Equal cache keys mean both images share the same pixel data, so the file was not decoded
    // again.
    EXPECT_EQ(cache.Picture(file).cacheKey(), first.cacheKey());
    EXPECT_EQ(cache.Count(), 1u);
    EXPECT_EQ(cache.MemoryUsed(), first.sizeInBytes());

    SavePicture("p.png", 20, 10, Qt::blue);
    // Make the change visible even on a file system with coarse times.
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(2));
    const QImage second = cache.Picture(file);
    EXPECT_EQ(second.size(), QSize(20, 10));
    // The new picture takes the place of the old one under the same path instead of adding an
    // entry.
    EXPECT_EQ(cache.Count(), 1u);

    fs::remove(file);
    // A picture already decoded is not handed out once its file is gone.
    EXPECT_TRUE(cache.Picture(file).isNull());
}

TEST_F(PictureFilesTest, CacheKeepsWithinItsBudget)
{
    // Room for three pictures of 100 x 100 at 4 bytes a pixel, 120,000 bytes; the loop loads five,
    // so two must go.
    TPictureCache cache(3 * 100 * 100 * 4);
    for (int i = 0; i < 5; ++i)
        ASSERT_FALSE(cache.Picture(SavePicture("p" + std::to_string(i) + ".png", 100, 100, Qt::gray)).isNull());
    EXPECT_EQ(cache.Count(), 3u);
    EXPECT_LE(cache.MemoryUsed(), 3 * 100 * 100 * 4);
    // The newest stays even when it alone is over the budget.
    TPictureCache tiny(16);
    EXPECT_FALSE(tiny.Picture(SavePicture("big.png", 50, 50, Qt::gray)).isNull());
    EXPECT_EQ(tiny.Count(), 1u);
}

} // namespace

} // namespace picture_files_test
