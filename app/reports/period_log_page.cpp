/*
 * Shows one period of the timetable: read-only cards with its details above a form for what was
 * taught, with actions to save, print and open the lesson tools. PeriodLogState holds the data and
 * the page follows its signals: changed redraws cards and actions, formLoaded fills the inputs,
 * message shows a notice. In the other direction, form() gathers the inputs and hands them to the
 * state for saving or printing. Longer work runs in coroutines, which check a guard after a wait
 * if they go on to use the page.
 */
#include "reports/period_log_page.h"

#include "main/signed_in_user.h"
#include "services/dates.h"
#include "planning/ai/period_log_ai_plan.h"
#include "reports/report_targets.h"
#include "toolkit/layouts.h"
#include "toolkit/guard.h"
#include "toolkit/icons.h"
#include "toolkit/labels.h"
#include "toolkit/message_bar.h"
#include "toolkit/spinner.h"
#include "toolkit/text_area.h"
#include "toolkit/theme.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

using namespace Qt::StringLiterals;
using toolkit::plainTextLabel;

namespace {

// key serves twice: as the widget's object name and as its key in inputs_, through which form()
// and setForm() find the field.
struct InputSpec {
    const char16_t *key;
    const char16_t *label;
    const char16_t *hint;
    int minLines;
};

// The order here is the order on the page. A key must be spelled as in form() and setForm(), since
// looking up an unknown key in inputs_ yields a null pointer, which they use at once.
const InputSpec kInputs[] = {
    {u"teacherActivities", u"ප්රවේශය සහ ගුරු ක්රියාකාරකම පියවර අනුව ",
     u"සැබෑ ලෙස ඔබ සිදු කළ දේ පියවර අනුව සටහන් කරන්න. ප්රවේශය ලබා ගත් අයුරු, පළමු විනාඩි 05 සිදු කළ දේ ...", 3},
    {u"studentActivities", u"සිසු ක්රියාකාරකම්", u"සිසුන් කළ දේ: ඉ.ය. සටහන් කරගත්තා, ප්රශ්න විමසීම, සාකච්ඡා...", 2},
    {u"summary", u"සාරාංශය (සැබෑ)", u"පාඩමේ සැබෑ සාරාංශය ඇතුළත් කරන්න...", 2},
    {u"notes", u"ඇගයීම සහ ප්රතිපෝෂණය", u"ඔනැම ප්රතිචින්තන, ඇගයීම් හෝ සටහන් ඇතුළත් කරන්න...", 2},
    {u"assignment", u"ගෙදර වැඩ / පැවරුම්", u"දුන් පැවරුම් ඇතුළත් කරන්න...", 2},
    {u"observerNotes", u"නිරීක්ෂකයාගේ සටහන්", u"විදුහල්පති, අධීක්ෂක ආදීන් සඳහා සටහන්...", 2},
};

// The lesson's plan fields, in the order of their cards.
QList<QPair<QString, std::optional<QString>>> planCards(const Lesson &l)
{
    return {
        {u"ඉගෙනුම් ඵල (ප්රජානන)"_s, l.learningOutcomesCognitive},
        {u"ඉගෙනුම් ඵල (ආවේදන)"_s, l.learningOutcomesAffective},
        {u"ඉගෙනුම් ඵල (මනෝචාලක)"_s, l.learningOutcomesPsychomotor},
        {u"උගැන්වීම් ශිප්ලක්රම"_s, l.teachingTechniques},
        {u"ඉගෙනුම් ඉගැන්වීම් ආධාරය"_s, l.teachingMaterials},
        {u"සැලසුම් කළ ප්රවේශය"_s, l.plannedApproach},
        {u"සැලසුම් කළ සිසු ක්රියාකාරකම්"_s, l.plannedStudentActivities},
        {u"සැලසුම් කළ ගුරු ක්රියාකාරකම්"_s, l.plannedTeacherActivities},
        {u"සැලසුම් කළ සාරාංශය"_s, l.plannedSummary},
        {u"සැලසුම් කළ ඇගයීම"_s, l.plannedEvaluation},
        {u"සැලසුම් කළ පසුවැඩ"_s, l.plannedHomework},
    };
}

}  // namespace

