/*
 * Builds the form for one term plan, new or existing, with its list of lessons and the dialog that
 * edits a single lesson. The page owns the lessons in memory; the list view only draws them and
 * signals row indexes back, and after each change the page hands it the whole list again. Saving
 * checks the fields, builds a document from form and lessons, and adds or updates it in the user's
 * own collection. Moving a lesson writes to a plan of the next term straight away. A busy flag
 * keeps these operations from overlapping, and guards stop a coroutine whose page has gone.
 */
#include "planning/create_edit_user_plan_page.h"

#include "cloud/firestore.h"
#include "main/paths.h"
#include "main/signed_in_user.h"
#include "planning/term_plan_editing.h"
#include "planning/term_plan_widgets.h"
#include "toolkit/drop_down.h"
#include "toolkit/error.h"
#include "toolkit/fields.h"
#include "toolkit/guard.h"
#include "toolkit/icons.h"
#include "toolkit/labels.h"
#include "toolkit/message_bar.h"
#include "toolkit/palette.h"
#include "toolkit/spinner.h"
#include "toolkit/theme.h"

#include <QDate>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

using namespace Qt::StringLiterals;
using namespace termplans;
namespace tk = toolkit;

namespace {

// Needs a real user id, so callers test uid_ before they dereference it for this call.
cloud::CollectionReference termPlansOf(const QString &uid)
{
    return cloud::Firestore::instance().collection(paths::userTermPlans(uid));
}

// Fills the year field of a new plan, and goes to planDocument and planYear beside the typed year
// text.
int currentYear() { return QDate::currentDate().year(); }

QLabel *heading(const QString &text)
{
    QLabel *label = tk::plainTextLabel(text, tk::TextRole::TitleMedium, tk::colors::text, true);
    label->setContentsMargins(0, 8, 0, 0);
    return label;
}

// An absent error is passed on as an empty text, so callers can run this for every field after
// each check, whether it passed or not.
void setError(tk::FieldBox *field, const std::optional<QString> &error) { field->setErrorText(error.value_or(QString())); }

}  // namespace

// ---- CreateEditUserPlanPage ----

