/*
 * Fills a form of plan texts from the user's stored edit, or else from the lesson handed in, and
 * writes it back to a document under the user's own path. The constructor builds the widgets first
 * and then launches the load, which swaps the spinner for the form when it ends. The map of text
 * areas, keyed by plan key, is what the load, the AI fill and the save share. Loading and busy
 * flags decide which app bar actions show and whether a click starts a task. The tasks are
 * coroutines, so the page may be gone when one resumes, and they check a guard before touching it
 * again.
 */
#include "planning/edit_lesson_plan_page.h"

#include "main/paths.h"
#include "main/signed_in_user.h"
#include "toolkit/layouts.h"
#include "toolkit/spinner.h"

#include "cloud/auth.h"
#include "cloud/firestore.h"
#include "cloud/json.h"
#include "planning/ai/ai_lesson_plan.h"
#include "planning/ai/ai_plan_ui.h"
#include "toolkit/elided_label.h"
#include "toolkit/error.h"
#include "toolkit/guard.h"
#include "toolkit/message_bar.h"
#include "toolkit/spinner.h"
#include "toolkit/text_area.h"
#include "toolkit/icons.h"
#include "toolkit/layouts.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

using namespace planning;
using veyra::Value;
using veyra::ValueMap;

namespace {

// By default QDebug puts a QString in quotes and escapes its special characters; noquote prints
// the message as it is.
void debugLog(const QString &line) { qDebug().noquote() << line; }

// An icon, the bold label and below it the value ("N/A" when empty).
QWidget *displayField(toolkit::Icon icon, const QString &label, const QString &value)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("displayField"));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 4, 0, 4);
    line->setSpacing(14);
    // Top alignment keeps the icon level with the label however tall the text column beside it
    // grows.
    line->addWidget(toolkit::iconLabel(icon, toolkit::colors::label, 22), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(toolkit::plainTextLabel(label, toolkit::TextRole::BodyMedium, toolkit::colors::text, true));
    QLabel *shown = toolkit::plainTextLabel(value.isEmpty() ? QStringLiteral("N/A") : value,
                                            toolkit::TextRole::BodyMedium, toolkit::colors::label);
    shown->setObjectName(QStringLiteral("displayValue"));
    texts->addWidget(shown);
    // The stretch of 1 gives the text column the width the icon leaves.
    line->addLayout(texts, 1);
    return row;
}

}  // namespace

// The form, the load and the saved document depend on this one list. A key added to it also needs
// an addTextField call in buildForm, because the load dereferences fields_.value(key) without a
// null check.
const QStringList &EditLessonPlanPage::fieldKeys() { return catalogueEditorKeys(); }

// A plan key missing from fields is still written, as empty text, since QMap::value falls back to
// a default QString. So a field the teacher cleared replaces the stored text, even though the save
// merges.
ValueMap EditLessonPlanPage::editDocument(const Lesson &lesson, const QMap<QString, QString> &fields)
{
    ValueMap doc;
    doc.insert(QStringLiteral("title"), lesson.title);
    doc.insert(QStringLiteral("description"), lesson.description);
    doc.insert(QStringLiteral("requiredPeriods"), lesson.requiredPeriods);
    // Without a level the key is written with a default Value instead of being left out, so that a
    // merge replaces an id stored earlier.
    doc.insert(QStringLiteral("competencyLevelId"),
               lesson.competencyLevelId ? Value(*lesson.competencyLevelId) : Value());
    // Trimming happens here and not in the form: " intro " is stored as "intro" while the field on
    // screen keeps its spaces.
    for (const QString &key : fieldKeys())
        doc.insert(key, fields.value(key).trimmed());
    return doc;
}

