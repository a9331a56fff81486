/*
 * Edits a plan of the user's own, or creates one, in a form generated from a table of sections.
 * Texts travel by key: building the form registers an editor and a box per key, and loading,
 * validation, AI results and saving go through those two maps. The presence of an existing plan
 * decides between updating its document and adding a new one. AI results fill the same fields and
 * are also kept as cards that can be applied again. While a request or save runs, the form gives
 * way to a spinner and both actions are disabled.
 */
#include "planning/edit_my_custom_lesson_plan_page.h"

#include "main/paths.h"
#include "main/signed_in_user.h"
#include "toolkit/layouts.h"
#include "toolkit/spinner.h"

#include "cloud/auth.h"
#include "cloud/firestore.h"
#include "planning/ai/ai_lesson_plan.h"
#include "planning/ai/ai_plan_ui.h"
#include "planning/own_plan_ai_dialog.h"
#include "toolkit/error.h"
#include "toolkit/fields.h"
#include "toolkit/guard.h"
#include "toolkit/message_bar.h"
#include "toolkit/spinner.h"
#include "toolkit/text_area.h"
#include "toolkit/icons.h"
#include "toolkit/layouts.h"

#include <QDebug>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

using namespace planning;
using veyra::Value;
using veyra::ValueMap;

namespace {

// This key needs special handling in several places: it is stored as a number, defaults to 1 and
// gets a single-line editor.
const QString kRequiredPeriods = QStringLiteral("requiredPeriods");
const QString kTitle = QStringLiteral("title");

// One row of the form table. The flags come last and default to false, so that optional text rows
// can leave them out.
struct FieldSpec {
    QString key;
    QString label;
    QString hint;
    // Used for text areas; a numeric field has one line and ignores it.
    int lines;
    bool required = false;
    // Selects the line editor in buildForm as well as the number check in validationMessage.
    bool numeric = false;
};

// A heading with its fields, in the order they appear on screen.
struct Section {
    QString heading;
    QList<FieldSpec> fields;
};

// Built on the first call and shared by buildForm and validate. A key spelled differently from
// lessonPlanKeys() would show a field that is neither loaded nor saved, without an error, because
// the accessors skip unknown keys.
const QList<Section> &sections()
{
    // The five sections hold 4 + 3 + 5 + 3 + 2 = 17 fields. Title and required periods are the two
    // rows with flags set.
    static const QList<Section> all = {
        {QStringLiteral("මූලික විස්තර"),
         {{kTitle, QStringLiteral("පාඩමේ ශීර්ෂය*"), QStringLiteral("උදාහරණය. සූර්ය පද්ධතිය"), 1, true},
          {QStringLiteral("unit"), QStringLiteral("මූලික ඒකකය (විකල්ප)"), QStringLiteral("උදාහරණය. ඒකකය 5: අපේ විශ්වය"), 1},
          {QStringLiteral("description"), QStringLiteral("විස්තරය (විකල්ප)"), QStringLiteral("පාඩමේ කෙටි සාරාංශයක්"), 2},
          {kRequiredPeriods, QStringLiteral("අවශ්ය කාලාංශ*"), QStringLiteral("උදාහරණය. 2"), 1, true, true}}},
        {QStringLiteral("ඉගෙනුම් ඵල"),
         {{QStringLiteral("learningOutcomesCognitive"), QStringLiteral("ප්රඥානන"),
           QStringLiteral("උදාහරණය. සිසුන්ට පළමුව සටහන් කියන්න පුළුවන් වේ..."), 2},
          {QStringLiteral("learningOutcomesAffective"), QStringLiteral("සම්වේගාත්මක"),
           QStringLiteral("උදාහරණය. සිසුන් අගය කරනු ඇත..."), 2},
          {QStringLiteral("learningOutcomesPsychomotor"), QStringLiteral("මනෝචාලක"),
           QStringLiteral("උදාහරණය. සිසුන්ට අඳින්නා පුළුවන් වේ..."), 2}}},
        {QStringLiteral("සැලසුම් කිරීම"),
         {{QStringLiteral("teachingTechniques"), QStringLiteral("ඉගෙනුම් ඉගැන්වීමේ ක්රමවේද"),
           QStringLiteral("උදාහරණය. ප්රවචනය, කට සාකච්ඡා..."), 2},
          {QStringLiteral("teachingMaterials"), QStringLiteral("ඉගෙනුම් ඉගැන්වීමේ සාමග්රී"),
           QStringLiteral("උදාහරණය. සුදු පුවරුව, පාඨ පොත්, චිත්ර..."), 2},
          {QStringLiteral("plannedApproach"), QStringLiteral("ප්රවේශය (ඉ.ය. විනාඩි 3)"),
           QStringLiteral("උදාහරණය. පුනරාවලෝකන ප්රශ්න ඇසීම..."), 2},
          {QStringLiteral("plannedStudentActivities"), QStringLiteral("ඉගෙනුම් ක්රියාවලිය (සිසු)"),
           QStringLiteral("සිසුන් කරනුයේ කුමක්ද?"), 2},
          {QStringLiteral("plannedTeacherActivities"), QStringLiteral("ඉගෙනුම් ක්රියාවලිය (ගුරු/පියවර)"),
           QStringLiteral("ඔබ කරනුයේ කුමක්ද? ඉ.ය. පියවර 1 (විනාඩි 10): ..."), 5}}},
        {QStringLiteral("ඇගයීම"),
         {{QStringLiteral("plannedSummary"), QStringLiteral("සාරාංශය (සැලසුම් කළ)"),
           QStringLiteral("පාඩම සාරාංශ කරනුයේ කෙසේද?"), 2},
          {QStringLiteral("plannedEvaluation"), QStringLiteral("ඇගයීම (සැලසුම් කළ)"),
           QStringLiteral("ඉගෙනුම ඇගයනුයේ කෙසේද?"), 2},
          {QStringLiteral("plannedHomework"), QStringLiteral("පසු වැඩ (සැලසුම් කළ)"),
           QStringLiteral("උදාහරණය. ප්රකරණය 5 කියවන්න, කාර්ය පත්රිකා සම්පූර්ණ කරන්න..."), 2}}},
        {QStringLiteral("අතිරේක"),
         {{QStringLiteral("plannedAttachments"), QStringLiteral("ඇමුණුම්"),
           QStringLiteral("උදාහරණය. වීඩියෝ හෝ කාර්ය පත්රිකා සම්බන්ධක..."), 2},
          {QStringLiteral("lessonPlan"), QStringLiteral("සාමාන්ය සටහන්"), QStringLiteral("වෙනත් පෞද්ගලික සටහන්..."), 2}}},
    };
    return all;
}

// The ok flag separates a real 0 from text that is no number. " 12 " gives 12; "", "2.5" and
// numbers beyond 64 bits give none. "-3" gives -3, so callers have to check the range themselves.
std::optional<qint64> wholeNumber(const QString &text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// A map of plan keys as the seventeen fields take it: absent keys empty, requiredPeriods "1".
QMap<QString, QString> formOf(const QMap<QString, QString> &values)
{
    QMap<QString, QString> form;
    // Walks the key list and not the input, so unknown keys drop out. An input with just the title
    // "Sun" yields that title, "1" for the periods and empty text elsewhere. A periods entry that
    // is present but empty stays empty.
    for (const QString &key : lessonPlanKeys())
        form.insert(key, values.contains(key) ? values.value(key)
                                              : (key == kRequiredPeriods ? QStringLiteral("1") : QString()));
    return form;
}

}  // namespace

// An empty result means the text is valid, which also suits validate, where it clears the error.
// For a required number, "" gets the empty-field message, "0" and "2.5" get the number message,
// and "2" passes.
QString EditMyCustomLessonPlanPage::validationMessage(const QString &text, bool required, bool numeric)
{
    // Tested first, so a blank required number is reported as missing and not as a bad number.
    if (required && text.trimmed().isEmpty())
        return QStringLiteral("මෙම ක්ෂේත්රය හිස් විය නොහැක");
    if (numeric) {
        const std::optional<qint64> n = wholeNumber(text);
        if (!n || *n < 1)
            return QStringLiteral("0 ට වැඩි අංකයක් විය යුතුය");
    }
    return {};
}

// Builds the same document for a new plan and for an update. Keys absent from fields are written
// as empty text.
ValueMap EditMyCustomLessonPlanPage::planDocument(const QMap<QString, QString> &fields)
{
    ValueMap doc;
    for (const QString &key : lessonPlanKeys()) {
        // Stored as a number: " 3 " becomes 3, and text that does not parse becomes 1. The lower
        // bound is not applied here; saveLessonPlan runs validate before it.
        if (key == kRequiredPeriods)
            doc.insert(key, wholeNumber(fields.value(key)).value_or(1));
        else
            doc.insert(key, fields.value(key).trimmed());
    }
    // A placeholder that the Firestore server replaces with its own time, so the value does not
    // depend on the device's clock.
    doc.insert(QStringLiteral("lastUpdatedAt"), cloud::FieldValue::serverTimestamp());
    // Part of each document built here, so an update overwrites a stored level id as well.
    doc.insert(QStringLiteral("competencyLevelId"), Value());
    return doc;
}

// An existing plan takes precedence: initialData is looked at only without one, and with neither
// the form starts blank except for one period.
EditMyCustomLessonPlanPage::EditMyCustomLessonPlanPage(std::optional<Lesson> existingPlan,
                                                       std::optional<QMap<QString, QString>> initialData,
                                                       QWidget *parent)
    : Screen(parent),
      existing_(std::move(existingPlan))
{
    setObjectName(QStringLiteral("editMyCustomLessonPlanPage"));
    // Read once at opening; saveLessonPlan uses this stored id for the path and does nothing
    // without it.
    uid_ = signedInUid();
    setTitle(existing_ ? QStringLiteral("පාඩම් සැලසුම සංස්කරණය") : QStringLiteral("නව පාඩම් සැලසුම"));
    aiAction_ = addAction(toolkit::icon(toolkit::Icon::Sparkle, toolkit::colors::onAppBar),
                          QStringLiteral("AI පාඩම් සැලසුම සාදන්න"), [this] { generateWithAi(); });
    aiAction_->setObjectName(QStringLiteral("aiAction"));
    saveAction_ =
        addAction(toolkit::icon(toolkit::Icon::Save, toolkit::colors::onAppBar), QString(), [this] { save(); });
    saveAction_->setObjectName(QStringLiteral("saveAction"));

    stack_ = new QStackedWidget;
    // The form becomes index 0 and the spinner index 1, as setBusy expects. This must also run
    // before the fields are filled, since setFieldText silently ignores keys without an editor.
    stack_->addWidget(buildForm());
    stack_->addWidget(toolkit::centredSpinner());
    setBody(stack_);

    if (existing_) {
        const Lesson &p = *existing_;
        // Plain and optional members meet in one map of optionals, so the loop below can treat
        // them alike. The period count is turned into text for its editor.
        const QMap<QString, std::optional<QString>> values = {
            {QStringLiteral("title"), p.title},
            {QStringLiteral("description"), p.description},
            {kRequiredPeriods, QString::number(p.requiredPeriods)},
            {QStringLiteral("unit"), p.unit},
            {QStringLiteral("learningOutcomesCognitive"), p.learningOutcomesCognitive},
            {QStringLiteral("learningOutcomesAffective"), p.learningOutcomesAffective},
            {QStringLiteral("learningOutcomesPsychomotor"), p.learningOutcomesPsychomotor},
            {QStringLiteral("teachingTechniques"), p.teachingTechniques},
            {QStringLiteral("teachingMaterials"), p.teachingMaterials},
            {QStringLiteral("plannedApproach"), p.plannedApproach},
            {QStringLiteral("plannedTeacherActivities"), p.plannedTeacherActivities},
            {QStringLiteral("plannedStudentActivities"), p.plannedStudentActivities},
            {QStringLiteral("plannedSummary"), p.plannedSummary},
            {QStringLiteral("plannedEvaluation"), p.plannedEvaluation},
            {QStringLiteral("plannedHomework"), p.plannedHomework},
            {QStringLiteral("plannedAttachments"), p.plannedAttachments},
            {QStringLiteral("lessonPlan"), p.lessonPlan},
        };
        for (const QString &key : lessonPlanKeys())
            setFieldText(key, values.value(key).value_or(QString()));
    } else if (initialData) {
        // Takes the same path as the button on a suggestion card, so absent keys are cleared and
        // the periods default to "1".
        useSuggestion(*initialData);
    } else {
        // The periods are required, so a blank form starts with a valid value there.
        setFieldText(kRequiredPeriods, QStringLiteral("1"));
    }
}

// Creates the widgets from sections() and registers them in editors_ and boxes_; it has to run
// exactly once per page, before the first access by key.
QWidget *EditMyCustomLessonPlanPage::buildForm()
{
    auto *area = new QScrollArea;
    area->setObjectName(QStringLiteral("ownPlanForm"));
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(16, 16, 16, 32);
    column->setSpacing(12);

    // Reserves a place above the fields. Rebuilding the cards later changes this inner column
    // alone and leaves the form's own layout untouched.
    suggestionArea_ = new QWidget;
    suggestionArea_->setObjectName(QStringLiteral("suggestions"));
    suggestionColumn_ = new QVBoxLayout(suggestionArea_);
    suggestionColumn_->setContentsMargins(0, 0, 0, 8);
    suggestionColumn_->setSpacing(8);
    suggestionArea_->hide();
    column->addWidget(suggestionArea_);

    // Puts dividers between sections but not above the first: five sections get four dividers.
    bool first = true;
    for (const Section &section : sections()) {
        if (!first)
            column->addWidget(toolkit::divider());
        first = false;
        QLabel *heading =
            toolkit::plainTextLabel(section.heading, toolkit::TextRole::TitleLarge, toolkit::colors::text);
        heading->setObjectName(QStringLiteral("sectionHeading"));
        column->addWidget(heading);
        for (const FieldSpec &f : section.fields) {
            // The box carries label, hint and error; the editor holds the text. For a text area
            // they are the same object, for a numeric field the editor is the line edit inside the
            // box.
            toolkit::FieldBox *box = nullptr;
            if (f.numeric) {
                auto *field = new toolkit::TextField(f.label);
                // This is a hint for on-screen keyboards; letters can still be typed or pasted, so
                // validate has to check the number.
                field->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
                editors_.insert(f.key, field->lineEdit());
                box = field;
            } else {
                auto *field = new toolkit::TextArea(f.label, f.lines, 10);
                editors_.insert(f.key, field);
                box = field;
            }
            box->setObjectName(f.key);
            box->setHint(f.hint);
            boxes_.insert(f.key, box);
            column->addWidget(box);
        }
    }
    // Takes the spare height, so a tall window does not pull the fields apart.
    column->addStretch(1);
    area->setWidget(form);
    return area;
}

// editors_ holds two widget types behind one base pointer, and the casts find out which. An
// unknown key gives a null pointer, which both casts pass on, so the result is empty text.
QString EditMyCustomLessonPlanPage::fieldText(const QString &key) const
{
    QWidget *editor = editors_.value(key);
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        return line->text();
    if (auto *area = qobject_cast<toolkit::TextArea *>(editor))
        return area->text();
    return {};
}

// The counterpart of fieldText; a key without an editor is ignored.
void EditMyCustomLessonPlanPage::setFieldText(const QString &key, const QString &text)
{
    QWidget *editor = editors_.value(key);
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        line->setText(text);
    else if (auto *area = qobject_cast<toolkit::TextArea *>(editor))
        area->setText(text);
}

// Replaces the whole form: a field the suggestion lacks is cleared, not kept. An AI run, in
// contrast, sets just the keys ownPlanFields returns.
void EditMyCustomLessonPlanPage::useSuggestion(const QMap<QString, QString> &suggestion)
{
    const QMap<QString, QString> form = formOf(suggestion);
    for (auto it = form.begin(); it != form.end(); ++it)
        setFieldText(it.key(), it.value());
}

// Finds the buttons by object name through all nested cards, so the name must match the one set in
// rebuildSuggestions.
QList<QPushButton *> EditMyCustomLessonPlanPage::suggestionButtons() const
{
    return suggestionArea_->findChildren<QPushButton *>(QStringLiteral("useSuggestion"));
}

// Empties the column and builds the cards anew from suggestions_, so the list is the single source
// of what is shown. The list must be changed before this call.
void EditMyCustomLessonPlanPage::rebuildSuggestions()
{
    toolkit::clearLayout(suggestionColumn_);
    // Set before the early return, so that an empty list hides the area as well.
    suggestionArea_->setVisible(!suggestions_.isEmpty());
    if (suggestions_.isEmpty())
        return;
    suggestionColumn_->addWidget(toolkit::plainTextLabel(QStringLiteral("AI සාදන සටහන:"), toolkit::TextRole::BodyLarge,
                                                         toolkit::colors::text, true));
    for (const QMap<QString, QString> &suggestion : suggestions_) {
        auto *card = new toolkit::Card;
        card->setObjectName(QStringLiteral("suggestionCard"));
        card->content()->addWidget(toolkit::plainTextLabel(suggestion.value(kTitle), toolkit::TextRole::BodyLarge,
                                                           toolkit::colors::text, true));
        card->content()->addWidget(toolkit::plainTextLabel(suggestion.value(QStringLiteral("description")),
                                                           toolkit::TextRole::BodyMedium, toolkit::colors::label));
        QPushButton *use = toolkit::makeButton(QStringLiteral("මෙය පාවිච්චි කරන්න"), toolkit::ButtonVariant::Text);
        use->setObjectName(QStringLiteral("useSuggestion"));
        // The lambda holds its own copy of the suggestion. A reference into suggestions_ could
        // dangle once a later AI run prepends to the list.
        connect(use, &QPushButton::clicked, this, [this, suggestion] { useSuggestion(suggestion); });
        card->content()->addWidget(use, 0, Qt::AlignRight);
        suggestionColumn_->addWidget(card);
    }
}

// Visits the whole table instead of stopping at the first problem, so the user sees every bad
// field at once. Fields with neither flag are skipped.
bool EditMyCustomLessonPlanPage::validate()
{
    bool valid = true;
    for (const Section &section : sections())
        for (const FieldSpec &f : section.fields) {
            if (!f.required && !f.numeric)
                continue;
            const QString message = validationMessage(fieldText(f.key), f.required, f.numeric);
            // Called for valid fields too: the empty message removes an error left from an earlier
            // attempt.
            boxes_.value(f.key)->setErrorText(message);
            valid = valid && message.isEmpty();
        }
    return valid;
}

// Hides the form behind the spinner, so its texts cannot be edited while a task runs; the editors
// keep their contents meanwhile.
void EditMyCustomLessonPlanPage::setBusy(bool busy)
{
    busy_ = busy;
    aiAction_->setEnabled(!busy);
    saveAction_->setEnabled(!busy);
    stack_->setCurrentIndex(busy ? 1 : 0);
}

// Returns at once and lets the task run. The check matters for direct callers, as the disabled
// button already blocks clicks.
void EditMyCustomLessonPlanPage::save()
{
    if (busy_)
        return;
    toolkit::launch(
        this, [this] { return saveLessonPlan(); }, QStringLiteral("own lesson plan save"));
}

void EditMyCustomLessonPlanPage::generateWithAi()
{
    if (busy_)
        return;
    toolkit::launch(
        this, [this] { return generateAiLessonPlan(); }, QStringLiteral("own lesson plan AI"));
}

// Validates, copies the texts into a document, then writes it. The page closes on success and
// returns to the filled form on failure.
QCoro::Task<> EditMyCustomLessonPlanPage::saveLessonPlan()
{
    // validate stands first, so errors are marked even when nobody is signed in. Neither exit has
    // touched the busy state yet.
    if (!validate() || !uid_)
        co_return;
    const toolkit::Guard guard(this);
    // The texts are collected before the first suspension, so the written document reflects the
    // moment of the save.
    QMap<QString, QString> fields;
    for (const QString &key : lessonPlanKeys())
        fields.insert(key, fieldText(key));
    const ValueMap doc = planDocument(fields);
    // One flag picks both the kind of write and the wording of the message, so the two agree.
    const bool isNew = !existing_;
    setBusy(true);
    try {
        const cloud::CollectionReference plans = cloud::Firestore::instance().collection(paths::myLessonPlans(*uid_));
        // Firestore chooses the id for an added document. An update needs the document to exist
        // and otherwise fails, which ends in the handler below.
        if (isNew)
            co_await plans.add(doc);
        else
            co_await plans.docById(existing_->id).update(doc);
        KORVANE_RETURN_IF_GONE(guard);
        toolkit::showMessage(this, QStringLiteral("Lesson Plan ") +
                                       (isNew ? QStringLiteral("saved") : QStringLiteral("updated")) +
                                       QStringLiteral("!"));
        // Once removed, the page must not be used, hence the immediate return. Without a navigator
        // the page stays and its busy state is cleared below.
        if (toolkit::Navigator *nav = navigator()) {
            nav->remove(this);
            co_return;
        }
    } catch (...) {
        KORVANE_RETURN_IF_GONE(guard);
        toolkit::showFailure(this, QStringLiteral("Error saving plan: "), std::current_exception());
    }
    KORVANE_RETURN_IF_GONE(guard);
    setBusy(false);
}

// Asks for the inputs in a dialog, requests a plan, fills the fields and adds a card. Nothing is
// stored until the user saves.
QCoro::Task<> EditMyCustomLessonPlanPage::generateAiLessonPlan()
{
    const toolkit::Guard guard(this);
    if (stopWhenAiNotConfigured(this))
        co_return;
    const std::optional<OwnPlanAiChoice> choice = co_await chooseOwnPlanAiInputs(this);
    // Cancelling ends the task before the busy state is raised, so there is nothing to undo.
    if (!choice)
        co_return;
    KORVANE_RETURN_IF_GONE(guard);
    // Filled by position. The two nullopt entries stand where the catalogue lesson editor passes
    // the subject and grade names.
    const LessonPlanRequest request{choice->subject.id, choice->grade.id, choice->syllabus.id,
                                    std::nullopt,       std::nullopt,     choice->lessonTitle,
                                    choice->unit,       choice->minutes,  choice->description};
    setBusy(true);
    try {
        const ValueMap plan = co_await requestLessonPlan(this, request, ownPlanEditorTexts());
        KORVANE_RETURN_IF_GONE(guard);
        for (const auto &[key, text] : ownPlanFields(plan))
            setFieldText(key, text);
        // Prepending puts the newest result on top. The card keeps this version even if the fields
        // are edited afterwards.
        suggestions_.prepend(planTextForms(plan));
        rebuildSuggestions();
        // Brings the form back before the message that asks the user to check it.
        setBusy(false);
        toolkit::showMessage(this,
                             QStringLiteral("AI පාඩම් සැලසුම සාදන ලදී! (") +
                                 (choice->resourceCount == 0
                                      ? QStringLiteral("prompt පමණ")
                                      : QString::number(choice->resourceCount) + QStringLiteral(" පොතක් කියවා")) +
                                 QStringLiteral(") ✓ සංස්කරණය කර සුරකින්න."),
                             {.durationMs = 5000, .background = toolkit::colors::green});
        co_return;
    } catch (...) {
        // Logging needs no page and comes first; the guard check must precede setBusy and the
        // failure display, which do.
        const std::exception_ptr error = std::current_exception();
        qDebug().noquote() << QStringLiteral("AI lesson plan error: ") + toolkit::errorText(error);
        KORVANE_RETURN_IF_GONE(guard);
        setBusy(false);
        showAiFailure(this, error);
    }
}

}  // namespace korvane