CreateEditUserPlanPage::CreateEditUserPlanPage(std::optional<UserTermPlan> plan, QWidget *parent)
    : Screen(parent),
      uid_(signedInUid()),
      plan_(std::move(plan))
{
    setObjectName(u"createEditUserPlanPage"_s);
    setTitle(plan_ ? u"සැලැස්ම සංස්කරණය"_s : u"නව සැලැස්මක් සාදන්න"_s);
    // The save runs as a coroutine launched on this page; the button is kept in save_ so that
    // setBusy can disable it while a write is under way.
    save_ = addAction(tk::icon(tk::Icon::Save, tk::colors::onAppBar), u"සැලැස්ම සුරකින කරන්න"_s,
                      [this] { tk::launch(this, [this] { return savePlan(); }, u"term plan save"_s); });
    save_->setObjectName(u"savePlan"_s);

    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(16, 16, 16, 32);
    column->setSpacing(12);
    column->addWidget(heading(u"සැලැස්ම විස්තර"_s));
    name_ = new tk::TextField(u"සැලැස්ම නම*"_s);
    subject_ = new tk::TextField(u"විෂය නම*"_s);
    grade_ = new tk::TextField(u"ශ්රේණිය*"_s);
    year_ = new tk::TextField(u"වර්ෂය*"_s);
    // The hint only steers on-screen keyboards. The year still arrives as free text, which is why
    // validate and the planning helpers work on a string.
    year_->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    for (tk::TextField *field : {name_, subject_, grade_})
        column->addWidget(field);
    term_ = new tk::DropDown;
    term_->setObjectName(u"termChooser"_s);
    term_->setItems({{veyra::Value(1), u"වාරය 1"_s}, {veyra::Value(2), u"වාරය 2"_s}, {veyra::Value(3), u"වාරය 3"_s}});
    auto *yearRow = new QHBoxLayout;
    yearRow->setSpacing(12);
    yearRow->addWidget(year_, 1);
    yearRow->addWidget(new tk::FieldBox(u"වාරය*"_s, term_), 1);
    column->addLayout(yearRow);

    auto *lessonsRow = new QHBoxLayout;
    lessonsHeading_ = heading({});
    lessonsRow->addWidget(lessonsHeading_, 1);
    // No index means a new lesson; the edit signal of a row uses the same coroutine with the index
    // of that row.
    QToolButton *add = iconButton(tk::Icon::Add, tk::colors::secondary, u"නව පාඩමක් එකතු කරන්න"_s, [this] {
        tk::launch(this, [this] { return editLesson(std::nullopt); }, u"lesson dialog"_s);
    });
    add->setObjectName(u"addLesson"_s);
    lessonsRow->addWidget(add);
    column->addLayout(lessonsRow);
    list_ = new LessonListView;
    column->addWidget(list_);
    column->addStretch(1);

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(form);
    // The order of the two pages matters: setBusy picks them by number, 0 for the form and 1 for
    // the spinner.
    stack_ = new QStackedWidget;
    stack_->addWidget(scroll);
    stack_->addWidget(tk::centredSpinner());
    setBody(stack_);

    // An existing plan fills the form and gives up a copy of its lessons. Edits go to lessons_, so
    // plan_ keeps the values it was opened with, and its id is what savePlan updates.
    if (plan_) {
        name_->setText(plan_->name);
        subject_->setText(plan_->subjectName);
        grade_->setText(plan_->gradeName);
        year_->setText(QString::number(plan_->year));
        termValue_ = int(plan_->term);
        lessons_ = plan_->lessons;
    } else {
        year_->setText(QString::number(currentYear()));
    }
    term_->setValue(veyra::Value(termValue_));

    // The list is refreshed too, because the move button of every row names the term after the
    // chosen one and is left out for term 3.
    connect(term_, &tk::DropDown::chosen, this, [this](const veyra::Value &term) {
        termValue_ = int(term.toInt());
        refreshLessons();
    });
    // The indexes in these signals point into lessons_. They match because refreshLessons rebuilds
    // the rows after every change to that list.
    connect(list_, &LessonListView::editRequested, this,
            [this](int index) { tk::launch(this, [this, index] { return editLesson(index); }, u"lesson dialog"_s); });
    connect(list_, &LessonListView::deleteRequested, this, [this](int index) { deleteLesson(index); });
    connect(list_, &LessonListView::moveRequested, this, [this](int index) {
        tk::launch(this, [this, index] { return moveLessonToNextTerm(index); }, u"lesson move"_s);
    });
    connect(list_, &LessonListView::reorderRequested, this, [this](int from, int to) { reorderLessons(from, to); });
    refreshLessons();
}

// Must follow every change to lessons_ or termValue_. With term 1 the rows offer a move to term 2;
// with term 3 they get no target and so no move button.
void CreateEditUserPlanPage::refreshLessons()
{
    lessonsHeading_->setText(u"පාඩම් ("_s + QString::number(lessons_.size()) + u")"_s);
    list_->setLessons(lessons_, termValue_ < 3 ? std::optional<int>(termValue_ + 1) : std::nullopt);
}

// Swaps the form for the spinner, so fields and term stay as they were when the write began. The
// flag also makes the lesson methods return early, which keeps lessons_ and row indexes steady
// until the write ends.
void CreateEditUserPlanPage::setBusy(bool busy)
{
    busy_ = busy;
    save_->setEnabled(!busy);
    stack_->setCurrentIndex(busy ? 1 : 0);
}

// Goes through all four fields without stopping at the first error, so two bad fields are both
// marked and a field mended since the last try loses its mark. The two arrays are matched by
// position and must keep the same order. Lessons are not checked, so a plan without any can be
// saved.
bool CreateEditUserPlanPage::validate()
{
    const std::optional<QString> errors[] = {
        requiredTextError(name_->text(), kPlanNameRequired), requiredTextError(subject_->text(), kSubjectRequired),
        requiredTextError(grade_->text(), kGradeRequired), requiredTextError(year_->text(), kYearRequired)};
    tk::TextField *fields[] = {name_, subject_, grade_, year_};
    bool valid = true;
    for (int i = 0; i < 4; ++i) {
        setError(fields[i], errors[i]);
        valid = valid && !errors[i];
    }
    return valid;
}

