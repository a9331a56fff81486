/*
 * Loads what is known about one period, then saves or prints the teacher's form for it.
 * loadAllDetails() runs loadDetails() for the lesson, plan and term, and then loadSavedEntry() for
 * the stored log; each catches its own errors and reports them through failed(). Saving stays
 * blocked until the stored entry has been read, because saveLog() asks canSave() first. Every
 * coroutine here holds a guard and, after a wait, tests it together with open_ before it changes
 * members or emits signals, since the screen may have closed meanwhile.
 */
#include "reports/period_log_state.h"

#include "cloud/firestore.h"
#include "main/paths.h"
#include "cloud/json.h"
#include "main/records/keys.h"
#include "main/records/record_error.h"
#include "services/preferences.h"
#include "plugins/printing_client.h"
#include "reports/pdf_generator.h"
#include "toolkit/error.h"
#include "toolkit/guard.h"

#include <QDebug>

namespace korvane {

using namespace Qt::StringLiterals;
using veyra::Value;
using veyra::ValueMap;

namespace {

cloud::CollectionReference userCollection(const QString &uid, const QString &name)
{
    return cloud::Firestore::instance().collection(paths::userCollection(uid, name));
}

cloud::CollectionReference shared(const QString &name) { return cloud::Firestore::instance().collection(name); }

// Drops every kind of white space, inner blanks included, where trimmed() would only cut the ends.
QString withoutBlanks(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (!c.isSpace())
            out.append(c);
    return out;
}

std::optional<QString> nonEmpty(const std::optional<QString> &text)
{
    if (text && !text->isEmpty())
        return text;
    return std::nullopt;
}

}  // namespace

// A text such as {"3":"08:00"} becomes a map from period number to clock time. One value that is
// not a string rejects the whole text; inside loadDetails() that exception ends the rest of the
// detail loading, but not the reading of the saved entry.
QMap<QString, QString> slotTimesFromPreference(const QString &json)
{
    const Value decoded = cloud::decodeJson(json);
    if (!decoded.isMap())
        throw cloud::JsonTypeError::expected(u"The slot times"_s, u"an object"_s, decoded);
    QMap<QString, QString> times;
    for (auto it = decoded.map().cbegin(); it != decoded.map().cend(); ++it) {
        if (!it.value().isString())
            throw cloud::JsonTypeError::expected(u"The slot time of "_s + it.key(), u"a string"_s, it.value());
        times.insert(it.key(), it.value().toString());
    }
    return times;
}

// "Term 1" becomes "term1" and is found in "Grade 6 TERM 1 Plan", which becomes "grade6term1plan".
// The direction matters: the plan's name is the longer one that holds the term's.
bool termNameMatchesPlan(const QString &termName, const QString &planName)
{
    return withoutBlanks(planName.toLower()).contains(withoutBlanks(termName.toLower()));
}

// "6_2_1" gives "6_2", and "6_2" gives "6". A text without "_" splits into a single piece, so it
// has no parent, and the same goes for an empty one.
std::optional<QString> parentCompetencyId(const QString &competencyLevelId)
{
    QStringList pieces = competencyLevelId.split(u'_');
    if (pieces.size() < 2)
        return std::nullopt;
    pieces.removeLast();
    return pieces.join(u'_');
}

PeriodLogState::PeriodLogState(PeriodLogInputs inputs, std::optional<QString> uid, QObject *parent)
    : QObject(parent),
      in_(std::move(inputs)),
      uid_(std::move(uid))
{}

// noquote() keeps qDebug() from putting the line in quotes and escaping characters in it.
void PeriodLogState::log(const QString &line) const { qDebug().noquote() << line; }

// Emits only on a real change. As loading_ starts out true, the first load's setLoading(true) is
// silent.
void PeriodLogState::setLoading(bool on)
{
    if (loading_ == on)
        return;
    loading_ = on;
    emit changed();
}

// Before the load has reached the lesson, or when it failed earlier, the handed-in lesson still
// serves the print.
std::optional<Lesson> PeriodLogState::periodLesson() const
{
    if (lesson_)
        return lesson_;
    if (in_.displayLesson)
        return in_.displayLesson->lesson;
    return std::nullopt;
}

// Falls back to the timetable cell when the plan led to no subject document, so a print can still
// name the subject.
std::optional<QString> PeriodLogState::subjectName() const
{
    if (subject_)
        return subject_->name;
    if (in_.timetableEntry)
        return in_.timetableEntry->subject;
    return std::nullopt;
}

std::optional<QString> PeriodLogState::gradeName() const
{
    if (grade_)
        return grade_->name;
    if (in_.timetableEntry)
        return in_.timetableEntry->grade;
    return std::nullopt;
}

std::optional<qint64> PeriodLogState::periodLength() const
{
    if (timetable_)
        return timetable_->periodDuration;
    return std::nullopt;
}

// Names the day's document for both loadSavedEntry() and saveLog(); the two have to use the same
// key, or a saved entry would not be found again.
QString PeriodLogState::dayKey() const { return korvane::dayKey(in_.date.date()); }

QString PeriodLogState::termText() const
{
    if (termPlan_)
        return termPlan_->name;
    if (schoolTerm_)
        return schoolTerm_->termName;
    return u"N/A"_s;
}

QString PeriodLogState::printName() const { return u"Log_"_s + dayKey() + u"_P"_s + in_.periodNumber + u".pdf"_s; }

// Builds on entryForPrint() so that both entries trim the texts alike. The part key comes from the
// handed-in lesson, as does the lesson id, and not from the copy loaded later.
DailyLogEntry PeriodLogState::entryForSave(const PeriodLogForm &form) const
{
    DailyLogEntry e = entryForPrint(form);
    if (in_.displayLesson)
        e.lessonPartKey = lessonPartKey(in_.displayLesson->lesson.id, in_.displayLesson->partKey);
    return e;
}

// A blank field becomes an empty string, not an unset optional; the report shows either as "-".
DailyLogEntry PeriodLogState::entryForPrint(const PeriodLogForm &form) const
{
    DailyLogEntry e;
    e.status = form.status;
    e.notes = form.notes.trimmed();
    if (in_.displayLesson)
        e.lessonId = in_.displayLesson->lesson.id;
    e.assignment = form.assignment.trimmed();
    e.teacherActivities = form.teacherActivities.trimmed();
    e.studentActivities = form.studentActivities.trimmed();
    e.summary = form.summary.trimmed();
    e.observerNotes = form.observerNotes.trimmed();
    return e;
}

// Emits a signal, so callers first make sure that the object is alive and the screen open.
void PeriodLogState::failed(std::exception_ptr error)
{
    const QString text = toolkit::errorText(error);
    log(u"Error loading log page details: "_s + text);
    emit message(u"Error loading details: "_s + text);
}

// loading_ stays true across both steps, which keeps canSave() false for the whole load. Without a
// uid neither step runs, so savedEntryRead_ is not set and saving stays off.
QCoro::Task<> PeriodLogState::loadAllDetails()
{
    const toolkit::Guard guard(this);
    if (!open_)
        co_return;
    setLoading(true);
    if (!uid_) {
        setLoading(false);
        co_return;
    }
    co_await loadDetails();
    // The guard is tested first because open_ is itself a member and can't be read once the object
    // is gone.
    if (!guard || !open_)
        co_return;
    // The saved entry is read even when the details failed, so the form never
    // shows empty over a stored log.
    co_await loadSavedEntry();
    if (!guard || !open_)
        co_return;
    setLoading(false);
    emit changed();
}

// The steps build on one another: the competency needs the lesson, and the school term needs the
// plan. An error ends the remaining steps but keeps what was already stored in the members, so a
// partial result can still be shown and printed. The caller must have checked uid_, which is
// dereferenced at once.
QCoro::Task<> PeriodLogState::loadDetails()
{
    const toolkit::Guard guard(this);
    const QString uid = *uid_;
    std::exception_ptr failure;
    try {
        // Timetable and the slot's clock time.
        if (in_.timetableId) {
            const cloud::DocumentSnapshot doc = co_await userCollection(uid, u"timetables"_s).docById(*in_.timetableId).get();
            if (!guard || !open_)
                co_return;
            if (doc.exists) {
                timetable_ = Timetable::fromFirestore(doc);
                // Clock times are kept in the local preferences under the timetable's id. Without
                // such a text timeText_ keeps its earlier value, while a text lacking this period
                // sets "Time N/A".
                if (const auto json = Preferences::instance().getString(u"timetable_times_"_s + timetable_->id)) {
                    const QMap<QString, QString> times = slotTimesFromPreference(*json);
                    timeText_ = times.value(in_.periodNumber, u"Time N/A"_s);
                }
            }
        }

        // The lesson: the teacher's edit, else the catalogue's two collections.
        if (in_.displayLesson) {
            const QString id = in_.displayLesson->lesson.id;
            // The same lesson id is tried in each collection in turn, and a later one is read only
            // when the earlier had no document. A teacher's edit therefore wins over the
            // catalogue.
            cloud::DocumentSnapshot doc = co_await userCollection(uid, u"user_lesson_edits"_s).docById(id).get();
            if (!guard || !open_)
                co_return;
            if (!doc.exists) {
                log(u"LogPage: Searching for lesson in 'lessons' collection..."_s);
                doc = co_await shared(u"lessons"_s).docById(id).get();
                if (!guard || !open_)
                    co_return;
            }
            if (!doc.exists) {
                log(u"LogPage: Not found in 'lessons'. Searching in 'zidevevi_lessons'..."_s);
                doc = co_await shared(u"zidevevi_lessons"_s).docById(id).get();
                if (!guard || !open_)
                    co_return;
            }
            // If no collection holds the id, the handed-in lesson is used, so lesson_ has a value
            // from here on and may be dereferenced below.
            lesson_ = doc.exists ? Lesson::fromFirestore(doc) : in_.displayLesson->lesson;
            if (!lesson_->description.isEmpty())
                competencyLevelText_ = lesson_->description;

            // The parent competency of the lesson's level.
            if (const auto levelId = nonEmpty(lesson_->competencyLevelId)) {
                if (const auto parentId = parentCompetencyId(*levelId)) {
                    // Has its own handler so that a failed competency read costs only this text:
                    // it becomes "N/A", which the report leaves out, and the term plan is still
                    // loaded.
                    try {
                        const cloud::DocumentSnapshot competency =
                            co_await shared(u"competencies"_s).docById(*parentId).get();
                        if (!guard || !open_)
                            co_return;
                        if (competency.exists) {
                            const Value text = competency.data.value(u"competencyText"_s);
                            competencyText_ = text.isString() ? text.toString() : u"N/A"_s;
                        }
                    } catch (...) {
                        if (!guard || !open_)
                            co_return;
                        log(u"Error loading parent competency: "_s + toolkit::errorText(std::current_exception()));
                        competencyText_ = u"N/A"_s;
                    }
                }
            }
        }

        // The term plan: the catalogue's master plan, else the teacher's own.
        if (in_.termPlanId && !in_.termPlanId->isEmpty()) {
            cloud::DocumentSnapshot doc = co_await shared(u"term_plans"_s).docById(*in_.termPlanId).get();
            if (!guard || !open_)
                co_return;
            if (!doc.exists) {
                doc = co_await userCollection(uid, u"user_term_plans"_s).docById(*in_.termPlanId).get();
                if (!guard || !open_)
                    co_return;
            }
            // The kind of plan is told by its fields and not by the collection it came from. One
            // with "subjectId" refers to subject and grade documents that have to be fetched; one
            // with "subjectName" carries the names itself.
            if (doc.exists && doc.data.contains(u"subjectId"_s)) {
                termPlan_ = ZideveviTermPlan::fromFirestore(doc);
                if (!termPlan_->subjectId.isEmpty()) {
                    const cloud::DocumentSnapshot s = co_await shared(u"subjects"_s).docById(termPlan_->subjectId).get();
                    if (!guard || !open_)
                        co_return;
                    if (s.exists)
                        subject_ = ZideveviSubject::fromFirestore(s);
                }
                if (!termPlan_->gradeId.isEmpty()) {
                    const cloud::DocumentSnapshot g = co_await shared(u"grades"_s).docById(termPlan_->gradeId).get();
                    if (!guard || !open_)
                        co_return;
                    if (g.exists)
                        grade_ = ZideveviGrade::fromFirestore(g);
                }
            } else if (doc.exists && doc.data.contains(u"subjectName"_s)) {
                // Only the names are known here, so the ids stay empty. termPlan_ is not set on
                // this branch, which also skips the school term lookup below.
                const UserTermPlan own = UserTermPlan::fromFirestore(doc);
                subject_ = ZideveviSubject{QString(), own.subjectName, QString()};
                grade_ = ZideveviGrade{QString(), own.gradeName, QString()};
            }
        }

        // The school term of the master plan's year whose name the plan's name holds.
        if (termPlan_) {
            // One calendar for the plan's year is enough; its terms lie in a subcollection and
            // need a second query by the calendar's id.
            const cloud::QuerySnapshot calendars = co_await userCollection(uid, u"academic_calendars"_s)
                                                       .where(u"year"_s, u"=="_s, termPlan_->year)
                                                       .limit(1)
                                                       .get();
            if (!guard || !open_)
                co_return;
            if (!calendars.empty()) {
                const cloud::QuerySnapshot terms = co_await userCollection(uid, u"academic_calendars"_s)
                                                       .docById(calendars.docs.first().id)
                                                       .collection(u"terms"_s)
                                                       .get();
                if (!guard || !open_)
                    co_return;
                std::optional<SchoolTerm> match;
                // Terms are parsed one by one and the search stops at the first match, so later
                // records are not parsed at all. A record that throws before a match counts as no
                // match: it is logged below and does not become a load error.
                try {
                    for (const cloud::DocumentSnapshot &t : terms.docs) {
                        SchoolTerm term = SchoolTerm::fromFirestore(t);
                        if (termNameMatchesPlan(term.termName, termPlan_->name)) {
                            match = std::move(term);
                            break;
                        }
                    }
                } catch (const std::exception &) {
                    match.reset();
                }
                if (match)
                    schoolTerm_ = std::move(match);
                else
                    log(u"LogPage: Could not find matching school term for plan "_s + termPlan_->name);
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // The error was kept in a local, so it is reported only after this check.
    if (!guard || !open_)
        co_return;
    if (failure)
        failed(failure);
    emit changed();
}

// Tells apart "nothing stored" and "could not be read". A missing document, map or period is a
// valid empty result that permits saving; an exception leaves savedEntryRead_ false and thereby
// blocks it.
QCoro::Task<> PeriodLogState::loadSavedEntry()
{
    const toolkit::Guard guard(this);
    std::exception_ptr failure;
    std::optional<PeriodLogForm> form;
    try {
        const cloud::DocumentSnapshot doc = co_await userCollection(*uid_, u"daily_logs"_s).docById(dayKey()).get();
        if (!guard || !open_)
            co_return;
        if (doc.exists) {
            const Value periods = doc.data.value(u"periods"_s);
            // A null value means no period was logged that day. Any other type is an error,
            // because taking it for empty would let a save write over data that was not
            // understood.
            if (!periods.isNull() && !periods.isMap())
                throw RecordError(u"daily_logs"_s, u"periods"_s, u"must be a map"_s);
            if (periods.contains(in_.periodNumber)) {
                const Value stored = periods[in_.periodNumber];
                if (!stored.isMap())
                    throw RecordError(u"DailyLogEntry"_s, in_.periodNumber, u"must be a map"_s);
                const DailyLogEntry e = DailyLogEntry::fromFirestore(stored.map());
                form = PeriodLogForm{e.status,
                                     e.teacherActivities.value_or(QString()),
                                     e.studentActivities.value_or(QString()),
                                     e.summary.value_or(QString()),
                                     e.notes,
                                     e.assignment.value_or(QString()),
                                     e.observerNotes.value_or(QString())};
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard || !open_)
        co_return;
    if (failure) {
        // Reset explicitly, since an earlier load may have succeeded and this one has not.
        savedEntryRead_ = false;
        failed(failure);
        emit changed();
        co_return;
    }
    savedEntryRead_ = true;
    // Without a stored entry no signal goes out, and the form keeps what it holds.
    if (form)
        emit formLoaded(*form);
    emit changed();
}

// Returns false without a message when saving is not permitted. setLoading(true) makes canSave()
// false, so a second call during the write returns at once.
QCoro::Task<bool> PeriodLogState::saveLog(PeriodLogForm form)
{
    const toolkit::Guard guard(this);
    if (!open_ || !canSave())
        co_return false;
    setLoading(true);
    if (!uid_) {
        setLoading(false);
        co_return false;
    }
    // For period "3" this is {periods: {"3": entry}}. The merge in set() leaves the day's other
    // periods in place; a plain set would replace the whole document.
    const ValueMap data{{u"periods"_s, ValueMap{{in_.periodNumber, entryForSave(form).toFirestore()}}}};
    std::exception_ptr failure;
    try {
        const auto ref = userCollection(*uid_, u"daily_logs"_s).docById(dayKey());
        co_await ref.set(data, cloud::SetOptions::merge());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard || !open_)
        co_return false;
    if (failure)
        emit message(u"Error saving log: "_s + toolkit::errorText(failure));
    setLoading(false);
    co_return !failure;
}

// Works on the form as passed and does not ask canSave(), so printing is possible while the load
// is still running. printing_ turns away a second call until this one ends.
QCoro::Task<> PeriodLogState::printLog(PeriodLogForm form)
{
    const toolkit::Guard guard(this);
    if (!open_ || printing_)
        co_return;
    printing_ = true;
    emit changed();
    const QString name = printName();
    std::exception_ptr failure;
    try {
        // Missing names are replaced by "N/A" here, before the report sees them. The entry comes
        // from entryForPrint(), so blanks at the ends of the texts do not reach the page.
        auto generate = PdfGenerator::generatePeriodLogPdf(
            competencyLevelText_, competencyText_, in_.date, gradeName().value_or(u"N/A"_s), periodLesson(),
            entryForPrint(form), in_.periodNumber, subjectName().value_or(u"N/A"_s), termText(), timeText_,
            in_.userProfile);
        const QByteArray bytes = co_await std::move(generate);
        auto print = plugins::printPdfBytes(name, bytes);
        co_await std::move(print);
    } catch (...) {
        failure = std::current_exception();
        log(u"Error printing log: "_s + toolkit::errorText(failure));
    }
    if (!guard || !open_)
        co_return;
    if (failure)
        emit message(u"Error generating PDF: "_s + toolkit::errorText(failure));
    // Cleared after success and failure alike; otherwise one failed print would block all later
    // ones.
    printing_ = false;
    emit changed();
}

}  // namespace korvane
