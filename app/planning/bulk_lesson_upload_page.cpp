/*
 * Builds one scrolling form and a spinner page stacked with it, and keeps both in step with a
 * BulkLessonUploadState. The buttons start coroutines on that state, and most results come back as
 * its signals: changed() leads to refresh(), which reads the state again and rebuilds the preview,
 * while the failure signals open BulkFailureDialog. Field errors are the exception, because
 * savePlan() awaits them as the result of save(). The dialog's template button leads back into
 * downloadTemplate(), and a successful save takes the page out of its navigator.
 */
#include "planning/bulk_lesson_upload_page.h"

#include "main/signed_in_user.h"
#include "toolkit/drop_down.h"
#include "toolkit/elided_label.h"
#include "toolkit/fields.h"
#include "toolkit/guard.h"
#include "toolkit/icons.h"
#include "toolkit/labels.h"
#include "toolkit/layouts.h"
#include "toolkit/palette.h"
#include "toolkit/message_bar.h"
#include "toolkit/spinner.h"
#include "toolkit/theme.h"
#include "toolkit/wrapping_text.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane::planning {

namespace colors = toolkit::colors;

namespace {

using toolkit::Icon;
using toolkit::plainLabel;

// Text from the file or the teacher: wraps, never widens the page.
toolkit::WrappingText *documentText(const QString &text, const QFont &font, const QColor &color, const char *name,
                                    int maxLines = 0)
{
    auto *label = new toolkit::WrappingText(text, font, color, maxLines);
    label->setObjectName(QLatin1String(name));
    return label;
}

// A round badge with the lesson's number.
QLabel *numberBadge(int number)
{
    auto *badge = new QLabel(QString::number(number));
    badge->setAlignment(Qt::AlignCenter);
    // The 16px radius in the style sheet is half of this fixed side, which is what turns the
    // square into a circle. Change one and the other has to follow.
    badge->setFixedSize(32, 32);
    badge->setFont(toolkit::font(toolkit::TextRole::BodyMedium, true));
    badge->setStyleSheet(
        toolkit::withPalette(QStringLiteral("background: @primary; color: @onPrimary; border-radius: 16px;")));
    return badge;
}

QLabel *heading(const QString &text) { return plainLabel(text, toolkit::font(toolkit::TextRole::TitleMedium, true)); }

}  // namespace

// ---- Failure dialog ----

BulkFailureDialog::BulkFailureDialog(Kind kind, const QString &text, QWidget *parent)
    : toolkit::Dialog(QString(), parent),
      kind_(kind)
{
    // The base class is given an empty title because the heading is drawn inside the content,
    // where it shares a row with the coloured icon.
    setPanelWidthRange(360, 560);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    const QColor color = kind == Kind::Format ? colors::red : colors::orange;
    titleRow->addWidget(toolkit::iconLabel(Icon::Error, color, 28));
    auto *title =
        plainLabel(kind == Kind::Format ? QStringLiteral("වලංගු නොවන ගොනු වින්යාසය") : QStringLiteral("ගොනුව කියවීමේ දෝෂය"),
                   toolkit::font(toolkit::TextRole::HeadlineSmall));
    title->setObjectName(QStringLiteral("failureTitle"));
    titleRow->addWidget(title, 1);
    column->addLayout(titleRow);

    auto *body = new QWidget;
    auto *lines = new QVBoxLayout(body);
    lines->setContentsMargins(0, 0, 8, 0);
    lines->setSpacing(8);
    // Only a Read failure gets this introduction and the advice further down. A Format failure
    // shows its text alone, so that text has to explain itself.
    if (kind == Kind::Read)
        lines->addWidget(
            plainLabel(QStringLiteral("ගොනුව කියවීමේදී දෝෂයක් ඇති විය:"), toolkit::font(toolkit::TextRole::BodyMedium, true)));
    lines->addWidget(documentText(text, toolkit::font(toolkit::TextRole::BodyMedium), colors::text, "failureText"));
    if (kind == Kind::Read) {
        lines->addSpacing(4);
        lines->addWidget(plainLabel(QStringLiteral("කරුණාකර:"), toolkit::font(toolkit::TextRole::BodyMedium)));
        for (const QString &advice :
             {QStringLiteral("• ගොනුව CSV ලෙස නැවත සුරකින්න"), QStringLiteral("• සපයා ඇති අච්චුව භාවිතා කරන්න"),
              QStringLiteral("• ගොනු අවසර පරීක්ෂා කරන්න"), QStringLiteral("• වෙනත් ගොනුවක් තෝරන්න")})
            lines->addWidget(plainLabel(advice, toolkit::font(toolkit::TextRole::BodyMedium), colors::label));
    }
    lines->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(body);
    // The hint is taken after the lines are in, since an empty body would report next to no
    // height. A hint of 150 gives a minimum of 154, while a hint of 500 is held to 320; the area
    // never grows past 360, and longer text scrolls.
    scroll->setMinimumHeight(std::min(body->sizeHint().height() + 4, 320));
    scroll->setMaximumHeight(360);
    column->addWidget(scroll);
    setContent(content);

    // An empty result stands for a plain close. showFailure() looks for an int in the result, so
    // this button starts nothing, while the next one carries kGetTemplate.
    ok_ = addButton(QStringLiteral("හරි"), std::any());
    template_ = addButton(QStringLiteral("අච්චුව ලබාගන්න"), kGetTemplate);
    template_->setIcon(toolkit::icon(Icon::Download, colors::secondary));
}

