/*
 * Gives the application its dark look, through a palette for what the style draws and a style
 * sheet for what needs rounded corners, states or variants. applyDarkTheme installs both once for
 * the whole application, together with the default font and the wheel guard. Single widgets then
 * opt in through dynamic properties: the sheet selects on "variant" and "toolkitRole", which
 * setButtonVariant and Card set. Style sheets have no box shadows, so elevation is a graphics
 * effect that applyElevation puts on the widget itself.
 */
#include "toolkit/theme.h"

#include "toolkit/wheel.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QVBoxLayout>

namespace korvane::toolkit {

// Order matters: Qt takes a glyph from the first family that has it, so the emoji font comes last
// and serves only what the text fonts lack.
QStringList interfaceFontFamilies()
{
    return {interfaceFontFamily, QStringLiteral("Noto Sans"), QStringLiteral("Noto Color Emoji")};
}

QFont font(TextRole role, bool bold)
{
    QFont f(interfaceFontFamily);
    f.setFamilies(interfaceFontFamilies());
    // Stays in force for a role value that the switch does not list.
    int size = 14;
    switch (role) {
    case TextRole::DisplaySmall: size = 36; break;
    case TextRole::HeadlineSmall: size = 24; break;
    case TextRole::TitleLarge: size = 22; break;
    case TextRole::TitleMedium: size = 16; break;
    case TextRole::BodyLarge: size = 16; break;
    case TextRole::BodyMedium: size = 14; break;
    case TextRole::BodySmall: size = 12; break;
    case TextRole::LabelLarge: size = 14; break;
    }
    // Pixels rather than points, to agree with the px sizes in the style sheet.
    f.setPixelSize(size);
    f.setBold(bold);
    return f;
}

// In the field rules border and padding add up to 2px in each state (1 + 1 at rest, 2 + 0
// focused), so the text does not shift when the focus moves. A new state has to keep that sum. The
// property selectors compare exact strings, so a renamed role or variant must change both here and
// where the property is set.
QString styleSheet()
{
    // Filled in on the first call and kept for the life of the process. Some of the @names begin
    // others, such as @surface and @surfaceHighest or @primary and @primaryHover, so the
    // substitution has to match the whole name.
    static const QString sheet = withPalette(QStringLiteral(R"(
QWidget#toolkitAppBar { background: @screen; }
QLabel#toolkitAppBarTitle { color: @text; font-size: 22px; }
QToolButton { background: transparent; border: none; border-radius: 20px; padding: 8px; color: @text; }
QToolButton:hover { background: rgba(241, 245, 249, 20); }
QToolButton:pressed { background: rgba(241, 245, 249, 31); }
QPushButton { background: @primary; color: @text; border: none; border-radius: 20px; padding: 9px 24px; }
QPushButton:hover { background: @primaryHover; }
QPushButton:disabled { background: rgba(241, 245, 249, 31); color: rgba(241, 245, 249, 97); }
QPushButton[variant="text"] { background: transparent; color: @secondary; padding: 9px 12px; }
QPushButton[variant="text"]:hover { background: rgba(6, 182, 212, 20); }
QPushButton[variant="text"]:disabled { background: transparent; color: rgba(241, 245, 249, 97); }
QPushButton[variant="outlined"] { background: transparent; color: @primary; border: 1px solid @outline; }
QPushButton[variant="outlined"]:hover { background: rgba(59, 130, 246, 20); }
QAbstractButton[variant="fab"] { background: @primary; color: @text; border: none; border-radius: 16px;
    min-width: 56px; min-height: 56px; max-width: 56px; max-height: 56px; padding: 0; font-size: 28px; }
QFrame[toolkitRole="field"] { background: @surface; border: 1px solid @surfaceHighest; border-radius: 8px; padding: 1px; }
QFrame[toolkitRole="field"][focused="true"] { border: 2px solid @secondary; padding: 0; }
QFrame[toolkitRole="field"][invalid="true"] { border: 1px solid @error; padding: 1px; }
QFrame[toolkitRole="field"][invalid="true"][focused="true"] { border: 2px solid @error; padding: 0; }
QFrame[toolkitRole="field"]:disabled { border: 1px solid rgba(241, 245, 249, 31); padding: 1px; }
QLabel[toolkitRole="fieldLabel"] { color: @label; font-size: 12px; background: transparent; border: none; }
QFrame[toolkitRole="field"][focused="true"] QLabel[toolkitRole="fieldLabel"] { color: @secondary; }
QLabel[toolkitRole="fieldError"] { color: @error; font-size: 12px; }
QFrame[toolkitRole="field"] QLineEdit, QFrame[toolkitRole="field"] QTextEdit, QFrame[toolkitRole="field"] QPlainTextEdit,
QFrame[toolkitRole="field"] QComboBox {
    background: transparent; border: none; color: @text; selection-background-color: @primary; padding: 0; }
QLineEdit { lineedit-password-character: 8226; }
QLineEdit, QPlainTextEdit, QTextEdit { background: @surface; color: @text; border: 1px solid @surfaceHighest; border-radius: 8px;
    selection-background-color: @primary; }
QComboBox { background: @surface; color: @text; border: 1px solid @surfaceHighest; border-radius: 8px; padding: 6px 10px; }
QComboBox::drop-down { border: none; width: 24px; }
QComboBox QAbstractItemView { background: @surface; color: @text; border: 1px solid @surfaceHighest;
    selection-background-color: @surfaceHighest; outline: none; }
QFrame[toolkitRole="card"] { background: @surface; border-radius: 12px; }
QFrame[toolkitRole="dialog"] { background: @surface; border-radius: 28px; }
QFrame[toolkitRole="sheet"] { border-top-left-radius: 28px; border-top-right-radius: 28px; }
QLabel[toolkitRole="dialogTitle"] { color: @text; font-size: 24px; }
QLabel[toolkitRole="dialogText"] { color: @white; font-size: 14px; }
QWidget[toolkitRole="dragHandle"] { background: @outline; border-radius: 2px; }
QToolTip { background: @surfaceHighest; color: @text; border: none; padding: 4px; }
QScrollArea { background: transparent; border: none; }
QScrollArea > QWidget > QWidget { background: transparent; }
QScrollBar:vertical { background: transparent; width: 8px; }
QScrollBar::handle:vertical { background: @outline; border-radius: 4px; min-height: 24px; }
QScrollBar::add-line, QScrollBar::sub-line { height: 0; width: 0; }
QScrollBar:horizontal { background: transparent; height: 8px; }
QScrollBar::handle:horizontal { background: @outline; border-radius: 4px; min-width: 24px; }
QMenu { background: @surface; color: @text; border: 1px solid @surfaceHighest; }
QMenu::item:selected { background: @surfaceHighest; }
)"));
    return sheet;
}

void applyDarkTheme(QApplication &app)
{
    // Fusion draws from the palette on each platform, where native styles may ignore parts of it.
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette p;
    p.setColor(QPalette::Window, colors::screen);
    p.setColor(QPalette::WindowText, colors::text);
    p.setColor(QPalette::Base, colors::surface);
    p.setColor(QPalette::AlternateBase, colors::surfaceHighest);
    p.setColor(QPalette::Text, colors::text);
    p.setColor(QPalette::Button, colors::surface);
    p.setColor(QPalette::ButtonText, colors::text);
    p.setColor(QPalette::BrightText, colors::white);
    p.setColor(QPalette::Highlight, colors::primary);
    p.setColor(QPalette::HighlightedText, colors::onPrimary);
    p.setColor(QPalette::PlaceholderText, colors::hint);
    p.setColor(QPalette::ToolTipBase, colors::surfaceHighest);
    p.setColor(QPalette::ToolTipText, colors::text);
    p.setColor(QPalette::Link, colors::secondary);
    p.setColor(QPalette::Light, colors::outline);
    p.setColor(QPalette::Midlight, colors::surfaceHighest);
    p.setColor(QPalette::Mid, colors::outline);
    p.setColor(QPalette::Dark, colors::background);
    p.setColor(QPalette::Shadow, Qt::black);
    // The calls above set a colour for all groups at once, the disabled one included. These
    // overrides must therefore come after them, or they would be overwritten.
    p.setColor(QPalette::Disabled, QPalette::Text, colors::hint);
    p.setColor(QPalette::Disabled, QPalette::WindowText, colors::hint);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, colors::hint);
    app.setPalette(p);
    app.setFont(font(TextRole::BodyMedium));
    app.setStyleSheet(styleSheet());
    // The guard installs itself once, so applying the theme again adds no second filter. It
    // adjusts the focus policy of combo and spin boxes on their Polish event, so it has to be in
    // place before they are first shown.
    guardWheel(app);
}

// A widget holds one graphics effect, and setting another deletes the one before. Repeated calls
// therefore do not pile up shadows, but an effect of another kind on the same widget is lost too.
void applyElevation(QWidget *widget, int elevation)
{
    if (elevation <= 0) {
        widget->setGraphicsEffect(nullptr);
        return;
    }
    auto *shadow = new QGraphicsDropShadowEffect(widget);
    shadow->setColor(QColor(0, 0, 0, 138));  // black at 54 %
    // Blur and drop grow with the elevation: 4 gives a blur of 10 and an offset of 2.5 pixels, 2
    // gives 5 and 1.5.
    shadow->setBlurRadius(2.5 * elevation);
    shadow->setOffset(0, 0.5 * elevation + 0.5);
    widget->setGraphicsEffect(shadow);
}

// Sets the property that the style sheet selects on, then the shadow, then has the style look at
// the button again. It may be called repeatedly to change a button from one variant to another.
void setButtonVariant(QPushButton *button, ButtonVariant variant)
{
    switch (variant) {
    case ButtonVariant::Elevated:
        // An invalid QVariant removes the dynamic property, so the plain QPushButton rules apply.
        button->setProperty("variant", QVariant());
        // The enabled state is read at this call; a disabled button gets no shadow.
        applyElevation(button, button->isEnabled() ? 4 : 0);
        break;
    case ButtonVariant::Filled:
        // The sheet has no rule for "filled": such a button takes the plain QPushButton look and
        // differs from an elevated one by having no shadow.
        button->setProperty("variant", QStringLiteral("filled"));
        applyElevation(button, 0);
        break;
    case ButtonVariant::Text:
        button->setProperty("variant", QStringLiteral("text"));
        applyElevation(button, 0);
        break;
    case ButtonVariant::Outlined:
        button->setProperty("variant", QStringLiteral("outlined"));
        applyElevation(button, 0);
        break;
    }
    button->setCursor(Qt::PointingHandCursor);
    // Property selectors are evaluated when a widget is polished. Without this round a button
    // already on screen would keep the look of its former variant.
    button->style()->unpolish(button);
    button->style()->polish(button);
}

// QPushButton takes a single & as the mark of a shortcut key and hides it. Doubled, it shows as
// typed: "Q&A" becomes "Q&&A" and reads Q&A on the button.
QString buttonText(const QString &label) { return QString(label).replace(QLatin1Char('&'), QStringLiteral("&&")); }

// The parent owns the button; with a null parent that falls to the caller. A label set later with
// setText does not pass through buttonText by itself.
QPushButton *makeButton(const QString &label, ButtonVariant variant, QWidget *parent)
{
    auto *button = new QPushButton(buttonText(label), parent);
    setButtonVariant(button, variant);
    return button;
}

Card::Card(QWidget *parent) : QFrame(parent), content_(new QVBoxLayout(this))
{
    // Set before the card is first polished, so no repolish is needed here as it is in
    // setButtonVariant.
    setProperty("toolkitRole", QStringLiteral("card"));
    // The content reaches the card's edges; any inner spacing is up to what is put in.
    content_->setContentsMargins(0, 0, 0, 0);
    applyElevation(this, 2);
}

}  // namespace korvane::toolkit
