/*
 * Supplies the toolkit's fixed labels and its locale-dependent date and time texts in English or
 * Sinhala. The shared state is the pointer to the current table, which setInterfaceLocale moves
 * and the lookups read at call time, directly or through icuLocale(). A change therefore affects
 * later calls, while strings already handed out keep their old language. The date functions build
 * their ICU objects afresh on each call and have plain fallbacks for ICU errors, such as the bare
 * number of a month or an ISO date.
 */
#include "toolkit/texts.h"

#include <QDateTime>

#include <unicode/calendar.h>
#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>

#include <array>
#include <memory>

namespace korvane::toolkit {
namespace {

// The texts array is indexed by the numeric value of Text, so both tables must list their strings
// in the order of that enum.
struct LocaleTexts {
    QString code;
    QString icuLocale;
    std::array<QString, 11> texts;
};

const LocaleTexts englishTexts{QStringLiteral("en"),
                               QStringLiteral("en_US"),
                               {QStringLiteral("OK"), QStringLiteral("Cancel"), QStringLiteral("Close"),
                                QStringLiteral("Back"), QStringLiteral("Select date"), QStringLiteral("Select time"),
                                QStringLiteral("Hour"), QStringLiteral("Minute"), QStringLiteral("Previous month"),
                                QStringLiteral("Next month"), QStringLiteral("Show password")}};

const LocaleTexts sinhalaTexts{QStringLiteral("si"),
                               QStringLiteral("si_LK"),
                               {QStringLiteral("හරි"), QStringLiteral("අවලංගු කරන්න"), QStringLiteral("වසන්න"),
                                QStringLiteral("ආපසු"), QStringLiteral("දිනය තෝරන්න"), QStringLiteral("වේලාව තෝරන්න"),
                                QStringLiteral("පැය"), QStringLiteral("මිනිත්තු"), QStringLiteral("පෙර මාසය"),
                                QStringLiteral("ඊළඟ මාසය"), QStringLiteral("මුරපදය පෙන්වන්න")}};

const LocaleTexts *current = &sinhalaTexts;

// The buffer need not end in a null character, so the length goes along. fromUtf16 copies, which
// lets callers pass strings owned by an ICU object that is about to be destroyed.
QString fromIcu(const icu::UnicodeString &s)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(s.getBuffer()), s.length());
}

icu::Locale icuLocale() { return icu::Locale(current->icuLocale.toLatin1().constData()); }

}  // namespace

void setInterfaceLocale(const QString &languageCode)
{
    // Any code but "en" selects Sinhala, an empty or unknown one included.
    current = languageCode == englishTexts.code ? &englishTexts : &sinhalaTexts;
}

QString interfaceLocale() { return current->code; }

QString text(Text id) { return current->texts[size_t(id)]; }

QString monthName(int month)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::DateFormatSymbols symbols(icuLocale(), status);
    int32_t count = 0;
    const icu::UnicodeString *months =
        symbols.getMonths(count, icu::DateFormatSymbols::STANDALONE, icu::DateFormatSymbols::WIDE);
    // Months count from 1 and the ICU array from 0, so 3 reads months[2]. A number out of range
    // comes back as digits: 0 gives "0".
    if (U_FAILURE(status) || month < 1 || month > count)
        return QString::number(month);
    return fromIcu(months[month - 1]);
}

QString formatDate(const QDate &date, const char *skeleton)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icuLocale(), status));
    if (U_FAILURE(status))
        return date.toString(Qt::ISODate);
    // The skeleton names only the wanted fields; the locale decides their order and punctuation.
    // ICU calls given a failed status do nothing, so the one check below covers both steps.
    const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString(skeleton), status);
    icu::SimpleDateFormat format(pattern, icuLocale(), status);
    if (U_FAILURE(status))
        return date.toString(Qt::ISODate);
    // Without this the formatter would use the default zone, and 13 hours east of UTC noon already
    // falls on the next day.
    std::unique_ptr<icu::TimeZone> utc(icu::TimeZone::createTimeZone("UTC"));
    format.setTimeZone(*utc);
    // Noon UTC keeps the calendar day whatever the zone rules.
    const UDate instant = double(QDateTime(date, QTime(12, 0), Qt::UTC).toMSecsSinceEpoch());
    icu::UnicodeString out;
    format.format(instant, out);
    return fromIcu(out);
}

QString monthYearText(const QDate &date) { return formatDate(QDate(date.year(), date.month(), 1), "yMMMM"); }

QStringList narrowWeekdays()
{
    UErrorCode status = U_ZERO_ERROR;
    icu::DateFormatSymbols symbols(icuLocale(), status);
    int32_t count = 0;
    const icu::UnicodeString *days =
        symbols.getWeekdays(count, icu::DateFormatSymbols::STANDALONE, icu::DateFormatSymbols::NARROW);
    QStringList out;
    // ICU counts from index 1 = Sunday.
    for (int qtDay = 1; qtDay <= 7; ++qtDay) {
        // Qt counts Monday 1 to Sunday 7: Monday gives 1 % 7 + 1 = 2, Sunday 7 % 7 + 1 = 1.
        const int icuIndex = qtDay % 7 + 1;
        out << (U_SUCCESS(status) && icuIndex < count ? fromIcu(days[icuIndex]) : QString::number(qtDay));
    }
    return out;
}

int firstDayOfWeek()
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(icuLocale(), status));
    if (U_FAILURE(status))
        return 1;
    const int icuDay = calendar->getFirstDayOfWeek(status);  // 1 = Sunday
    // Back to Qt's count: Sunday 1 becomes 7, Monday 2 becomes 1, Saturday 7 becomes 6.
    return icuDay == 1 ? 7 : icuDay - 1;
}

QString formatTimeOfDay(const QTime &time)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::DateFormatSymbols symbols(icuLocale(), status);
    int32_t count = 0;
    const icu::UnicodeString *ampm = symbols.getAmPmStrings(count);
    const bool pm = time.hour() >= 12;
    QString marker = pm ? QStringLiteral("PM") : QStringLiteral("AM");
    if (U_SUCCESS(status) && count == 2)
        marker = fromIcu(ampm[pm ? 1 : 0]);
    // Midnight and noon both show as 12: 00:05 gives 12:05 with the AM marker, 13:07 gives 1:07
    // with the PM one.
    const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    return QStringLiteral("%1:%2 %3").arg(hour12).arg(time.minute(), 2, 10, QLatin1Char('0')).arg(marker);
}

}  // namespace korvane::toolkit
