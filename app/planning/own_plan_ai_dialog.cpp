/*
 * Collects the inputs for an AI lesson plan in a dialog and returns them as one choice. The entry
 * coroutine at the end loads the syllabuses first and opens the dialog only if there are some.
 * Inside, picking a syllabus loads its subjects and grades, and picking both of those counts the
 * matching resources. Handlers change the fields and then call refresh(), which redraws the
 * pickers and the books box from them. Two generation counters let a reply that arrives late be
 * recognised and dropped.
 */
#include "planning/own_plan_ai_dialog.h"

#include "cloud/firestore.h"
#include "planning/ai/ai_plan_ui.h"
#include "toolkit/layouts.h"
#include "toolkit/drop_down.h"
#include "toolkit/fields.h"
#include "toolkit/guard.h"
#include "toolkit/message_bar.h"
#include "toolkit/text_area.h"
#include "toolkit/icons.h"
#include "toolkit/layouts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace korvane {

using namespace planning;

namespace {

const toolkit::MessageOptions kOrangeBar{.background = toolkit::colors::orange};

// Builds a translucent fill and a stronger border from one colour, with alpha 36 and 140 out of
// 255. Each arg() call replaces both places of its marker, so three calls fill six slots. The
// #booksBox selector matters because QLabel is also a QFrame: a bare QFrame rule would draw the
// border around the icon and text inside the box as well.
QString boxStyle(const QColor &c)
{
    return QStringLiteral(
               "QFrame#booksBox { background: rgba(%1, %2, %3, 36); border: 1px solid rgba(%1, %2, %3, 140); "
               "border-radius: 10px; }")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue());
}

// Works for any record with an id and a name. The id becomes the value that comes back through
// chosen, and list order is kept, so the query's orderBy decides what the user sees.
template <typename Record>
QList<toolkit::DropDownItem> itemsOf(const QList<Record> &records)
{
    QList<toolkit::DropDownItem> items;
    for (const Record &r : records)
        items.append({veyra::Value(r.id), r.name});
    return items;
}

// Returns a copy rather than a pointer, so a selection stays valid after the list it came from is
// cleared or replaced. An unknown id gives an empty optional, which the choose methods treat as
// nothing to do.
template <typename Record>
std::optional<Record> findById(const QList<Record> &records, const QString &id)
{
    for (const Record &r : records)
        if (r.id == id)
            return r;
    return std::nullopt;
}

QLabel *boldLabel(const QString &text)
{
    return toolkit::plainTextLabel(text, toolkit::TextRole::BodyMedium, toolkit::colors::text, true);
}

}  // namespace

