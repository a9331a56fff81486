/*
 * Checks the planning/bulk_upload_rows functions, which take a CSV of lessons from file name and
 * bytes to stored lessons. The path under test runs from checkBulkFileName and decodeBulkFile
 * through checkBulkRows, which either throws BulkFormatError or gives numbered rows, to
 * lessonFromBulkRow. Sinhala messages are compared character by character, including an invisible
 * joiner. The last test reads two fixture files from disk; the others build their input in place.
 */
#include "planning/bulk_upload_rows.h"

#include "main/app_exception.h"

#include <QFile>

#include <gtest/gtest.h>

namespace korvane::planning {
namespace {

// The nine column names, in the order the checks expect. Tests cut pieces out of this text, so a
// change here also moves those offsets.
const QString kHeader = QStringLiteral(
    "Subject,Grade,Term,Competency_No,Competency,Competency_Level,Main_Lesson_Title,Sub_Lesson_Topic,Periods");

// Turns the thrown format error into its message, so that a table of cases can compare plain
// strings. Input that passes gives the "(no failure)" text, which matches no expected message; an
// exception of another type goes through and fails the test.
QString formatFailure(const QString &text)
{
    try {
        checkBulkRows(text);
    } catch (const BulkFormatError &e) {
        return e.message();
    }
    return QStringLiteral("(no failure)");
}

QByteArray fixture(const char *name)
{
    // EXPECT is used because the ASSERT macros need a function that returns void. A file that does
    // not open is reported by name and then reads as empty bytes.
    QFile file(QStringLiteral(KORVANE_PLANNING_FIXTURES "/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

TEST(BulkUploadRowsTest, AcceptsSkipsAndBuildsLessons)
{
    // Six rows follow the header. Row 1 is complete, row 2 has eight fields, row 3 is blank and
    // row 4 has nine empty fields; rows 2 to 4 are skipped. Row 5 has nine empty fields and a
    // tenth with text, which is enough to keep it, and row 6 is complete. That gives rowCount 6,
    // skipped 3 and three rows kept.
    const QString text = QChar(0xFEFF) + kHeader + QStringLiteral("\r\n") +
                         QStringLiteral("Sinhala,1,1,1,C,Level 1,Main,Topic A,2\r\n"
                                        "a,b,c,d,e,f,g,h\r\n"
                                        "\r\n"
                                        ",,,,,,,,\r\n"
                                        ",,,,,,,,,x\r\n"
                                        "S,1,1,1,C,L2,M,Topic B,2.5\r\n");
    const BulkRows rows = checkBulkRows(text);
    EXPECT_EQ(rows.rowCount, 6);
    EXPECT_EQ(rows.skipped, 3);
    ASSERT_EQ(rows.rows.size(), 3);

    QStringList ids;
    QList<qint64> periods;
    for (const BulkRow &row : rows.rows) {
        // The id joins the given time and the row's place after the header, counted from 1 with
        // skipped rows included. The kept rows therefore end in _1, _5 and _6, not _1, _2 and _3.
        const UserLesson lesson = lessonFromBulkRow(row, 1700000000123);
        ids.append(lesson.id);
        periods.append(lesson.requiredPeriods);
    }
    EXPECT_EQ(ids, QStringList({"1700000000123_1", "1700000000123_5", "1700000000123_6"}));
    // Periods come out as 2 from "2", 1 from the empty field of row 5, and 1 from "2.5", which is
    // not a whole number.
    EXPECT_EQ(periods, QList<qint64>({2, 1, 1}));

    const UserLesson first = lessonFromBulkRow(rows.rows.first(), 1);
    EXPECT_EQ(first.title, QStringLiteral("Topic A"));
    EXPECT_EQ(first.description, QStringLiteral("Level 1"));
    // The stored document: the nine names, trimmed texts (the CR is gone), nothing else.
    const veyra::ValueMap doc = rows.rows.first().document();
    EXPECT_EQ(doc.size(), 9);
    EXPECT_EQ(doc.value(QStringLiteral("Subject")), veyra::Value(QStringLiteral("Sinhala")));
    EXPECT_EQ(doc.value(QStringLiteral("Periods")), veyra::Value(QStringLiteral("2")));
    // A row with only its tenth field filled: empty title and description, 1 period.
    const UserLesson tenth = lessonFromBulkRow(rows.rows.at(1), 1);
    EXPECT_EQ(tenth.title, QString());
    EXPECT_EQ(tenth.requiredPeriods, 1);

    // The arguments are lessons saved and rows skipped. With 3 and 3 the text has a second line
    // about skipped rows; with 1 and 0 it uses the singular noun and has no second line.
    EXPECT_EQ(bulkSuccessText(3, 3), QStringLiteral("සාර්ථකව 3 පාඩම් විග්රහ කර සුරකින ලදී\n(පේළි 3ක් මඟ හරින ලදී)"));
    EXPECT_EQ(bulkSuccessText(1, 0), QStringLiteral("සාර්ථකව 1 පාඩම විග්රහ කර සුරකින ලදී"));
    // The row number shown is one more than the index passed in: 1 reads as row 2.
    EXPECT_EQ(bulkRowErrorLine(1, QStringLiteral("unavailable")),
              QStringLiteral("Error parsing/saving row 2: unavailable"));
}

TEST(BulkUploadRowsTest, HeaderAndEmptyFileFailures)
{
    const QString expectedNames = QStringLiteral("Subject, Grade, Term, Competency_No, Competency, Competency_Level, "
                                                 "Main_Lesson_Title, Sub_Lesson_Topic, Periods");
    struct Case {
        const char *name;
        QString text;
        QString message;
    };
    // Columns are numbered from 1 in the messages, and the first mismatch is the one reported: in
    // the second case columns 6 to 9 all differ, but column 6 is named. mid(7) drops the seven
    // letters of "Subject" so that a lower-case name can take its place. The zero-width joiner is
    // added as a QChar because it would be invisible inside the literal.
    const std::vector<Case> cases = {
        {"first name in lower case",
         QStringLiteral("subject") + kHeader.mid(7) + QStringLiteral("\nS,1,1,1,C,L,M,T,1\n"),
         QStringLiteral("වලංගු නොවන CSV වින්යාසයකි. පේළිය 1 \"Subject\" විය යුතුය, \"") + QChar(0x200D) +
             QStringLiteral("subject\" සාපුණි.")},
        {"a later column differs", QStringLiteral("Subject,Grade,Term,Competency_No,Competency,Level,a,b,c\n"),
         QStringLiteral("වලංගු නොවන CSV වින්යාසයකි. පේළිය 6 \"Competency_Level\" විය යුතුය, \"") + QChar(0x200D) +
             QStringLiteral("Level\" සාපුණි.")},
        {"eight header fields", kHeader.left(kHeader.lastIndexOf(u',')) + QStringLiteral("\n"),
         QStringLiteral("වලංගු නොවන CSV වින්යාසයකි. පේළි 9ක් අපේක්ෂා කළත් පේළි 8ක් සාපුණි.\n\nඅවශ්ය පේළි:\n") + expectedNames},
        {"only blanks and a mark", QStringLiteral(" \r\n\t") + QChar(0xFEFF),
         QStringLiteral("CSV ගොනුව හිස්ය. කරුණාකර පාඩම් දත්ත එකතු කරන්න.")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatFailure(c.text), c.message) << c.name;

    // Further header columns and blanks around the names pass.
    EXPECT_EQ(checkBulkRows(QStringLiteral(" Subject ,Grade,Term,Competency_No,Competency,Competency_Level,"
                                           "Main_Lesson_Title,Sub_Lesson_Topic,Periods,Notes\n"))
                  .rowCount,
              0);

    // A header alone: no rows, and the screen's no-lessons message.
    const BulkRows none = checkBulkRows(kHeader + QStringLiteral("\n"));
    EXPECT_EQ(none.rowCount, 0);
    EXPECT_EQ(none.skipped, 0);
    EXPECT_EQ(noBulkLessonsMessage(none.rowCount, none.skipped),
              QStringLiteral("CSV ගොනුවේ වලංගු පාඩම් හමු නොවීය. සියලු අවශ්ය පේළි පුරවන ලද ඇති බවත් සතයාපන්න. "
                             "කැරලි පේළි: 0, මඟ හරින ලද පේළි: 0"));
}

TEST(BulkUploadRowsTest, FileNameBytesAndPeriods)
{
    // The extension is matched without regard to case, and a name that is just "csv" without a dot
    // does not count as having it.
    EXPECT_NO_THROW(checkBulkFileName(QStringLiteral("term 1.CSV")));
    EXPECT_THROW(checkBulkFileName(QStringLiteral("lessons.xlsx")), BulkFormatError);
    EXPECT_THROW(checkBulkFileName(QStringLiteral("csv")), BulkFormatError);

    // Decoding keeps the byte order mark as a character; the row check copes with it later.
    EXPECT_EQ(decodeBulkFile("\xef\xbb\xbfS,\xe0\xb7\x81"), QChar(0xFEFF) + QStringLiteral("S,ශ"));
    try {
        // 0xff and 0xfe cannot occur in UTF-8. The decoder must throw rather than put replacement
        // characters into lesson titles.
        decodeBulkFile("Subject,\xff\xfe,x");
        ADD_FAILURE() << "bytes that are not UTF-8 were read";
    } catch (const AppException &e) {
        EXPECT_EQ(e.text(), QStringLiteral("Exception: ") + kBulkUnreadableMessage);
    }

    struct Case {
        const char *field;
        qint64 periods;
    };
    // A whole decimal number with an optional sign is taken as it is, zero and negatives included.
    // Fractions, exponents, hexadecimal, words and a number too large for 64 bits all fall back to
    // 1.
    for (const Case &c : std::vector<Case>{{"2", 2},
                                           {"0", 0},
                                           {"-3", -3},
                                           {"+4", 4},
                                           {"2.5", 1},
                                           {"abc", 1},
                                           {"", 1},
                                           {"1e2", 1},
                                           {"99999999999999999999", 1},
                                           {"0x10", 1}})
        EXPECT_EQ(bulkPeriods(QString::fromLatin1(c.field)), c.periods) << c.field;

    // Trimming goes beyond ASCII blanks: the no-break space, the byte order mark and the
    // ideographic space are removed too.
    EXPECT_EQ(trimBulkField(QStringLiteral("\u00a0\ufeff x \r\u3000")), QStringLiteral("x"));
}

TEST(BulkUploadRowsTest, TemplateBytes)
{
    EXPECT_EQ(kBulkTemplateFileName, QStringLiteral("bulk_lessons_template.csv"));
    // Compared as bytes, which fixes the line feed endings and the absence of a byte order mark.
    EXPECT_EQ(
        bulkTemplateText().toUtf8(),
        QByteArray("Subject,Grade,Term,Competency_No,Competency,Competency_Level,Main_Lesson_Title,"
                   "Sub_Lesson_Topic,Periods\nSinhala,1,1,1,Sample Competency,Level 1,Main Lesson,Sub Lesson,1\n"));
    // The template reads as one lesson.
    EXPECT_EQ(checkBulkRows(bulkTemplateText()).rows.size(), 1);
}

TEST(BulkUploadRowsTest, SpreadsheetExportReadsLikeItsLineFeedTwin)
{
    const QByteArray exported = fixture("spreadsheet_export.csv");
    // Guards the fixture itself: if a tool had rewritten its line endings or dropped its mark, the
    // comparison with the line feed twin would prove nothing.
    ASSERT_TRUE(exported.startsWith("\xef\xbb\xbf") && exported.contains("\r\n"));
    const BulkRows a = checkBulkRows(decodeBulkFile(exported));
    const BulkRows b = checkBulkRows(decodeBulkFile(fixture("spreadsheet_export_lf.csv")));
    ASSERT_EQ(a.rows.size(), 3);
    EXPECT_EQ(a.skipped, 1);
    for (qsizetype i = 0; i < a.rows.size(); ++i) {
        EXPECT_EQ(a.rows[i].index, b.rows[i].index);
        EXPECT_EQ(a.rows[i].fields, b.rows[i].fields) << i;
    }
    // The comma belongs to the field and does not split it; the next checks do the same for
    // quotation marks and for a line break, which must not start a new row.
    EXPECT_EQ(a.rows[0].fields.at(4), QStringLiteral("භාෂාව, සාහිත්‍යය"));
    EXPECT_EQ(a.rows[0].fields.at(6), QStringLiteral("ප්‍රධාන \"පාඩම\""));
    EXPECT_EQ(a.rows[1].fields.at(4), QStringLiteral("ලිවීම\nසහ කියවීම"));
    EXPECT_EQ(a.rows[2].fields.at(7), QStringLiteral("Adding \"like\" fractions"));
    // Three rows kept and one skipped make four, so the last has index 4. The row whose field
    // spans two lines is counted once.
    EXPECT_EQ(a.rows[2].index, 4);
}

}  // namespace
}  // namespace korvane::planning
