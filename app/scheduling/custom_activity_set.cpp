/*
 * Carries a custom activity set between typed text, memory and the database. On the way out, typed
 * numbers are parsed, activities are moved and summed, and activitySetDocument() packs the set
 * into one map. On the way back, fromDocument() keeps the activities as stored, so an unreadable
 * one does not fail there; readActivities() converts them later and throws. Both directions use
 * the same key names, which must change together.
 */
#include "scheduling/custom_activity_set.h"

#include "main/records/record_error.h"

#include <limits>

namespace korvane::scheduling {

using cloud::Value;
using cloud::ValueList;
using cloud::ValueMap;

const QStringList &activitySetGrades()
{
    static const QStringList grades = [] {
        QStringList list;
        for (int grade = 1; grade <= 13; ++grade)
            list.append(QStringLiteral("Grade %1").arg(grade));
        return list;
    }();
    return grades;
}

// Spaces around the number are ignored. "7.5", a blank text or a number too large for 64 bits
// fails the parse and gives the default.
qint64 activityMinutes(const QString &text)
{
    bool ok = false;
    const qint64 minutes = text.trimmed().toLongLong(&ok);
    return ok ? minutes : kDefaultActivityMinutes;
}

std::optional<qint64> classSize(const QString &text)
{
    bool ok = false;
    const qint64 size = text.trimmed().toLongLong(&ok);
    if (!ok || size < 1)
        return std::nullopt;
    return size;
}

void moveActivity(QList<CustomActivity> &activities, int from, int to)
{
    const int count = int(activities.size());
    if (from < 0 || from >= count || to < 0 || to > count)
        return;
    // Taking the item out shifts every later gap down by one. With A, B, C, D, from 0 and to 3,
    // the target becomes 2 and the result is B, C, A, D. The gaps on either side of the item (from
    // and from + 1) leave the order as it was.
    if (to > from)
        --to;
    activities.move(from, to);
}

qint64 totalMinutes(const QList<CustomActivity> &activities)
{
    qint64 total = 0;
    for (const CustomActivity &a : activities) {
        // A sum can only overflow in the direction of the number being added, so its sign picks
        // the limit. The remaining activities are then not counted.
        if (__builtin_add_overflow(total, a.duration, &total))
            return a.duration > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    }
    return total;
}

ValueMap activitySetDocument(const ActivitySetInput &input)
{
    ValueList activities;
    activities.reserve(input.activities.size());
    for (const CustomActivity &a : input.activities)
        activities.append(a.toMap());
    // createdAt holds a marker that the server replaces with its own time on writing; the map
    // itself carries no time.
    return {{QStringLiteral("title"), input.title},
            {QStringLiteral("subject"), input.subject},
            {QStringLiteral("grade"), input.grade},
            {QStringLiteral("numberOfStudents"), input.numberOfStudents},
            {QStringLiteral("defaultActivityType"), input.defaultActivityType},
            {QStringLiteral("activities"), activities},
            {QStringLiteral("createdAt"), cloud::FieldValue::serverTimestamp()}};
}

StoredActivitySet StoredActivitySet::fromDocument(const cloud::DocumentSnapshot &doc)
{
    const ValueMap &data = doc.data;
    StoredActivitySet set;
    set.id = doc.id;
    const auto text = [&data](const char *key) -> std::optional<QString> {
        const Value v = data.value(QLatin1String(key));
        return v.isString() ? std::optional(v.toString()) : std::nullopt;
    };
    set.title = text("title");
    set.subject = text("subject").value_or(QString());
    set.grade = text("grade").value_or(QString());
    set.numberOfStudents = data.value(QStringLiteral("numberOfStudents")).toInt(0);
    set.activities = data.value(QStringLiteral("activities"));
    // Counts the items unconverted, so it includes ones that readActivities() would refuse.
    set.activityCount = set.activities.isList() ? set.activities.list().size() : 0;
    return set;
}

QString StoredActivitySet::classLine() const
{
    return subject + QStringLiteral(" | ") + grade + QStringLiteral(" | සිසුන්: ") + QString::number(numberOfStudents);
}

QString StoredActivitySet::cardLine() const
{
    return classLine() + QStringLiteral(" | ක්රියා: ") + QString::number(activityCount);
}

QList<CustomActivity> StoredActivitySet::readActivities() const
{
    if (activities.isNull())
        return {};
    if (!activities.isList())
        throw RecordError(QStringLiteral("CustomActivitySet"), QStringLiteral("activities"),
                          QStringLiteral("must be a list, found ") + QString::fromLatin1(Value::typeName(activities.type())));
    QList<CustomActivity> out;
    const ValueList &items = activities.list();
    out.reserve(items.size());
    // The position goes into the error: a third item that is not a map is reported as
    // activities[2], and no partial list is returned.
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (!items[i].isMap())
            throw RecordError(QStringLiteral("CustomActivitySet"), QStringLiteral("activities[%1]").arg(i),
                              QStringLiteral("must be a map, found ") +
                                  QString::fromLatin1(Value::typeName(items[i].type())));
        out.append(CustomActivity::fromMap(items[i].map()));
    }
    return out;
}

// Trimming the whole removes the line break when the description is empty, leaving just "10
// මිනිත්තු" for ten minutes.
QString activitySheetText(const CustomActivity &activity)
{
    return (activity.description + QLatin1Char('\n') + QString::number(activity.duration) +
            QStringLiteral(" මිනිත්තු"))
        .trimmed();
}

}  // namespace korvane::scheduling