// Order matters here: the actions, the spinner and the stack must exist before setLoading, which
// goes through refreshActions and uses their pointers unchecked.
EditLessonPlanPage::EditLessonPlanPage(LessonPlanEditorInputs inputs, QWidget *parent)
    : Screen(parent),
      in_(std::move(inputs))
{
    setObjectName(QStringLiteral("editLessonPlanPage"));
    setTitle(in_.lesson.title);
    auto *title = new toolkit::ElidedLabel(in_.lesson.title);
    title->setObjectName(QStringLiteral("lessonPlanTitle"));
    title->setFont(toolkit::font(toolkit::TextRole::TitleLarge));
    setTitleWidget(title);

    aiAction_ = addAction(toolkit::icon(toolkit::Icon::Sparkle, toolkit::colors::onAppBar),
                          QStringLiteral("AI වලින් පාඩම් සැලසුම සාදන්න"), [this] { generateWithAi(); });
    aiAction_->setObjectName(QStringLiteral("aiAction"));
    auto *spinner = new toolkit::Spinner(20);
    spinner->setStrokeWidth(2);
    spinner->setColor(toolkit::colors::onAppBar);
    busySpinner_ = spinner;
    // Placed between the two actions; refreshActions shows either this spinner or the actions, not
    // both.
    addActionWidget(busySpinner_);
    saveAction_ = addAction(toolkit::icon(toolkit::Icon::Save, toolkit::colors::onAppBar),
                            QStringLiteral("පාඩම් සැලසුම සුරකින්න"), [this] { save(); });
    saveAction_->setObjectName(QStringLiteral("saveAction"));

    stack_ = new QStackedWidget;
    QWidget *waiting = toolkit::centredSpinner();
    // The result of findChild is used directly, so centredSpinner has to return a widget with a
    // Spinner inside it.
    waiting->findChild<toolkit::Spinner *>()->setAccessibleName(QStringLiteral("පූරණය වෙනි..."));
    // The order of these two calls gives the spinner index 0 and the form index 1, the numbers
    // setLoading uses.
    stack_->addWidget(waiting);
    stack_->addWidget(buildForm());
    setBody(stack_);
    // loading_ already starts as true, but this call is what hides the actions and selects the
    // spinner page.
    setLoading(true);

    // Launched last because QCoro tasks start eagerly: with no user signed in the load has nothing
    // to wait for and can fill the fields at once, so they must exist by now.
    toolkit::launch(
        this, [this] { return loadLessonData(); }, QStringLiteral("lesson plan load"));
}