QCoro::Task<> CreateEditUserPlanPage::savePlan()
{
    if (busy_ || !validate())
        co_return;
    if (!uid_) {
        tk::showMessage(this, u"ලොග් වී නැත."_s);
        co_return;
    }
    // Both are taken before the first wait, as the page may be closed while the write runs. The
    // navigator pointer then still leads to a place for the message.
    tk::Guard guard(this);
    QPointer<tk::Navigator> nav = navigator();
    setBusy(true);
    // The document is complete before the wait and holds nothing that is read from the widgets
    // later.
    const PlanForm form{name_->text(), subject_->text(), grade_->text(), year_->text(), termValue_, lessons_};
    const veyra::ValueMap document = planDocument(form, currentYear());
    // Kept in a local because it is needed for the message even when the page, and plan_ with it,
    // no longer exists.
    const bool existing = plan_.has_value();
    std::exception_ptr failure;
    try {
        if (existing)
            co_await termPlansOf(*uid_).doc(plan_->id).update(document);
        else
            co_await termPlansOf(*uid_).add(document);
    } catch (...) {
        // Only stored here. The guard has to be asked before the failure is shown, since showing
        // it uses the page.
        failure = std::current_exception();
    }
    if (!guard) {
        // Left while saving: the screen below still hears how it went.
        if (nav && !failure)
            tk::showMessage(nav, existing ? u"සැලැස්ම යාවත්කාලීන කරන ලදී!"_s : u"සැලැස්ම සුරකින ලදී!"_s);
        co_return;
    }
    if (failure) {
        tk::showFailure(this, u"සැලැස්ම සුරකින කිරීමේ දෝෂය: "_s, failure);
        setBusy(false);
        co_return;
    }
    tk::showMessage(this, existing ? u"සැලැස්ම යාවත්කාලීන කරන ලදී!"_s : u"සැලැස්ම සුරකින ලදී!"_s);
    setBusy(false);
    if (nav)
        nav->remove(this);
}

// Adds a lesson when there is no index, otherwise replaces the one at that index. The dialog works
// on a copy, so cancelling leaves the list untouched.
QCoro::Task<> CreateEditUserPlanPage::editLesson(std::optional<int> index)
{
    if (busy_ || (index && (*index < 0 || *index >= lessons_.size())))
        co_return;
    tk::Guard guard(this);
    const std::optional<UserLesson> current = index ? std::optional<UserLesson>(lessons_[*index]) : std::nullopt;
    const std::optional<UserLesson> finished = co_await editLessonInDialog(this, current);
    // The order of what follows counts: nothing of the page is touched until the guard holds, and
    // the index is compared with the size again because the list may have become shorter during
    // the dialog. In that case the edit is dropped.
    if (!finished || !guard)
        co_return;
    if (!index)
        lessons_.append(*finished);
    else if (*index < lessons_.size())
        lessons_[*index] = *finished;
    refreshLessons();
}

void CreateEditUserPlanPage::deleteLesson(int index)
{
    if (busy_ || index < 0 || index >= lessons_.size())
        return;
    lessons_.removeAt(index);
    refreshLessons();
}

// Here to is a gap between rows, from 0 to the number of rows, counted with the dragged row still
// in its place. Both numbers go to moveRow unchanged.
void CreateEditUserPlanPage::reorderLessons(int from, int to)
{
    if (busy_)
        return;
    moveRow(lessons_, from, to);
    refreshLessons();
}