// Builds the widgets from top to bottom and calls refresh() last, since refresh() dereferences the
// pickers, the progress bar and the books box and needs all of them to exist.
OwnPlanAiDialog::OwnPlanAiDialog(QList<Syllabus> syllabuses, QWidget *parent)
    : Dialog(QString(), parent),
      syllabuses_(std::move(syllabuses))
{
    setObjectName(QStringLiteral("ownPlanAiDialog"));
    // Filled in by shapeAiDialog through the reference, so that call has to come before the first
    // addWidget.
    QVBoxLayout *column = nullptr;
    shapeAiDialog(this, QStringLiteral("AI පාඩම් සැලසුම — පොත් සමඟ"), toolkit::colors::amber, 500, false, column);

    column->addWidget(boldLabel(QStringLiteral("① පොත් ත්රිකෝණය (Syllabus → Subject → Grade)")));
    syllabusPicker_ = new toolkit::DropDown;
    syllabusPicker_->setObjectName(QStringLiteral("syllabusPicker"));
    syllabusPicker_->setItems(itemsOf(syllabuses_));
    column->addWidget(new toolkit::FieldBox(QStringLiteral("විෂය නිර්දේශය (Syllabus) *"), syllabusPicker_));
    connect(syllabusPicker_, &toolkit::DropDown::chosen, this,
            [this](const veyra::Value &v) { chooseSyllabus(v.toString()); });

    progress_ = new QProgressBar;
    progress_->setObjectName(QStringLiteral("listsProgress"));
    // An equal minimum and maximum of 0 turns the bar into a busy indicator, which suits reads
    // whose progress is not known.
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setFixedHeight(3);
    column->addWidget(progress_);

    subjectPicker_ = new toolkit::DropDown;
    subjectPicker_->setObjectName(QStringLiteral("subjectPicker"));
    subjectBox_ = new toolkit::FieldBox(QStringLiteral("විෂය (Subject) *"), subjectPicker_);
    column->addWidget(subjectBox_);
    connect(subjectPicker_, &toolkit::DropDown::chosen, this,
            [this](const veyra::Value &v) { chooseSubject(v.toString()); });
    gradePicker_ = new toolkit::DropDown;
    gradePicker_->setObjectName(QStringLiteral("gradePicker"));
    gradeBox_ = new toolkit::FieldBox(QStringLiteral("ශ්රේණිය (Grade) *"), gradePicker_);
    column->addWidget(gradeBox_);
    connect(gradePicker_, &toolkit::DropDown::chosen, this,
            [this](const veyra::Value &v) { chooseGrade(v.toString()); });

    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("booksBox"));
    auto *boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(12, 10, 12, 10);
    boxRow->setSpacing(10);
    booksIcon_ = new QLabel;
    booksIcon_->setFixedSize(22, 22);
    boxRow->addWidget(booksIcon_, 0, Qt::AlignTop);
    booksText_ = toolkit::plainTextLabel(QString());
    booksText_->setObjectName(QStringLiteral("booksText"));
    boxRow->addWidget(booksText_, 1);
    booksBox_ = box;
    column->addWidget(box);

    column->addWidget(toolkit::divider());
    column->addWidget(boldLabel(QStringLiteral("② පාඩම් විස්තර")));

    title_ = new toolkit::TextField(QStringLiteral("පාඩම (Lesson Title) *"));
    title_->setObjectName(QStringLiteral("lessonTitle"));
    title_->setHint(QStringLiteral("උදා: ජල චක්රය"));
    column->addWidget(title_);
    unit_ = new toolkit::TextField(QStringLiteral("ප්රධාන ඒකකය (Unit)"));
    unit_->setObjectName(QStringLiteral("lessonUnit"));
    unit_->setHint(QStringLiteral("Teacher's Guide හි ඒකක නාමය"));
    column->addWidget(unit_);
    minutes_ = new toolkit::TextField(QStringLiteral("කාල සීමාව (Minutes) *"));
    minutes_->setObjectName(QStringLiteral("lessonMinutes"));
    minutes_->setHint(QStringLiteral("40"));
    minutes_->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    // Prefilled, so the required check in confirm() passes unless the user empties the field. The
    // value stays text all the way into the result.
    minutes_->setText(QStringLiteral("40"));
    column->addWidget(minutes_);
    description_ = new toolkit::TextArea(QStringLiteral("අතිරේක විස්තරය"), 2, 3);
    description_->setObjectName(QStringLiteral("lessonDescription"));
    description_->setHint(QStringLiteral("ඔබේ විශේෂ ඉල්ලීම් / සිසුන් ගැන..."));
    column->addWidget(description_);
    column->addStretch(1);

    addButton(QStringLiteral("අවලංගු"), false)->setObjectName(QStringLiteral("cancelButton"));
    QPushButton *go = addActionButton(
        QStringLiteral("AI සාදන්න"), [this] { confirm(); }, toolkit::ButtonVariant::Elevated);
    go->setObjectName(QStringLiteral("generateButton"));
    go->setIcon(toolkit::icon(toolkit::Icon::Sparkle, toolkit::colors::onAppBar));
    refresh();
}

// Subjects and grades belong to one syllabus, so both selections, both lists and the count are
// dropped before the new read starts. Picking the same syllabus again also clears and reloads
// them.
void OwnPlanAiDialog::chooseSyllabus(const QString &id)
{
    const std::optional<Syllabus> chosen = findById(syllabuses_, id);
    if (!chosen)
        return;
    syllabus_ = chosen;
    subject_.reset();
    grade_.reset();
    subjects_.clear();
    grades_.clear();
    count_ = 0;
    loading_ = true;
    ++booksGeneration_;  // a count still on its way belongs to the old choice
    // Take the number after the increment and pass it along. If syllabus A starts as 1 and B as 2,
    // A's late reply finds 1 against 2 and is ignored.
    const int generation = ++syllabusGeneration_;
    refresh();
    toolkit::launch(
        this, [this, s = *chosen, generation] { return readSyllabus(s, generation); },
        QStringLiteral("syllabus lists"));
}