// The order of the calls below is the order on screen; the load and the save go by key, so rows
// can be moved without touching either.
QWidget *EditLessonPlanPage::buildForm()
{
    auto *area = new QScrollArea;
    area->setObjectName(QStringLiteral("lessonPlanForm"));
    // Lets the form follow the width of the viewport. With the horizontal bar switched off, a
    // wider form would have a part nobody could scroll to.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(16, 16, 16, 32);
    column->setSpacing(12);

    column->addWidget(displayField(toolkit::Icon::Calendar, QStringLiteral("දිනය"), in_.dateText));
    column->addWidget(displayField(toolkit::Icon::Book, QStringLiteral("විෂය"), in_.subjectName));
    column->addWidget(displayField(toolkit::Icon::Grade, QStringLiteral("ශ්රේණිය"), in_.gradeName));
    // The prefix makes this text non-empty, so a duration of 0 shows as a zero and not as "N/A".
    column->addWidget(displayField(toolkit::Icon::Timer, QStringLiteral("කාලය (විනාඩි)"),
                                   QStringLiteral("විනාඩි ") + QString::number(in_.periodDuration)));
    column->addWidget(displayField(toolkit::Icon::Star, QStringLiteral("නිපුණතාවය"), in_.competencyText));
    column->addWidget(displayField(toolkit::Icon::Check, QStringLiteral("නිපුණතා මට්ටම"), in_.competencyLevelText));
    column->addWidget(toolkit::divider());

    // Captures the layout pointer by value; headings and addTextField append to the same column,
    // so a heading lands right above the fields added after it.
    const auto heading = [column](const QString &text) {
        QLabel *label = toolkit::plainTextLabel(text, toolkit::TextRole::TitleMedium, toolkit::colors::text, true);
        label->setObjectName(QStringLiteral("sectionHeading"));
        column->addWidget(label);
    };
    // The last argument is the smallest height in lines: 1 for this short entry, 5 for the
    // teacher's step-by-step activities further down.
    addTextField(form, QStringLiteral("unit"), QStringLiteral("ඒකකය"), QStringLiteral("උදාහරණයක්: ඒකකය 7.2"), 1);
    addTextField(form, QStringLiteral("lessonPlan"), QStringLiteral("පාඩම් සැලසුමේ සටහන්"),
                 QStringLiteral("ඉලක්ක, සාරාංශය ආදී ඇතුළත් කරන්න..."), 2);
    heading(QStringLiteral("ඉගෙනුම් ඵල"));
    addTextField(form, QStringLiteral("learningOutcomesCognitive"), QStringLiteral("ප්රජානන"),
                 QStringLiteral("උදාහරණය. සිසුන්ට පළමුව සටහන් කියන්න පුළුවන් වේ..."), 2);
    addTextField(form, QStringLiteral("learningOutcomesAffective"), QStringLiteral("ආවේදන"),
                 QStringLiteral("උදාහරණය. සිසුන් අගය කරනු ඇත..."), 2);
    addTextField(form, QStringLiteral("learningOutcomesPsychomotor"), QStringLiteral("මනෝචාලක"),
                 QStringLiteral("උදාහරණය. සිසුන්ට අඳින්න පුළුවන් වේ..."), 2);
    addTextField(form, QStringLiteral("teachingTechniques"), QStringLiteral("ඉගෙනවීමේ ක්රමවේද"),
                 QStringLiteral("උදාහරණය. ප්රවචනය, කට සාකච්ඡා..."), 2);
    addTextField(form, QStringLiteral("teachingMaterials"), QStringLiteral("ඉගෙනුම් ආධාරක"),
                 QStringLiteral("උදාහරණය. සුදු පුවරුව, පාඨ පොත්, චිත්ර..."), 2);
    column->addWidget(toolkit::divider());
    addTextField(form, QStringLiteral("plannedApproach"), QStringLiteral("ප්රවේශය (ඉ.ය. විනාඩි 3)"),
                 QStringLiteral("උදාහරණය. පුනරාවලෝකන ප්රශ්න ඇසීම..."), 1);
    addTextField(form, QStringLiteral("plannedStudentActivities"), QStringLiteral("ඉගෙනුම් ඉගැන්වීමේ ක්රියාවලිය (සිසු)"),
                 QStringLiteral("සිසුන් කරනුයේ කුමක්ද?"), 2);
    addTextField(form, QStringLiteral("plannedTeacherActivities"), QStringLiteral("ඉගෙනුම් ඉගැන්වීමේ ක්රියාවලිය (ගුරු/පියවර)"),
                 QStringLiteral("ඔබ කරනුයේ කුමක්ද? ඉ.ය. පියවර 1 (විනාඩි 10): ..., පියවර 2 (විනාඩි 15): ..."), 5);
    column->addWidget(toolkit::divider());
    addTextField(form, QStringLiteral("plannedSummary"), QStringLiteral("සාරාංශය (සැලසුම් කළ)"),
                 QStringLiteral("පාඩම සාරාංශ කරනුයේ කෙසේද?"), 2);
    addTextField(form, QStringLiteral("plannedEvaluation"), QStringLiteral("ඇගයීම (සැලසුම් කළ)"),
                 QStringLiteral("ඉගෙනුම ඇගයනුයේ කෙසේද?"), 2);
    addTextField(form, QStringLiteral("plannedHomework"), QStringLiteral("පසු වැඩ (සැලසුම් කළ)"),
                 QStringLiteral("උදාහරණය. ප්රකරණය 5 කියවන්න, කාර්ය පත්රිකා සම්පූර්ණ කරන්න..."), 2);
    addTextField(form, QStringLiteral("plannedAttachments"), QStringLiteral("ඇමුණුම් (සැලසුම් කළ)"),
                 QStringLiteral("උදාහරණය. වීඩියෝ හෝ කාර්ය පත්රිකා සම්බන්ධක..."), 2);
    // Takes up spare height, so that the rows stay together at the top of a tall window.
    column->addStretch(1);
    // Called once the layout is in place, as Qt asks for setWidget; the scroll area then owns the
    // form.
    area->setWidget(form);
    return area;
}