// Moves a lesson in three steps: ask, write it to the next term's plan, then take it out of this
// list. The order means that a failed write leaves the lesson where it was.
QCoro::Task<> CreateEditUserPlanPage::moveLessonToNextTerm(int index)
{
    if (busy_ || index < 0 || index >= lessons_.size())
        co_return;
    const int next = termValue_ + 1;
    if (next > 3) {
        tk::showMessage(this, u"මෙය අවසාන වාරයයි. ඊළඟ වාරයක් නැත."_s);
        co_return;
    }
    // Copied before the first wait, since the write and the final message both use it later and a
    // reference into lessons_ could go stale.
    const UserLesson lesson = lessons_[index];
    const QString termText = QString::number(next);
    tk::Guard guard(this);
    const bool yes = co_await tk::confirm(
        this, u"පාඩම ඊළඟ වාරයට ගෙනයන්න"_s,
        u"\""_s + lesson.title + u"\"\n\nමෙම පාඩම වාරය "_s + termText + u" වෙත ගෙනයන්නද?\n\nඑම විෂය, ශ්රේණිය සහ වර්ෂය සඳහා වාරය "_s +
            termText + u" සැලැස්මට පාඩම එකතු වේ."_s,
        u"අවලංගු කරන්න"_s, moveToTermLabel(next));
    // Asked again after the dialog, because the page may have closed or another operation may have
    // begun while it was open.
    if (!yes || !guard || !uid_ || busy_)
        co_return;
    setBusy(true);
    // Trimmed because the query compares whole strings: a trailing space would miss the plan and
    // lead to a second one for the same subject.
    const QString subject = subject_->text().trimmed();
    const QString grade = grade_->text().trimmed();
    const qint64 year = planYear(year_->text(), currentYear());
    std::exception_ptr failure;
    try {
        const cloud::CollectionReference plans = termPlansOf(*uid_);
        // Looks for a plan with the same subject, grade and year in the next term. One match is
        // enough: it gets the lesson, and if there is none a new plan is created around it. A
        // lesson of term 2 is thus looked up with term 3.
        const cloud::QuerySnapshot found = co_await plans.where(u"term"_s, u"=="_s, next)
                                               .where(u"subjectName"_s, u"=="_s, subject)
                                               .where(u"gradeName"_s, u"=="_s, grade)
                                               .where(u"year"_s, u"=="_s, year)
                                               .limit(1)
                                               .get();
        if (!found.empty())
            co_await cloud::Firestore::instance().doc(found.docs.first().path).update(nextTermLessonUpdate(lesson));
        else
            co_await plans.add(nextTermPlanDocument(year, next, subject, grade, lesson));
    } catch (...) {
        failure = std::current_exception();
    }
    // The lines below use members and widgets, so they must not run once the page has gone.
    KORVANE_RETURN_IF_GONE(guard);
    if (failure) {
        tk::showFailure(this, u"පාඩම ගෙනයාමේ දෝෂය: "_s, failure, {.background = tk::colors::red});
    } else {
        lessons_.removeAt(index);
        refreshLessons();
        tk::showMessage(this, u"\""_s + lesson.title + u"\" වාරය "_s + termText + u" වෙත සාර්ථකව ගෙනයන ලදී."_s,
                        {.background = tk::colors::green});
    }
    setBusy(false);
}

// ---- LessonListView ----

LessonListView::LessonListView(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"lessonList"_s);
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(8);
    // The drop line is a child of the list but not in its layout, so it can be placed freely
    // between rows without moving them.
    indicator_ = new QWidget(this);
    indicator_->setFixedHeight(3);
    indicator_->setStyleSheet(tk::withPalette(u"background: @secondary;"_s));
    indicator_->hide();
}