// Loads the subjects and grades of one syllabus and shows them only as a pair. The arguments are
// values, so they stay valid while the coroutine is suspended.
QCoro::Task<> OwnPlanAiDialog::readSyllabus(Syllabus syllabus, int generation)
{
    const toolkit::Guard guard(this);
    auto &db = cloud::Firestore::instance();
    // Both reads run at the same time; the lists show when both are in.
    auto subjectsRead = db.collection(QStringLiteral("subjects"))
                            .where(QStringLiteral("syllabusId"), QStringLiteral("=="), syllabus.id)
                            .orderBy(QStringLiteral("name"))
                            .get();
    auto gradesRead = db.collection(QStringLiteral("grades"))
                          .where(QStringLiteral("syllabusId"), QStringLiteral("=="), syllabus.id)
                          .orderBy(QStringLiteral("order"))
                          .get();
    QList<ZideveviSubject> subjects;
    QList<ZideveviGrade> grades;
    // Each read has its own try block, so a failed subjects read still lets the grades read be
    // awaited. One failure is enough to discard both results; the lists then stay empty, as
    // chooseSyllabus left them, and refresh() disables both pickers.
    bool ok = true;
    try {
        const cloud::QuerySnapshot s = co_await std::move(subjectsRead);
        for (const auto &doc : s.docs)
            subjects.append(ZideveviSubject::fromFirestore(doc));
    } catch (...) {
        ok = false;
    }
    try {
        const cloud::QuerySnapshot g = co_await std::move(gradesRead);
        for (const auto &doc : g.docs)
            grades.append(ZideveviGrade::fromFirestore(doc));
    } catch (...) {
        ok = false;
    }
    // The dialog may have been destroyed during the awaits, so this has to come before the first
    // use of a member.
    KORVANE_RETURN_IF_GONE(guard);
    if (generation != syllabusGeneration_)
        co_return;
    // Reached only by the newest request, so an outdated reply cannot hide the progress bar while
    // the current read is still running.
    loading_ = false;
    if (ok) {
        subjects_ = subjects;
        grades_ = grades;
    }
    refresh();
}

// Leaves the chosen grade alone, so changing only the subject starts a new count for the same
// grade at once.
void OwnPlanAiDialog::chooseSubject(const QString &id)
{
    const std::optional<ZideveviSubject> chosen = findById(subjects_, id);
    if (!chosen)
        return;
    subject_ = chosen;
    startBookCount();
}

void OwnPlanAiDialog::chooseGrade(const QString &id)
{
    const std::optional<ZideveviGrade> chosen = findById(grades_, id);
    if (!chosen)
        return;
    grade_ = chosen;
    startBookCount();
}

// Resets the count and makes earlier requests outdated even when one half of the pair is still
// missing. With only a subject chosen it stops after refresh(), and the later grade choice starts
// the query.
void OwnPlanAiDialog::startBookCount()
{
    count_ = 0;
    const int generation = ++booksGeneration_;
    refresh();
    if (!subject_ || !grade_)
        return;
    // The ids are copied into the lambda, so a later choice that replaces subject_ or grade_
    // cannot change a query already under way.
    toolkit::launch(
        this, [this, s = subject_->id, g = grade_->id, generation] { return checkBooks(s, g, generation); },
        QStringLiteral("resource count"));
}

// Asks Firestore for the number of resources that match both ids, without fetching the documents
// themselves.
QCoro::Task<> OwnPlanAiDialog::checkBooks(QString subjectId, QString gradeId, int generation)
{
    const toolkit::Guard guard(this);
    qint64 count = 0;
    try {
        count = co_await cloud::Firestore::instance()
                    .collection(QStringLiteral("resources"))
                    .where(QStringLiteral("subjectId"), QStringLiteral("=="), subjectId)
                    .where(QStringLiteral("gradeId"), QStringLiteral("=="), gradeId)
                    .count();
    } catch (...) {
        co_return;  // the count stays 0
    }
    KORVANE_RETURN_IF_GONE(guard);
    // If the count for grade 5 was started as 7 and the user then picks grade 6, the counter is 8,
    // so the reply for 7 is dropped and cannot appear under the new grade.
    if (generation != booksGeneration_)
        co_return;
    count_ = count;
    refresh();
}

