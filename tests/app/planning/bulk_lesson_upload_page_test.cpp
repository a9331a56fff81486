/*
 * Drives the bulk lesson upload page by mouse clicks and scripted dialogs, then compares the shown
 * texts and the stored documents with what is expected. A read goes through pick(), which prepares
 * the file dialog's answer, clicks the upload button and waits for one of the state's result
 * signals. A test that expects a failure dialog must call expectDialog() before pick(), because
 * the dialog opens while the read is running. The stored rows and plans come from the fixture, so
 * a test sees both what the page says and what was written.
 */
#include "planning/bulk_lesson_upload_page.h"

#include "main/routes.h"
#include "planning/bulk_upload_rows.h"
#include "toolkit/drop_down.h"
#include "toolkit/elided_label.h"
#include "toolkit/fields.h"
#include "toolkit/modal.h"
#include "toolkit/theme.h"
#include "toolkit/wrapping_text.h"
#include "upload_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

using planning::BulkFailureDialog;
using planning::BulkLessonUploadPage;

// Reads a text by object name, whether the widget is a WrappingText or a plain QLabel. A missing
// widget and a hidden one both give "(none)", so a test can assert that a line is not shown
// without caring which. isVisibleTo(root) asks about visibility relative to root, so the answer
// does not depend on whether the window itself is on screen.
QString labelText(QWidget *root, const char *name)
{
    if (auto *text = root->findChild<toolkit::WrappingText *>(QLatin1String(name)))
        return text->isVisibleTo(root) ? text->text() : QStringLiteral("(none)");
    auto *label = root->findChild<QLabel *>(QLatin1String(name));
    return label && label->isVisibleTo(root) ? label->text() : QStringLiteral("(none)");
}

class BulkLessonUploadPageTest : public UploadFixture {
protected:
    void SetUp() override
    {
        UploadFixture::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // checked here before more is set up on top of it.
        if (HasFatalFailure())
            return;
        useFileDialog();
    }
    BulkLessonUploadPage *openPage() { return open(new BulkLessonUploadPage); }
    // Picks the file through the open-file dialog and waits for the reading.
    void pick(BulkLessonUploadPage *page, const QString &name, const QByteArray &bytes)
    {
        // The answer must be in place before the click below, which is what opens the dialog.
        answerDialog(QStringList{writeFile(name, bytes)});
        auto *state = page->state();
        // Three outcomes are watched, so the wait below ends on a failed read as well as on a good
        // one. Callers must therefore check for themselves which of them happened.
        QSignalSpy parsed(state, &planning::BulkLessonUploadState::parsed);
        QSignalSpy format(state, &planning::BulkLessonUploadState::formatFailure);
        QSignalSpy other(state, &planning::BulkLessonUploadState::readFailure);
        // The page refreshes first: this sees what it shows after each change.
        bool sawSpinner = false;
        // The spinner may be gone again by the time the wait returns, so it is sampled on each
        // change and remembered once seen.
        QMetaObject::Connection watch = QObject::connect(state, &planning::BulkLessonUploadState::changed, page,
                                                         [&] { sawSpinner = sawSpinner || page->showsSpinner(); });
        QTest::mouseClick(page->uploadButton(), Qt::LeftButton);
        EXPECT_TRUE(waitFor([&] { return parsed.size() + format.size() + other.size() > 0; }));
        // The lambda refers to the local sawSpinner. The page outlives this call, so a later
        // change would write to a dead variable if the connection stayed.
        QObject::disconnect(watch);
        EXPECT_TRUE(sawSpinner);
        EXPECT_FALSE(page->showsSpinner());
        // Lets queued events run, so that the page has settled before the caller looks at it.
        spin(30);
    }
    // The next dialog, handed to the check and closed with the given button.
    void expectDialog(std::function<void(BulkFailureDialog *)> check, bool getTemplate)
    {
        toolkit::testing::handleNext([check, getTemplate](toolkit::Modal *modal) {
            auto *dialog = qobject_cast<BulkFailureDialog *>(modal);
            // In a lambda this assertion leaves just the lambda. The dialog then stays open, and
            // the test's wait for a null topModal() fails too.
            ASSERT_TRUE(dialog);
            check(dialog);
            QTest::mouseClick(getTemplate ? dialog->templateButton() : dialog->okButton(), Qt::LeftButton);
        });
    }
};

