#pragma once
// The toolkit's own texts (dialog buttons, pickers) in the interface locale,
// "en" or "si". Screens' own texts are literals and do not go through here.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

namespace korvane::toolkit {

enum class Text {
    Ok,
    Cancel,
    Close,
    Back,
    SelectDate,
    SelectTime,
    Hour,
    Minute,
    PreviousMonth,
    NextMonth,
    ShowPassword,
};

// Switches the toolkit's texts; any code but "en" reads as "si".
void setInterfaceLocale(const QString &languageCode);
QString interfaceLocale();

QString text(Text id);
// Full stand-alone month name, month 1 to 12.
QString monthName(int month);
// A date in the interface locale through an ICU skeleton ("yMMMM" gives
// "March 2024" or "2024 මාර්තු", "MMMEd" gives "Fri, Mar 15").
QString formatDate(const QDate &date, const char *skeleton);
// The picker's heading for a month.
QString monthYearText(const QDate &date);
// Narrow weekday names Monday first (index 0 = Monday).
QStringList narrowWeekdays();
// First day of the week in the interface locale, Qt numbering (1 = Monday, 7 = Sunday).
int firstDayOfWeek();
// Time of day in the toolkit's form: "7:30 AM", "7:30 පෙ.ව.".
QString formatTimeOfDay(const QTime &time);

}  // namespace korvane::toolkit
