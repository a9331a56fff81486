// The reports area's screens and the daily report preview in the route registry.
#include "main/routes.h"
#include "reports/daily_report_page.h"
#include "reports/daily_report_preview.h"
#include "reports/period_log_page.h"

namespace korvane::reports {

// Each lambda builds a new widget from the arguments of that one opening. They capture nothing, so
// they stay valid after this function returns.
void registerRoutes()
{
    routes::registerScreen(routes::kPeriodLog, [](const routes::Args &args) {
        PeriodLogInputs in;
        // The fallback is worked out at each opening, not at registration, so a log opened without
        // a date gets the current moment.
        in.date = args.value<QDateTime>(QStringLiteral("date"), QDateTime::currentDateTime());
        // The key is "slot" although the field is periodNumber; whoever opens this route must set
        // "slot".
        in.periodNumber = args.value<QString>(QStringLiteral("slot"));
        in.displayLesson = args.value<std::optional<DisplayLesson>>(QStringLiteral("displayLesson"));
        in.timetableEntry = args.value<std::optional<TimetableEntry>>(QStringLiteral("timetableEntry"));
        in.termPlanId = args.value<std::optional<QString>>(QStringLiteral("termPlanId"));
        in.timetableId = args.value<std::optional<QString>>(QStringLiteral("timetableId"));
        in.userProfile = args.value<std::optional<UserProfile>>(QStringLiteral("userProfile"));
        return new PeriodLogPage(std::move(in));
    });
    // The date is read with get and no fallback here, while the preview below reads its date with
    // value.
    routes::registerScreen(routes::kDailyReport, [](const routes::Args &args) {
        return new DailyReportPage(args.value<std::optional<UserProfile>>(QStringLiteral("userProfile")),
                                   args.get<QDate>(QStringLiteral("date")));
    });
    routes::registerWidget(routes::kDailyReportPreview, [](const routes::Args &args) {
        return new DailyReportPreview(args.value<QDate>(QStringLiteral("date")),
                                      args.value<std::optional<QString>>(QStringLiteral("timetableId")));
    });
}

}  // namespace korvane::reports