TEST_F(BulkLessonUploadPageTest, APreviewOfTheFirstFiveAndTheCountOfTheRest)
{
    // Built through the route table instead of openPage(), so this also checks that the route
    // leads to this page.
    auto *page = open(qobject_cast<BulkLessonUploadPage *>(routes::screen(routes::kBulkLessonUpload)));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), QStringLiteral("සමූහ පාඩම් උඩුගත කිරීම"));
    EXPECT_EQ(page->yearField()->text(), QString::number(QDate::currentDate().year()));
    EXPECT_EQ(page->uploadButton()->text(), QStringLiteral("CSV ගොනුව උඩුගත කරන්න"));
    EXPECT_EQ(labelText(page, "fileName"), QStringLiteral("(none)"));

    pick(page, QStringLiteral("plan.csv"), manyRows(12));
    EXPECT_EQ(toolkit::testing::currentMessage(), QStringLiteral("සාර්ථකව 12 පාඩම් විග්රහ කර සුරකින ලදී"));
    EXPECT_EQ(toolkit::testing::currentMessageBackground(), QColor(0x4C, 0xAF, 0x50));
    // The preview is limited to five rows but the storing is not: all 12 rows of the file are
    // written.
    EXPECT_EQ(uploaded().size(), 12);
    EXPECT_EQ(page->uploadButton()->text(), QStringLiteral("CSV ගොනුව වෙනස් කරන්න"));
    EXPECT_EQ(labelText(page, "fileName"), QStringLiteral("File: plan.csv"));
    EXPECT_EQ(labelText(page, "previewCount"), QStringLiteral("පාඩම් 12ක් පටවිය"));
    EXPECT_EQ(page->findChildren<QWidget *>(QStringLiteral("previewRow")).size(), 5);
    EXPECT_EQ(labelText(page, "previewTitle"), QStringLiteral("පාඩම 1"));
    // 12 lessons less the 5 previewed leaves 7.
    EXPECT_EQ(labelText(page, "previewMore"), QStringLiteral("... සහ තවත් පාඩම් 7ක්"));
    EXPECT_EQ(page->findChild<toolkit::ElidedLabel *>(QStringLiteral("previewSubtitle"))->fullText(),
              QStringLiteral("නිපුණතා මට්ටම 1.1 • පිරියඩ 2ක්"));

    // Five or fewer: no line for the rest.
    pick(page, QStringLiteral("few.csv"), manyRows(5));
    // findChildren() also counts hidden widgets, so rows left over from the first file would make
    // this 10.
    EXPECT_EQ(page->findChildren<QWidget *>(QStringLiteral("previewRow")).size(), 5);
    EXPECT_EQ(labelText(page, "previewMore"), QStringLiteral("(none)"));
}

TEST_F(BulkLessonUploadPageTest, AFormatFailureEmptiesThePreviewAndOffersTheTemplate)
{
    auto *page = openPage();
    pick(page, QStringLiteral("plan.csv"), manyRows(3));
    ASSERT_EQ(page->state()->lessons().size(), 3);
    // Drops the success message of the first read, so that a message seen later in this test comes
    // from a later step.
    toolkit::testing::clearMessages();

    QString shownTitle;
    QString shownText;
    // The texts are copied out while the dialog is open, since it is closed right after the check.
    // The final true clicks the template button, which starts the template write checked further
    // down.
    expectDialog(
        [&](BulkFailureDialog *d) {
            EXPECT_EQ(d->kind(), BulkFailureDialog::Kind::Format);
            shownTitle = labelText(d, "failureTitle");
            shownText = labelText(d, "failureText");
        },
        true);
    // mid(7) cuts the seven letters of "Subject" from the header and the lower-case word takes
    // their place. The column count stays right, so the spelling of the first column is the one
    // thing to reject.
    pick(page, QStringLiteral("bad.csv"), "subject" + header().mid(7) + "\nS,1,1,1,C,L,M,T,1\n");
    // pick() returns on the failure signal, which may come before the dialog has been handled;
    // shownTitle and shownText can be relied on from here.
    ASSERT_TRUE(waitFor([] { return toolkit::testing::topModal() == nullptr; }));
    EXPECT_EQ(shownTitle, QStringLiteral("වලංගු නොවන ගොනු වින්යාසය"));
    EXPECT_TRUE(shownText.startsWith(QStringLiteral("වලංගු නොවන CSV වින්යාසයකි. පේළිය 1 \"Subject\"")));
    EXPECT_TRUE(page->state()->lessons().isEmpty());
    EXPECT_FALSE(page->findChild<QWidget *>(QStringLiteral("preview"))->isVisibleTo(page));
    EXPECT_EQ(labelText(page, "fileName"), QStringLiteral("(none)"));
    EXPECT_EQ(labelText(page, "uploadErrorText"), shownText);
    EXPECT_EQ(page->uploadButton()->text(), QStringLiteral("CSV ගොනුව උඩුගත කරන්න"));

    // "Get the template" closed the dialog and wrote it.
    ASSERT_TRUE(waitFor([&] { return QFile::exists(planning::bulkTemplatePath()); }));
    EXPECT_TRUE(waitFor([] {
        return toolkit::testing::currentMessage() ==
               QStringLiteral("අච්චුව සුරකින ලද ස්ථානය: ") + planning::bulkTemplatePath();
    }));

    // The error box stays until closed.
    QTest::mouseClick(page->findChild<QToolButton *>(QStringLiteral("closeError")), Qt::LeftButton);
    EXPECT_EQ(labelText(page, "uploadErrorText"), QStringLiteral("(none)"));
}

