#pragma once
// The application's dark theme: colour table, fonts, the style sheet, cards,
// elevation and button variants.

#include <QColor>
#include <QFont>
#include <QFrame>
#include <QPushButton>

class QApplication;
class QVBoxLayout;

namespace korvane::toolkit {

namespace colors {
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
}  // namespace colors

inline const QString interfaceFontFamily = QStringLiteral("Noto Serif Sinhala");

enum class TextRole {
    DisplaySmall,
    HeadlineSmall,
    TitleLarge,
    TitleMedium,
    BodyLarge,
    BodyMedium,
    BodySmall,
    LabelLarge
};

// The interface font in the size of a text role (pixel sizes).
QFont font(TextRole role, bool bold = false);

// Palette, application font and style sheet; call once with the application.
void applyDarkTheme(QApplication &app);
// The style sheet alone (tests compare against it).
QString styleSheet();

// A black shadow like a raised surface of the given elevation (0 removes it).
void applyElevation(QWidget *widget, int elevation);

enum class ButtonVariant { Elevated, Filled, Text, Outlined };
// A label as a button shows it: plain text, a "&" is not a shortcut marker.
QString buttonText(const QString &label);
QPushButton *makeButton(const QString &label, ButtonVariant variant = ButtonVariant::Elevated,
                        QWidget *parent = nullptr);
void setButtonVariant(QPushButton *button, ButtonVariant variant);

// A surface-coloured rounded card with elevation 2; put children into content().
class Card : public QFrame {
    Q_OBJECT
public:
    explicit Card(QWidget *parent = nullptr);
    QVBoxLayout *content() const { return content_; }

private:
    QVBoxLayout *content_;
};

}  // namespace korvane::toolkit