// The key serves both as object name and as the entry in fields_. Using a key twice would leave
// the first widget on screen but cut off from load and save, as the map keeps the later pointer.
void EditLessonPlanPage::addTextField(QWidget *form, const QString &key, const QString &label, const QString &hint,
                                      int minLines)
{
    auto *field = new toolkit::TextArea(label, minLines, 10);
    field->setObjectName(key);
    field->setHint(hint);
    fields_.insert(key, field);
    // layout() is the column buildForm installed on the form, so that has to happen before the
    // first call. Adding the widget also gives it the form as parent; fields_ merely points to it.
    form->layout()->addWidget(field);
}

// Returns a copy of the texts as typed, untrimmed, so later typing does not change what a caller
// holds.
QMap<QString, QString> EditLessonPlanPage::fieldTexts() const
{
    QMap<QString, QString> texts;
    for (auto it = fields_.begin(); it != fields_.end(); ++it)
        texts.insert(it.key(), it.value()->text());
    return texts;
}

// Switches the stack page together with the flag, so the form cannot be seen before the load has
// filled it.
void EditLessonPlanPage::setLoading(bool loading)
{
    loading_ = loading;
    stack_->setCurrentIndex(loading ? 0 : 1);
    refreshActions();
}

// Unlike setLoading this leaves the stack alone: the form stays visible and just the app bar
// changes.
void EditLessonPlanPage::setBusy(bool busy)
{
    busy_ = busy;
    refreshActions();
}

// Three outcomes: while loading nothing shows, when idle both actions show, when busy the spinner
// replaces them. Both setters call this, so the flags should not be changed without them.
void EditLessonPlanPage::refreshActions()
{
    aiAction_->setVisible(!loading_ && !busy_);
    busySpinner_->setVisible(!loading_ && busy_);
    saveAction_->setVisible(!loading_ && !busy_);
}

// Returns at once; the task runs on its own. The check also covers callers other than the hidden
// button, since this method is public.
void EditLessonPlanPage::save()
{
    if (loading_ || busy_)
        return;
    toolkit::launch(
        this, [this] { return saveLessonPlan(); }, QStringLiteral("lesson plan save"));
}

void EditLessonPlanPage::generateWithAi()
{
    if (loading_ || busy_)
        return;
    toolkit::launch(
        this, [this] { return generateWithAiTask(); }, QStringLiteral("lesson plan AI"));
}