// Sets every dependent widget from the fields alone, so it can be called after any change and in
// any state. Call it after the fields are updated, not before.
void OwnPlanAiDialog::refresh()
{
    syllabusPicker_->setValue(syllabus_ ? veyra::Value(syllabus_->id) : veyra::Value());
    progress_->setVisible(loading_);
    // The pickers give way to the progress bar during a load, so no subject or grade can be picked
    // from lists about to be replaced.
    subjectBox_->setVisible(!loading_);
    gradeBox_->setVisible(!loading_);
    subjectPicker_->setItems(itemsOf(subjects_));
    subjectPicker_->setValue(subject_ ? veyra::Value(subject_->id) : veyra::Value());
    subjectPicker_->setEnabled(!subjects_.isEmpty());
    gradePicker_->setItems(itemsOf(grades_));
    gradePicker_->setValue(grade_ ? veyra::Value(grade_->id) : veyra::Value());
    gradePicker_->setEnabled(!grades_.isEmpty());

    // The books box needs a complete pair to mean anything. A count of 0 gives the orange warning
    // and the prompt-only text; a count of 3 gives green, the book icon and a text containing 3.
    booksBox_->setVisible(subject_ && grade_);
    const bool none = count_ == 0;
    const QColor tint = none ? toolkit::colors::orange : toolkit::colors::green;
    booksBox_->setStyleSheet(boxStyle(tint));
    booksIcon_->setPixmap(toolkit::icon(none ? toolkit::Icon::Warning : toolkit::Icon::Book, tint).pixmap(22, 22));
    booksText_->setText(toolkit::breakableText(none ? QStringLiteral("මෙම combination සඳහා පොත් නොමැත — prompt පමණි")
                                                    : QStringLiteral("AI ") + QString::number(count_) +
                                                          QStringLiteral(" පොතක් කියවනු ඇත")));
    place();
}

// Closes the dialog with a result only when the three selections, the title and the minutes are
// present; otherwise it shows a message and leaves the input as it is. A book count of 0 does not
// block.
void OwnPlanAiDialog::confirm()
{
    if (!syllabus_ || !subject_ || !grade_) {
        toolkit::showMessage(this, QStringLiteral("Syllabus, Subject හා Grade තෝරන්න"), kOrangeBar);
        return;
    }
    // Trimming comes before the empty check, so a title made only of spaces is refused.
    const QString title = title_->text().trimmed();
    const QString minutes = minutes_->text().trimmed();
    if (title.isEmpty() || minutes.isEmpty()) {
        toolkit::showMessage(this, QStringLiteral("Lesson Title හා Time පිරවිය යුතුය"), kOrangeBar);
        return;
    }
    // The selections are dereferenced here, which the first check above makes valid. Unit and
    // description are optional and may be passed on as empty strings.
    close(OwnPlanAiChoice{*syllabus_, *subject_, *grade_, count_, title, unit_->text().trimmed(), minutes,
                          description_->text().trimmed()});
}

// Gives an empty result in three cases: the context widget is gone, no syllabuses could be loaded,
// or the dialog ended without a choice. Only the second shows a message here.
QCoro::Task<std::optional<OwnPlanAiChoice>> chooseOwnPlanAiInputs(QWidget *context)
{
    const toolkit::Guard guard(context);
    QList<Syllabus> syllabuses;
    try {
        const cloud::QuerySnapshot s = co_await cloud::Firestore::instance()
                                           .collection(QStringLiteral("syllabuses"))
                                           .orderBy(QStringLiteral("order"))
                                           .get();
        for (const auto &doc : s.docs)
            syllabuses.append(Syllabus::fromFirestore(doc));
    } catch (...) {
        // Drops records already converted when a later one throws, so a failed read and an empty
        // collection end in the same message below.
        syllabuses.clear();
    }
    // The widget may be gone after the read, and both the message and the dialog need it.
    if (!guard)
        co_return std::nullopt;
    if (syllabuses.isEmpty()) {
        toolkit::showMessage(context, QStringLiteral("විෂය නිර්දේශ (syllabuses) ලබා ගැනීමට නොහැකි විය."),
                             {.background = toolkit::colors::red});
        co_return std::nullopt;
    }
    const std::any answer = co_await toolkit::showDialog(context, new OwnPlanAiDialog(syllabuses));
    // The pointer form of any_cast yields null for an empty or different value instead of
    // throwing. The pointer refers into answer, so the choice is copied out before that local
    // ends.
    if (const auto *choice = std::any_cast<OwnPlanAiChoice>(&answer))
        co_return *choice;
    co_return std::nullopt;
}

}  // namespace korvane