// ---- Page ----

BulkLessonUploadPage::BulkLessonUploadPage(QWidget *parent) : toolkit::Screen(parent)
{
    // The user id is read once, here, and the state keeps it for as long as the page lives. The
    // page is the state's parent and deletes it.
    state_ = new BulkLessonUploadState(signedInUid(), this);
    // Closing makes the state drop the results of operations still running, so they raise no
    // message or dialog for a page that has gone. The QPointer turns the callback into a no-op if
    // the state was deleted first.
    own([state = QPointer<BulkLessonUploadState>(state_)] {
        if (state)
            state->close();
    });
    setTitle(QStringLiteral("සමූහ පාඩම් උඩුගත කිරීම"));

    stack_ = new QStackedWidget;
    auto *area = new QScrollArea;
    // The form takes the width of the viewport and cannot scroll sideways, so long text has to
    // wrap or be shortened; that is why file names and errors go through documentText().
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(14);
    area->setWidget(form);

    // How to use it, and the template.
    auto *help = new toolkit::Card;
    help->content()->setContentsMargins(16, 14, 16, 14);
    help->content()->setSpacing(10);
    auto *helpTitle = new QHBoxLayout;
    helpTitle->setSpacing(8);
    helpTitle->addWidget(toolkit::iconLabel(Icon::Info, colors::primary, 24));
    helpTitle->addWidget(
        plainLabel(QStringLiteral("සමූහ උඩුගත භාවිතය"), toolkit::font(toolkit::TextRole::TitleMedium, true)), 1);
    help->content()->addLayout(helpTitle);
    help->content()->addWidget(plainLabel(QStringLiteral("1. CSV අච්චුව බාගත කරන්න\n"
                                                         "2. අච්චුවේ ඔබගේ පාඩම් පුරවන්න\n"
                                                         "3. සම්පූර්ණ CSV ගොනුව උඩුගත කරන්න\n"
                                                         "4. පරීක්ෂා කර සුරකින්න"),
                                          toolkit::font(toolkit::TextRole::BodyMedium), colors::label));
    templateButton_ = toolkit::makeButton(QStringLiteral("CSV අච්චුව බාගත කරන්න"), toolkit::ButtonVariant::Elevated);
    templateButton_->setObjectName(QStringLiteral("templateButton"));
    templateButton_->setMinimumHeight(40);
    templateButton_->setIcon(toolkit::icon(Icon::Download, colors::text));
    connect(templateButton_, &QPushButton::clicked, this, &BulkLessonUploadPage::downloadTemplate);
    help->content()->addWidget(templateButton_, 0, Qt::AlignLeft);
    column->addWidget(help);

    // The error of the last reading.
    errorBox_ = new QFrame;
    errorBox_->setObjectName(QStringLiteral("uploadErrorBox"));
    // The selector names the object because QLabel is itself a QFrame: a bare QFrame rule would
    // draw the border and background around the labels inside as well. The alpha of 38 out of 255
    // is a tint of about 15 percent.
    errorBox_->setStyleSheet(toolkit::withPalette(QStringLiteral(
        "QFrame#uploadErrorBox { background: rgba(244, 67, 54, 38); border: 1px solid @red; border-radius: 8px; }")));
    auto *errorRow = new QHBoxLayout(errorBox_);
    errorRow->setContentsMargins(12, 10, 4, 10);
    errorRow->setSpacing(10);
    errorRow->addWidget(toolkit::iconLabel(Icon::Error, colors::red, 22), 0, Qt::AlignTop);
    auto *errorTexts = new QVBoxLayout;
    errorTexts->addWidget(
        plainLabel(QStringLiteral("උඩුගත කිරීමේ දෝෂය"), toolkit::font(toolkit::TextRole::BodyMedium, true), colors::red));
    errorText_ = documentText(QString(), toolkit::font(toolkit::TextRole::BodySmall), colors::text, "uploadErrorText");
    errorTexts->addWidget(errorText_);
    errorRow->addLayout(errorTexts, 1);
    auto *closeError = new QToolButton;
    closeError->setObjectName(QStringLiteral("closeError"));
    closeError->setIcon(toolkit::icon(toolkit::Icon::Close, colors::label));
    closeError->setToolTip(QStringLiteral("වසන්න"));
    // The error is cleared in the state instead of hiding the box here. refresh() takes the
    // visibility from errorText(), so a box that was merely hidden would return with the next
    // changed().
    connect(closeError, &QToolButton::clicked, this, [this] { state_->clearError(); });
    errorRow->addWidget(closeError, 0, Qt::AlignTop);
    column->addWidget(errorBox_);

    // The plan.
    column->addWidget(heading(QStringLiteral("සැලැස්ම් විස්තර")));
    name_ = new toolkit::TextField(QStringLiteral("සැලැස්ම් නම *"));
    name_->setObjectName(QStringLiteral("planName"));
    name_->setHint(QStringLiteral("උදා: 10 ශ්රේණිය ගණිතය - 1 වාරය"));
    column->addWidget(name_);
    auto *yearTerm = new QHBoxLayout;
    yearTerm->setSpacing(12);
    year_ = new toolkit::TextField(QStringLiteral("වර්ෂය *"));
    year_->setObjectName(QStringLiteral("planYear"));
    year_->setText(QString::number(QDate::currentDate().year()));
    // This hint only steers on-screen keyboards and filters nothing, so the text can still be
    // anything when save() checks it.
    year_->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    yearTerm->addWidget(year_, 1);
    term_ = new toolkit::DropDown;
    term_->setObjectName(QStringLiteral("planTerm"));
    term_->setItems({{qint64(1), QStringLiteral("වාරය 1")},
                     {qint64(2), QStringLiteral("වාරය 2")},
                     {qint64(3), QStringLiteral("වාරය 3")}});
    // This choice is made before the handler below is connected, so it does not reach termValue_.
    // The member's initial value of 1 has to match the term selected here.
    term_->setValue(qint64(1));
    // savePlan() reads termValue_, not the drop-down. A value that is not an integer is ignored
    // and the last term stays, so new items must carry integers too.
    connect(term_, &toolkit::DropDown::chosen, this, [this](const veyra::Value &value) {
        if (value.isInt())
            termValue_ = value.toInt();
    });
    yearTerm->addWidget(new toolkit::FieldBox(QStringLiteral("වාරය *"), term_), 1);
    column->addLayout(yearTerm);
    subject_ = new toolkit::TextField(QStringLiteral("විෂය *"));
    subject_->setObjectName(QStringLiteral("planSubject"));
    subject_->setHint(QStringLiteral("උදා: ගණිතය, විද්යාව"));
    column->addWidget(subject_);
    grade_ = new toolkit::TextField(QStringLiteral("ශ්රේණිය *"));
    grade_->setObjectName(QStringLiteral("planGrade"));
    grade_->setHint(QStringLiteral("උදා: 10 ශ්රේණිය, 5 වසර"));
    column->addWidget(grade_);

    // The file.
    column->addWidget(heading(QStringLiteral("පාඩම් උඩුගත කරන්න")));
    // The caption stays empty here because refresh() chooses it, depending on whether a file is
    // loaded.
    upload_ = toolkit::makeButton(QString(), toolkit::ButtonVariant::Outlined);
    upload_->setObjectName(QStringLiteral("uploadButton"));
    upload_->setIcon(toolkit::icon(Icon::ArrowUp, colors::primary));
    connect(upload_, &QPushButton::clicked, this, &BulkLessonUploadPage::pickFile);
    column->addWidget(upload_);
    fileLine_ = new QWidget;
    auto *fileRow = new QHBoxLayout(fileLine_);
    fileRow->setContentsMargins(0, 0, 0, 0);
    fileRow->setSpacing(8);
    fileRow->addWidget(toolkit::iconLabel(Icon::CheckCircle, colors::green, 20));
    fileName_ = documentText(QString(), toolkit::font(toolkit::TextRole::BodyMedium), colors::text, "fileName");
    fileRow->addWidget(fileName_, 1);
    column->addWidget(fileLine_);

    // Only the container is made now. rebuildStatus() fills previewColumn_ and hides the whole
    // widget while there are no lessons.
    preview_ = new QWidget;
    preview_->setObjectName(QStringLiteral("preview"));
    previewColumn_ = new QVBoxLayout(preview_);
    previewColumn_->setContentsMargins(0, 0, 0, 0);
    previewColumn_->setSpacing(8);
    column->addWidget(preview_);

    save_ = toolkit::makeButton(QStringLiteral("සැලැස්ම සුරකින කරන්න"), toolkit::ButtonVariant::Filled);
    save_->setObjectName(QStringLiteral("savePlanButton"));
    save_->setMinimumHeight(48);
    connect(save_, &QPushButton::clicked, this, &BulkLessonUploadPage::savePlan);
    column->addWidget(save_);
    column->addStretch(1);

    auto *spinnerPage = new QWidget;
    auto *spinnerColumn = new QVBoxLayout(spinnerPage);
    spinnerColumn->addWidget(toolkit::centredSpinner());
    // The order fixes the indexes: the form is 0 and the spinner is 1. Both refresh() and
    // showsSpinner() rely on these numbers.
    stack_->addWidget(area);
    stack_->addWidget(spinnerPage);
    setBody(stack_);

    // State and page share a thread, so a slot has finished before the emit returns. When the
    // state emits changed() ahead of a failure signal, the form is therefore back in view before
    // the dialog opens.
    connect(state_, &BulkLessonUploadState::changed, this, &BulkLessonUploadPage::refresh);
    connect(state_, &BulkLessonUploadState::message, this,
            [this](const QString &text) { toolkit::showMessage(this, text); });
    connect(state_, &BulkLessonUploadState::parsed, this, [this](const QString &text) {
        toolkit::MessageOptions options;
        options.durationMs = 3000;
        options.background = colors::green;
        toolkit::showMessage(this, text, options);
    });
    connect(state_, &BulkLessonUploadState::formatFailure, this,
            [this](const QString &text) { showFailure(BulkFailureDialog::Kind::Format, text); });
    connect(state_, &BulkLessonUploadState::readFailure, this,
            [this](const QString &text) { showFailure(BulkFailureDialog::Kind::Read, text); });
    // A page that is not in a navigator has nothing to leave, so it stays up after the save.
    connect(state_, &BulkLessonUploadState::saved, this, [this] {
        if (toolkit::Navigator *nav = navigator())
            nav->remove(this);
    });
    // This has to come last, because it uses the stack, error box, buttons and preview, which are
    // null until built above. It also gives the page its first look, with no error, file line or
    // preview.
    refresh();
}

