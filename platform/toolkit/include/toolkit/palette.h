#pragma once
// The application's one palette: the dark theme's colour table and the named
// colours the screens use. A screen spells no colour of its own but the
// shades of one drawing (a chart's tracks, a grid's cell kinds).

#include <QColor>
#include <QString>

namespace korvane::toolkit {

namespace colors {
// The theme.
inline const QColor screen{0x0F, 0x17, 0x2A};     // screen and app bar background
inline const QColor primary{0x3B, 0x82, 0xF6};    // foreground black
inline const QColor secondary{0x06, 0xB6, 0xD4};  // foreground black; focused field outline
inline const QColor tertiary{0x10, 0xB9, 0x81};
inline const QColor error{0xCF, 0x66, 0x79};           // foreground black
inline const QColor surface{0x1E, 0x29, 0x3B};         // cards, filled fields, chips; text white
inline const QColor surfaceHighest{0x33, 0x41, 0x55};  // field outline
inline const QColor outline{0x47, 0x55, 0x69};
inline const QColor background{0x12, 0x12, 0x12};  // text white
inline const QColor onAppBar{0xF1, 0xF5, 0xF9};    // app bar, elevated/filled buttons, chips
inline const QColor text{0xF1, 0xF5, 0xF9};        // body and display text
inline const QColor label{0x94, 0xA3, 0xB8};
inline const QColor hint{0x64, 0x74, 0x8B};
inline const QColor onPrimary{0x00, 0x00, 0x00};
inline const QColor white{0xFF, 0xFF, 0xFF};

// Named colours of the screens (shade 500 unless named).
inline const QColor blue{0x21, 0x96, 0xF3};
inline const QColor blue800{0x15, 0x65, 0xC0};
inline const QColor green{0x4C, 0xAF, 0x50};
inline const QColor purple{0x9C, 0x27, 0xB0};
inline const QColor orange{0xFF, 0x98, 0x00};
inline const QColor orange300{0xFF, 0xB7, 0x4D};
inline const QColor teal{0x00, 0x96, 0x88};
inline const QColor cyan{0x00, 0xBC, 0xD4};
inline const QColor red{0xF4, 0x43, 0x36};
inline const QColor amber{0xFF, 0xC1, 0x07};
inline const QColor pink800{0xAD, 0x14, 0x57};
inline const QColor grey{0x9E, 0x9E, 0x9E};
inline const QColor grey300{0xE0, 0xE0, 0xE0};
inline const QColor grey700{0x61, 0x61, 0x61};
inline const QColor ink{0x21, 0x21, 0x21};       // text on the amber banner
inline const QColor slate300{0xCB, 0xD5, 0xE1};  // secondary text on cards
inline const QColor blue100{0xBB, 0xDE, 0xFB};
inline const QColor black{0x00, 0x00, 0x00};
// Bright accents of the reminders and the working-days charts.
inline const QColor gold{0xF5, 0x9E, 0x0B};
inline const QColor pink{0xEC, 0x48, 0x99};
inline const QColor violet{0x8B, 0x5C, 0xF6};
inline const QColor coral{0xEF, 0x44, 0x44};
inline const QColor primaryHover{0x4B, 0x8E, 0xF7};
inline const QColor lessonCard{0x1E, 0x3A, 0x4C};    // a period with a lesson
inline const QColor primaryTrack{0x1E, 0x3A, 0x5F};  // the primary's dark track and badge
inline const QColor primaryLight{0x93, 0xC5, 0xFD};  // text on primaryTrack
inline const QColor doneTint{0x1F, 0x3B, 0x2E};      // a finished step's card
// Lighter shades of the year calendar and its summary.
inline const QColor blue300{0x64, 0xB5, 0xF6};
inline const QColor green300{0x81, 0xC7, 0x84};
inline const QColor red300{0xE5, 0x73, 0x73};
inline const QColor grey400{0xBD, 0xBD, 0xBD};
inline const QColor indigo400{0x5C, 0x6B, 0xC0};
inline const QColor deepPurpleAccent{0x7C, 0x4D, 0xFF};
// The light page of the start-up error screen.
inline const QColor errorPage{0xFF, 0xFB, 0xFE};
inline const QColor errorPageText{0x1C, 0x1B, 0x1F};
}  // namespace colors

// The style sheet with every "@name" of a colour above replaced by that
// colour ("color: @label;" gives "color: #94a3b8;"); other text is kept.
QString withPalette(const QString &styleSheet);

}  // namespace korvane::toolkit
