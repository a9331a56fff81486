/*
 * Brings typed grade and subject labels to one spelling by matching them against patterns that are
 * built once, on first use. normalizeGrade tries the named grade first, then strips a prefix and
 * looks for a number; a label that fits neither comes back trimmed. parseNormalizedGrade takes
 * that output apart again, with a lower-case base for comparing.
 */
#include "main/records/normalization.h"

#include <QRegularExpression>

namespace korvane {

namespace {
// \s as any Unicode white space; digit and letter classes stay ASCII.
constexpr auto kUnicode = QRegularExpression::UseUnicodePropertiesOption;

const QRegularExpression &prarmbaPattern()
{
    static const QRegularExpression re(QStringLiteral("^(prarmba)(?:\\s*-?\\s*([a-zA-Z]))?$"), kUnicode);
    return re;
}
const QRegularExpression &gradePrefixPattern()
{
    // The longer word stands first: with "g" in front, "Grade 6" would lose one letter and leave
    // "rade 6".
    static const QRegularExpression re(QStringLiteral("^(grade\\s*|g\\s*)"),
                                       kUnicode | QRegularExpression::CaseInsensitiveOption);
    return re;
}
const QRegularExpression &gradeNumberPattern()
{
    static const QRegularExpression re(QStringLiteral("^0*([0-9]{1,2})(?:\\s*-?\\s*([A-Za-z]))?$"), kUnicode);
    return re;
}
const QRegularExpression &normalizedGradePattern()
{
    static const QRegularExpression re(QStringLiteral("^([0-9]{2})(?:-([A-Z]))?$"));
    return re;
}
const QRegularExpression &subjectPunctuation()
{
    static const QRegularExpression re(QStringLiteral("[&()\\-]"));
    return re;
}
const QRegularExpression &whiteSpaceRun()
{
    static const QRegularExpression re(QStringLiteral("\\s+"), kUnicode);
    return re;
}

QString withSection(const QString &base, const QRegularExpressionMatch &m)
{
    // Both callers' patterns keep the section letter in group 2, which is empty when the label has
    // none.
    const QString letter = m.captured(2);
    return letter.isEmpty() ? base : base + QLatin1Char('-') + letter.toUpper();
}
}  // namespace

QString normalizeGrade(const QString &grade)
{
    if (grade.isEmpty())
        return grade;
    const QString t = grade.trimmed();

    // The pattern knows lower case only, so the text is lowered for this match.
    const auto special = prarmbaPattern().match(t.toLower());
    if (special.hasMatch())
        return withSection(QStringLiteral("Prarmba"), special);

    QString rest = t;
    const auto prefix = gradePrefixPattern().match(rest);
    if (prefix.hasMatch())
        rest.remove(0, prefix.capturedLength(0));

    // "Grade 6a" leaves "6a" here and becomes "06-A"; "g 010" leaves "010" and becomes "10".
    const auto number = gradeNumberPattern().match(rest);
    if (number.hasMatch()) {
        const int n = number.captured(1).toInt();
        if (n >= 1 && n <= 13)
            return withSection(QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')), number);
    }
    // Returns t, not rest, so "Grade 14", out of range, keeps its prefix.
    return t;
}

ParsedGrade parseNormalizedGrade(const QString &grade)
{
    const QString t = grade.trimmed();
    if (t.isEmpty())
        return {QString(), std::nullopt};
    if (t.toLower().startsWith(QLatin1String("prarmba"))) {
        // "Prarmba-B" gives "prarmba" and "B"; with no "-" or more than one, the section is none.
        const QStringList parts = t.split(QLatin1Char('-'));
        std::optional<QString> section;
        if (parts.size() == 2)
            section = parts[1].toUpper();
        return {QStringLiteral("prarmba"), section};
    }
    const auto m = normalizedGradePattern().match(t);
    if (m.hasMatch()) {
        std::optional<QString> section;
        if (m.hasCaptured(2))
            section = m.captured(2);
        return {m.captured(1), section};
    }
    return {t.toLower(), std::nullopt};
}

QString normalizeSubject(const QString &subject)
{
    QString s = subject.trimmed().toLower();
    // Punctuation goes first so that the blanks it leaves are folded too: "Art & Craft" becomes
    // "art   craft", then "art craft".
    s.replace(subjectPunctuation(), QStringLiteral(" "));
    s.replace(whiteSpaceRun(), QStringLiteral(" "));
    return s;
}

}  // namespace korvane
