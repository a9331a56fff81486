#include "timetable/home_menu.h"

#include "toolkit/labels.h"
#include "toolkit/theme.h"
#include "toolkit/icons.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace korvane {

namespace {
const QColor &kMenuBackground = toolkit::colors::surface;
const QColor &kBarBackground = toolkit::colors::surface;
const QColor &kUnselected = toolkit::colors::label;
constexpr int kBarHeight = 90;
constexpr int kBarMargin = 8;
constexpr double kBounceScale = 1.05;
}  // namespace

HomeMenu::HomeMenu(QPoint anchor, QWidget *parent) : Modal(parent), anchor_(anchor)
{
    setObjectName(QStringLiteral("homeMenu"));
    panel()->setObjectName(QStringLiteral("homeMenuPanel"));
    panel()->setStyleSheet(
        QStringLiteral("QFrame#homeMenuPanel { background: %1; border-radius: 8px; }").arg(kMenuBackground.name()));
    toolkit::applyElevation(panel(), 8);
    auto *outer = new QVBoxLayout(panel());
    outer->setContentsMargins(0, 6, 0, 6);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto *list = new QWidget;
    list_ = list;
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (const MenuEntry &entry : homeMenuEntries()) {
        if (entry.dividerBefore) {
            auto *divider = new QFrame;
            divider->setFixedHeight(1);
            divider->setStyleSheet(QStringLiteral("background: %1;").arg(toolkit::colors::outline.name()));
            column->addSpacing(4);
            column->addWidget(divider);
            column->addSpacing(4);
        }
        const QColor color = entry.color.value_or(toolkit::colors::text);
        auto *button = new QPushButton(toolkit::buttonText(entry.label));
        button->setObjectName(QStringLiteral("menu_") + entry.value);
        button->setFixedHeight(48);
        button->setCursor(Qt::PointingHandCursor);
        button->setIcon(toolkit::icon(entry.icon, entry.color.value_or(toolkit::colors::label), 22));
        button->setIconSize(QSize(22, 22));
        button->setFont(toolkit::font(toolkit::TextRole::BodyLarge));
        button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; text-align: left; "
                                             "color: %1; padding: 0 24px 0 16px; }"
                                             "QPushButton:hover { background: rgba(255, 255, 255, 0.06); }")
                                  .arg(color.name()));
        const QString value = entry.value;
        connect(button, &QPushButton::clicked, this, [this, value] { close(value); });
        buttons_.insert(value, button);
        column->addWidget(button);
    }
    scroll->setWidget(list);
    outer->addWidget(scroll);
}

QPushButton *HomeMenu::entryButton(const QString &value) const { return buttons_.value(value); }

void HomeMenu::place()
{
    // The list scrolls inside the panel; its scroll bar takes a little more width.
    const QSize content = list_->sizeHint();
    const int w = std::min(content.width() + 16, width() - 16);
    const int top = std::clamp(anchor_.y(), 8, std::max(8, height() - 120));
    const int h = std::min(content.height() + 12, height() - top - 8);
    const int right = std::clamp(anchor_.x(), w + 8, width() - 8);
    panel()->setGeometry(right - w, top, w, h);
}

void HomeMenu::paintEvent(QPaintEvent *)
{
    // No scrim under a pop-up menu.
}

HomeToolBar::HomeToolBar(QWidget *parent) : QWidget(parent), strip_(new QWidget(this)), animation_(this, "scale")
{
    setObjectName(QStringLiteral("homeToolBar"));
    setFixedHeight(int(kBarHeight * kBounceScale) + 2 * kBarMargin);
    strip_->setObjectName(QStringLiteral("homeToolBarStrip"));
    strip_->setAttribute(Qt::WA_StyledBackground);
    strip_->setStyleSheet(
        QStringLiteral("QWidget#homeToolBarStrip { background: %1; border-radius: 20px; }").arg(kBarBackground.name()));
    auto *shadow = new QGraphicsDropShadowEffect(strip_);
    shadow->setBlurRadius(18);
    shadow->setOffset(0, 4);
    shadow->setColor(QColor(0, 0, 0, 110));
    strip_->setGraphicsEffect(shadow);
    auto *row = new QHBoxLayout(strip_);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(4);
    const auto &items = toolBarItems();
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QPushButton;
        button->setObjectName(QStringLiteral("barItem%1").arg(i));
        button->setCursor(Qt::PointingHandCursor);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        auto *column = new QVBoxLayout(button);
        column->setContentsMargins(2, 4, 2, 4);
        column->setSpacing(2);
        auto *icon = new QLabel;
        icon->setObjectName(QStringLiteral("barIcon"));
        icon->setPixmap(toolkit::iconPixmap(items[i].icon, items[i].color, 28));
        icon->setAlignment(Qt::AlignCenter);
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *label = toolkit::plainLabel(items[i].label);
        label->setObjectName(QStringLiteral("barLabel"));
        label->setAlignment(Qt::AlignCenter);
        label->setFont(toolkit::font(toolkit::TextRole::BodySmall));
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(icon);
        column->addWidget(label);
        connect(button, &QPushButton::clicked, this, [this, i] { emit tapped(i); });
        items_.append(button);
        row->addWidget(button);
    }
    animation_.setDuration(500);
    animation_.setStartValue(1.0);
    animation_.setEndValue(kBounceScale);
    animation_.setEasingCurve(QEasingCurve::OutElastic);
    restyle();
}

void HomeToolBar::setSelected(int index)
{
    selected_ = index;
    restyle();
}

void HomeToolBar::bounce()
{
    animation_.stop();
    animation_.start();
}

void HomeToolBar::setScale(double scale)
{
    scale_ = scale;
    placeStrip();
}

void HomeToolBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeStrip();
}

void HomeToolBar::placeStrip()
{
    // The strip is laid out for the bounce's largest scale to fit.
    const double baseWidth = (width() - 2 * kBarMargin) / kBounceScale;
    const int w = int(baseWidth * scale_);
    const int h = int(kBarHeight * scale_);
    strip_->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
}

void HomeToolBar::restyle()
{
    const auto &items = toolBarItems();
    for (int i = 0; i < items_.size(); ++i) {
        const bool on = i == selected_;
        const QColor color = items[i].color;
        items_[i]->setStyleSheet(
            on ? QStringLiteral(
                     "QPushButton { background: rgba(%1, %2, %3, 0.15); border-radius: 14px; border: none; }")
                     .arg(color.red())
                     .arg(color.green())
                     .arg(color.blue())
               : QStringLiteral("QPushButton { background: transparent; border: none; }"));
        if (auto *label = items_[i]->findChild<QLabel *>(QStringLiteral("barLabel"))) {
            label->setStyleSheet(QStringLiteral("color: %1;").arg(on ? color.name() : kUnselected.name()));
            QFont f = label->font();
            f.setBold(on);
            label->setFont(f);
        }
    }
}

}  // namespace korvane
