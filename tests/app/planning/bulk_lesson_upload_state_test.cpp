/*
 * Tests the logic behind the bulk upload without a page: checking the plan form, reading a CSV
 * file into lessons, writing the template and saving a term plan. The tests run a task of the
 * state to its end with runTask(), then compare the emitted signals, the state's own fields and
 * the stored documents. Reading comes before saving, since a plan takes its lessons from the last
 * good read and a failed read empties them. The fixture's document store keeps its contents within
 * a test, so counts of uploaded rows add up over several reads.
 */
#include "planning/bulk_lesson_upload_state.h"

#include "planning/bulk_upload_rows.h"
#include "upload_fixture.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

using planning::BulkLessonUploadState;
using planning::BulkPlanForm;
using veyra::Value;
using veyra::ValueMap;

TEST(BulkPlanFormTest, FieldMessages)
{
    // Pairs a form with the messages it must give; an empty message means that the field is
    // accepted. The term has no message of its own.
    struct Case {
        BulkPlanForm form;
        planning::BulkPlanFormErrors errors;
    };
    const QString name = QStringLiteral("කරුණාකර සැලැස්ම් නමක් ඇතුළත් කරන්න");
    const QString required = QStringLiteral("අවශ්යයි");
    const QString badYear = QStringLiteral("වලංගු නොවන වර්ෂය");
    const QString subject = QStringLiteral("කරුණාකර විෂයක් ඇතුළත් කරන්න");
    const QString grade = QStringLiteral("කරුණාකර ශ්රේණියක් ඇතුළත් කරන්න");
    // Form values are in the order name, year, term, subject, grade. Spaces around a value are
    // tolerated, while a field of nothing but blanks counts as empty, and that includes the wide
    // space U+3000 and the byte order mark U+FEFF. A blank year gets the "required" text, whereas
    // "20x5", "2025.0" and a 20-digit number too large for a 64-bit integer get the "invalid" one.
    const std::vector<Case> cases = {
        {{"Plan", "2025", 1, "Maths", "10"}, {}},
        {{" 10 Maths ", " 2025 ", 2, " Maths", "10 "}, {}},
        {{"", "", 1, "", ""}, {name, required, subject, grade}},
        {{"  ", " \t", 1, "\u3000", "\uFEFF"}, {name, required, subject, grade}},
        {{"P", "20x5", 1, "S", "G"}, {{}, badYear, {}, {}}},
        {{"P", "2025.0", 1, "S", "G"}, {{}, badYear, {}, {}}},
        {{"P", "99999999999999999999", 1, "S", "G"}, {{}, badYear, {}, {}}},
    };
    for (const Case &c : cases) {
        const auto e = planning::checkBulkPlanForm(c.form);
        EXPECT_EQ(e.name, c.errors.name) << c.form.name.toStdString();
        EXPECT_EQ(e.year, c.errors.year) << c.form.year.toStdString();
        EXPECT_EQ(e.subject, c.errors.subject);
        EXPECT_EQ(e.grade, c.errors.grade);
    }
    // The conversion ignores the same outer spaces that the check lets through, so a year that
    // passed with spaces still becomes 2025.
    EXPECT_EQ(planning::bulkPlanYear(QStringLiteral(" 2025 ")), 2025);
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class BulkLessonUploadStateTest : public UploadFixture {};

TEST_F(BulkLessonUploadStateTest, AFileOfMixedRowsStoresEachAcceptedRow)
{
    BulkLessonUploadState state(uid);
    QSignalSpy parsed(&state, &BulkLessonUploadState::parsed);
    // The lesson ids contain the time of the read, so it is bracketed by a clock value taken
    // before and one taken after.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    // The upper-case extension is deliberate: ".CSV" must be accepted like ".csv".
    runTask(state.readFile(writeFile(QStringLiteral("lessons.CSV"), mixedRows()), QStringLiteral("lessons.CSV")));
    const qint64 after = QDateTime::currentMSecsSinceEpoch();

    ASSERT_EQ(parsed.size(), 1);
    EXPECT_EQ(parsed[0][0].toString(), QStringLiteral("සාර්ථකව 3 පාඩම් විග්රහ කර සුරකින ලදී\n(පේළි 3ක් මඟ හරින ලදී)"));
    EXPECT_TRUE(state.fileLoaded());
    EXPECT_FALSE(state.busy());
    EXPECT_EQ(state.fileName(), QStringLiteral("lessons.CSV"));
    EXPECT_FALSE(state.errorText());

    const auto &lessons = state.lessons();
    ASSERT_EQ(lessons.size(), 3);
    // The second part of an id is the row's place among the data rows of the file, not its place
    // among the accepted ones. Rows 2, 3 and 4 are skipped here, so the third lesson ends in _6
    // and not in _3.
    const QList<int> rows = {1, 5, 6};
    const QList<qint64> periods = {2, 1, 1};
    for (int i = 0; i < 3; ++i) {
        const auto match = QRegularExpression(QStringLiteral("^(\\d+)_(\\d+)$")).match(lessons[i].id);
        ASSERT_TRUE(match.hasMatch()) << lessons[i].id.toStdString();
        EXPECT_GE(match.captured(1).toLongLong(), before);
        EXPECT_LE(match.captured(1).toLongLong(), after);
        EXPECT_EQ(match.captured(2).toInt(), rows[i]);
        EXPECT_EQ(lessons[i].requiredPeriods, periods[i]);
    }
    // The title comes from Sub_Lesson_Topic and the description from Competency_Level; the main
    // lesson title "Main" is not used for either.
    EXPECT_EQ(lessons[0].title, QStringLiteral("Topic A"));
    EXPECT_EQ(lessons[0].description, QStringLiteral("Level 1"));
    // An empty topic does not make a row invalid: the lesson is kept with an empty title.
    EXPECT_EQ(lessons[1].title, QString());

    const auto docs = uploaded();
    ASSERT_EQ(docs.size(), 3);
    QList<ValueMap> stored;
    for (const auto &d : docs)
        stored.append(d.data);
    // The uploaded document keeps the CSV columns as text under their header names. Periods is the
    // string "2" here, while the lesson in the state holds the number 2.
    const ValueMap first{{"Subject", "Sinhala"},
                         {"Grade", "1"},
                         {"Term", "1"},
                         {"Competency_No", "1"},
                         {"Competency", "C"},
                         {"Competency_Level", "Level 1"},
                         {"Main_Lesson_Title", "Main"},
                         {"Sub_Lesson_Topic", "Topic A"},
                         {"Periods", "2"}};
    // Looked up by content, so the test does not depend on the order in which the store returns
    // the documents.
    EXPECT_TRUE(stored.contains(first));
    // A row with an empty column still stores that key, so the documents share one set of nine
    // keys.
    for (const ValueMap &doc : stored)
        EXPECT_EQ(doc.keys(), first.keys());

    // The same file again stores its rows again.
    runTask(state.readFile(writeFile(QStringLiteral("lessons.CSV"), mixedRows()), QStringLiteral("lessons.CSV")));
    // 3 + 3 = 6: rows are not matched against earlier uploads, so reading a file twice stores it
    // twice.
    EXPECT_EQ(uploaded().size(), 6);
}

TEST_F(BulkLessonUploadStateTest, OneLessonIsSingular)
{
    BulkLessonUploadState state(uid);
    QSignalSpy parsed(&state, &BulkLessonUploadState::parsed);
    runTask(state.readFile(writeFile(QStringLiteral("a.csv"), header() + "\nS,1,1,1,C,L,M,T,0\n"),
                           QStringLiteral("a.csv")));
    ASSERT_EQ(parsed.size(), 1);
    EXPECT_EQ(parsed[0][0].toString(), QStringLiteral("සාර්ථකව 1 පාඩම විග්රහ කර සුරකින ලදී"));
    // A written 0 is a valid number of periods and is kept as it is, not replaced by a default.
    EXPECT_EQ(state.lessons().at(0).requiredPeriods, 0);
}

TEST_F(BulkLessonUploadStateTest, FailuresEmptyAnEarlierPreview)
{
    struct Case {
        const char *what;
        QString name;
        QByteArray bytes;
        // True when formatFailure must fire, false for readFailure.
        bool format;
        QString shown;  // the dialog's message or failure text
    };
    const QString invalid = QStringLiteral("වලංගු නොවන CSV වින්යාසයකි. ");
    // The rows go from a wrong header through files without lessons to a wrong name and wrong
    // bytes. The blank file holds just a space, line ends and a byte order mark, and must be
    // reported as empty, unlike the file with a header and no rows. In the last row C3 opens a
    // two-byte UTF-8 sequence but 28 is a plain "(", so decoding fails. The QChar in the first
    // text is the invisible joiner U+200D, without which the comparison would not match.
    const std::vector<Case> cases = {
        {"lower-case header", "a.csv", QByteArray("subject") + header().mid(7) + "\nS,1,1,1,C,L,M,T,1\n", true,
         invalid + QStringLiteral("පේළිය 1 \"Subject\" විය යුතුය, \"") + QChar(0x200D) + QStringLiteral("subject\" සාපුණි.")},
        {"eight header fields", "a.csv", "Subject,Grade,Term,Competency_No,Competency,Competency_Level,Main,Sub\n",
         true,
         invalid + QStringLiteral("පේළි 9ක් අපේක්ෂා කළත් පේළි 8ක් සාපුණි.\n\nඅවශ්ය පේළි:\n") +
             planning::bulkHeader().join(QStringLiteral(", "))},
        {"header only", "a.csv", header() + "\r\n", true,
         QStringLiteral("CSV ගොනුවේ වලංගු පාඩම් හමු නොවීය. සියලු අවශ්ය පේළි පුරවන ලද ඇති බවත් සතයාපන්න. කැරලි පේළි: 0, "
                        "මඟ හරින ලද පේළි: 0")},
        {"blank", "a.csv", " \r\n\xEF\xBB\xBF\n", true, QStringLiteral("CSV ගොනුව හිස්ය. කරුණාකර පාඩම් දත්ත එකතු කරන්න.")},
        {"not a csv name", "a.txt", header(), true,
         QStringLiteral("වලංගු නොවන ගොනු වින්යාසයකි. කරුණාකර CSV (.csv) ගොනුවක් ඉවත කරන්න.")},
        {"not UTF-8", "a.csv", header() + "\nS\xC3\x28,1,1,1,C,L,M,T,1\n", false,
         QStringLiteral("Exception: ගොනුව කියවීමට නොහෑකි විය. ගොනු අවසර පරීක්ෂා කර නැවත ඉතා කරන්න.")},
    };
    for (const Case &c : cases) {
        // A new state for each case, first filled by a good read, so that there is a preview and a
        // file name for the failure to clear.
        BulkLessonUploadState state(uid);
        runTask(state.readFile(writeFile(QStringLiteral("good.csv"), mixedRows()), QStringLiteral("good.csv")));
        ASSERT_EQ(state.lessons().size(), 3);

        QSignalSpy format(&state, &BulkLessonUploadState::formatFailure);
        QSignalSpy other(&state, &BulkLessonUploadState::readFailure);
        runTask(state.readFile(writeFile(c.name, c.bytes), c.name));
        // Exactly one of the two signals may fire, so the one that belongs to the case is counted
        // and the other must stay silent.
        QSignalSpy &fired = c.format ? format : other;
        ASSERT_EQ(fired.size(), 1) << c.what;
        EXPECT_EQ((c.format ? other : format).size(), 0) << c.what;
        EXPECT_EQ(fired[0][0].toString(), c.shown) << c.what;
        // A format failure shows the same text in the dialog and on the page; a read failure gets
        // a prefix on the page.
        EXPECT_EQ(state.errorText(), c.format ? c.shown : QStringLiteral("ගොනුව කියවීමේ දෝෂය: ") + c.shown) << c.what;
        EXPECT_TRUE(state.lessons().isEmpty()) << c.what;
        EXPECT_FALSE(state.fileLoaded()) << c.what;
        EXPECT_FALSE(state.fileName()) << c.what;
        EXPECT_FALSE(state.busy()) << c.what;
    }
    // Only the good reads stored rows.
    EXPECT_EQ(uploaded().size(), 3 * int(cases.size()));
}

TEST_F(BulkLessonUploadStateTest, MissingFileAndMissingUserAreGeneralFailures)
{
    BulkLessonUploadState state(uid);
    QSignalSpy other(&state, &BulkLessonUploadState::readFailure);
    // The path is never written to, so opening the file is what fails.
    runTask(state.readFile(dir.filePath(QStringLiteral("gone.csv")), QStringLiteral("gone.csv")));
    ASSERT_EQ(other.size(), 1);
    EXPECT_EQ(other[0][0].toString(), QStringLiteral("Exception: ") + planning::kBulkUnreadableMessage);

    // The file itself is good, so the missing user is the one cause left for a failure.
    BulkLessonUploadState signedOut(std::nullopt);
    QSignalSpy noUser(&signedOut, &BulkLessonUploadState::readFailure);
    runTask(signedOut.readFile(writeFile(QStringLiteral("a.csv"), mixedRows()), QStringLiteral("a.csv")));
    ASSERT_EQ(noUser.size(), 1);
    EXPECT_EQ(noUser[0][0].toString(), QStringLiteral("Exception: පරිශීලකයා ලොග් වී නැත."));
    EXPECT_TRUE(uploaded().isEmpty());
}

TEST_F(BulkLessonUploadStateTest, RowsThatCannotBeStoredAreSkipped)
{
    // Makes the store refuse each uploaded row, while the reading itself still works.
    documents->failCommitsUnder(paths::uploadedLessons(uid));
    BulkLessonUploadState state(uid);
    QSignalSpy format(&state, &BulkLessonUploadState::formatFailure);
    runTask(state.readFile(writeFile(QStringLiteral("a.csv"), mixedRows()), QStringLiteral("a.csv")));
    ASSERT_EQ(format.size(), 1);
    // The good reads of this file skip 3 of its 6 rows. Here the 3 valid ones are refused by the
    // store and count as skipped too, giving 6 of 6. With no lesson left, the result is a format
    // failure and not a success with 0 lessons.
    EXPECT_TRUE(format[0][0].toString().endsWith(QStringLiteral("කැරලි පේළි: 6, මඟ හරින ලද පේළි: 6")))
        << format[0][0].toString().toStdString();
}

TEST_F(BulkLessonUploadStateTest, TheTemplateIsWrittenExactlyAndReplaced)
{
    const QString path = planning::bulkTemplatePath();
    EXPECT_EQ(path, documentsDir() + QStringLiteral("/bulk_lessons_template.csv"));
    writeFile(path, "old text that is longer than the template, to be replaced whole ........................"
                    "......................................................................................");
    BulkLessonUploadState state(uid);
    QSignalSpy messages(&state, &BulkLessonUploadState::message);
    runTask(state.downloadTemplate());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0][0].toString(), QStringLiteral("අච්චුව සුරකින ලද ස්ථානය: ") + path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compares the full contents, line ends included, so a remainder of the old text would fail
    // the test as well.
    EXPECT_EQ(file.readAll(), QByteArray("Subject,Grade,Term,Competency_No,Competency,Competency_Level,"
                                         "Main_Lesson_Title,Sub_Lesson_Topic,Periods\n"
                                         "Sinhala,1,1,1,Sample Competency,Level 1,Main Lesson,Sub Lesson,1\n"));
}

