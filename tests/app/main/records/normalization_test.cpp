/*
 * Tables of input and expected output fix how grade and subject labels are brought to one form and
 * how a normalized grade is split into base and section. The dropdown tests cover removal of
 * duplicate menu values and the check of a selected value against the menu. For that check the log
 * lines matter as much as the result, so a scoped message handler collects them.
 */
#include "main/records/normalization.h"

#include "record_fixture.h"

#include <QLoggingCategory>

using namespace korvane;

TEST(Normalization, GradeSubjectAndParsing)
{
    // Numbers from 1 to 13 are padded to two digits after surplus zeros are dropped, so 007
    // becomes 07 and 00013 becomes 13. A section is a single letter, which is why "6 AB" stays as
    // it is.
    const std::pair<QString, QString> grades[] = {
        {"  6  ", "06"},
        {"Grade 6a", "06-A"},
        {"GRADE6", "06"},
        {"g 10 - b", "10-B"},
        {"G12", "12"},
        {"007", "07"},
        {"00013", "13"},
        {"13-c", "13-C"},
        {QStringLiteral("6\u00A0a"), "06-A"},  // any white space between number and section
        {"0", "0"},
        {"14", "14"},
        {"100", "100"},
        {"grade 14", "grade 14"},
        {"  Grade 14  ", "Grade 14"},  // other labels stay, trimmed
        {"6 AB", "6 AB"},
        {"6-", "6-"},
        {"green", "green"},
        {"prarmba", "Prarmba"},
        {"PRARMBA b", "Prarmba-B"},
        {" Prarmba-c ", "Prarmba-C"},
        {"Grade Prarmba", "Grade Prarmba"},
        {"", ""},
        {"   ", ""},
    };
    for (const auto &[in, out] : grades)
        EXPECT_EQ(normalizeGrade(in), out) << in.toStdString();

    // Input is expected in normalized form: 06-A splits, but 6-A and 06-a are just lowercased
    // whole. A trailing dash gives an empty section, which differs from no section.
    const std::tuple<QString, QString, std::optional<QString>> parsed[] = {
        {"06-A", "06", "A"},
        {"10", "10", std::nullopt},
        {" 10 ", "10", std::nullopt},
        {"Prarmba-B", "prarmba", "B"},
        {"prarmba-b", "prarmba", "B"},
        {"Prarmba", "prarmba", std::nullopt},
        {"Prarmba-", "prarmba", ""},
        {"Prarmba-B-C", "prarmba", std::nullopt},
        {"6-A", "6-a", std::nullopt},
        {"06-a", "06-a", std::nullopt},
        {"Grade 14", "grade 14", std::nullopt},
        {"   ", "", std::nullopt},
    };
    for (const auto &[in, base, section] : parsed)
        EXPECT_EQ(parseNormalizedGrade(in), (ParsedGrade{base, section})) << in.toStdString();

    // Blanks around the input go, but a bracket at either end leaves a space behind, so "(Art)"
    // becomes " art ".
    const std::pair<QString, QString> subjects[] = {
        {"Science & Technology", "science technology"},
        {"Art (Drawing)", "art drawing "},
        {"Sinhala - Language", "sinhala language"},
        {"  Maths  ", "maths"},
        {"(Art)", " art "},
        {QStringLiteral("ICT\t\u00A0 Basics"), "ict basics"},
        {QStringLiteral("සිංහල"), QStringLiteral("සිංහල")},
        {"", ""},
    };
    for (const auto &[in, out] : subjects)
        EXPECT_EQ(normalizeSubject(in), out) << in.toStdString();
}

namespace {
// Qt takes a plain function as message handler, which cannot carry state, so the target list is
// reached through this pointer. Null means messages are dropped.
QStringList *captured = nullptr;
void capture(QtMsgType, const QMessageLogContext &, const QString &msg)
{
    if (captured)
        captured->append(msg);
}
// Use one at a time: a second living object would redirect the shared pointer, and its destructor
// would clear it for the first.
struct LogCapture {
    QStringList lines;
    QtMessageHandler previous;
    LogCapture() : previous(qInstallMessageHandler(capture)) { captured = &lines; }
    ~LogCapture()
    {
        // Cleared before lines is destroyed, so the handler has no dangling list to append to.
        captured = nullptr;
        qInstallMessageHandler(previous);
    }
};
using Item = MenuItem<QString>;
}  // namespace

TEST(Dropdowns, DedupeKeepsFirstOfEachValueAndEveryItemWithoutValue)
{
    // Items without a value are not duplicates of one another, so both h1 and h2 remain.
    const QList<Item> items{{"A", "a1"}, {"B", "b"}, {"A", "a2"}, {std::nullopt, "h1"}, {std::nullopt, "h2"}};
    EXPECT_EQ(dedupeMenuItems(items),
              (QList<Item>{{"A", "a1"}, {"B", "b"}, {std::nullopt, "h1"}, {std::nullopt, "h2"}}));
}

TEST(Dropdowns, ValidateSelected)
{
    // Art appears twice on purpose: a selection with two matches is kept but logged, whereas one
    // with no match is logged and replaced by the fallback, even when that is empty.
    const QList<Item> items{{"All", "All"}, {"Maths", "m"}, {"Art", "a1"}, {"Art", "a2"}, {std::nullopt, "-"}};
    const std::optional<QString> all = QStringLiteral("All"), none;
    struct Row {
        std::optional<QString> selected;
        std::optional<QString> fallback;
        std::optional<QString> result;
        QStringList log;
    } rows[] = {
        {none, all, all, {}},
        {"Maths", all, "Maths", {}},
        {"Science", all, all, {"Dropdown validate: selected=Science matches=0"}},
        {"Science", none, none, {"Dropdown validate: selected=Science matches=0"}},
        {"Art", all, "Art", {"Dropdown validate: selected=Art matches=2"}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.selected.value_or("<none>").toStdString());
        LogCapture log;
        EXPECT_EQ(validateSelected(r.selected, items, r.fallback), r.result);
        EXPECT_EQ(log.lines, r.log);
    }

    // The captures made in the loop have ended by now, so this one has the handler to itself.
    LogCapture log;
    const QList<MenuItem<int>> numbers{{1, "one"}, {2, "two"}};
    EXPECT_EQ(validateSelected(std::optional(3), numbers, std::optional<int>()), std::nullopt);
    EXPECT_EQ(log.lines, QStringList{"Dropdown validate: selected=3 matches=0"});
}