TEST_F(BulkLessonUploadPageTest, OtherFailuresShowTheOrangeDialogWithAdvice)
{
    auto *page = openPage();
    QStringList texts;
    expectDialog(
        [&](BulkFailureDialog *d) {
            EXPECT_EQ(d->kind(), BulkFailureDialog::Kind::Read);
            // Gathers the texts of both label types, because the dialog mixes them. Their order is
            // not checked below, just that each expected line is present.
            for (QLabel *label : d->findChildren<QLabel *>())
                texts.append(label->text());
            for (toolkit::WrappingText *text : d->findChildren<toolkit::WrappingText *>())
                texts.append(text->text());
        },
        false);
    // The byte E9 opens a three-byte UTF-8 sequence but is followed by a plain "v", so the file is
    // not valid UTF-8. The header is correct, which makes this a read failure and not a format
    // failure.
    pick(page, QStringLiteral("latin1.csv"), header() + "\nSinhala,1,1,1,C,L\xE9vel,M,T,1\n");
    ASSERT_TRUE(waitFor([] { return toolkit::testing::topModal() == nullptr; }));
    for (const QString &expected :
         {QStringLiteral("ගොනුව කියවීමේ දෝෂය"), QStringLiteral("ගොනුව කියවීමේදී දෝෂයක් ඇති විය:"),
          QStringLiteral("Exception: ") + planning::kBulkUnreadableMessage, QStringLiteral("කරුණාකර:"),
          QStringLiteral("• ගොනුව CSV ලෙස නැවත සුරකින්න"), QStringLiteral("• සපයා ඇති අච්චුව භාවිතා කරන්න"),
          QStringLiteral("• ගොනු අවසර පරීක්ෂා කරන්න"), QStringLiteral("• වෙනත් ගොනුවක් තෝරන්න")})
        EXPECT_TRUE(texts.contains(expected)) << expected.toStdString();
    EXPECT_EQ(labelText(page, "uploadErrorText"),
              QStringLiteral("ගොනුව කියවීමේ දෝෂය: Exception: ") + planning::kBulkUnreadableMessage);
    // "OK" writes no template.
    spin(50);
    // Checked after a short spin, so that a write started by mistake would have had time to show
    // up.
    EXPECT_FALSE(QFile::exists(planning::bulkTemplatePath()));
}

