#pragma once
// The application's dark theme: fonts, the style sheet, cards, elevation and
// button variants; its colours are in toolkit/palette.h.

#include "toolkit/palette.h"

#include <QColor>
#include <QFont>
#include <QFrame>
#include <QPushButton>

class QApplication;
class QVBoxLayout;

namespace korvane::toolkit {

inline const QString interfaceFontFamily = QStringLiteral("Noto Serif Sinhala");
// The interface font, then the fonts for what it has no glyphs of: Latin
// letters, then emoji in colour.
QStringList interfaceFontFamilies();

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