// A stored edit wins as a whole: texts are not mixed per field with the lesson's. No signed-in
// user, no stored document and a failed read all lead to the lesson's own texts.
QCoro::Task<> EditLessonPlanPage::loadLessonData()
{
    // Created before the first co_await, while the page certainly exists, so that it can tell
    // afterwards whether the page is still there.
    const toolkit::Guard guard(this);
    std::optional<cloud::DocumentSnapshot> edit;
    if (const auto uid = signedInUid()) {
        try {
            const cloud::DocumentSnapshot doc = co_await cloud::Firestore::instance()
                                                    .collection(paths::userLessonEdits(*uid))
                                                    .docById(in_.lesson.id)
                                                    .get();
            // The read also succeeds when there is no such document; exists tells the two cases
            // apart.
            if (doc.exists)
                edit = doc;
        } catch (const std::exception &e) {
            // A failed read is logged and the load goes on with the lesson. The line uses no
            // member, so it may run before the guard check.
            debugLog(QStringLiteral("Error loading user edits: ") + toolkit::errorText(e));
        }
    }
    KORVANE_RETURN_IF_GONE(guard);
    if (!edit) {
        debugLog(QStringLiteral("Loading lesson from passed object (master or manual base)"));
        const Lesson &l = in_.lesson;
        // The values stay optional because many lessons lack some of them; value_or below turns
        // both a missing key and an unset value into empty text.
        const QMap<QString, std::optional<QString>> own = {
            {QStringLiteral("unit"), l.unit},
            {QStringLiteral("lessonPlan"), l.lessonPlan},
            {QStringLiteral("learningOutcomesCognitive"), l.learningOutcomesCognitive},
            {QStringLiteral("learningOutcomesAffective"), l.learningOutcomesAffective},
            {QStringLiteral("learningOutcomesPsychomotor"), l.learningOutcomesPsychomotor},
            {QStringLiteral("teachingTechniques"), l.teachingTechniques},
            {QStringLiteral("teachingMaterials"), l.teachingMaterials},
            {QStringLiteral("plannedApproach"), l.plannedApproach},
            {QStringLiteral("plannedTeacherActivities"), l.plannedTeacherActivities},
            {QStringLiteral("plannedStudentActivities"), l.plannedStudentActivities},
            {QStringLiteral("plannedSummary"), l.plannedSummary},
            {QStringLiteral("plannedEvaluation"), l.plannedEvaluation},
            {QStringLiteral("plannedHomework"), l.plannedHomework},
            {QStringLiteral("plannedAttachments"), l.plannedAttachments},
        };
        for (const QString &key : fieldKeys())
            fields_.value(key)->setText(own.value(key).value_or(QString()));
    } else {
        debugLog(QStringLiteral("Loading lesson from user's saved edits..."));
        for (const QString &key : fieldKeys())
            fields_.value(key)->setText(cloud::storedText(edit->data.value(key)));
    }
    // Both branches end here, after the last field is set.
    setLoading(false);
}

// Merges the form into the edit document named by the lesson id and closes the page on success;
// after a failure the page stays open with its texts.
QCoro::Task<> EditLessonPlanPage::saveLessonPlan()
{
    const toolkit::Guard guard(this);
    setBusy(true);
    // Asked anew at each save and not kept from the load, so the path belongs to whoever is signed
    // in now.
    const auto uid = signedInUid();
    if (!uid) {
        toolkit::showMessage(this, QStringLiteral("Error: Not logged in."));
        setBusy(false);
        co_return;
    }
    try {
        // The document is built from the fields before the write suspends. Merging creates the
        // document if needed and leaves stored keys that editDocument does not name.
        co_await cloud::Firestore::instance()
            .collection(paths::userLessonEdits(*uid))
            .docById(in_.lesson.id)
            .set(editDocument(in_.lesson, fieldTexts()), cloud::SetOptions::merge());
        KORVANE_RETURN_IF_GONE(guard);
        toolkit::showMessage(this, QStringLiteral("Lesson Plan saved to your account!"));
        // The page is handed to the navigator for removal, so nothing may touch it afterwards.
        // Without a navigator the code falls through and clears the busy state.
        if (toolkit::Navigator *nav = navigator()) {
            nav->remove(this, true);
            co_return;
        }
    } catch (...) {
        KORVANE_RETURN_IF_GONE(guard);
        toolkit::showFailure(this, QStringLiteral("Error saving lesson plan: "), std::current_exception());
    }
    KORVANE_RETURN_IF_GONE(guard);
    setBusy(false);
}

