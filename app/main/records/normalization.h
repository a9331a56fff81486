#pragma once
// Grade and subject texts brought to one comparable form, and the helpers that
// keep the filter drop-downs consistent.

#include <QDebug>
#include <QList>
#include <QString>

#include <optional>

namespace korvane {

// "Grade 6a" -> "06-A", "prarmba b" -> "Prarmba-B"; other labels come back trimmed.
QString normalizeGrade(const QString &grade);

struct ParsedGrade {
    QString base;
    std::optional<QString> section;
    bool operator==(const ParsedGrade &) const = default;
};
// Splits a normalised grade into base and section.
ParsedGrade parseNormalizedGrade(const QString &grade);

// Lower-cased trimmed name with "&", "(", ")" and "-" as blanks and white-space
// runs as one blank; not trimmed again.
QString normalizeSubject(const QString &subject);

// A drop-down item; an item without a value is a heading or separator.
template <typename T>
struct MenuItem {
    std::optional<T> value;
    QString label;
    bool operator==(const MenuItem &) const = default;
};

// Keeps items without a value and the first item of each value, in order.
template <typename Item>
QList<Item> dedupeMenuItems(const QList<Item> &items)
{
    QList<Item> kept;
    QList<typename decltype(Item::value)::value_type> seen;
    for (const Item &item : items) {
        if (item.value) {
            if (seen.contains(*item.value))
                continue;
            seen.append(*item.value);
        }
        kept.append(item);
    }
    return kept;
}

// The value a drop-down shows as selected: the selection when exactly one item
// carries it, else the first item that does, else the fallback.
template <typename T, typename Item>
std::optional<T> validateSelected(const std::optional<T> &selected, const QList<Item> &items,
                                  const std::optional<T> &fallback)
{
    if (!selected)
        return fallback;
    qsizetype matches = 0;
    const Item *first = nullptr;
    for (const Item &item : items) {
        if (item.value && *item.value == *selected) {
            if (!first)
                first = &item;
            ++matches;
        }
    }
    if (matches == 1)
        return selected;
    QString shown;
    QDebug(&shown).noquote().nospace() << *selected;
    qDebug().noquote() << QStringLiteral("Dropdown validate: selected=%1 matches=%2").arg(shown).arg(matches);
    return first ? first->value : fallback;
}

}  // namespace korvane