PeriodLogPage::PeriodLogPage(PeriodLogInputs inputs, QWidget *parent)
    : Screen(parent),
      state_(new PeriodLogState(std::move(inputs), signedInUid(), this))
{
    setObjectName(u"periodLogPage"_s);
    // inputs was moved into the state above, so from here on it is read through state_.
    const PeriodLogInputs &in = state_->inputs();
    setTitle(u"කාලච්ඡේදය "_s + in.periodNumber + u" අදාළ විස්තරය"_s);

    const QColor onBar = toolkit::colors::onAppBar;
    printAction_ = addAction(toolkit::icon(toolkit::Icon::Print, onBar), u"විස්තරය මුද්රණය කරන්න"_s, [this] { printLog(); });
    printAction_->setObjectName(u"printAction"_s);
    auto *spinner = new toolkit::Spinner(20);
    spinner->setStrokeWidth(2);
    spinner->setColor(toolkit::colors::white);
    spinner->setObjectName(u"printSpinner"_s);
    printSpinner_ = spinner;
    addActionWidget(printSpinner_);
    // Without a displayLesson neither action is made, which is why refreshActions() tests
    // activitiesAction_ before using it.
    if (in.displayLesson) {
        lessonPlanAction_ = addAction(toolkit::icon(toolkit::Icon::EventNote, onBar),
                                      u"කාලය සැලසුම බලන්න/සංස්කරණය කරන්න"_s, [this] { handleLessonPlanTap(); });
        lessonPlanAction_->setObjectName(u"lessonPlanAction"_s);
        activitiesAction_ =
            addAction(toolkit::icon(toolkit::Icon::Group, onBar), u"සිසු ක්රියාකාරකම්"_s, [this] { openActivities(); });
        activitiesAction_->setObjectName(u"activitiesAction"_s);
    }
    aiAction_ = addAction(toolkit::icon(toolkit::Icon::Sparkle, onBar), u"AI පාඩම් සැලසුම (Resources කියවා)"_s,
                          [this] { generateAiLessonPlan(); });
    aiAction_->setObjectName(u"aiAction"_s);
    saveAction_ = addAction(toolkit::icon(toolkit::Icon::Save, onBar), u"ලොග් සුරකින්න"_s, [this] { saveLog(); });
    saveAction_->setObjectName(u"saveAction"_s);

    // rebuild() picks the page by number, so the order of adding counts: 0 is the waiting spinner,
    // 1 the form.
    stack_ = new QStackedWidget;
    auto *waiting = new QWidget;
    auto *centre = new QVBoxLayout(waiting);
    centre->addWidget(new toolkit::Spinner, 0, Qt::AlignCenter);
    stack_->addWidget(waiting);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(u"periodLogForm"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 32);
    column->setSpacing(12);
    // The cards have a container of their own because rebuild() empties it; the form below it
    // keeps the text being typed.
    cardsArea_ = new QWidget;
    cards_ = new QVBoxLayout(cardsArea_);
    cards_->setContentsMargins(0, 0, 0, 0);
    cards_->setSpacing(10);
    column->addWidget(cardsArea_);
    column->addWidget(buildForm());
    column->addStretch(1);
    scroll->setWidget(content);
    stack_->addWidget(scroll);
    setBody(stack_);

    // The connections must stand before loadAllDetails() is launched below, or signals it sends
    // early would be lost. The changed handler leaves the inputs alone, so a redraw does not
    // overwrite typing.
    connect(state_, &PeriodLogState::changed, this, [this] {
        rebuild();
        refreshActions();
    });
    connect(state_, &PeriodLogState::formLoaded, this, &PeriodLogPage::setForm);
    connect(state_, &PeriodLogState::message, this, [this](const QString &text) { toolkit::showMessage(this, text); });
    own([state = state_] { state->close(); });

    rebuild();
    refreshActions();
    toolkit::launch(
        this, [this] { return state_->loadAllDetails(); }, u"period log load"_s);
}