// Runs from configuration check through preparation, confirmation and request to filling the
// fields. It does not store anything; the teacher still has to save.
QCoro::Task<> EditLessonPlanPage::generateWithAiTask()
{
    const toolkit::Guard guard(this);
    if (stopWhenAiNotConfigured(this))
        co_return;
    // Supplies the subject id for the request and the resource count, which is shown in the dialog
    // and picks the final message.
    const LessonPlanPreparation prepared = co_await prepareLessonPlan(in_.subjectId, in_.subjectName);
    KORVANE_RETURN_IF_GONE(guard);

    const QString ownUnit = in_.lesson.unit.value_or(QString());
    AiConfirmation c;
    c.iconColor = toolkit::colors::amber;
    c.dismissible = true;
    c.detailsHeading = QStringLiteral("පාඩම් තොරතුරු:");
    c.details.append({toolkit::Icon::Document, QStringLiteral("පාඩම"), in_.lesson.title});
    // Unit and competency rows are left out when empty, so the dialog shows no heading without a
    // value.
    if (!ownUnit.isEmpty())
        c.details.append({toolkit::Icon::Unit, QStringLiteral("ඒකකය"), ownUnit});
    c.details.append({toolkit::Icon::Book, QStringLiteral("විෂය"), in_.subjectName});
    c.details.append({toolkit::Icon::Grade, QStringLiteral("ශ්රේණිය"), in_.gradeName});
    if (!in_.competencyLevelText.isEmpty())
        c.details.append({toolkit::Icon::Star, QStringLiteral("නිපුණතාව"), in_.competencyLevelText});
    c.details.append(
        {toolkit::Icon::Timer, QStringLiteral("කාලය"), QString::number(in_.periodDuration) + QStringLiteral(" min")});
    c.resourceCount = prepared.resourceCount;
    c.resourcesText = QStringLiteral("AI මේ විෂයහි සප්යල පෟය Resources ") + QString::number(prepared.resourceCount) +
                      QStringLiteral(" ක් (පාඨ්ය පොත, ගුරු මාර්ගෝපදේශ, නිරාකරණ...) කියවා පජ්ජර පාඩම් සැලසුමක් "
                                     "නිර්මාණය කරනු ඇත.");
    c.instructionsHint = QStringLiteral("හේතුවක් නොමෙන් ඉල්ලීම්, සිසු මට්ටම, විශේෂ ඉල්ලීම්...");
    const std::optional<QString> extra = co_await confirmAiPlan(this, std::move(c));
    // None means the user backed out; empty text is still a yes, just without extra wishes.
    // Returning here touches no member, so it may come before the guard check.
    if (!extra)
        co_return;
    KORVANE_RETURN_IF_GONE(guard);

    // Filled by position, and most entries are strings: two swapped lines would still compile and
    // send the wrong values.
    const LessonPlanRequest request{prepared.subjectId,
                                    in_.gradeId,
                                    in_.syllabusId,
                                    in_.subjectName,
                                    in_.gradeName,
                                    in_.lesson.title,
                                    ownUnit,
                                    QString::number(in_.periodDuration),
                                    lessonPlanDescription(*extra, in_.competencyLevelText)};
    // Raised after the dialog, so the earlier exits have no busy state to undo.
    setBusy(true);
    try {
        const ValueMap plan = co_await requestLessonPlan(this, request, catalogueEditorTexts());
        KORVANE_RETURN_IF_GONE(guard);
        // Every value is checked before any field changes.
        const auto filled = catalogueEditorPlanFields(plan);
        // Replaces what the fields held, typed text included. The returned keys must all exist in
        // fields_, as the pointer is not checked.
        for (const auto &[key, text] : filled)
            fields_.value(key)->setText(text);
        // With a count of 0 the message is blue and mentions no resources; with 3 it is green and
        // names the 3.
        if (prepared.resourceCount == 0)
            toolkit::showMessage(this, QStringLiteral("AI පාඩම් සැලසුම සැදීය. පරීක්ෂා සුරකින්න."),
                                 {.durationMs = 3000, .background = toolkit::colors::blue});
        else
            toolkit::showMessage(this,
                                 QStringLiteral("✓ Resources ") + QString::number(prepared.resourceCount) +
                                     QStringLiteral(" ක් කියවා පාඩම් සැලසුම සැදීය.  පරීක්ෂා සුරකින්න."),
                                 {.durationMs = 3000, .background = toolkit::colors::green});
    } catch (...) {
        // Kept in a variable so that the same error can be logged first, which needs no page, and
        // shown after the guard check.
        const std::exception_ptr error = std::current_exception();
        debugLog(QStringLiteral("AI error: ") + toolkit::errorText(error));
        KORVANE_RETURN_IF_GONE(guard);
        showAiFailure(this, error);
    }
    // Success and failure both arrive here, so the actions come back either way.
    KORVANE_RETURN_IF_GONE(guard);
    setBusy(false);
}

}  // namespace korvane
