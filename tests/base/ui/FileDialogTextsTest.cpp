// Qt's own file dialog in a German interface on a system of another
// language: sizes and dates of its files in German, their columns as wide
// as their texts.
#include "base/ui/TFileDialogTexts.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

constexpr int SizeColumn = 1, TypeColumn = 2, DateColumn = 3;

// Before is initialised ahead of the constructor body, so it holds the default locale from before
// German is set. The destructor puts it back even when a failed ASSERT leaves the test early.
struct TGermanInterface {
    QLocale Before;
    TGermanInterface() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    ~TGermanInterface() { QLocale::setDefault(Before); }
};

} // namespace

TEST(FileDialogTexts, SizesAndDatesInTheInterfaceLanguageShownWhole)
{
    TGermanInterface german;
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("Lied.mid")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(672, 'x'));
    file.close();
    // December: the month a system in English names "Dec".
    const QDateTime modified(QDate(2026, 12, 16), QTime(14, 21));
    // Opened again because setFileTime needs an open file, and only after the write is closed, so
    // that flushing the bytes cannot renew the time. ReadWrite keeps the 672 bytes; WriteOnly
    // would cut the file to nothing.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    file.close();

    TFileDialogTexts::Install();
    TFileDialogTexts::Install(); // once is enough
    QFileDialog dialog(nullptr, QStringLiteral("Laden"), dir.path());
    // Set before show(): a native dialog would offer no QTreeView to find below.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    QModelIndex row;
    // The file model lists the folder in the background, so the row appears only while events run.
    // The wait ends once row is valid, or fails at its timeout.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QAbstractItemModel* m = view->model();
        for (int r = 0; m && r < m->rowCount(view->rootIndex()); ++r)
            if (m->index(r, 0, view->rootIndex()).data().toString() == QLatin1String("Lied.mid"))
                row = m->index(r, 0, view->rootIndex());
        return row.isValid();
    }));
    const QLocale de(QLocale::German, QLocale::Germany);
    const QString size = row.siblingAtColumn(SizeColumn).data().toString();
    const QString date = row.siblingAtColumn(DateColumn).data().toString();
    EXPECT_EQ(size, de.formattedDataSize(672));
    EXPECT_EQ(date, de.toString(modified, QLocale::ShortFormat));
    EXPECT_FALSE(date.contains(QLatin1String("Dec")));
    // Lets pending events settle the column widths before they are measured.
    QTest::qWait(50);
    const QFontMetrics fm(view->font());
    for (int column : {SizeColumn, TypeColumn, DateColumn}) {
        const QString text = row.siblingAtColumn(column).data().toString();
        // Strictly greater: a column exactly as wide as its text leaves no room for the cell's
        // margins.
        EXPECT_GT(view->header()->sectionSize(column), fm.horizontalAdvance(text)) << text.toStdString();
    }
}