// The card comes back without a parent and gets one when rebuild() adds it to the layout. An empty
// body is shown as a dash in the hint colour.
QWidget *PeriodLogPage::buildInfoCard(const QString &title, const QString &body, toolkit::Icon icon)
{
    auto *card = new toolkit::Card;
    card->setObjectName(u"infoCard"_s);
    card->content()->setContentsMargins(16, 14, 16, 14);
    auto *row = new QHBoxLayout;
    row->setSpacing(14);
    row->addWidget(toolkit::iconLabel(icon, toolkit::colors::primary, 26), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    QLabel *heading = plainTextLabel(title, toolkit::TextRole::TitleMedium, toolkit::colors::text, true);
    heading->setObjectName(u"infoTitle"_s);
    texts->addWidget(heading);
    QLabel *shown = body.isEmpty() ? plainTextLabel(u"-"_s, toolkit::TextRole::BodyMedium, toolkit::colors::hint)
                                   : plainTextLabel(body, toolkit::TextRole::BodyMedium, toolkit::colors::label);
    shown->setObjectName(u"infoBody"_s);
    texts->addWidget(shown);
    row->addLayout(texts, 1);
    card->content()->addLayout(row);
    return card;
}

QWidget *PeriodLogPage::buildForm()
{
    form_ = new QWidget;
    auto *column = new QVBoxLayout(form_);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(12);
    column->addWidget(toolkit::divider());
    column->addWidget(plainTextLabel(u"ඔබේ පසුවිපරම ඇතුළත් කරන්න"_s, toolkit::TextRole::TitleMedium,
                                     toolkit::colors::text, true));

    auto *segments = new QWidget;
    segments->setObjectName(u"statusSegments"_s);
    auto *row = new QHBoxLayout(segments);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The group's ids are the indexes in choices, so button(1) means incomplete both here and in
    // setForm(). A new choice put before it would shift that number.
    statusGroup_ = new QButtonGroup(this);
    statusGroup_->setExclusive(true);
    const QList<QPair<QString, QString>> choices = {{u"completed"_s, u"සම්පූර්ණ කරන ලදි"_s},
                                                    {u"incomplete"_s, u"අසම්පූර්ණයි"_s}};
    for (int i = 0; i < choices.size(); ++i) {
        auto *button = new QPushButton(toolkit::buttonText(choices[i].second));
        button->setObjectName(u"status_"_s + choices[i].first);
        button->setProperty("status", choices[i].first);
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setMinimumHeight(40);
        const QString radius = i == 0 ? u"border-top-left-radius: 20px; border-bottom-left-radius: 20px;"_s
                                      : u"border-top-right-radius: 20px; border-bottom-right-radius: 20px;"_s;
        // The five arguments are filled in one pass, %3 taking the whole radius text. darker(160)
        // divides the colour's HSV value by 1.6, so 240 becomes 150.
        button->setStyleSheet(
            u"QPushButton { background: transparent; color: %1; border: 1px solid %2; %3 padding: 0 18px; }"
            "QPushButton:checked { background: %4; color: %5; }"_s.arg(
                toolkit::colors::text.name(), toolkit::colors::outline.name(), radius,
                toolkit::colors::secondary.darker(160).name(), toolkit::colors::text.name()));
        statusGroup_->addButton(button, i);
        row->addWidget(button, 1);
    }
    // setChecked() does not send buttonClicked, so this marks the button without writing status_;
    // a click writes it from the button's property.
    statusGroup_->button(1)->setChecked(true);
    connect(statusGroup_, &QButtonGroup::buttonClicked, this,
            [this](QAbstractButton *b) { status_ = b->property("status").toString(); });
    column->addWidget(segments);

    for (const InputSpec &spec : kInputs) {
        const QString key = QString::fromUtf16(spec.key);
        auto *field = new toolkit::TextArea(QString::fromUtf16(spec.label), spec.minLines, 10);
        field->setObjectName(key);
        field->setHint(QString::fromUtf16(spec.hint));
        inputs_.insert(key, field);
        column->addWidget(field);
    }
    return form_;
}

// Matches the property set in buildForm(), not the visible label. A status without a button gives
// null, which setForm() handles.
QAbstractButton *PeriodLogPage::statusButton(const QString &status) const
{
    for (QAbstractButton *b : statusGroup_->buttons())
        if (b->property("status").toString() == status)
            return b;
    return nullptr;
}

// The braces fill PeriodLogForm by position, so the order here must follow its declaration. The
// status comes from status_, not from the checked button.
PeriodLogForm PeriodLogPage::form() const
{
    return {status_,
            inputs_.value(u"teacherActivities"_s)->text(),
            inputs_.value(u"studentActivities"_s)->text(),
            inputs_.value(u"summary"_s)->text(),
            inputs_.value(u"notes"_s)->text(),
            inputs_.value(u"assignment"_s)->text(),
            inputs_.value(u"observerNotes"_s)->text()};
}

// status_ is set directly because checking a button in code does not run the click handler. A
// status without a button is kept in status_ while incomplete is shown checked, and form() returns
// it until a click replaces it.
void PeriodLogPage::setForm(const PeriodLogForm &f)
{
    status_ = f.status;
    if (QAbstractButton *b = statusButton(f.status))
        b->setChecked(true);
    else
        statusGroup_->button(1)->setChecked(true);
    inputs_.value(u"teacherActivities"_s)->setText(f.teacherActivities);
    inputs_.value(u"studentActivities"_s)->setText(f.studentActivities);
    inputs_.value(u"summary"_s)->setText(f.summary);
    inputs_.value(u"notes"_s)->setText(f.notes);
    inputs_.value(u"assignment"_s)->setText(f.assignment);
    inputs_.value(u"observerNotes"_s)->setText(f.observerNotes);
}

// Draws the cards anew from the state. The date and class cards are there each time and fill gaps
// with N/A; the lesson, competency and plan cards appear only when there is something to show.
void PeriodLogPage::rebuild()
{
    // Deleting a layout item does not delete its widget, so both are deleted here. The widgets go
    // at once, so this must not be called from a card's own event handler.
    while (QLayoutItem *item = cards_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const PeriodLogState &s = *state_;
    const PeriodLogInputs &in = s.inputs();
    const QString duration =
        s.periodLength() ? QString::number(*s.periodLength()) + u" minutes"_s : u"Duration N/A"_s;
    cards_->addWidget(buildInfoCard(dates::format(in.date, u"yMMMMEEEEd"_s),
                                    u"Period: "_s + in.periodNumber + u"  |  Time: "_s + s.timeText() +
                                        u"\nDuration: "_s + duration,
                                    (toolkit::Icon::Clock)));
    const std::optional<Lesson> lesson = s.periodLesson();
    if (lesson) {
        // The lesson and displayLesson are tested apart: without the latter, the part in the title
        // stays empty.
        const QString part = in.displayLesson ? in.displayLesson->partKey : QString();
        cards_->addWidget(buildInfoCard(u"සැලසුම් කළ පාඩම (අංශය "_s + part + u")"_s,
                                        lesson->title + u"\nඒකකය: "_s + lesson->unit.value_or(u"N/A"_s),
                                        (toolkit::Icon::Book)));
    }
    cards_->addWidget(buildInfoCard(
        u"පන්ති විස්තර"_s,
        u"විෂය: "_s + s.subjectName().value_or(u"N/A"_s) + u"\nශ්රේණිය: "_s + s.gradeName().value_or(u"N/A"_s) +
            u"\nඅධ්යයන සැලැස්ම කාලය: "_s + (s.termPlan() ? s.termPlan()->name : u"N/A"_s) + u"\nපාසල් කාලය: "_s +
            (s.schoolTerm() ? s.schoolTerm()->termName : u"N/A"_s),
        (toolkit::Icon::AssignmentPerson)));
    if (!s.competencyText().isEmpty())
        cards_->addWidget(buildInfoCard(u"නිපුණතාවය"_s, s.competencyText(), (toolkit::Icon::Star)));
    if (!s.competencyLevelText().isEmpty())
        cards_->addWidget(buildInfoCard(u"නිපුණතා මට්ටම"_s, s.competencyLevelText(), (toolkit::Icon::Assessment)));
    if (lesson) {
        // Both tests are needed: the first guards reading the optional, the second drops texts
        // that are set but empty.
        for (const auto &[title, text] : planCards(*lesson))
            if (text && !text->isEmpty())
                cards_->addWidget(buildInfoCard(title, *text, (toolkit::Icon::Document)));
    }
    stack_->setCurrentIndex(s.loading() ? 0 : 1);
}

// The print action and its spinner trade places: while printing, the action is hidden and the
// spinner shown. While loading, the action is disabled instead.
void PeriodLogPage::refreshActions()
{
    const PeriodLogState &s = *state_;
    printAction_->setVisible(!s.printing());
    printAction_->setEnabled(!s.loading());
    printSpinner_->setVisible(s.printing());
    if (activitiesAction_) {
        activitiesAction_->setVisible(s.periodLesson().has_value());
        activitiesAction_->setEnabled(!s.loading());
    }
    aiAction_->setEnabled(!s.loading());
    saveAction_->setEnabled(s.canSave());
}

void PeriodLogPage::saveLog()
{
    if (!state_->canSave())
        return;
    toolkit::launch(
        this, [this] { return saveTask(); }, u"period log save"_s);
}

// Saves the form and, on success, closes the page. After a false result the page stays open with
// its text.
QCoro::Task<> PeriodLogPage::saveTask()
{
    const toolkit::Guard guard(this);
    // Read before the wait, so the save works on the text as it stood when the action was used.
    const PeriodLogForm f = form();
    const bool saved = co_await state_->saveLog(f);
    // The page can be destroyed while the save runs, and the lines below use it, so this check
    // must come straight after the wait.
    KORVANE_RETURN_IF_GONE(guard);
    if (saved) {
        toolkit::showMessage(this, u"Log saved successfully!"_s);
        if (toolkit::Navigator *nav = navigator())
            nav->remove(this);
    }
}

void PeriodLogPage::printLog()
{
    // A second tap while a print runs is ignored, as is one during loading.
    if (state_->loading() || state_->printing())
        return;
    toolkit::launch(
        this,
        [this]() -> QCoro::Task<> {
            // This takes the text now in the inputs, saved or not. Nothing after the wait uses the
            // page, so no guard is taken.
            const PeriodLogForm f = form();
            co_await state_->printLog(f);
        },
        u"period log print"_s);
}

void PeriodLogPage::handleLessonPlanTap()
{
    toolkit::launch(
        this, [this] { return lessonPlanTask(); }, u"period log lesson plan"_s);
}

// Hands the planned lesson to the editor and reloads the details if the editor reports a save, so
// the cards can show the edited plan.
QCoro::Task<> PeriodLogPage::lessonPlanTask()
{
    const toolkit::Guard guard(this);
    const PeriodLogState &s = *state_;
    const std::optional<Lesson> lesson = s.periodLesson();
    if (!lesson) {
        toolkit::showMessage(this, u"No scheduled lesson details found."_s);
        co_return;
    }
    reports::LessonPlanEditorArgs args;
    args.lesson = *lesson;
    args.subjectName = s.subjectName().value_or(u"N/A"_s);
    args.gradeName = s.gradeName().value_or(u"N/A"_s);
    args.competencyText = s.competencyText();
    args.competencyLevelText = s.competencyLevelText();
    // An unset length goes as 0 here, whereas activitiesTask() falls back to 40.
    args.periodDuration = s.periodLength().value_or(0);
    args.dateText = dates::format(s.inputs().date, u"yMMMMEEEEd"_s);
    args.subjectId = s.subject() ? s.subject()->id : QString();
    args.gradeId = s.grade() ? s.grade()->id : QString();
    // The subject's syllabus comes first; a subject with an empty one falls through to the
    // grade's, so "" and "s2" give "s2". With neither subject nor grade, args keeps its default.
    if (s.subject() && !s.subject()->syllabusId.isEmpty())
        args.syllabusId = s.subject()->syllabusId;
    else if (s.grade())
        args.syllabusId = s.grade()->syllabusId;
    const bool saved = co_await reports::openLessonPlanEditor(this, args);
    KORVANE_RETURN_IF_GONE(guard);
    if (saved)
        co_await state_->loadAllDetails();
}

void PeriodLogPage::openActivities()
{
    if (state_->loading())
        return;
    toolkit::launch(
        this, [this] { return activitiesTask(); }, u"period log activities"_s);
}

// Ends quietly without a lesson, unlike lessonPlanTask(), which shows a message. The page is not
// used after the wait, so there is no guard.
QCoro::Task<> PeriodLogPage::activitiesTask()
{
    const PeriodLogState &s = *state_;
    const std::optional<Lesson> lesson = s.periodLesson();
    if (!lesson)
        co_return;
    reports::LessonActivitiesArgs args;
    args.lessonTitle = lesson->title;
    args.subjectName = s.subjectName().value_or(u"N/A"_s);
    args.gradeName = s.gradeName().value_or(u"N/A"_s);
    if (!s.competencyLevelText().isEmpty())
        args.competency = s.competencyLevelText();
    args.learningOutcomes = lesson->learningOutcomesCognitive;
    args.teachingTechniques = lesson->teachingTechniques;
    args.periodDuration = s.periodLength().value_or(40);
    co_await reports::openLessonActivities(this, args);
}

void PeriodLogPage::generateAiLessonPlan()
{
    if (state_->loading())
        return;
    toolkit::launch(
        this, [this] { return aiTask(); }, u"period log AI plan"_s);
}

// Gathers the context, waits for a generated plan and passes it to the own-plan editor. Without a
// result, no editor opens.
QCoro::Task<> PeriodLogPage::aiTask()
{
    const toolkit::Guard guard(this);
    const PeriodLogState &s = *state_;
    planning::PeriodLogAiContext context = planning::gatherPeriodLogAiContext(
        s.subject(), s.grade(), s.inputs().timetableEntry, s.periodLesson(), s.timetable(), s.competencyLevelText());
    // The callback may be called after the state is gone; QPointer is null by then, and the call
    // does nothing.
    std::function<void(bool)> setLoading = [state = QPointer<PeriodLogState>(state_)](bool on) {
        if (state)
            state->setLoading(on);
    };
    const std::optional<QMap<QString, QString>> initial =
        co_await planning::generateLessonPlanFromContext(this, context, setLoading);
    KORVANE_RETURN_IF_GONE(guard);
    if (initial)
        co_await reports::openOwnLessonPlanEditor(this, *initial);
}

}  // namespace korvane
