#include "toolkit/labels.h"

#include "toolkit/theme.h"

namespace korvane::toolkit {

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

QLabel *centredText(const QString &text, QWidget *parent)
{
    QLabel *label = plainLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setMargin(24);
    label->setFont(font(TextRole::BodyLarge));
    return label;
}

}  // namespace korvane::toolkit