TEST_F(BulkLessonUploadPageTest, TheFormChecksThenTheSaveClosesTheScreen)
{
    auto *page = openPage();
    // The other fields are left empty, so one click has to report a bad year and three missing
    // values together.
    page->yearField()->setText(QStringLiteral("20x5"));
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    spin(20);
    EXPECT_EQ(page->nameField()->errorText(), QStringLiteral("කරුණාකර සැලැස්ම් නමක් ඇතුළත් කරන්න"));
    EXPECT_EQ(page->yearField()->errorText(), QStringLiteral("වලංගු නොවන වර්ෂය"));
    EXPECT_EQ(page->subjectField()->errorText(), QStringLiteral("කරුණාකර විෂයක් ඇතුළත් කරන්න"));
    EXPECT_EQ(page->gradeField()->errorText(), QStringLiteral("කරුණාකර ශ්රේණියක් ඇතුළත් කරන්න"));

    page->nameField()->setText(QStringLiteral("10 ශ්රේණිය ගණිතය - 1 වාරය"));
    page->yearField()->setText(QStringLiteral("2025"));
    page->subjectField()->setText(QStringLiteral("ගණිතය"));
    page->gradeField()->setText(QStringLiteral("10"));
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    spin(20);
    EXPECT_EQ(page->nameField()->errorText(), QString());
    // The form is valid now, so the save gets as far as the lessons and stops there, as no file
    // has been read.
    EXPECT_EQ(toolkit::testing::currentMessage(), QStringLiteral("කරුණාකර පාඩම් සහිත CSV ගොනුවක් ඉදිරිපත් කරන්න"));
    EXPECT_TRUE(plans().isEmpty());

    // The wheel over the closed term drop-down changes nothing; a choice does.
    toolkit::DropDown *term = page->termDropDown();
    // A delta of -120 is one notch downwards, which would move a plain combo box to its next
    // entry.
    QWheelEvent wheel(QPointF(5, 5), term->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(term, &wheel);
    EXPECT_EQ(term->value(), veyra::Value(1));
    term->setCurrentIndex(2);
    // Index 2 holds the value 3. The signal is emitted by hand to stand for a user's choice, and
    // the saved plan must then carry term 3.
    emit term->chosen(term->value());

    pick(page, QStringLiteral("plan.csv"), manyRows(2));
    toolkit::testing::clearMessages();
    // A QPointer turns null when its object is destroyed, so it can be tested after the page has
    // gone; the raw page pointer is just compared from here on.
    QPointer<BulkLessonUploadPage> alive(page);
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return navigator->top() != page; }));
    EXPECT_EQ(toolkit::testing::currentMessage(), QStringLiteral("සැලැස්ම සාර්ථකව සුරකින කරන ලදී!"));
    const auto docs = plans();
    ASSERT_EQ(docs.size(), 1);
    EXPECT_EQ(docs[0].data.value(QStringLiteral("term")), veyra::Value(3));
    EXPECT_EQ(docs[0].data.value(QStringLiteral("name")), veyra::Value(QStringLiteral("10 ශ්රේණිය ගණිතය - 1 වාරය")));
    EXPECT_EQ(docs[0].data.value(QStringLiteral("lessons")).list().size(), 2);
    // The page leaves the navigator first and is deleted afterwards, so the event loop gets a turn
    // before the check.
    spin(50);
    EXPECT_TRUE(alive.isNull());
}

// Pictures for a person to look at: KORVANE_SHOT_DIR=<folder>.
TEST_F(BulkLessonUploadPageTest, Screenshots)
{
    const QString folder = qEnvironmentVariable("KORVANE_SHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "set KORVANE_SHOT_DIR to take pictures";
    toolkit::applyDarkTheme(*qobject_cast<QApplication *>(QCoreApplication::instance()));
    auto *page = openPage();
    page->nameField()->setText(QStringLiteral("10 ශ්රේණිය ගණිතය - 1 වාරය"));
    page->subjectField()->setText(QStringLiteral("ගණිතය"));
    QByteArray rows = manyRows(12);
    // Inserted right after the header line, so the very long row comes first and lands in the
    // preview. It has the nine columns a row needs, with long texts to show the cutting or
    // wrapping, and markup in the title to show how tags are displayed.
    rows.insert(rows.indexOf('\n') + 1, "ගණිතය,10,1,13,භාග,ඉතා දිගු නිපුණතා මට්ටමක විස්තරයක් මෙහි ඇත - " + QByteArray(300, 'x') +
                                            ",භාග,<b>පාඩම</b> " + QByteArray(2000, 'y') + ",2\n");
    pick(page, QStringLiteral("ගණිතය_10.csv"), rows);
    spin(300);
    auto *scroll = page->findChild<QScrollArea *>();
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    spin(100);
    navigator->window()->grab().save(folder + "/upload_preview.png");

    // The picture is taken inside the handler, while the dialog is open. Dismissing it afterwards
    // is what lets the wait below finish.
    toolkit::testing::handleNext([&](toolkit::Modal *modal) {
        spin(300);
        navigator->window()->grab().save(folder + "/upload_format_dialog.png");
        modal->dismiss();
    });
    // Four header columns instead of nine bring up the format dialog.
    pick(page, QStringLiteral("bad.csv"), "Subject,Grade,Term," + QByteArray(2000, 'z') + "\n");
    ASSERT_TRUE(waitFor([] { return toolkit::testing::topModal() == nullptr; }));
    toolkit::testing::handleNext([&](toolkit::Modal *modal) {
        spin(300);
        navigator->window()->grab().save(folder + "/upload_read_dialog.png");
        modal->dismiss();
    });
    pick(page, QStringLiteral("latin1.csv"), header() + "\nSinhala,1,1,1,C,L\xE9vel,M,T,1\n");
    ASSERT_TRUE(waitFor([] { return toolkit::testing::topModal() == nullptr; }));
    spin(300);
    // The view was left at the bottom for the preview picture, so it goes back to the top for the
    // error box.
    scroll->verticalScrollBar()->setValue(0);
    spin(100);
    navigator->window()->grab().save(folder + "/upload_error_box.png");
}

}  // namespace
}  // namespace korvane::test
