/*
 * Turns a style sheet template into plain Qt style sheet text by swapping known @name references
 * for the hex value of a named colour. withPalette() walks the matches from left to right and
 * builds a new string from the untouched text between them and the colour values. Its table and
 * pattern are function-local statics, set up on the first call and shared by later ones.
 */
#include "toolkit/palette.h"

#include <QHash>
#include <QRegularExpression>

namespace korvane::toolkit {

QString withPalette(const QString &styleSheet)
{
    static const QHash<QString, QColor> named = {
        {QStringLiteral("screen"), colors::screen},
        {QStringLiteral("primary"), colors::primary},
        {QStringLiteral("secondary"), colors::secondary},
        {QStringLiteral("tertiary"), colors::tertiary},
        {QStringLiteral("error"), colors::error},
        {QStringLiteral("surface"), colors::surface},
        {QStringLiteral("surfaceHighest"), colors::surfaceHighest},
        {QStringLiteral("outline"), colors::outline},
        {QStringLiteral("background"), colors::background},
        {QStringLiteral("onAppBar"), colors::onAppBar},
        {QStringLiteral("text"), colors::text},
        {QStringLiteral("label"), colors::label},
        {QStringLiteral("hint"), colors::hint},
        {QStringLiteral("onPrimary"), colors::onPrimary},
        {QStringLiteral("white"), colors::white},
        {QStringLiteral("blue"), colors::blue},
        {QStringLiteral("blue800"), colors::blue800},
        {QStringLiteral("green"), colors::green},
        {QStringLiteral("purple"), colors::purple},
        {QStringLiteral("orange"), colors::orange},
        {QStringLiteral("orange300"), colors::orange300},
        {QStringLiteral("teal"), colors::teal},
        {QStringLiteral("cyan"), colors::cyan},
        {QStringLiteral("red"), colors::red},
        {QStringLiteral("amber"), colors::amber},
        {QStringLiteral("pink800"), colors::pink800},
        {QStringLiteral("grey"), colors::grey},
        {QStringLiteral("grey300"), colors::grey300},
        {QStringLiteral("grey700"), colors::grey700},
        {QStringLiteral("ink"), colors::ink},
        {QStringLiteral("slate300"), colors::slate300},
        {QStringLiteral("blue100"), colors::blue100},
        {QStringLiteral("black"), colors::black},
        {QStringLiteral("gold"), colors::gold},
        {QStringLiteral("pink"), colors::pink},
        {QStringLiteral("violet"), colors::violet},
        {QStringLiteral("coral"), colors::coral},
        {QStringLiteral("primaryHover"), colors::primaryHover},
        {QStringLiteral("lessonCard"), colors::lessonCard},
        {QStringLiteral("primaryTrack"), colors::primaryTrack},
        {QStringLiteral("primaryLight"), colors::primaryLight},
        {QStringLiteral("doneTint"), colors::doneTint},
        {QStringLiteral("blue300"), colors::blue300},
        {QStringLiteral("green300"), colors::green300},
        {QStringLiteral("red300"), colors::red300},
        {QStringLiteral("grey400"), colors::grey400},
        {QStringLiteral("indigo400"), colors::indigo400},
        {QStringLiteral("deepPurpleAccent"), colors::deepPurpleAccent},
        {QStringLiteral("errorPage"), colors::errorPage},
        {QStringLiteral("errorPageText"), colors::errorPageText},
    };
    // The greedy run of letters and digits makes @blue800 one name, not @blue followed by 800. A
    // reference therefore has to be followed by some other character, such as a semicolon or a
    // space, to end where intended.
    static const QRegularExpression reference(QStringLiteral("@([A-Za-z0-9]+)"));
    QString out;
    qsizetype from = 0;
    for (auto it = reference.globalMatch(styleSheet); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const auto colour = named.constFind(m.captured(1));
        // An unknown name is not an error: `from` stays put, so the reference is copied unchanged
        // with the next piece of text.
        if (colour == named.constEnd())
            continue;
        // For "color: @text;" the match runs from 7 to 12: "color: " is copied, the hex value is
        // added and `from` becomes 12, which leaves ";" for the tail.
        out += QStringView(styleSheet).mid(from, m.capturedStart() - from);
        // name() gives #rrggbb without alpha, so a translucent palette entry would come out
        // opaque.
        out += colour->name();
        from = m.capturedEnd();
    }
    out += QStringView(styleSheet).mid(from);
    return out;
}

}  // namespace korvane::toolkit
