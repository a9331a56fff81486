/*
 * Builds a fixed column of icon, title, failure text and hint. One helper styles the three texts
 * alike, and the label with the failure text is kept so that errorText can read it back.
 */
#include "main/error_app.h"

#include "toolkit/labels.h"
#include "toolkit/icons.h"
#include "toolkit/texts.h"
#include "toolkit/palette.h"

#include <QLabel>
#include <QVBoxLayout>

namespace korvane {
namespace {
// The toolkit's default (light) theme: this screen does not use the dark one.
const QColor &pageBackground = toolkit::colors::errorPage;
const QColor &pageText = toolkit::colors::errorPageText;
const QColor &errorRed = toolkit::colors::red;
const QColor &grey = toolkit::colors::grey;

QLabel *centredLabel(const QString &text, const QColor &color, int pixelSize, bool bold)
{
    auto *label = toolkit::plainLabel(text);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    // Without this the label could offer text selection or links; the screen takes no input.
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
    return label;
}
}  // namespace

ErrorApp::ErrorApp(const QString &errorText, QWidget *parent) : QWidget(parent)
{
    // Only English (United States).
    toolkit::setInterfaceLocale(QStringLiteral("en"));
    setObjectName(QStringLiteral("errorApp"));
    // A QWidget subclass needs this attribute to paint the background of its style sheet.
    setAttribute(Qt::WA_StyledBackground);
    // The selector with the object name limits the rule to this widget, so the child labels do not
    // take it over.
    setStyleSheet(QStringLiteral("QWidget#errorApp { background: %1; }").arg(pageBackground.name()));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    // This stretch and the equal one at the end share the spare height, which keeps the column in
    // the middle.
    column->addStretch(1);
    // Created without a parent; addWidget hands it to this widget, which then owns it.
    auto *icon = new QLabel;
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(toolkit::icon(toolkit::Icon::Error, errorRed).pixmap(64, 64));
    column->addWidget(icon);
    column->addWidget(centredLabel(title(), pageText, 22, true));
    error_ = centredLabel(errorText, grey, 14, false);
    column->addWidget(error_);
    column->addWidget(centredLabel(hint(), pageText, 14, false));
    column->addStretch(1);
}

QString ErrorApp::errorText() const { return error_->text(); }

}  // namespace korvane
