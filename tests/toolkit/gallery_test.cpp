// Renders the toolkit's pieces in the dark theme into PNGs under the build
// folder, for a person to look at; checks only that the interface font is used.
#include "toolkit/drop_down.h"
#include "toolkit/fields.h"
#include "toolkit/message_bar.h"
#include "toolkit/modal.h"
#include "toolkit/navigator.h"
#include "toolkit/pickers.h"
#include "toolkit/testing.h"
#include "toolkit/texts.h"
#include "toolkit/theme.h"

#include "test_loop.h"

#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QLabel>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace korvane::toolkit;
namespace hooks = korvane::toolkit::testing;

namespace {

// Every picture of the gallery goes through here. A failed write is reported as an expectation, so
// the pictures after it are still made.
void save(QWidget *w, const QString &name)
{
    // QPixmap::save does not create folders, so the target folder is made first; mkpath also
    // succeeds when it already exists.
    QDir().mkpath(QStringLiteral(KORVANE_SHOTS_DIR));
    // The loop has to run before the grab, so that posted layout and paint work is done and the
    // picture shows the settled state.
    korvane::test::spin(50);
    EXPECT_TRUE(w->grab().save(QStringLiteral(KORVANE_SHOTS_DIR "/") + name));
}

TEST(Gallery, DarkThemePieces)
{
    applyDarkTheme(*qApp);
    setInterfaceLocale(QStringLiteral("si"));
    // QFontInfo reports the font that is really used, not the one asked for, so a font that failed
    // to load shows up here.
    EXPECT_EQ(QFontInfo(QApplication::font()).family(), interfaceFontFamily);

    Navigator nav;
    nav.resize(480, 800);
    nav.show();
    auto *home = new Screen;
    home->setTitle(QStringLiteral("මුල් පිටුව"));
    auto t0 = nav.push(home);
    auto *screen = new Screen;
    screen->setTitle(QStringLiteral("නව නිවාඩු කළමනාකරණය 2024 සඳහා"));
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    auto *card = new Card;
    auto *cardText =
        new QLabel(QStringLiteral("ශ්‍රී ලංකාව · කාලසටහන · Timetable"));
    cardText->setContentsMargins(16, 16, 16, 16);
    card->content()->addWidget(cardText);
    column->addWidget(card);
    column->addWidget(new TextField(QStringLiteral("ඊමේල්")));
    auto *filled = new TextField(QStringLiteral("නිවාඩු නම*"));
    filled->setText(QStringLiteral("වෙසක් පොහොය"));
    column->addWidget(filled);
    auto *invalid = new TextField(QStringLiteral("ශ්රේණිය*"));
    invalid->setErrorText(QStringLiteral("කරුණාකර නම ඇතුළත් කරන්න"));
    column->addWidget(invalid);
    column->addWidget(new PasswordField(QStringLiteral("මුරපදය")));
    auto *drop = new DropDown;
    drop->setItems(
        {{QStringLiteral("Male"), QStringLiteral("පුරුෂ")}, {QStringLiteral("Female"), QStringLiteral("ස්ත්රී")}});
    drop->setValue(QStringLiteral("Female"));
    column->addWidget(new FieldBox(QStringLiteral("ස්ත්රී පුරුෂ භාවය"), drop));
    column->addWidget(makeButton(QStringLiteral("ඇතුළුවන්න")));
    column->addWidget(makeButton(QStringLiteral("මුරපදය අමතක වුණා ද?"), ButtonVariant::Text));
    column->addStretch(1);
    screen->setBody(body);
    screen->setFloatingButton(new QPushButton(QStringLiteral("+")));
    auto t1 = nav.push(screen);
    showMessage(screen, QStringLiteral("සිහිකැඳවීම් වේලාව 8:00 PM ලෙස සකසන ලදී"), {.background = colors::green});
    save(&nav, QStringLiteral("screen.png"));

    // Takes the green bar away, so that it does not appear in the pictures that follow.
    hooks::clearMessages();
    // A QCoro task starts running as soon as it is called, so the dialog is already up when the
    // picture is taken. It is not awaited, because it ends only when the dialog is closed below.
    auto dialog = confirm(screen, QStringLiteral("කාලසටහන මකන්න"),
                          QStringLiteral("\"Main\" මකන්න ඔබට විශ්වාසද?\n\nමෙම ක්රියාව අහෝසි කළ නොහැක."),
                          QStringLiteral("අවලංගු කරන්න"), QStringLiteral("මකන්න"), {.yesColor = QColor(Qt::red)});
    save(&nav, QStringLiteral("confirm.png"));
    // Each modal is closed before the next one opens, so topModal() means the one just pictured
    // and no picture shows two.
    hooks::topModal()->dismiss();

    auto date =
        pickDate(screen, {.first = QDate(2024, 1, 1), .last = QDate(2024, 12, 31), .initial = QDate(2024, 3, 15)});
    save(&nav, QStringLiteral("date_picker_si.png"));
    hooks::topModal()->dismiss();
    // The locale is shared by the whole program and is changed before the picker is built. The
    // same range and day then give a pair of pictures that differ by language.
    setInterfaceLocale(QStringLiteral("en"));
    auto date2 =
        pickDate(screen, {.first = QDate(2024, 1, 1), .last = QDate(2024, 12, 31), .initial = QDate(2024, 3, 15)});
    save(&nav, QStringLiteral("date_picker_en.png"));
    hooks::topModal()->dismiss();
    auto time = pickTime(screen, {.initial = QTime(20, 0), .helpText = QStringLiteral("සිහිකැඳවීම් වේලාව තෝරන්න")});
    save(&nav, QStringLiteral("time_picker.png"));
    hooks::topModal()->dismiss();
    setInterfaceLocale(QStringLiteral("si"));

    auto *sheet = new BottomSheet;
    sheet->setBackground(colors::screen);
    sheet->setCornerRadius(24);
    // The sheet opens at 0.55 of the height, here 440 of 800 pixels, and can be dragged between
    // 0.4 and 0.92.
    sheet->setDraggable(0.55, 0.4, 0.92);
    auto *sheetBody = new QLabel(QStringLiteral("සුභ උදෑසනක් ගුරුතුමා!"));
    sheetBody->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    sheet->setContent(sheetBody);
    auto shown = showBottomSheet(screen, sheet);
    save(&nav, QStringLiteral("sheet.png"));
    hooks::topModal()->dismiss();
    // Gives work left by the last dismissal a turn of the loop while the navigator and the tasks
    // above still exist.
    korvane::test::spin(20);
}

}  // namespace
