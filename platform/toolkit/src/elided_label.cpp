/*
 * Keeps the text of labels and buttons within the width their layout gives them, with the whole
 * text in the tooltip while it is cut. ElidedLabel holds the full text and writes a shortened copy
 * into its QLabel base on each resize, font or style change. setElidedText() does the same for a
 * button through a helper object that watches the button's events. Both ignore the horizontal size
 * hint, so the width decides the text and not the reverse.
 */
#include "toolkit/elided_label.h"

#include "toolkit/labels.h"
#include "toolkit/wrapping_text.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QEvent>
#include <QRadioButton>
#include <QStyle>

namespace korvane::toolkit {
namespace {

QString withBlanks(QString text)
{
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QChar::LineSeparator, QLatin1Char(' '));
    return text;
}

}  // namespace

ElidedLabel::ElidedLabel(const QString &text, QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setFullText(text);
}

// The size hint measures full_, not the shortened copy, so the layout has to be told even when the
// visible text stays the same. Text set directly on the QLabel base lasts only until the next
// elide().
void ElidedLabel::setFullText(const QString &text)
{
    full_ = text;
    elide();
    updateGeometry();
}

// Values below 1 count as 1. Only a limit above one line makes the height depend on the width.
void ElidedLabel::setMaxLines(int lines)
{
    maxLines_ = std::max(1, lines);
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(maxLines_ > 1);
    setSizePolicy(policy);
    elide();
    updateGeometry();
}

QStringList ElidedLabel::lines(int width, bool *cut) const
{
    // Without a usable width nothing can be wrapped; the whole text is returned as one line and
    // counts as uncut.
    if (width <= 0) {
        if (cut)
            *cut = false;
        return {withBlanks(full_)};
    }
    return wrapText(full_, font(), width, maxLines_, cut);
}

// Adds back the vertical margins around the text: 3 lines with a spacing of 20, a margin of 2 and
// no contents margins give 64.
int ElidedLabel::heightOf(int lineCount) const
{
    const QMargins m = contentsMargins();
    return lineCount * fontMetrics().lineSpacing() + 2 * margin() + m.top() + m.bottom();
}

int ElidedLabel::heightForWidth(int width) const
{
    if (maxLines_ <= 1)
        return QLabel::heightForWidth(width);
    const QMargins m = contentsMargins();
    return heightOf(lines(width - 2 * margin() - m.left() - m.right()).size());
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {0, maxLines_ > 1 ? heightOf(1) : QLabel::minimumSizeHint().height()};
}

QSize ElidedLabel::sizeHint() const
{
    // The frame, border and padding a style sheet gives come on top of the text.
    ensurePolished();
    const int chrome = QLabel::width() - contentsRect().width();
    // Asks for room for the full text on one line: an advance of 100, chrome of 12 and a margin of
    // 2 give 100 + 12 + 4 + 4 = 120.
    const int width = fontMetrics().horizontalAdvance(withBlanks(full_)) + chrome + 2 * margin() + 4;
    if (maxLines_ <= 1)
        return {width, QLabel::sizeHint().height()};
    const int shown = contentsRect().width();
    return {width, heightOf(shown > 0 ? lines(shown).size() : 1)};
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        elide();
}

void ElidedLabel::elide()
{
    bool cut = false;
    const QStringList shown = lines(contentsRect().width(), &cut);
    const QString text = shown.join(QLatin1Char('\n'));
    // Must be compared before setText() replaces the old text. Newlines stand for lines: going
    // from 1 to 2 of them means two lines became three, so a multi-line label needs a new height.
    const bool linesChanged = text.count(QLatin1Char('\n')) != QLabel::text().count(QLatin1Char('\n'));
    QLabel::setText(text);
    elided_ = cut;
    setToolTip(elided_ ? plainToolTip(full_) : QString());
    if (linesChanged && maxLines_ > 1)
        updateGeometry();
}

namespace {

// Keeps a button's label cut to the button's width.
class ButtonTextFitter : public QObject {
public:
    // The button is the parent, so the fitter is deleted with it and button_ stays valid for the
    // fitter's working life.
    explicit ButtonTextFitter(QAbstractButton *button) : QObject(button), button_(button) { button->installEventFilter(this); }
    void setLabel(const QString &label)
    {
        label_ = withBlanks(label);
        fit();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == button_ &&
            (event->type() == QEvent::Resize || event->type() == QEvent::FontChange ||
             event->type() == QEvent::StyleChange))
            fit();
        // The event is only observed; returning false lets the button handle it too.
        return false;
    }

private:
    // The width the indicator and its spacing take.
    int chrome() const
    {
        const QStyle *style = button_->style();
        if (qobject_cast<QRadioButton *>(button_))
            return style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, button_) +
                   style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, button_) + 8;
        if (qobject_cast<QCheckBox *>(button_))
            return style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button_) +
                   style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, button_) + 8;
        return 24;
    }
    void fit()
    {
        // A push button 124 wide leaves 100 for its text. With no room at all the whole label is
        // set.
        const int room = button_->width() - chrome();
        const QString shown =
            room > 0 ? button_->fontMetrics().elidedText(label_, Qt::ElideRight, room) : label_;
        // Doubled after the cut, so that the width is measured on the characters the user sees;
        // "R&D" is set as "R&&D" and shows as "R&D".
        const QString text = QString(shown).replace(QLatin1Char('&'), QStringLiteral("&&"));
        if (button_->text() != text)
            button_->setText(text);
        // Compares the text before doubling; otherwise an uncut label with "&" would look
        // shortened and get a tooltip.
        button_->setToolTip(shown != label_ ? plainToolTip(label_) : QString());
    }
    QAbstractButton *button_;
    QString label_;
};

}  // namespace

// A repeated call reuses the button's existing fitter, so event filters do not pile up. Later
// label changes must come through here too, since the next resize restores the fitter's own label.
void setElidedText(QAbstractButton *button, const QString &label)
{
    ButtonTextFitter *fitter = nullptr;
    for (QObject *child : button->children()) {
        // The fitter declares no Q_OBJECT, so it is found by dynamic_cast rather than
        // qobject_cast.
        if ((fitter = dynamic_cast<ButtonTextFitter *>(child)))
            break;
    }
    if (!fitter) {
        fitter = new ButtonTextFitter(button);
        QSizePolicy policy = button->sizePolicy();
        policy.setHorizontalPolicy(QSizePolicy::Ignored);
        button->setSizePolicy(policy);
    }
    fitter->setLabel(label);
}

}  // namespace korvane::toolkit
