#pragma once
// The title of a PDF file as an independent reader sees it: pdfinfo where it
// is installed, else the Info dictionary read from the file.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>

// A PDF string of the Info dictionary: UTF-16 in hex with its byte order
// mark, or a literal string of single bytes.
inline QString PdfString(const QByteArray& token)
{
    if (token.startsWith('<')) {
        const QByteArray bytes = QByteArray::fromHex(token.mid(1, token.size() - 2));
        QString text;
        for (qsizetype i = 2; i + 1 < bytes.size(); i += 2)
            text += QChar(char16_t(uchar(bytes[i]) << 8 | uchar(bytes[i + 1])));
        return bytes.startsWith("\xFE\xFF") ? text : QString::fromLatin1(bytes);
    }
    return QString::fromLatin1(token.mid(1, token.size() - 2));
}

// The document's title as pdfinfo reads it, or from the Info dictionary
// where pdfinfo is not installed.
inline QString PdfTitle(const QString& file)
{
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (!pdfinfo.isEmpty()) {
        QProcess p;
        p.start(pdfinfo, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), file});
        if (!p.waitForFinished(30000))
            return QStringLiteral("(pdfinfo did not finish)");
        const QRegularExpression line(QStringLiteral("^Title:[ \\t]*(.*)$"), QRegularExpression::MultilineOption);
        const QRegularExpressionMatch m = line.match(QString::fromUtf8(p.readAllStandardOutput()));
        return m.hasMatch() ? m.captured(1).trimmed() : QString();
    }
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("(unreadable)");
    const QRegularExpression entry(QStringLiteral("/Title\\s*(<[0-9A-Fa-f\\s]*>|\\([^)]*\\))"));
    const QRegularExpressionMatch m = entry.match(QString::fromLatin1(f.readAll()));
    return m.hasMatch() ? PdfString(m.captured(1).toLatin1()) : QString();
}