TEST_F(BulkLessonUploadStateTest, ATemplateThatCannotBeWrittenSaysWhy)
{
    // A file where the documents folder should be.
    QFile::remove(documentsDir());
    QDir(documentsDir()).removeRecursively();
    writeFile(documentsDir(), "not a folder");
    BulkLessonUploadState state(uid);
    QSignalSpy messages(&state, &BulkLessonUploadState::message);
    runTask(state.downloadTemplate());
    ASSERT_EQ(messages.size(), 1);
    // Just the start is compared, because the rest names the path and the cause.
    EXPECT_TRUE(messages[0][0].toString().startsWith(QStringLiteral("අච්චුව සෑදීමේ දෝෂය: Cannot write ")))
        << messages[0][0].toString().toStdString();
}

TEST_F(BulkLessonUploadStateTest, SavingAddsThePlanOnceTheFormAndLessonsAreThere)
{
    BulkLessonUploadState state(uid);
    QSignalSpy messages(&state, &BulkLessonUploadState::message);
    QSignalSpy saved(&state, &BulkLessonUploadState::saved);
    // Most fields carry outer spaces, to show below that the plan is stored without them.
    const BulkPlanForm form{QStringLiteral(" 10 ගණිතය "), QStringLiteral(" 2025 "), 2, QStringLiteral(" ගණිතය"),
                            QStringLiteral("10 ")};

    // No lessons yet: a message and nothing written.
    EXPECT_FALSE(runTask(state.save(form)).any());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0][0].toString(), QStringLiteral("කරුණාකර පාඩම් සහිත CSV ගොනුවක් ඉදිරිපත් කරන්න"));

    runTask(state.readFile(writeFile(QStringLiteral("a.csv"), mixedRows()), QStringLiteral("a.csv")));
    // A form error stops the save before anything else.
    EXPECT_TRUE(runTask(state.save({{}, form.year, 1, form.subject, form.grade})).any());
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(plans().isEmpty());

    EXPECT_FALSE(runTask(state.save(form)).any());
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(messages.last()[0].toString(), QStringLiteral("සැලැස්ම සාර්ථකව සුරකින කරන ලදී!"));
    const auto docs = plans();
    ASSERT_EQ(docs.size(), 1);
    const ValueMap &plan = docs[0].data;
    // The full key list is compared, so a key added to the stored plan or dropped from it fails
    // here.
    EXPECT_EQ(plan.keys(),
              QStringList({"gradeName", "lastUpdatedAt", "lessons", "name", "subjectName", "term", "year"}));
    EXPECT_EQ(plan.value("name"), Value(QStringLiteral("10 ගණිතය")));
    // The typed text " 2025 " is stored as a number, while the grade "10 " stays text and is only
    // trimmed.
    EXPECT_EQ(plan.value("year"), Value(2025));
    EXPECT_EQ(plan.value("term"), Value(2));
    EXPECT_EQ(plan.value("subjectName"), Value(QStringLiteral("ගණිතය")));
    EXPECT_EQ(plan.value("gradeName"), Value(QStringLiteral("10")));
    const auto lessons = plan.value("lessons").list();
    ASSERT_EQ(lessons.size(), 3);
    // Turns a stored lesson back into an object and compares it with the one in memory, so a field
    // lost on the way into the map would show.
    EXPECT_EQ(UserLesson::fromMap(lessons[2].map()), state.lessons()[2]);
    EXPECT_TRUE(cloud::Timestamp::isTimestamp(plan.value("lastUpdatedAt")));

    // Now the plans are refused while form and lessons are still valid, so the store is the one
    // thing that can fail.
    documents->failCommitsUnder(paths::userTermPlans(uid));
    runTask(state.save(form));
    EXPECT_TRUE(messages.last()[0].toString().startsWith(QStringLiteral("සැලැස්ම සුරකින කිරීමේ දෝෂය: unavailable")));
    // Still the one signal from the earlier save: a failed save must not announce success, since
    // the page closes on a successful one. The busy flag has to be released all the same.
    EXPECT_EQ(saved.size(), 1);
    EXPECT_FALSE(state.busy());
}

