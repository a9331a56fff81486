#pragma once
// What the report tests share: a private temporary folder, the assets, the
// poppler tools on PDF bytes, golden files, and keeping PDFs for a look.

#include "services/assets.h"
#include "reports/pdf_conversion.h"
#include "reports/pdf_fallback.h"
#include "test_loop.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfBookmarkModel>
#include <QPdfDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvane::test {

inline const QString kChromium = QStringLiteral("/usr/bin/chromium");
inline bool haveChromium() { return QFileInfo(kChromium).isFile(); }

// TMPDIR points into a folder of the test's own, so left-over conversion
// folders can be counted; no browser is found unless a test says so.
class ReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        oldTmp = qgetenv("TMPDIR");
        tmp = dir.filePath(QStringLiteral("tmp"));
        QDir().mkpath(tmp);
        qputenv("TMPDIR", tmp.toUtf8());
        assets::setFolder(QStringLiteral(KORVANE_TEST_ASSETS));
        pdf::setBrowserSearchForTesting(pdf::BrowserSearch{{}, std::chrono::seconds(60)});
    }
    void TearDown() override
    {
        pdf::setBrowserSearchForTesting(std::nullopt);
        assets::setFolder({});
        if (oldTmp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", oldTmp);
    }
    // The real browser at its fixed path.
    void useRealBrowser() { pdf::setBrowserSearchForTesting(std::nullopt); }
    QStringList conversionFolders() const
    {
        return QDir(tmp).entryList({QStringLiteral("zvk_pdf_*")}, QDir::AllEntries | QDir::Hidden);
    }

    QTemporaryDir dir;
    QString tmp;
    QByteArray oldTmp;
};

// Standard output of a poppler tool run on the PDF ("-" as output when asked).
inline QString poppler(const QString &tool, const QByteArray &pdf, QStringList args = {}, bool toStdout = true)
{
    QTemporaryDir d;
    const QString file = d.filePath(QStringLiteral("in.pdf"));
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(pdf);
    f.close();
    args << file;
    if (toStdout)
        args << QStringLiteral("-");
    QProcess p;
    p.start(tool, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline QString pdfText(const QByteArray &pdf) { return poppler(QStringLiteral("pdftotext"), pdf, {"-layout"}); }
// The text in the order it was drawn (for the direct road, which draws row by row).
inline QString pdfRawText(const QByteArray &pdf) { return poppler(QStringLiteral("pdftotext"), pdf, {"-raw"}); }

inline int pageCount(const QByteArray &pdf)
{
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                       .match(poppler(QStringLiteral("pdfinfo"), pdf, {}, false));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Page size in points as pdfinfo reads it.
inline QSizeF pageSize(const QByteArray &pdf)
{
    const auto m = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts"))
                       .match(poppler(QStringLiteral("pdfinfo"), pdf, {}, false));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

inline bool isA4(const QSizeF &size, bool landscape)
{
    const QSizeF a4 = landscape ? QSizeF(841.89, 595.28) : QSizeF(595.28, 841.89);
    return std::abs(size.width() - a4.width()) < 1.0 && std::abs(size.height() - a4.height()) < 1.0;
}

// The outline's top-level titles.
inline QStringList bookmarks(const QByteArray &pdf)
{
    QByteArray copy = pdf;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    QPdfBookmarkModel model;
    model.setDocument(&document);
    QStringList titles;
    for (int r = 0; r < model.rowCount(); ++r)
        titles << model.index(r, 0).data(int(QPdfBookmarkModel::Role::Title)).toString();
    return titles;
}

// With KORVANE_KEEP_REPORTS set to a folder, the PDF stays there for a look.
inline void keep(const QString &name, const QByteArray &pdf)
{
    const QString folder = qEnvironmentVariable("KORVANE_KEEP_REPORTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QFile f(QDir(folder).filePath(name));
    if (f.open(QIODevice::WriteOnly))
        f.write(pdf);
}

// Compares with tests/app/reports/golden/<name>; KORVANE_UPDATE_GOLDEN=1 writes it instead.
inline void expectGolden(const QString &name, const QString &html)
{
    QFile f(QDir(QStringLiteral(KORVANE_GOLDEN_DIR)).filePath(name));
    if (qEnvironmentVariableIsSet("KORVANE_UPDATE_GOLDEN")) {
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(html.toUtf8());
        return;
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "no golden file " << name.toStdString();
    EXPECT_EQ(html, QString::fromUtf8(f.readAll())) << "golden " << name.toStdString();
}

// Every non-empty line of the text with its runs of blanks made one.
inline QStringList textLines(const QString &text)
{
    QStringList out;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.simplified();
        if (!line.isEmpty())
            out << line;
    }
    return out;
}

// Each needle after the one before it in the text.
inline void expectInOrder(const QString &text, const QStringList &needles)
{
    qsizetype at = 0;
    for (const QString &n : needles) {
        const qsizetype found = text.indexOf(n, at);
        EXPECT_GE(found, 0) << "not found in order: " << n.toStdString();
        if (found >= 0)
            at = found + n.size();
    }
}

// A local date-time.
inline QDateTime localDate(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }

}  // namespace korvane::test
