/*
 * Finds the default timetable in two steps: first an id, then its place in a list. An id in the
 * user document's preferences wins over the local one. An id that matches nothing falls back to
 * the first timetable, so a list that is not empty always gives a result.
 */
#include "main/records/default_timetable.h"

#include "services/preferences.h"

namespace korvane {

std::optional<QString> documentDefaultTimetableId(const veyra::Value &preferences)
{
    const veyra::Value &id = preferences[kDefaultTimetableIdKey];
    // A value of another type counts as no id, which leaves the choice to the local preference.
    if (!id.isString())
        return std::nullopt;
    return id.toString();
}

std::optional<QString> documentDefaultTimetableId(const cloud::DocumentSnapshot &userDocument)
{
    if (!userDocument.exists)
        return std::nullopt;
    return documentDefaultTimetableId(userDocument.data.value(QStringLiteral("preferences")));
}

std::optional<QString> defaultTimetableId(const std::optional<QString> &documentId,
                                          const std::function<std::optional<QString>()> &localPreference)
{
    if (documentId)
        return documentId;
    // Passed as a function so that the local store is read only when the document gave no id.
    return localPreference ? localPreference() : std::nullopt;
}

std::optional<QString> defaultTimetableId(const std::optional<QString> &documentId, const Preferences &preferences)
{
    // The lambda runs, if at all, before this call returns, so capturing by reference holds.
    return defaultTimetableId(documentId, [&preferences] { return preferences.getString(kDefaultTimetableIdKey); });
}

qsizetype defaultTimetableIndex(const std::optional<QString> &id, const QList<Timetable> &timetables)
{
    if (timetables.isEmpty())
        return -1;
    if (id) {
        for (qsizetype i = 0; i < timetables.size(); ++i)
            if (timetables[i].id == *id)
                return i;
    }
    // With timetables a, b and c, the id c gives 2; an unknown or absent id gives 0.
    return 0;
}

std::optional<Timetable> defaultTimetable(const std::optional<QString> &id, const QList<Timetable> &timetables)
{
    const qsizetype i = defaultTimetableIndex(id, timetables);
    if (i < 0)
        return std::nullopt;
    return timetables[i];
}

}  // namespace korvane