TEST_F(BulkLessonUploadStateTest, ThePickerAsksForCsvAndACancelChangesNothing)
{
    useFileDialog();
    BulkLessonUploadState state(uid);
    runTask(state.readFile(writeFile(QStringLiteral("a.csv"), mixedRows()), QStringLiteral("a.csv")));
    // nullopt stands for a cancelled dialog. The three lessons of the earlier read must survive
    // it.
    answerDialog(std::nullopt);
    runTask(state.pickAndParse());
    EXPECT_EQ(state.lessons().size(), 3);
    // The request is recorded even when the answer is a cancel, so the filter and the single-file
    // mode can be checked here.
    ASSERT_EQ(dialogRequests.size(), 1);
    EXPECT_EQ(dialogRequests[0].nameFilters.join(QLatin1Char(';')), QStringLiteral("Files (*.csv)"));
    EXPECT_FALSE(dialogRequests[0].allowMultiple);

    answerDialog(QStringList{writeFile(QStringLiteral("b.csv"), header() + "\nS,1,1,1,C,L,M,T,4\n")});
    runTask(state.pickAndParse());
    // A new file replaces the earlier lessons instead of adding to them: 1, not 3 + 1 = 4.
    ASSERT_EQ(state.lessons().size(), 1);
    EXPECT_EQ(state.fileName(), QStringLiteral("b.csv"));
    EXPECT_EQ(state.lessons()[0].requiredPeriods, 4);
}

}  // namespace
}  // namespace korvane::test
