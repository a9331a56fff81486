/*
 * Stores timetables, their cells and their slot times in Firestore under the user's paths, and can
 * keep slot times in the local preferences as well. Saving and deleting pass errors on to the
 * caller, while the loaders for slot times, the grid and subject names log them and go on with
 * what they have. loadGrid ties the reads together: it takes slot times from Firestore or else
 * from the preferences, then adds the cells. Arguments come by value, so they stay alive in the
 * coroutine while it waits.
 */
#include "timetable/timetable_store.h"

#include "cloud/auth.h"
#include "cloud/firestore.h"
#include "services/preferences.h"
#include "main/paths.h"
#include "timetable/time_limit.h"

#include <QDebug>

namespace korvane {

namespace {

cloud::Firestore &db() { return cloud::Firestore::instance(); }

// Reads the text as UTF-8, which matches the toStdString() used in TimeLimitError.
QString what(const std::exception &e) { return QString::fromUtf8(e.what()); }

}  // namespace

// Firestore's update changes an existing document and fails if there is none; add makes a document
// under a new id, which is not handed back to the caller.
QCoro::Task<> saveTimetable(QString uid, std::optional<QString> id, veyra::ValueMap document)
{
    auto timetables = db().collection(paths::timetables(uid));
    if (id)
        co_await timetables.doc(*id).update(document);
    else
        co_await timetables.add(document);
}

namespace {

veyra::ValueMap slotTimesDocument(const SlotTimes &times)
{
    return veyra::ValueMap{
        {QStringLiteral("times"), times.toValueMap()},
        {QStringLiteral("updatedAt"), cloud::FieldValue::serverTimestamp()},
    };
}

}  // namespace

// The document's id is the timetable's id, so a timetable has one times document and a later save
// replaces the earlier one.
QCoro::Task<> saveSlotTimesDocument(QString uid, QString timetableId, SlotTimes times)
{
    co_await db().collection(paths::timetableTimes(uid)).doc(timetableId).set(slotTimesDocument(times));
}

// Hands on the bool from setString, which the caller has to check. loadStoredSlotTimes reads this
// copy when Firestore gives no slot times.
QCoro::Task<bool> saveSlotTimesPreference(QString timetableId, SlotTimes times)
{
    co_return co_await Preferences::instance().setString(timetableTimesPreferenceKey(timetableId), times.toJson());
}

// The timetable document goes last: if an earlier step throws, it is still there and the deletion
// can be run again. Only a single batch is atomic, not the whole, so some cells may be gone by
// then.
QCoro::Task<> deleteTimetable(QString uid, QString timetableId)
{
    const auto cells = co_await db()
                           .collection(paths::timetableEntries(uid))
                           .where(QStringLiteral("timetableId"), QStringLiteral("=="), timetableId)
                           .get();
    // Splits the cells into batches of at most kMaxBatchWrites. If that were 500, 1200 cells would
    // go in three commits of 500, 500 and 200; without cells there is no commit.
    for (qsizetype from = 0; from < cells.docs.size(); from += cloud::Firestore::kMaxBatchWrites) {
        auto batch = db().batch();
        const qsizetype to = std::min<qsizetype>(cells.docs.size(), from + cloud::Firestore::kMaxBatchWrites);
        for (qsizetype i = from; i < to; ++i)
            batch.remove(db().doc(cells.docs[i].path));
        co_await batch.commit();
    }
    if (!uid.isEmpty())
        co_await db().collection(paths::timetableTimes(uid)).doc(timetableId).remove();
    // A false result becomes an exception, so the timetable document below is not removed in that
    // case.
    if (!co_await Preferences::instance().remove(timetableTimesPreferenceKey(timetableId)))
        throw std::runtime_error("the stored slot times could not be removed");
    co_await db().collection(paths::timetables(uid)).doc(timetableId).remove();
}

// Tries Firestore, then the preferences, and gives nullopt if neither yields slot times. A missing
// document, a times field that is not a map and a std::exception all lead on to the preferences.
QCoro::Task<std::optional<SlotTimes>> loadStoredSlotTimes(QString uid, QString timetableId, int limitMs)
{
    if (!uid.isEmpty()) {
        try {
            // No co_await inside ?: (GCC 12 miscompiles it).
            QCoro::Task<cloud::DocumentSnapshot> read = db().doc(paths::timetableTimes(uid, timetableId)).get();
            // With limitMs at 0 or below the read may take as long as it needs. Past a limit,
            // TimeLimitError lands in the catch below like other failures.
            if (limitMs > 0)
                read = withTimeLimit(std::move(read), std::chrono::milliseconds(limitMs),
                                     QStringLiteral("timetable_times fetch timed out"));
            const cloud::DocumentSnapshot doc = co_await std::move(read);
            const veyra::Value times = doc.get(QStringLiteral("times"));
            if (doc.exists && times.isMap())
                co_return SlotTimes::fromValueMap(times.map());
        } catch (const std::exception &e) {
            qDebug().noquote() << "Error loading times from Firebase: " + what(e);
        }
    }
    try {
        if (const auto json = Preferences::instance().getString(timetableTimesPreferenceKey(timetableId)))
            co_return SlotTimes::fromJson(*json);
    } catch (const std::exception &e) {
        qDebug().noquote() << "Error loading times from SharedPreferences: " + what(e);
    }
    co_return std::nullopt;
}

QCoro::Task<QList<TimetableEntry>> loadTimetableEntries(QString uid, QString timetableId)
{
    const auto snapshot = co_await db()
                              .collection(paths::timetableEntries(uid))
                              .where(QStringLiteral("timetableId"), QStringLiteral("=="), timetableId)
                              .get();
    QList<TimetableEntry> entries;
    entries.reserve(snapshot.docs.size());
    for (const auto &doc : snapshot.docs)
        entries.append(TimetableEntry::fromFirestore(doc));
    co_return entries;
}

// If reading the cells fails, the grid is still returned with its slot times and without the
// cells.
QCoro::Task<GridData> loadGrid(QString uid, Timetable timetable)
{
    GridData data;
    const std::optional<SlotTimes> stored = co_await loadStoredSlotTimes(uid, timetable.id);
    data.slotTimes = gridSlotTimes(timetable, stored);
    try {
        data.entries = gridEntries(co_await loadTimetableEntries(uid, timetable.id));
    } catch (const std::exception &e) {
        qDebug().noquote() << "Error in _fetchTimetableData: " + what(e);
    }
    co_return data;
}

// Both writes share one batch, so a period moved to another id is not left stored under both ids
// or under neither.
QCoro::Task<> savePeriod(QString uid, QString id, veyra::ValueMap document, std::optional<QString> previousId)
{
    auto entries = db().collection(paths::timetableEntries(uid));
    auto batch = db().batch();
    batch.set(entries.doc(id), document);
    // If previousId equals id, the remove would follow the set in the same batch and delete the
    // cell just written.
    if (previousId && !previousId->isEmpty() && *previousId != id)
        batch.remove(entries.doc(*previousId));
    co_await batch.commit();
}

// Gathers names from each syllabus and then from the standalone collection, one query after
// another: 10 syllabuses take 12 queries.
QCoro::Task<QStringList> loadSubjectNames()
{
    QStringList names;
    auto addNames = [&names](const cloud::QuerySnapshot &snapshot) {
        for (const auto &doc : snapshot.docs) {
            const veyra::Value name = doc.data.value(QStringLiteral("name"));
            // Skips values that are not strings, empty names and repeats. The comparison is exact,
            // so names that differ only in case both stay in this list.
            if (name.isString() && !name.toString().isEmpty() && !names.contains(name.toString()))
                names.append(name.toString());
        }
    };
    try {
        try {
            const auto syllabuses = co_await db().collection(QStringLiteral("syllabuses")).get();
            for (const auto &syllabus : syllabuses.docs) {
                // Each syllabus has its own try, so a failed read loses only the subjects of that
                // syllabus.
                try {
                    addNames(co_await db().collection(QStringLiteral("syllabuses/%1/subjects").arg(syllabus.id)).get());
                } catch (const std::exception &e) {
                    qDebug().noquote() << "⚠️ Error loading subjects from syllabus " + syllabus.id + ": " + what(e);
                }
            }
        } catch (const std::exception &e) {
            qDebug().noquote() << "⚠️ Error loading syllabuses: " + what(e);
        }
        try {
            addNames(co_await db().collection(QStringLiteral("subjects")).get());
        } catch (const std::exception &e) {
            qDebug().noquote() << "⚠️ Error loading standalone subjects: " + what(e);
        }
    } catch (const std::exception &e) {
        qDebug().noquote() << "❌ Error loading subjects: " + what(e);
        co_return fallbackSubjects();
    }
    if (names.isEmpty())
        qDebug().noquote() << "⚠️ No subjects loaded from Firestore, using fallback list";
    else
        qDebug().noquote() << QStringLiteral("✅ Loaded %1 subjects from Firestore").arg(names.size());
    co_return subjectList(names);
}

}  // namespace korvane
