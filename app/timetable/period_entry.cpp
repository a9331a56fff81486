/*
 * Checks and prepares what a teacher types for one timetable cell. validateSubject() works against
 * a list of known names and falls back on closestSubject(), which ranks them with levenshtein(),
 * to turn a near miss into a question. validateGrade() needs no list and relies on one pattern.
 * subjectList() and slotChoices() supply the choices, and periodDocument() turns the accepted
 * values into the map to store. The functions keep no state between calls apart from constant
 * patterns and the fallback names.
 */
#include "timetable/period_entry.h"

#include "main/records/normalization.h"

#include <QRegularExpression>

#include <algorithm>
#include <numeric>
#include <vector>

namespace korvane {

// Keeps a single row of the usual distance table, so memory grows with b only. After round i,
// row[j] is the distance between the first i characters of a and the first j of b. For "art" and
// "arts" the row goes from 0 1 2 3 4 to 1 0 1 2 3, then 2 1 0 1 2, then 3 2 1 0 1, and the last
// entry gives 1.
int levenshtein(const QString &a, const QString &b)
{
    if (a.isEmpty())
        return int(b.size());
    if (b.isEmpty())
        return int(a.size());
    std::vector<int> row(b.size() + 1);
    // Row zero: turning an empty text into the first j characters takes j insertions.
    std::iota(row.begin(), row.end(), 0);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        // Holds the previous round's value at j - 1, which the write to row[j - 1] has already
        // replaced.
        int diagonal = row[0];
        row[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int above = row[j];
            const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
            // The three candidates are deleting from a, inserting from b, and replacing or keeping
            // the character. row[j] still holds the previous round's value when it is read here.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + cost});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::optional<QString> closestSubject(const QString &input, const QStringList &subjects)
{
    // This test respects case while the distance below ignores it, so "art" is not found in a list
    // with "Art" and gets "Art" as a suggestion at distance 0.
    if (subjects.contains(input))
        return std::nullopt;
    const QString lower = input.toLower();
    std::optional<QString> best;
    // One more than the largest distance accepted, so a name at distance 2 can still win. The
    // strict comparison below keeps the earlier name on a tie.
    int bestDistance = 3;
    for (const QString &name : subjects) {
        const int d = levenshtein(lower, name.toLower());
        if (d <= 2 && d < bestDistance) {
            best = name;
            bestDistance = d;
        }
    }
    return best;
}

// The order of the checks decides the message: empty, wrong form, known name, near miss, unknown.
// A well-formed name that is missing from the list is still refused. With "Mathematics" in the
// list, "Mathmatics" is one edit away and brings up the suggestion, while "mathematics" already
// fails on its small first letter.
std::optional<QString> validateSubject(const QString &input, const QStringList &subjects)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Z][A-Za-z0-9 &\\-\\(\\)]*$"));
    const QString t = input.trimmed();
    if (t.isEmpty())
        return QStringLiteral("කරුණාකර විෂයයක් ඇතුළත් කරන්න");
    if (!pattern.match(t).hasMatch())
        return QStringLiteral("විෂයය ඉංග්රීසියෙන් පමණක් ඇතුළත් කළ යුතු අතර කැපිටල් අකුරින් ආරම්භ විය යුතුය.");
    if (subjects.contains(t))
        return std::nullopt;
    if (const auto suggestion = closestSubject(t, subjects))
        return QStringLiteral("ඔබ යොදන්නට උත්සහ කරන්නේ මේ විෂය : ") + *suggestion + QStringLiteral("?");
    return QStringLiteral("විෂය නම නොගැලපේ. කරුණාකර නැවත ඇතුළත් කරන්න.");
}

// The pattern must match the whole trimmed text and respects case, so "Grade 04" passes and "grade
// 04" does not. A number with a class letter allows one space and then one hyphen, both optional:
// "5A", "13-A" and "5 -A" pass, "5- A" fails. The Unicode option only widens \s, so a no-break
// space is accepted after Pracheena and Privert but not in the other forms.
std::optional<QString> validateGrade(const QString &input)
{
    // A grade number is 1 to 9 with an optional leading 0, or 10 to 13.
    static const QRegularExpression pattern(QStringLiteral("^(?:"
                                                           "(?:0?[1-9]|1[0-3])"
                                                           "|G(?:0?[1-9]|1[0-3])"
                                                           "|Grade ?(?:0?[1-9]|1[0-3])"
                                                           "|Prarmba(?: ?-?[A-Z])?"
                                                           "|(?:0?[1-9]|1[0-3]) ?-?[A-Z]"
                                                           "|Pracheena\\s(?:01|02|03)"
                                                           "|Privert\\s\\*+"
                                                           ")$"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    const QString g = input.trimmed();
    if (g.isEmpty())
        return QStringLiteral("කරුණාකර ශ්රේණිය සහ පන්තිය ඇතුළත් කරන්න.");
    if (!pattern.match(g).hasMatch())
        return QStringLiteral(
            "ශ්රේණිය සහ පන්තිය ඇතුළත් කළ ආකාරය වැරදී. උදා: 1, 02, G3, Grade 04, Prarmba, Prarmba -A, 5 -A, 6 -B, "
            "13-A, Pracheena 01, Pracheena 02, Pracheena 03, Privert **. Not allowed: A1, 12.A, 1_c, 1.1.");
    return std::nullopt;
}

// The list is static, so the returned reference stays valid. subjectList() returns it without
// sorting, so new names must be put in by character-code order.
const QStringList &fallbackSubjects()
{
    static const QStringList names = {QStringLiteral("Art"),
                                      QStringLiteral("Buddhism"),
                                      QStringLiteral("Business Studies"),
                                      QStringLiteral("Chemistry"),
                                      QStringLiteral("Christianity"),
                                      QStringLiteral("Civics"),
                                      QStringLiteral("Drama & Theatre"),
                                      QStringLiteral("Economics"),
                                      QStringLiteral("English"),
                                      QStringLiteral("Geography"),
                                      QStringLiteral("Health Science"),
                                      QStringLiteral("History"),
                                      QStringLiteral("Home Economics"),
                                      QStringLiteral("ICT"),
                                      QStringLiteral("Islam"),
                                      QStringLiteral("Life Competency"),
                                      QStringLiteral("Mathematics"),
                                      QStringLiteral("Music"),
                                      QStringLiteral("Pali"),
                                      QStringLiteral("Physical Education"),
                                      QStringLiteral("Physics"),
                                      QStringLiteral("Sanskrit"),
                                      QStringLiteral("Science"),
                                      QStringLiteral("Sinhala"),
                                      QStringLiteral("Tamil"),
                                      QStringLiteral("Technology")};
    return names;
}

// Duplicates are compared exactly, so "Art" and "art" both stay in the list.
QStringList subjectList(const QStringList &names)
{
    QStringList unique;
    for (const QString &name : names)
        if (!name.isEmpty() && !unique.contains(name))
            unique.append(name);
    if (unique.isEmpty())
        return fallbackSubjects();
    // Plain character-code order: capitals before small letters.
    std::sort(unique.begin(), unique.end(),
              [](const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseSensitive) < 0; });
    return unique;
}

// Two counters run side by side: n numbers the slots with breaks included, selectable numbers only
// the teaching periods. With four slots and a break at "3", slot 4 is labelled as period 3 but
// keeps the value "4". shownSlotNumber() counts in the same way, and the two must stay in step.
// Zero periods per day gives an empty list.
QList<SlotChoice> slotChoices(const Timetable &timetable)
{
    QList<SlotChoice> choices;
    int selectable = 0;
    for (int n = 1; n <= timetable.periodsPerDay; ++n) {
        const QString slot = QString::number(n);
        if (timetable.breakPeriods.contains(slot)) {
            choices.append({slot, QStringLiteral("විවේක කාලය (ස්ථානය ") + slot + QStringLiteral(")"), false});
        } else {
            ++selectable;
            choices.append({slot,
                            QStringLiteral("කාලච්ඡේදය ") + QString::number(selectable) + QStringLiteral(" (ස්ථානය ") +
                                slot + QStringLiteral(")"),
                            true});
        }
    }
    return choices;
}

// Does no validation of its own, so the validators must have accepted the input first. It trims as
// they do, so the text stored is the text that was checked. slot is the position in the day with
// breaks counted, not the period number in the label.
veyra::ValueMap periodDocument(const Timetable &timetable, const QString &day, const QString &slot,
                               const QString &subject, const QString &grade)
{
    return veyra::ValueMap{
        {QStringLiteral("day"), day},
        {QStringLiteral("periodNumber"), slot},
        {QStringLiteral("subject"), subject.trimmed()},
        {QStringLiteral("grade"), normalizeGrade(grade.trimmed())},
        {QStringLiteral("timetableId"), timetable.id},
        {QStringLiteral("timetableName"), timetable.name},
    };
}

}  // namespace korvane
