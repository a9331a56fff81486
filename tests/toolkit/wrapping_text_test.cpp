/*
 * Checks that wrapped text stays inside a given pixel width without losing characters, first
 * through wrapText() alone and then through the WrappingText widget. The widget checks cover size
 * hints, height for a width, and eliding at a line limit. Both tests measure with the same font,
 * so limits in pixels and line heights are comparable.
 */
#include "toolkit/wrapping_text.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QTextDocument>

#include <gtest/gtest.h>

using korvane::toolkit::WrappingText;
using korvane::toolkit::wrapText;

namespace {

QFont testFont()
{
    QFont font(QStringLiteral("Noto Serif Sinhala"));
    font.setPixelSize(14);
    return font;
}

TEST(WrappingText, LongWordsBreakAnywhereAndWordsStayWhole)
{
    const QFont font = testFont();
    const QFontMetrics metrics(font);
    struct Case {
        QString text;
        bool wordsWhole;
    };
    const std::vector<Case> cases = {
        {QString(2000, QLatin1Char('x')), false},
        {QString(2000, QChar(0x0D9A)), false},  // one long Sinhala run
        {QStringLiteral("භාග එකතු කිරීම සහ අඩු කිරීම ").repeated(20), true},
        {QStringLiteral("first line\nsecond"), true},
    };
    for (const Case &c : cases) {
        const QStringList lines = wrapText(c.text, font, 300);
        QString joined;
        for (const QString &line : lines) {
            EXPECT_LE(metrics.horizontalAdvance(line), 300) << line.toStdString();
            joined += line;
        }
        QString expected = c.text;
        // Unbroken runs skip this branch: their joined lines must equal the input exactly, so a
        // break inside a run may neither drop nor add a character.
        if (c.wordsWhole) {
            // Only the blanks and line breaks between words go.
            expected.remove(QLatin1Char(' ')).remove(QLatin1Char('\n'));
            // Only blanks are removed here, so a newline left inside a returned line makes the
            // comparison fail.
            joined.remove(QLatin1Char(' '));
            for (const QString &line : lines)
                EXPECT_TRUE(c.text.contains(line)) << line.toStdString();
        }
        EXPECT_EQ(joined, expected);
    }
}

TEST(WrappingText, NeverAsksForMoreWidthThanGivenAndElidesAtItsLimit)
{
    QWidget row;
    auto *layout = new QHBoxLayout(&row);
    // Adding it to the layout makes it a child of row, which deletes it.
    auto *text = new WrappingText(QString(2000, QLatin1Char('x')), testFont(), Qt::white);
    layout->addWidget(text);
    EXPECT_LE(text->sizeHint().width(), 480);
    EXPECT_LE(text->minimumSizeHint().width(), 80);
    row.resize(320, 400);
    row.show();
    EXPECT_LE(text->width(), 320);
    // Ten lines of 320 px give 3200 px, enough for 2000 letters only at 1.6 px each.
    EXPECT_GT(text->heightForWidth(text->width()), QFontMetrics(testFont()).lineSpacing() * 10);

    WrappingText limited(QStringLiteral("<b>x</b>") + QString(2000, QLatin1Char('y')), testFont(), Qt::white, 2);
    limited.resize(200, 100);
    EXPECT_EQ(limited.shownLines().size(), 2);
    EXPECT_TRUE(limited.shownLines().last().endsWith(QChar(0x2026)));
    EXPECT_TRUE(limited.isElided());
    // The tooltip shows the whole text as characters, never as markup.
    QTextDocument tip;
    tip.setHtml(limited.toolTip());
    // Zero-width spaces are dropped first, so the tooltip may contain them as invisible break
    // points.
    EXPECT_EQ(tip.toPlainText().remove(QChar(0x200B)), limited.text());

    WrappingText shortText(QStringLiteral("<b>x</b>"), testFont(), Qt::white, 2);
    shortText.resize(200, 100);
    EXPECT_EQ(shortText.shownLines(), QStringList{QStringLiteral("<b>x</b>")});
    EXPECT_FALSE(shortText.isElided());
}

}  // namespace
