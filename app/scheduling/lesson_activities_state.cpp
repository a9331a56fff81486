/*
 * Keeps one lesson's activity list in memory and moves it between Firestore, the cloud function
 * and the screen. load and generate fill activities_, the edits change it in place, and save
 * writes it back and then records it in saved_. These three operations are coroutines that can
 * outlast the screen or the object, so after a wait they ask a QPointer before touching members.
 * Signals tell the screen when to read the state again. The free functions read single activity
 * maps leniently, because the maps are kept as received.
 */
#include "scheduling/lesson_activities_state.h"

#include "cloud/firestore.h"
#include "cloud/json.h"
#include "main/paths.h"
#include "scheduling/lesson_activities_request.h"
#include "toolkit/error.h"

#include <QDebug>
#include <QPointer>

#include <cmath>
#include <limits>

namespace korvane::scheduling {

using veyra::Value;
using veyra::ValueList;
using veyra::ValueMap;

namespace {

const QString kName = QStringLiteral("name");
const QString kDescription = QStringLiteral("description");
const QString kDuration = QStringLiteral("duration");
const QString kType = QStringLiteral("type");
const QString kMaterials = QStringLiteral("materials");
// Used for display and for unreadable edit text, while activitiesTotal counts such an activity as
// 0: a duration of "10" shows as 5 and adds nothing to the total.
constexpr qint64 kShownDefaultDuration = 5;

// The state lives and its screen is still open.
bool alive(const QPointer<LessonActivitiesState> &self) { return self && self->isOpen(); }

cloud::CollectionReference activitiesCollection(const QString &uid)
{
    return cloud::Firestore::instance().collection(paths::lessonActivities(uid));
}

// load and save both find a set through this query, by exact match on three texts. save must write
// the same field names and values, or the next load would miss the set and the next save would
// leave it behind.
cloud::Query setQuery(const QString &uid, const LessonActivitiesInputs &in)
{
    return activitiesCollection(uid)
        .where(QStringLiteral("lessonTitle"), QStringLiteral("=="), in.lessonTitle)
        .where(QStringLiteral("subjectName"), QStringLiteral("=="), in.subjectName)
        .where(QStringLiteral("gradeName"), QStringLiteral("=="), in.gradeName);
}

// A saved document's `activities`, each a map.
QList<ValueMap> storedActivities(const cloud::DocumentSnapshot &doc)
{
    const Value &stored = doc.data.value(QStringLiteral("activities"));
    if (stored.isNull())
        return {};
    if (!stored.isList())
        throw cloud::JsonTypeError::expected(QStringLiteral("activities"), QStringLiteral("an array"), stored);
    QList<ValueMap> out;
    out.reserve(stored.list().size());
    for (const Value &item : stored.list()) {
        // One item of another kind rejects the whole set. Since load converts before it assigns,
        // its lists then stay as they were.
        if (!item.isMap())
            throw cloud::JsonTypeError::expected(QStringLiteral("An activity"), QStringLiteral("an object"), item);
        out.append(item.map());
    }
    return out;
}

// Saturating, so that absurd durations cannot overflow the total.
qint64 addClamped(qint64 a, qint64 b)
{
    qint64 sum = 0;
    // A sum can only overflow when both numbers have the same sign, so the sign of b tells which
    // limit was passed: the maximum plus 5 stays at the maximum.
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return sum;
}

}  // namespace

std::optional<qint64> activityDuration(const ValueMap &activity)
{
    const Value &duration = activity.value(kDuration);
    if (duration.isInt())
        return duration.toInt();
    if (duration.isDouble()) {
        // 40.0 gives 40 and 12.5 gives none. The bound also keeps the cast defined, since a double
        // outside the range of qint64 may not be converted.
        const double d = duration.toDouble();
        // Doubles beyond 2^53 are whole but no longer exact minutes.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) <= 9007199254740992.0)
            return qint64(d);
    }
    return std::nullopt;
}

qint64 shownDuration(const ValueMap &activity) { return activityDuration(activity).value_or(kShownDefaultDuration); }

qint64 activitiesTotal(const QList<ValueMap> &activities)
{
    qint64 total = 0;
    for (const ValueMap &activity : activities)
        total = addClamped(total, activityDuration(activity).value_or(0));
    return total;
}

QString activityText(const ValueMap &activity, const QString &key)
{
    return cloud::storedText(activity.value(key));
}

// Only a missing or null name gets the numbered title, so index 0 gives number 1; an empty text
// stays empty.
QString activityTitle(const ValueMap &activity, int index)
{
    if (activity.value(kName).isNull())
        return QStringLiteral("ක්රියාකාරකම ") + QString::number(index + 1);
    return activityText(activity, kName);
}

QString activityTypeKey(const ValueMap &activity)
{
    static const QStringList known = {QStringLiteral("individual"), QStringLiteral("group"), QStringLiteral("creative"),
                                      QStringLiteral("discussion"), QStringLiteral("assessment")};
    const Value &type = activity.value(kType);
    if (type.isString() && known.contains(type.toString()))
        return type.toString();
    return QStringLiteral("individual");
}

QString activityTypeLabel(const QString &typeKey)
{
    if (typeKey == QLatin1String("group"))
        return QStringLiteral("කණ්ඩායම්");
    if (typeKey == QLatin1String("creative"))
        return QStringLiteral("නිර්මාණාත්මක");
    if (typeKey == QLatin1String("discussion"))
        return QStringLiteral("සාකච්ඡා");
    if (typeKey == QLatin1String("assessment"))
        return QStringLiteral("ඇගයීම");
    return QStringLiteral("තනි");
}

// Starts from an empty map, so further keys of the original are dropped.
ValueMap editedActivity(const ValueMap &original, const QString &name, const QString &description,
                        const QString &durationText, const QString &materials)
{
    bool ok = false;
    const QString trimmed = durationText.trimmed();
    // " 15 " gives 15, while "15.5", "abc" and a number too large for qint64 fail and give 5.
    qint64 duration = trimmed.toLongLong(&ok, 10);
    if (!ok || trimmed.isEmpty())
        duration = kShownDefaultDuration;
    const Value &type = original.value(kType);
    ValueMap edited;
    edited.insert(kName, name);
    edited.insert(kDescription, description);
    edited.insert(kDuration, duration);
    edited.insert(kType, type.isString() ? type.toString() : QStringLiteral("individual"));
    edited.insert(kMaterials, materials);
    return edited;
}

const QStringList &requestActivityTypes()
{
    static const QStringList types = {QStringLiteral("all"), QStringLiteral("individual"), QStringLiteral("group"),
                                      QStringLiteral("creative")};
    return types;
}

// Without a uid, load and save return at once, while generate still runs.
LessonActivitiesState::LessonActivitiesState(LessonActivitiesInputs inputs, std::optional<QString> uid, QObject *parent)
    : QObject(parent),
      inputs_(std::move(inputs)),
      uid_(std::move(uid)),
      timeout_(kActivitiesTimeout)
{}

QCoro::Task<> LessonActivitiesState::load()
{
    if (!uid_)
        co_return;
    QPointer<LessonActivitiesState> self(this);
    try {
        // The query is built from members before the wait; afterwards they may be gone, so alive
        // is asked first.
        const cloud::QuerySnapshot snapshot = co_await setQuery(*uid_, inputs_).limit(1).get();
        if (!alive(self) || snapshot.empty())
            co_return;
        QList<ValueMap> stored = storedActivities(snapshot.docs.first());
        saved_ = stored;
        // A list that generate delivered during the wait is kept; saved_ takes the stored set
        // either way.
        if (activities_.isEmpty()) {
            activities_ = std::move(stored);
            emit activitiesChanged();
        }
        emit changed();
    } catch (const std::exception &e) {
        // Touches no member, so it may run after the state has gone.
        qDebug().noquote() << QStringLiteral("Error loading saved activities: ") + QString::fromUtf8(e.what());
    }
}

QCoro::Task<> LessonActivitiesState::generate()
{
    QPointer<LessonActivitiesState> self(this);
    generating_ = true;
    emit changed();
    try {
        ActivitiesRequest request;
        request.title = inputs_.lessonTitle;
        request.subject = inputs_.subjectName;
        request.grade = inputs_.gradeName;
        request.competency = inputs_.competency.value_or(QString());
        request.periodDuration = inputs_.periodDuration;
        request.learningOutcomes = inputs_.learningOutcomes.value_or(QString());
        request.teachingTechniques = inputs_.teachingTechniques.value_or(QString());
        request.activityType = activityType_;
        // With this as context, destroying the state cancels the request. After close alone the
        // reply can still arrive, but alive then drops it.
        QList<ValueMap> answer = co_await requestLessonActivities(this, request, timeout_);
        if (alive(self)) {
            activities_ = std::move(answer);
            emit activitiesChanged();
        }
    } catch (...) {
        if (alive(self))
            emit message(activitiesFailureText(std::current_exception()));
    }
    // Reached after success and failure alike, so the flag does not stay set on an open screen.
    if (alive(self)) {
        generating_ = false;
        emit changed();
    }
}

QCoro::Task<> LessonActivitiesState::save()
{
    if (!uid_ || activities_.isEmpty())
        co_return;
    QPointer<LessonActivitiesState> self(this);
    // Copies, because the save goes on after the state has gone and may not read members then.
    const QString uid = *uid_;
    const LessonActivitiesInputs in = inputs_;
    // The list as it stands once the old sets are known; the one at the start
    // when the state has gone meanwhile (the save still completes).
    QList<ValueMap> stored = activities_;
    saving_ = true;
    emit changed();
    try {
        const cloud::QuerySnapshot old = co_await setQuery(uid, in).get();
        // Tests only existence, not alive: a closed screen's list is still the latest one to save.
        if (self)
            stored = activities_;
        // The old sets go and the new one comes in one commit: a failure keeps the old.
        cloud::WriteBatch batch = cloud::Firestore::instance().batch();
        for (const cloud::DocumentSnapshot &doc : old.docs)
            batch.remove(cloud::Firestore::instance().doc(doc.path));
        ValueList list;
        list.reserve(stored.size());
        for (const ValueMap &activity : stored)
            list.append(activity);
        ValueMap document;
        document.insert(QStringLiteral("lessonTitle"), in.lessonTitle);
        document.insert(QStringLiteral("subjectName"), in.subjectName);
        document.insert(QStringLiteral("gradeName"), in.gradeName);
        document.insert(QStringLiteral("activities"), list);
        document.insert(QStringLiteral("createdAt"), cloud::FieldValue::serverTimestamp());
        batch.set(activitiesCollection(uid).doc(), document);
        co_await batch.commit();
        if (alive(self)) {
            // The list as committed; activities_ may have been edited during the commit.
            saved_ = stored;
            emit message(QStringLiteral("ක්රියාකාරකම් සුරකින ලදි!"));
        }
    } catch (...) {
        if (alive(self))
            emit message(QStringLiteral("සුරැකීමේ දෝෂයක්: ") + toolkit::errorText(std::current_exception()));
    }
    if (alive(self)) {
        saving_ = false;
        emit changed();
    }
}

void LessonActivitiesState::replaceActivity(int index, const ValueMap &activity)
{
    // The index can be stale, as load and generate replace the list between events.
    if (index < 0 || index >= activities_.size())
        return;
    activities_[index] = activity;
    emit activitiesChanged();
    emit changed();
}

// Later activities move up one place and numbered titles change with them: after removing index 0,
// an unnamed activity at index 1 becomes number 1.
void LessonActivitiesState::removeActivity(int index)
{
    if (index < 0 || index >= activities_.size())
        return;
    activities_.removeAt(index);
    emit activitiesChanged();
    emit changed();
}

void LessonActivitiesState::setActivityType(const QString &type)
{
    if (type == activityType_)
        return;
    // Read at the next generate; a running request keeps the type it was sent with.
    activityType_ = type;
    emit changed();
}

}  // namespace korvane::scheduling