// Throws away all rows and builds new ones, so each row can hold its index as a fixed number. Any
// drag in progress ends here, as its index would refer to the old rows.
void LessonListView::setLessons(const QList<UserLesson> &lessons, std::optional<int> moveTerm)
{
    for (QWidget *row : std::as_const(rows_)) {
        // Often called from a click or release inside one of these very rows, so they are deleted
        // only once control is back in the event loop. Hiding them first frees their space in the
        // layout at once.
        row->hide();
        row->deleteLater();
    }
    rows_.clear();
    handles_.clear();
    dragging_ = -1;
    indicator_->hide();
    if (empty_) {
        empty_->hide();
        empty_->deleteLater();
        empty_ = nullptr;
    }
    if (lessons.isEmpty()) {
        QLabel *text = tk::plainTextLabel(u"තවම පාඩම් එකතු කර නැත."_s, tk::TextRole::BodyLarge, tk::colors::label);
        text->setAlignment(Qt::AlignCenter);
        text->setContentsMargins(0, 24, 0, 24);
        empty_ = text;
        column_->addWidget(empty_);
        return;
    }
    for (int i = 0; i < lessons.size(); ++i) {
        const UserLesson &lesson = lessons[i];
        auto *row = new QFrame;
        row->setObjectName(u"lessonRow"_s);
        row->setProperty("toolkitRole", u"card"_s);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(12, 8, 4, 8);
        layout->setSpacing(10);
        QLabel *position = tk::plainTextLabel(QString::number(i + 1), tk::TextRole::BodyMedium, tk::colors::onPrimary, true);
        position->setObjectName(u"lessonPosition"_s);
        position->setWordWrap(false);
        position->setAlignment(Qt::AlignCenter);
        position->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A square of 32 with a corner radius of 16 gives a circle.
    position->setFixedSize(32, 32);
        position->setStyleSheet(tk::withPalette(u"background: @secondary; color: @black; border-radius: 16px;"_s));
        layout->addWidget(position, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        QLabel *title = tk::plainTextLabel(lesson.title, tk::TextRole::TitleMedium);
        title->setObjectName(u"lessonTitle"_s);
        texts->addWidget(title);
        QLabel *details = tk::plainTextLabel(lessonRowDetails(lesson), tk::TextRole::BodyMedium, tk::colors::label);
        details->setObjectName(u"lessonDetails"_s);
        texts->addWidget(details);
        layout->addLayout(texts, 1);
        if (moveTerm) {
            // The index is captured by value, so each button keeps the number of its own row after
            // the loop has moved on.
            QToolButton *move = iconButton(tk::Icon::Forward, tk::colors::tertiary, moveToTermLabel(*moveTerm),
                                           [this, i] { emit moveRequested(i); });
            move->setObjectName(u"moveLesson"_s);
            layout->addWidget(move);
        }
        QToolButton *edit = iconButton(tk::Icon::Edit, tk::colors::primary, u"පාඩම සංස්කරණය"_s,
                                       [this, i] { emit editRequested(i); });
        edit->setObjectName(u"editLesson"_s);
        layout->addWidget(edit);
        QToolButton *remove =
            iconButton(tk::Icon::Delete, tk::colors::red, u"පාඩම මකන්න"_s, [this, i] { emit deleteRequested(i); });
        remove->setObjectName(u"deleteLesson"_s);
        layout->addWidget(remove);
        QLabel *handle = tk::iconLabel(tk::Icon::Handle, tk::colors::label, 24);
        handle->setObjectName(u"dragHandle"_s);
        handle->setCursor(Qt::OpenHandCursor);
        // The handle is a plain label without drag handling, so its mouse events are caught in
        // eventFilter, which finds the row by the handle's position in handles_.
        handle->installEventFilter(this);
        layout->addWidget(handle);
        column_->addWidget(row);
        rows_.append(row);
        handles_.append(handle);
    }
}

// Gives the gap nearest to y, from 0 above the first row to the row count below the last. With
// three rows 60 high and 8 apart the centres lie at 29, 97 and 165, so y = 100 gives 2 and y = 170
// gives 3.
int LessonListView::dropPosition(int y) const
{
    for (int i = 0; i < rows_.size(); ++i)
        if (y < rows_[i]->geometry().center().y())
            return i;
    return int(rows_.size());
}

// Runs the drag: a left press on a handle starts it, moves show the drop line, and the release
// reports the old row and the new gap. Qt keeps sending moves to the pressed handle when the
// pointer leaves it, so positions are mapped to the list first.
bool LessonListView::eventFilter(QObject *watched, QEvent *event)
{
    const int index = int(handles_.indexOf(static_cast<QWidget *>(watched)));
    // Handles of replaced rows can still send events until they are deleted. They are no longer in
    // handles_, so they fall through here.
    if (index < 0)
        return QWidget::eventFilter(watched, event);
    auto *handle = static_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            dragging_ = index;
            handle->setCursor(Qt::ClosedHandCursor);
            return true;
        }
        break;
    case QEvent::MouseMove:
        if (dragging_ == index) {
            const int y = handle->mapTo(this, static_cast<QMouseEvent *>(event)->position().toPoint()).y();
            const int to = dropPosition(y);
            const int lineY = to < rows_.size() ? rows_[to]->geometry().top() - 5 : rows_.last()->geometry().bottom() + 2;
            indicator_->setGeometry(0, qBound(0, lineY, height() - 3), width(), 3);
            indicator_->show();
            // Rows are created after the line and would otherwise be drawn over it.
            indicator_->raise();
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (dragging_ == index && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            const int y = handle->mapTo(this, static_cast<QMouseEvent *>(event)->position().toPoint()).y();
            // The drag is closed before the signal, because its receiver rebuilds the rows. After
            // the emit only the return is left, so nothing relies on the old row.
            dragging_ = -1;
            indicator_->hide();
            handle->setCursor(Qt::OpenHandCursor);
            emit reorderRequested(index, dropPosition(y));
            return true;
        }
        break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- LessonEditDialog ----

LessonEditDialog::LessonEditDialog(std::optional<UserLesson> lesson, QWidget *parent)
    : Dialog(lesson ? u"පාඩම සංස්කරණය"_s : u"පාඩමක් එකතු කරන්න"_s, parent),
      lesson_(std::move(lesson))
{
    setObjectName(u"lessonEditDialog"_s);
    setPanelWidthRange(420, 560);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    title_ = new tk::TextField(u"පාඩම් මාතෘකාව*"_s);
    description_ = new QPlainTextEdit;
    description_->setObjectName(u"lessonDescription"_s);
    // Room for two to four lines of text plus 12 for the edges: with a line spacing of 16 that is
    // 44 to 76 pixels. Longer texts scroll.
    const int line = description_->fontMetrics().lineSpacing();
    description_->setMinimumHeight(2 * line + 12);
    description_->setMaximumHeight(4 * line + 12);
    // Without this, Tab would put a tab character into the description instead of going on to the
    // periods field.
    description_->setTabChangesFocus(true);
    descriptionBox_ = new tk::FieldBox(u"විස්තරය / නිපුණතා මට්ටම"_s, description_);
    periods_ = new tk::TextField(u"අවශ්ය කාලච්ඡේද ගණන*"_s);
    periods_->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    column->addWidget(title_);
    column->addWidget(descriptionBox_);
    column->addWidget(periods_);
    setContent(content);
    if (lesson_) {
        title_->setText(lesson_->title);
        description_->setPlainText(lesson_->description);
        periods_->setText(QString::number(lesson_->requiredPeriods));
    } else {
        periods_->setText(u"1"_s);
    }
    addButton(u"අවලංගු කරන්න"_s, {});
    QPushButton *save = addActionButton(u"සුරකින්න"_s, [this] { handleSave(); }, tk::ButtonVariant::Filled);
    save->setObjectName(u"saveLesson"_s);
}

// Checks both fields before it decides, so both errors show together, and leaves the dialog open
// while either remains.
void LessonEditDialog::handleSave()
{
    const std::optional<QString> titleError = lessonTitleError(title_->text());
    const std::optional<QString> periodsError = requiredPeriodsError(periods_->text());
    setError(title_, titleError);
    setError(periods_, periodsError);
    if (titleError || periodsError)
        return;
    // An edited lesson passes its id on so that it stays the same lesson; a new one has none to
    // pass.
    const std::optional<QString> id = lesson_ ? std::optional<QString>(lesson_->id) : std::nullopt;
    close(finishedLesson(id, title_->text(), description_->toPlainText(), periods_->text(),
                         QDateTime::currentMSecsSinceEpoch()));
}

QCoro::Task<std::optional<UserLesson>> editLessonInDialog(QWidget *context, std::optional<UserLesson> lesson)
{
    const std::any result = co_await tk::showDialog(context, new LessonEditDialog(std::move(lesson)));
    // The pointer form of any_cast gives null instead of throwing when the result holds no lesson,
    // as after a cancel, and the caller then gets nullopt.
    if (const auto *finished = std::any_cast<UserLesson>(&result))
        co_return *finished;
    co_return std::nullopt;
}

}  // namespace korvane
