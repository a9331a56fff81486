// Names and descriptions as a teacher may have typed them, in the calendar's
// lists: shown as characters, never as markup, and never wider than the window.

#include "calendar/academic_calendar_list_page.h"
#include "calendar/calendar_widgets.h"
#include "calendar/manage_vacations_page.h"
#include "calendar/school_calendar_events_page.h"
#include "editor_fixture.h"
#include "shown_text.h"
#include "toolkit/theme.h"

#include <QApplication>
#include <QTest>

namespace korvane {
namespace {

using namespace Qt::StringLiterals;
using cloud::Value;
using test::utcDay;

// Each case stores one difficult text in a document, opens the list that shows it and examines the
// window. The table from screens() keeps the loop in the test the same for all three lists.
class StoredTexts : public test::EditorFixture {
protected:
    // One list under test: store writes the text into the fields the list shows, open puts the
    // page on the navigator, and row is the object name by which its rows are found.
    struct Screen {
        const char *name;
        std::function<void(const QString &text)> store;
        std::function<QWidget *()> open;
        const char *row;
    };

    QList<Screen> screens()
    {
        // A local, so the lambda for the events copies it; a reference would dangle once this
        // function returns. The lambdas also hold this, and so must not outlive the fixture.
        const int year = QDate::currentDate().year();
        return {
            {"academic years",
             [this](const QString &text) {
                 // The document id is fixed, so the second text replaces the first and the list
                 // has a single row in each round.
                 seed(userPath(u"academic_calendars/c1"_s), {{u"name"_s, Value(text)},
                                                             {u"year"_s, Value(2025)},
                                                             {u"timetableName"_s, Value(text)}});
             },
             [this] { return open(new AcademicCalendarListPage); }, "calendarCard"},
            {"vacations",
             [this](const QString &text) {
                 seed(userPath(u"vacations/v1"_s), {{u"name"_s, Value(text)},
                                                    {u"startDate"_s, utcDay(2025, 4, 7)},
                                                    {u"endDate"_s, utcDay(2025, 4, 18)},
                                                    {u"userId"_s, Value(uid)},
                                                    {u"timetableId"_s, Value(u"tt1"_s)},
                                                    {u"timetableName"_s, Value(text)}});
             },
             [this] { return open(new ManageVacationsPage(2025)); }, "vacationRow"},
            {"school events",
             [this, year](const QString &text) {
                 // The text goes into name, type and description alike, so each label of the row
                 // is put to the test.
                 seed(userPath(u"school_events/e1"_s), {{u"eventName"_s, Value(text)},
                                                        {u"eventDate"_s, utcDay(year, 3, 5)},
                                                        {u"eventType"_s, Value(text)},
                                                        {u"canTeach"_s, Value(false)},
                                                        {u"description"_s, Value(text)}});
             },
             [this] { return open(new SchoolCalendarEventsPage); }, "eventRow"},
        };
    }
};

TEST_F(StoredTexts, ListsShowTheCharactersAndKeepTheWindowsWidth)
{
    // The 2000 letters contain no space, so wrapping at word boundaries cannot shorten them; a
    // label that does not cut or break the text would force the window wider.
    const QString longText = u"වාර්ෂික ක්රීඩා දිනය "_s + QString(2000, QLatin1Char('w'));
    const QString shots = qEnvironmentVariable("KORVANE_SHOT_DIR");
    for (const Screen &screen : screens()) {
        for (const QString &text : {test::kMarkup, longText}) {
            // Six rounds share the same checks, so a failure needs the name of the screen and the
            // kind of text to be traced.
            SCOPED_TRACE(std::string(screen.name) + (text == test::kMarkup ? " markup" : " long"));
            screen.store(text);
            QWidget *page = screen.open();
            ASSERT_TRUE(test::waitFor([&] { return !page->findChildren<ListRow *>(QString::fromLatin1(screen.row)).isEmpty(); }));
            if (QByteArray(screen.name) == "school events") {
                // A month's events show once its card is opened.
                for (QLabel *month : page->findChildren<QLabel *>(u"monthTitle"_s))
                    QTest::mouseClick(month, Qt::LeftButton);
            }
            ListRow *row = page->findChildren<ListRow *>(QString::fromLatin1(screen.row)).value(0);
            // Existing is not enough: an event's row is already there while its month card is
            // closed, and the checks on the window need it on the screen.
            ASSERT_TRUE(test::waitFor([&] { return row->isVisible(); }));
            QWidget *window = navigator->window();
            if (text == test::kMarkup)
                test::expectMarkupShownAsText(window);
            else
                test::expectFitsWindow(window);
            // The theme is set for the whole application and would stay for later rounds. School
            // events with the long text is the last of them, so none follows.
            if (!shots.isEmpty() && text == longText && QByteArray(screen.name) == "school events") {
                toolkit::applyDarkTheme(*qApp);
                test::spin(300);
                window->grab().save(shots + u"/events_long_name.png"_s);
            }
            // The page goes before the next text is stored, and the short run of the event loop
            // lets its deletion finish.
            navigator->pop();
            test::spin(20);
        }
    }
}

}  // namespace
}  // namespace korvane