bool BulkLessonUploadPage::showsSpinner() const { return stack_->currentIndex() == 1; }

void BulkLessonUploadPage::refresh()
{
    // Sets each state-dependent widget from scratch without asking what changed, so repeated calls
    // do no harm. The fields for name, year, term, subject and grade are left alone, and what the
    // teacher typed survives a reading or a failed save.
    stack_->setCurrentIndex(state_->busy() ? 1 : 0);
    const auto &error = state_->errorText();
    errorBox_->setVisible(error.has_value());
    errorText_->setText(error.value_or(QString()));
    upload_->setText(toolkit::buttonText(state_->fileLoaded() ? QStringLiteral("CSV ගොනුව වෙනස් කරන්න")
                                                              : QStringLiteral("CSV ගොනුව උඩුගත කරන්න")));
    fileLine_->setVisible(state_->fileName().has_value());
    fileName_->setText(QStringLiteral("File: ") + state_->fileName().value_or(QString()));
    save_->setEnabled(!state_->busy());
    rebuildStatus();
}

void BulkLessonUploadPage::rebuildStatus()
{
    // Each changed() comes through here, so the old widgets must go first; otherwise every signal
    // would add another copy of the preview under the last one.
    toolkit::clearLayout(previewColumn_);
    const QList<UserLesson> &lessons = state_->lessons();
    preview_->setVisible(!lessons.isEmpty());
    if (lessons.isEmpty())
        return;
    previewColumn_->addWidget(heading(QStringLiteral("පූර්ව පරීක්ෂාව")));
    auto *count = plainLabel(QStringLiteral("පාඩම් ") + QString::number(lessons.size()) + QStringLiteral("ක් පටවිය"),
                             toolkit::font(toolkit::TextRole::BodyMedium), colors::label);
    count->setObjectName(QStringLiteral("previewCount"));
    previewColumn_->addWidget(count);

    auto *frame = new QFrame;
    frame->setObjectName(QStringLiteral("previewList"));
    // A Qt style sheet also reaches descendants, so one sheet on the frame covers the dividers as
    // well. Selecting by object name keeps the border off the labels in the rows.
    frame->setStyleSheet(
        toolkit::withPalette(QStringLiteral("QFrame#previewList { border: 1px solid @outline; border-radius: 8px; }"
                                            "QFrame#previewDivider { background: @surfaceHighest; border: none; }")));
    auto *rows = new QVBoxLayout(frame);
    rows->setContentsMargins(0, 4, 0, 4);
    rows->setSpacing(0);
    // At most five rows are built however long the file is: 3 lessons give 3 rows, 12 give 5. The
    // template argument is needed because size() is a qsizetype and the literal an int, and the
    // result always fits an int.
    const int shown = int(std::min<qsizetype>(lessons.size(), 5));
    for (int i = 0; i < shown; ++i) {
        // Dividers go between rows only, so five rows get four of them and none sits against the
        // frame's border.
        if (i > 0) {
            auto *divider = new QFrame;
            divider->setObjectName(QStringLiteral("previewDivider"));
            divider->setFixedHeight(1);
            rows->addWidget(divider);
        }
        const UserLesson &lesson = lessons[i];
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("previewRow"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(12, 8, 12, 8);
        line->setSpacing(12);
        line->addWidget(numberBadge(i + 1));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        // The title is limited to two lines and the subtitle is shortened with an ellipsis, so one
        // lesson with a long text cannot push the others out of view.
        texts->addWidget(
            documentText(lesson.title, toolkit::font(toolkit::TextRole::BodyLarge), colors::text, "previewTitle", 2));
        auto *subtitle = new toolkit::ElidedLabel(lesson.description + QStringLiteral(" • පිරියඩ ") +
                                                  QString::number(lesson.requiredPeriods) + QStringLiteral("ක්"));
        subtitle->setObjectName(QStringLiteral("previewSubtitle"));
        subtitle->setFont(toolkit::font(toolkit::TextRole::BodySmall));
        subtitle->setStyleSheet(toolkit::withPalette(QStringLiteral("background: transparent; color: @label;")));
        texts->addWidget(subtitle);
        line->addLayout(texts, 1);
        rows->addWidget(row);
    }
    previewColumn_->addWidget(frame);
    // The limit here must equal the one used for the rows, or the count would be off. With 12
    // lessons five are shown and this line reports 7; with exactly 5 it is left out.
    if (lessons.size() > 5) {
        QFont italic = toolkit::font(toolkit::TextRole::BodyMedium);
        italic.setItalic(true);
        auto *more =
            plainLabel(QStringLiteral("... සහ තවත් පාඩම් ") + QString::number(lessons.size() - 5) + QStringLiteral("ක්"),
                       italic, colors::label);
        more->setObjectName(QStringLiteral("previewMore"));
        previewColumn_->addWidget(more);
    }
}

void BulkLessonUploadPage::downloadTemplate()
{
    // The state does not turn busy for this, so the form stays in view. Success and failure both
    // come back through its message() signal, which leaves nothing to do after the await.
    toolkit::launch(
        this, [state = state_]() -> QCoro::Task<> { co_await state->downloadTemplate(); },
        QStringLiteral("bulk template"));
}

void BulkLessonUploadPage::pickFile()
{
    // The form stays up while the file dialog is open, since busy() turns true only when the
    // reading itself starts. A cancelled dialog therefore leaves the page as it was.
    toolkit::launch(
        this, [state = state_]() -> QCoro::Task<> { co_await state->pickAndParse(); }, QStringLiteral("bulk file"));
}

void BulkLessonUploadPage::savePlan()
{
    // The fields are copied before the coroutine starts, so later typing cannot change what is
    // saved. The texts go in untrimmed, because the state trims them for both the check and the
    // plan.
    BulkPlanForm form{name_->text(), year_->text(), termValue_, subject_->text(), grade_->text()};
    toolkit::launch(
        this,
        [this, form]() -> QCoro::Task<> {
            toolkit::Guard guard(this);
            const BulkPlanFormErrors errors = co_await state_->save(form);
            // On success saved() removes this page from the navigator before save() returns, so
            // the page may be gone by now and the fields must not be touched until this has been
            // checked.
            KORVANE_RETURN_IF_GONE(guard);
            // All four are set each time, not just the faulty ones: an empty text removes the
            // error left by an earlier attempt. The term has no error, as it always holds a value.
            name_->setErrorText(errors.name);
            year_->setErrorText(errors.year);
            subject_->setErrorText(errors.subject);
            grade_->setErrorText(errors.grade);
        },
        QStringLiteral("save bulk plan"));
}

void BulkLessonUploadPage::showFailure(BulkFailureDialog::Kind kind, const QString &text)
{
    auto *dialog = new BulkFailureDialog(kind, text);
    toolkit::launch(
        this,
        [this, dialog]() -> QCoro::Task<> {
            toolkit::Guard guard(this);
            const std::any result = co_await toolkit::showDialog(this, dialog);
            KORVANE_RETURN_IF_GONE(guard);
            // The pointer form of any_cast gives null for an empty result instead of throwing, so
            // a plain close ends here. The type must match exactly: kGetTemplate has to stay an
            // int for the comparison to be reached.
            if (const int *choice = std::any_cast<int>(&result); choice && *choice == BulkFailureDialog::kGetTemplate)
                downloadTemplate();
        },
        QStringLiteral("bulk failure dialog"));
}

}  // namespace korvane::planning
